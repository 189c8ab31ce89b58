/*
 * Turns SQL text into tokens one at a time, holding only a view of the text and a position. Next
 * chooses the kind from the first one or two characters, testing comments, strings and dialect
 * quotes ahead of names, numbers and symbols. Each helper returns the offset just past its
 * construct, or the text's size when the construct is not closed. Tokenize drains a lexer into a
 * list.
 */
#include "access/SqlLexer.h"

namespace tarnwell::access {

namespace {

bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNamePart(QChar c) {
    // '$' and '#' may follow the first character but cannot start a name; a leading digit starts a
    // number instead.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

SqlLexer::SqlLexer(QStringView text, SqlQuotes quotes) : text_(text), quotes_(quotes) {}

qsizetype SqlLexer::QuotedEnd(qsizetype from, QChar quote) const {
    // A doubled quote stays inside the string: in 'it''s' the pair is skipped, and the scan ends
    // just after the final quote.
    qsizetype pos = from + 1;
    while (pos < text_.size()) {
        if (text_[pos] == quote) {
            if (pos + 1 < text_.size() && text_[pos + 1] == quote) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return text_.size();
}

// q'X...X' where X is any character; the brackets ( [ { < close with their partner.
qsizetype SqlLexer::OracleQuoteEnd(qsizetype from) const {
    // from + 2 is the character after q'. Example: q'[a]' takes '[' as the delimiter, closes on
    // "]'" and ends just after it.
    const qsizetype delimiter = from + 2;
    if (delimiter >= text_.size()) {
        return text_.size();
    }
    QChar close = text_[delimiter];
    switch (close.unicode()) {
    case u'(':
        close = QLatin1Char(')');
        break;
    case u'[':
        close = QLatin1Char(']');
        break;
    case u'{':
        close = QLatin1Char('}');
        break;
    case u'<':
        close = QLatin1Char('>');
        break;
    default:
        break;
    }
    for (qsizetype pos = delimiter + 1; pos + 1 < text_.size(); ++pos) {
        if (text_[pos] == close && text_[pos + 1] == QLatin1Char('\'')) {
            return pos + 2;
        }
    }
    return text_.size();
}

// E'...': a backslash takes the next character as it is, '' is one quote.
qsizetype SqlLexer::EscapeStringEnd(qsizetype from) const {
    qsizetype pos = from + 2;
    while (pos < text_.size()) {
        const QChar c = text_[pos];
        if (c == QLatin1Char('\\')) {
            // A backslash skips itself and the next character, so \' does not end the string; a
            // backslash at the very end moves past the size and ends the loop.
            pos += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            if (pos + 1 < text_.size() && text_[pos + 1] == QLatin1Char('\'')) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return text_.size();
}

// "$$" or "$" + a name that does not start with a digit + "$"; "$1" is a parameter.
qsizetype SqlLexer::DollarTagLength(qsizetype from) const {
    // Examples: "$$" gives 2, "$tag$" gives 5, "$1" gives 0 because a digit cannot start a tag,
    // and a lone "$" at the end gives 0.
    qsizetype pos = from + 1;
    if (pos < text_.size() && text_[pos] != QLatin1Char('$')) {
        if (!IsNameStart(text_[pos])) {
            return 0;
        }
        while (pos < text_.size() &&
               (text_[pos].isLetterOrNumber() || text_[pos] == QLatin1Char('_'))) {
            ++pos;
        }
    }
    return pos < text_.size() && text_[pos] == QLatin1Char('$') ? pos + 1 - from : 0;
}

qsizetype SqlLexer::DollarQuoteEnd(qsizetype from, qsizetype tagLength) const {
    const QStringView tag = text_.mid(from, tagLength);
    // The closing tag is sought only after the opening one, so "$$" never closes on itself.
    const qsizetype close = text_.indexOf(tag, from + tagLength);
    return close < 0 ? text_.size() : close + tagLength;
}

bool SqlLexer::Next(SqlToken& token) {
    if (pos_ >= text_.size()) {
        return false;
    }
    const qsizetype start = pos_;
    const QChar c = text_[pos_];
    const QChar next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : QChar();
    SqlTokenKind kind = SqlTokenKind::Symbol;
    qsizetype end = start + 1;

    if (c.isSpace()) {
        kind = SqlTokenKind::Blank;
        while (end < text_.size() && text_[end].isSpace()) {
            ++end;
        }
    } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        kind = SqlTokenKind::LineComment;
        // The comment stops before the '\n', which then starts the next blank token.
        end = text_.indexOf(QLatin1Char('\n'), start);
        end = end < 0 ? text_.size() : end;
    } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        kind = SqlTokenKind::BlockComment;
        end = text_.indexOf(QLatin1String("*/"), start + 2);
        end = end < 0 ? text_.size() : end + 2;
    } else if (c == QLatin1Char('\'')) {
        kind = SqlTokenKind::String;
        end = QuotedEnd(start, c);
    } else if (quotes_ == SqlQuotes::Oracle && (c == QLatin1Char('q') || c == QLatin1Char('Q')) &&
               next == QLatin1Char('\'')) {
        // Tested before names, so q'...' is not read as the name q followed by a string; E'...'
        // below is handled the same way.
        kind = SqlTokenKind::String;
        end = OracleQuoteEnd(start);
    } else if (quotes_ == SqlQuotes::Postgres && (c == QLatin1Char('e') || c == QLatin1Char('E')) &&
               next == QLatin1Char('\'')) {
        kind = SqlTokenKind::String;
        end = EscapeStringEnd(start);
    } else if (const qsizetype tag = quotes_ == SqlQuotes::Postgres && c == QLatin1Char('$')
                                         ? DollarTagLength(start)
                                         : 0;
               tag > 0) {
        // The tag length is computed only for PostgreSQL text at a '$'; a zero falls through to
        // the later cases.
        kind = SqlTokenKind::String;
        end = DollarQuoteEnd(start, tag);
    } else if (c == QLatin1Char('"')) {
        kind = SqlTokenKind::QuotedName;
        end = QuotedEnd(start, c);
    } else if (IsNameStart(c)) {
        kind = SqlTokenKind::Identifier;
        while (end < text_.size() && IsNamePart(text_[end])) {
            ++end;
        }
    } else if (IsDigit(c) || (c == QLatin1Char('.') && IsDigit(next))) {
        // A leading dot counts only before a digit, so "t.c" stays a symbol between two names, and
        // a number begun with '.' takes no second fraction.
        kind = SqlTokenKind::Number;
        while (end < text_.size() && IsDigit(text_[end])) {
            ++end;
        }
        if (c != QLatin1Char('.') && end < text_.size() && text_[end] == QLatin1Char('.')) {
            ++end;
            while (end < text_.size() && IsDigit(text_[end])) {
                ++end;
            }
        }
        // An exponent is taken only when digits follow: "1.5e-3" passes the digits, the fraction,
        // then 'e', '-' and 3, while in "1e" or "1ex" the 'e' is left to start a name.
        if (end + 1 < text_.size() &&
            (text_[end] == QLatin1Char('e') || text_[end] == QLatin1Char('E'))) {
            qsizetype exponent = end + 1;
            if (text_[exponent] == QLatin1Char('+') || text_[exponent] == QLatin1Char('-')) {
                ++exponent;
            }
            if (exponent < text_.size() && IsDigit(text_[exponent])) {
                end = exponent;
                while (end < text_.size() && IsDigit(text_[end])) {
                    ++end;
                }
            }
        }
    }
    // Any other character becomes a one-character Symbol, so each call advances by at least one
    // position.
    token = {kind, start, end - start};
    pos_ = end;
    return true;
}

QList<SqlToken> SqlLexer::Tokenize(QStringView text, bool skipBlanks, SqlQuotes quotes) {
    QList<SqlToken> tokens;
    SqlLexer lexer(text, quotes);
    SqlToken token;
    while (lexer.Next(token)) {
        if (!skipBlanks || !token.IsBlankOrComment()) {
            tokens.append(token);
        }
    }
    return tokens;
}

} // namespace tarnwell::access
