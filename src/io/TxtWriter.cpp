/*
 * Builds each output line in the base writer's current text buffer and passes it to WriteText.
 * BeforeWork decides which columns go unquoted, opens the file and writes the optional header. For
 * each row, StartRecord clears the buffer, SetValue or SetNull append each column and its
 * delimiter, and Write adds CR LF and emits the line.
 */
#include "io/TxtWriter.h"

#include "access/FieldType.h"

namespace tarnwell {

TTxtWriter::TTxtWriter(bool quoteEveryValue, bool replaceLineBreaks)
    : quoteEveryValue_(quoteEveryValue), replaceLineBreaks_(replaceLineBreaks) {}

// Bare columns are fixed here from the source field types. When every value is quoted the list
// stays empty, so SetValue quotes every column.
void TTxtWriter::BeforeWork() {
    bareColumns_.clear();
    if (!quoteEveryValue_) {
        for (int column = 0; column < SourceNames().size(); ++column) {
            bareColumns_.append(IsNumberType(SourceFieldType(column)));
        }
    }
    OpenFile();
    if (!header_) {
        return;
    }
    QString& line = CurrentText();
    line.truncate(0);
    const QStringList& names = FieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            line += delimiter_;
        }
        // Names are written as they are, without escaping.
        line += quote_;
        line += names.at(i);
        line += quote_;
    }
    line += u"\r\n";
    WriteText(line);
}

void TTxtWriter::StartRecord() {
    // truncate keeps the capacity, so lines are built without allocating.
    CurrentText().truncate(0);
}

// A numeric source column is appended with no quoting or escaping; a column past the end of
// bareColumns_ is quoted.
void TTxtWriter::SetValue(int column, const QString& text) {
    if (column < bareColumns_.size() && bareColumns_.at(column)) {
        CurrentText() += text;
    } else {
        AppendQuoted(text);
    }
    EndValue(column);
}

void TTxtWriter::SetNull(int column) {
    AppendQuoted(QString());
    EndValue(column);
}

void TTxtWriter::Write() {
    QString& line = CurrentText();
    line += u"\r\n";
    WriteText(line);
}

// With a double quote as the quote character, each embedded quote is doubled, so a"b becomes
// "a""b"; other quote characters are not escaped. With line breaks replaced, CR becomes a space
// and LF is dropped, so CR LF turns into a single space.
void TTxtWriter::AppendQuoted(const QString& text) {
    QString& line = CurrentText();
    const bool doubleQuotes = quote_ == u'"';
    line += quote_;
    for (const QChar c : text) {
        if (doubleQuotes && c == u'"') {
            line += c;
        } else if (replaceLineBreaks_ && c == u'\r') {
            line += u' ';
            continue;
        } else if (replaceLineBreaks_ && c == u'\n') {
            continue;
        }
        line += c;
    }
    line += quote_;
}

// Every column but the last gets a delimiter, which relies on the last column being set last.
void TTxtWriter::EndValue(int column) {
    if (column != FieldNames().size() - 1) {
        CurrentText() += delimiter_;
    }
}

} // namespace tarnwell
