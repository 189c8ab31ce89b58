#include "ui/sql/SqlHighlighter.h"

namespace tarnwell {

namespace {

enum BlockState { kNormal = 0, kInBlockComment = 1 };

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      keywords_(QStringLiteral(
                    "\\b(select|from|where|and|or|not|insert|into|values|update|set|delete|"
                    "create|table|view|index|drop|alter|add|column|primary|key|foreign|"
                    "references|unique|null|is|in|like|between|exists|join|inner|left|right|"
                    "outer|full|cross|on|as|group|by|order|having|union|all|distinct|case|when|"
                    "then|else|end|with|recursive|asc|desc|limit|offset|fetch|first|rows|only|"
                    "begin|commit|rollback|truncate|grant|revoke|default|constraint|check|"
                    "pragma|declare|procedure|function|trigger|replace|merge|using|matched|"
                    "int|integer|varchar|varchar2|char|number|decimal|numeric|date|timestamp|"
                    "text|blob|clob|float|double|real|smallint|bigint|boolean)\\b"),
                QRegularExpression::CaseInsensitiveOption),
      numbers_(QStringLiteral("\\b\\d+(\\.\\d+)?\\b")) {
    keywordFormat_.setForeground(QColor(0, 0, 160));
    keywordFormat_.setFontWeight(QFont::Bold);
    numberFormat_.setForeground(QColor(160, 0, 160));
    stringFormat_.setForeground(QColor(0, 128, 0));
    commentFormat_.setForeground(QColor(128, 128, 128));
    commentFormat_.setFontItalic(true);
}

void SqlHighlighter::highlightBlock(const QString& text) {
    auto words = keywords_.globalMatch(text);
    while (words.hasNext()) {
        const auto match = words.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                  keywordFormat_);
    }
    auto numbers = numbers_.globalMatch(text);
    while (numbers.hasNext()) {
        const auto match = numbers.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                  numberFormat_);
    }
    // Texts, quoted names and comments, scanned in order so that each hides what is inside it.
    const auto size = static_cast<int>(text.size());
    int i = 0;
    if (previousBlockState() == kInBlockComment) {
        const auto end = text.indexOf(QLatin1String("*/"));
        const int stop = end < 0 ? size : static_cast<int>(end) + 2;
        setFormat(0, stop, commentFormat_);
        i = stop;
        if (end < 0) {
            setCurrentBlockState(kInBlockComment);
            return;
        }
    }
    // Set before scanning so that a line which closes the comment, or never had one, stops passing
    // it on.
    setCurrentBlockState(kNormal);
    while (i < size) {
        const QChar c = text.at(i);
        // A "--" comment takes the rest of the line and ends the scan; one inside a quoted text is
        // never reached, since texts are skipped whole.
        if (c == QLatin1Char('-') && i + 1 < size && text.at(i + 1) == QLatin1Char('-')) {
            setFormat(i, size - i, commentFormat_);
            return;
        }
        if (c == QLatin1Char('/') && i + 1 < size && text.at(i + 1) == QLatin1Char('*')) {
            const auto end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                setFormat(i, size - i, commentFormat_);
                setCurrentBlockState(kInBlockComment);
                return;
            }
            setFormat(i, static_cast<int>(end) + 2 - i, commentFormat_);
            i = static_cast<int>(end) + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = i + 1;
            while (end < size && text.at(end) != c) {
                ++end;
            }
            // An unclosed quote runs to the end of the line (end equals size, so stop is size);
            // quotes are never carried over lines.
            const int stop = std::min(end + 1, size);
            if (c == QLatin1Char('\'')) {
                setFormat(i, stop - i, stringFormat_);
            } else {
                // The plain format clears any key-word or number colour inside a quoted name.
                setFormat(i, stop - i, QTextCharFormat());
            }
            i = stop;
            continue;
        }
        ++i;
    }
}

} // namespace tarnwell
