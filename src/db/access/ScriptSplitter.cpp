/*
 * Splits an SQL script into statements, each holding the text from its first to its last
 * meaningful token and the line that text starts on. TSplitter tokenizes the whole script once,
 * then walks the tokens. For each statement it keeps the first and last token, up to eight
 * upper-cased identifiers and, under Semicolon rules, a BEGIN/CASE nesting depth. A ";" ends a
 * statement only outside a body (Semicolon) or outside a PL/SQL unit (Oracle); under Oracle rules
 * a "/" alone on its line ends it in either case. Emit appends the pending statement and resets
 * that state, and it must run in script order because line counting only moves forward.
 */
#include "db/access/ScriptSplitter.h"

#include "db/access/SqlLexer.h"

#include <QStringList>

namespace tarnwell::access {

namespace {

// "\r" counts as blank so that a "/" line ending in CRLF still qualifies; "\n" is not blank here
// because it marks the edge of the line.
bool IsLineBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A "/" with nothing but blanks before and after it on its line.
bool IsSlashLine(const QString& script, const SqlToken& token) {
    if (token.Kind != SqlTokenKind::Symbol || script[token.Start] != QLatin1Char('/')) {
        return false;
    }
    // Scans back over blanks; running off the start of the script (before becomes -1) counts as a
    // line start, so a "/" on the first line qualifies.
    qsizetype before = token.Start - 1;
    while (before >= 0 && IsLineBlank(script[before])) {
        --before;
    }
    if (before >= 0 && script[before] != QLatin1Char('\n')) {
        return false;
    }
    // Scans forward from just past the token; reaching the end of the script counts as a line end.
    qsizetype after = token.End();
    while (after < script.size() && IsLineBlank(script[after])) {
        ++after;
    }
    return after >= script.size() || script[after] == QLatin1Char('\n');
}

// Takes the upper-cased first words of a statement, because an inner ";" must not end these units.
// For example, CREATE OR REPLACE EDITIONABLE PACKAGE BODY skips OR REPLACE (i=3), then EDITIONABLE
// (i=4), and PACKAGE is a unit, so the result is true. Only five words are ever looked at.
bool IsOraclePlSqlUnit(const QStringList& words) {
    if (words.isEmpty()) {
        return false;
    }
    if (words[0] == QLatin1String("DECLARE") || words[0] == QLatin1String("BEGIN")) {
        return true;
    }
    if (words[0] != QLatin1String("CREATE")) {
        return false;
    }
    qsizetype i = 1;
    if (i + 1 < words.size() && words[i] == QLatin1String("OR") &&
        words[i + 1] == QLatin1String("REPLACE")) {
        i += 2;
    }
    static const QStringList editions = {QStringLiteral("EDITIONABLE"),
                                         QStringLiteral("NONEDITIONABLE"),
                                         QStringLiteral("EDITIONING")};
    if (i < words.size() && editions.contains(words[i])) {
        ++i;
    }
    static const QStringList units = {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                      QStringLiteral("PACKAGE"),  QStringLiteral("TRIGGER"),
                                      QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),
                                      QStringLiteral("JAVA")};
    return i < words.size() && units.contains(words[i]);
}

class TSplitter {
public:
    // script_ keeps a reference, so the script must outlive the splitter; Split builds and runs
    // the splitter in one expression.
    TSplitter(const QString& script, SplitRules rules)
        : script_(script), rules_(rules),
          tokens_(SqlLexer::Tokenize(script, false, rules == SplitRules::Oracle)) {}

    QList<StatementText> Run() {
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            const SqlToken& token = tokens_[i];
            // Checked before the blank/comment skip and before any PL/SQL test, so a "/" line ends
            // even a PL/SQL unit. Emit with nothing pending only resets, so repeated "/" lines
            // give no empty statements.
            if (rules_ == SplitRules::Oracle && IsSlashLine(script_, token)) {
                Emit();
                continue;
            }
            if (token.IsBlankOrComment()) {
                continue;
            }
            // A ";" that does not end the statement falls through and becomes part of it as its
            // last token.
            if (IsSymbol(token, u';') && EndsStatement()) {
                Emit();
                continue;
            }
            if (first_ < 0) {
                first_ = i;
            }
            last_ = i;
            if (token.Kind == SqlTokenKind::Identifier) {
                const QString word = Word(token);
                // Eight words are more than IsOraclePlSqlUnit needs.
                if (words_.size() < 8) {
                    words_.append(word);
                }
                if (rules_ == SplitRules::Semicolon) {
                    // TrackBody may consume a token ahead (the CASE of END CASE) and returns the
                    // last index it used; the loop's ++i then continues after it.
                    i = TrackBody(i, word);
                }
            }
        }
        // Emits a final statement that has no terminator.
        Emit();
        // The statements are moved out, so Run gives a result only once per splitter.
        return std::move(statements_);
    }

private:
    bool IsSymbol(const SqlToken& token, char16_t c) const {
        return token.Kind == SqlTokenKind::Symbol && script_[token.Start] == QChar(c);
    }

