#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tarnwell::access {

enum class SqlTokenKind {
    Blank,        // blanks, tabs and line ends
    LineComment,  // -- up to the end of the line
    BlockComment, // /* ... */
    String, // '...' with '' inside; Oracle also q'[...]', PostgreSQL also E'...' and $tag$...$tag$
    QuotedName, // "..." with "" inside
    Identifier, // letters, digits, _ $ #, not starting with a digit
    Number,     // 12, 1.5, .5, 1e-3
    Symbol,     // any other single character
};

struct SqlToken {
    SqlTokenKind Kind = SqlTokenKind::Blank;
    qsizetype Start = 0;
    qsizetype Length = 0;

    qsizetype End() const { return Start + Length; }
    bool IsBlankOrComment() const {
        return Kind == SqlTokenKind::Blank || Kind == SqlTokenKind::LineComment ||
               Kind == SqlTokenKind::BlockComment;
    }
};

// The quotes a database kind adds to the standard '...' and "...".
enum class SqlQuotes {
    Standard,
    // q'<delimiter>...<delimiter>'
    Oracle,
    // E'...' with backslash escapes, and dollar quoting: $$...$$ or $tag$...$tag$
    Postgres,
};

// The one lexer of SQL text: the script splitter, the parameter and macro parsers and callers
// that read simple configuration texts all see quotes and comments the same way. An unterminated
// string or comment runs to the end of the text.
class SqlLexer {
public:
    explicit SqlLexer(QStringView text, SqlQuotes quotes = SqlQuotes::Standard);

    // The next token; false at the end of the text.
    bool Next(SqlToken& token);

    // All tokens of a text; with skipBlanks, blanks and comments are left out.
    static QList<SqlToken> Tokenize(QStringView text, bool skipBlanks,
                                    SqlQuotes quotes = SqlQuotes::Standard);

private:
    qsizetype QuotedEnd(qsizetype from, QChar quote) const;
    qsizetype OracleQuoteEnd(qsizetype from) const;
    qsizetype EscapeStringEnd(qsizetype from) const;
    // The length of the "$tag$" that starts at from; 0 when none starts there.
    qsizetype DollarTagLength(qsizetype from) const;
    qsizetype DollarQuoteEnd(qsizetype from, qsizetype tagLength) const;

    QStringView text_;
    qsizetype pos_ = 0;
    SqlQuotes quotes_;
};

} // namespace tarnwell::access
