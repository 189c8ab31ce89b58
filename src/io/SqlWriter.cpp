/*
 * Writes one statement per row into an SQL script. BeforeWork builds a statement template from the
 * creator and opens the file. StartRecord resets each column to null. SetValue, SetNull and
 * SetCell put literals in, and Write checks the key columns and fills the template. A script left
 * unfinished is renamed with ".incomplete" appended.
 */
#include "io/SqlWriter.h"

#include "access/FieldType.h"
#include "base/Exception.h"
#include "base/FileError.h"
#include "db/DBHelper.h"
#include "io/TableStruct.h"

#include <QFile>

namespace tarnwell {

namespace {

// WholeExpression is set so that null replaces a column's whole value expression (a date
// conversion around the parameter), not just the parameter inside it.
const SqlLiteral kNullLiteral{QStringLiteral("null"), true};

} // namespace

void TSqlWriter::SetTableStruct(TTableStruct* structure) {
    struct_ = structure;
    creator_.SetTableStruct(structure);
    SetFieldNames(structure->FieldNames());
}

// Columns the source types as numbers are handed to the creator as explicitly numeric.
void TSqlWriter::InitBySourceTableStruct(const TTableStruct& source) {
    TFlatFileWriter::InitBySourceTableStruct(source);
    QStringList numeric;
    for (const QString& name : source.FieldNames()) {
        if (IsNumberType(source.FieldType(name))) {
            numeric.append(name);
        }
    }
    creator_.SetExplicitNumericFields(numeric);
}

void TSqlWriter::ReadSourceSample(const SampleRows& samples) {
    struct_->ReadSourceSampleForToFile(samples);
}

void TSqlWriter::BeforeWork() {
    // The statement first: when it cannot be built (a bad key), the previous script stays.
    template_ =
        TSqlCreator::Template(creator_, creator_.BuildStatement() + QStringLiteral(";\r\n"));
    keyColumns_ = creator_.KeyColumnsOfLoad();
    OpenFile();
    if (struct_->LoadType() == LoadType::Replace) {
        WriteText(QString(creator_.BuildDelete() + QStringLiteral(";\r\n")));
    }
    // This sizes the literal list to the column count; StartRecord only refills it, so BeforeWork
    // must run first.
    literals_.fill(kNullLiteral, creator_.ColumnCount());
}

void TSqlWriter::StartRecord() {
    literals_.fill(kNullLiteral);
}

void TSqlWriter::SetValue(int column, const QString& text) {
    CheckColumn(column, literals_.size());
    // The text always reaches LiteralOf as a value, so a null here comes only from SetNull.
    literals_[column] = creator_.LiteralOf(column, text);
}

void TSqlWriter::SetNull(int column) {
    CheckColumn(column, literals_.size());
    literals_[column] = kNullLiteral;
}

bool TSqlWriter::TakesCells(int column, TFieldType sourceType) const {
    return column >= 0 && column < literals_.size() && struct_->HasFieldTypes() &&
           IsCharacterType(creator_.GetFieldType(column)) && IsCharacterType(sourceType) &&
           !creator_.HasNullText(column);
}

bool TSqlWriter::SetCell(int column, const access::CellView& cell) {
    // Only UTF-8 cells whose bytes are not valid UTF-8 are taken. The rest return false and arrive
    // as text through SetValue.
    if (cell.CellKind != access::CellView::Kind::Utf8 || QByteArrayView(cell.Bytes).isValidUtf8()) {
        return false;
    }
    // This raises before the literal is built when the destination cannot keep such bytes in a
    // text column.
    creator_.CheckBytesInText();
    // The bytes as they are, as a text.
    literals_[column] = {QStringLiteral("cast(") +
                             creator_.Dialect().BinaryLiteral(cell.Bytes.toByteArray()) +
                             QStringLiteral(" as text)"),
                         false};
    return true;
}

void TSqlWriter::Write() {
    for (const int key : keyColumns_) {
        // A key counts as null when its literal text is the null literal's, whether the row never
        // set it or SetNull did. RefuseNullKey raises before the row is written.
        if (literals_[key].Text == kNullLiteral.Text) {
            TSqlCreator::RefuseNullKey(struct_->FieldNames().value(key));
        }
    }
    try {
        WriteText(template_.Fill(literals_));
    } catch (const InOutError& error) {
        FailWrite(error);
    }
}

void TSqlWriter::AfterWork() {
    try {
        TFlatFileWriter::AfterWork();
    } catch (const InOutError& error) {
        // This renames first, because FailWrite always throws.
        SetIncomplete();
        FailWrite(error);
    }
}

void TSqlWriter::AbandonWork() {
    try {
        // A failure to close is swallowed here.
        CloseFile();
    } catch (const std::exception&) {
        // The item's own failure is the one reported.
    }
    SetIncomplete();
}

void TSqlWriter::FailWrite(const InOutError& error) {
    // Raised again with the path: the statement of a row that cannot be written is not that
    // row's fault, and the message must say which file.
    throw FileError(error.ErrorCode(),
                    QStringLiteral("Cannot write \"") + ExpandedFileName() + QLatin1Char('"'));
}

void TSqlWriter::SetIncomplete() {
    const QString name = ExpandedFileName();
    if (!QFile::exists(name)) {
        return;
    }
    const QString incomplete = name + QStringLiteral(".incomplete");
    // An older ".incomplete" file is removed so the rename can succeed. If the rename still fails,
    // the script is deleted rather than left under its full name.
    QFile::remove(incomplete);
    if (!QFile::rename(name, incomplete)) {
        QFile::remove(name);
    }
}

} // namespace tarnwell