    QString Word(const SqlToken& token) const {
        return script_.mid(token.Start, token.Length).toUpper();
    }

    // Under Oracle rules, "BEGIN x := 1; END;" never ends at a ";" and stays one statement until a
    // "/" line or the end of the script.
    bool EndsStatement() const {
        if (rules_ == SplitRules::Oracle) {
            return !IsOraclePlSqlUnit(words_);
        }
        return depth_ == 0;
    }

    // Index of the next token that is neither blank nor comment, or -1.
    qsizetype NextMeaningful(qsizetype i) const {
        for (++i; i < tokens_.size(); ++i) {
            if (!tokens_[i].IsBlankOrComment()) {
                return i;
            }
        }
        return -1;
    }

    // Follows BEGIN/CASE ... END nesting; returns the index of the last token consumed.
    qsizetype TrackBody(qsizetype i, const QString& word) {
        // nextWord stays empty when there is no next token or the next one is not an identifier.
        const qsizetype next = NextMeaningful(i);
        const QString nextWord = next >= 0 && tokens_[next].Kind == SqlTokenKind::Identifier
                                     ? Word(tokens_[next])
                                     : QString();
        if (word == QLatin1String("BEGIN")) {
            static const QStringList transactionWords = {
                QStringLiteral("TRANSACTION"), QStringLiteral("DEFERRED"),
                QStringLiteral("IMMEDIATE"), QStringLiteral("EXCLUSIVE"), QStringLiteral("WORK")};
            // A BEGIN that opens the statement and is followed by nothing, ";" or a transaction
            // word (as in "BEGIN;" or "BEGIN TRANSACTION") starts a transaction and opens no body.
            // In "CREATE TRIGGER t ... BEGIN ... END;" the BEGIN is not first, so the depth
            // becomes 1, the inner ";" are kept, END brings the depth back to 0 and the last ";"
            // ends the statement.
            const bool startsTransaction =
                first_ == i &&
                (next < 0 || IsSymbol(tokens_[next], u';') || transactionWords.contains(nextWord));
            if (!startsTransaction) {
                ++depth_;
            }
        } else if (word == QLatin1String("CASE")) {
            // CASE expressions also close with END, so they must raise the depth to keep END
            // balanced.
            ++depth_;
        } else if (word == QLatin1String("END")) {
            static const QStringList loopWords = {QStringLiteral("IF"), QStringLiteral("LOOP"),
                                                  QStringLiteral("WHILE"), QStringLiteral("FOR"),
                                                  QStringLiteral("REPEAT")};
            // END IF, END LOOP and the like close blocks that raised no depth, so they leave it
            // alone.
            if (loopWords.contains(nextWord)) {
                return i;
            }
            if (depth_ > 0) {
                --depth_;
            }
            // The CASE of END CASE is consumed here, so the loop never sees it and never counts it
            // as a new CASE.
            if (nextWord == QLatin1String("CASE")) {
                last_ = next;
                return next; // END CASE closes one CASE; its CASE opens nothing
            }
        }
        return i;
    }

    int LineOf(qsizetype pos) {
        for (; linePos_ < pos; ++linePos_) {
            if (script_[linePos_] == QLatin1Char('\n')) {
                ++line_;
            }
        }
        return line_;
    }

    // first_ < 0 means only blanks, comments and terminators were seen, so nothing is appended.
    // Leading comments and the ending ";" fall outside the text.
    void Emit() {
        if (first_ >= 0) {
            const qsizetype start = tokens_[first_].Start;
            statements_.append({script_.mid(start, tokens_[last_].End() - start), LineOf(start)});
        }
        first_ = -1;
        last_ = -1;
        depth_ = 0;
        words_.clear();
    }

    const QString& script_;
    SplitRules rules_;
    QList<SqlToken> tokens_;
    QList<StatementText> statements_;
    QStringList words_;
    qsizetype first_ = -1;
    qsizetype last_ = -1;
    int depth_ = 0;
    qsizetype linePos_ = 0;
    int line_ = 1;
};

} // namespace

// Any other provider name, including an empty one, gets Semicolon rules.
SplitRules ScriptSplitter::RulesOf(const QString& providerName) {
    return providerName.compare(QLatin1String("Oracle"), Qt::CaseInsensitive) == 0
               ? SplitRules::Oracle
               : SplitRules::Semicolon;
}

QList<StatementText> ScriptSplitter::Split(const QString& script, SplitRules rules) {
    return TSplitter(script, rules).Run();
}

} // namespace tarnwell::access
