/*
 * Cuts a script into statements lazily: a lexer over the caller's text yields tokens, and Impl
 * skips blanks and comments, records where the current statement starts and ends, and hands it out
 * when a terminator really ends it. Under Oracle rules a slash line ends a statement, and a
 * semicolon does so only outside PL/SQL units, judged from the statement's first words. Under
 * semicolon and PostgreSQL rules, a BEGIN/DECLARE/CASE ... END depth and a parenthesis count
 * decide. A look-ahead buffer lets keyword checks peek past blanks without losing tokens, and a
 * forward-only cursor turns offsets into line numbers.
 */
#include "access/ScriptSplitter.h"

#include "access/SqlLexer.h"
#include "base/Exception.h"

#include <QStringList>

namespace tarnwell::access {

namespace {

// '\n' is not a blank here, which lets IsSlashLine stop at the line break; '\r' is, so a "/" on a
// CRLF line still qualifies.
bool IsLineBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A "/" with nothing but blanks before and after it on its line.
bool IsSlashLine(const QString& script, const SqlToken& token) {
    if (token.Kind != SqlTokenKind::Symbol || script[token.Start] != QLatin1Char('/')) {
        return false;
    }
    qsizetype before = token.Start - 1;
    while (before >= 0 && IsLineBlank(script[before])) {
        --before;
    }
    // Running off the start of the text counts as a line start, so a "/" on the first line
    // qualifies.
    if (before >= 0 && script[before] != QLatin1Char('\n')) {
        return false;
    }
    qsizetype after = token.End();
    while (after < script.size() && IsLineBlank(script[after])) {
        ++after;
    }
    return after >= script.size() || script[after] == QLatin1Char('\n');
}

// CREATE [OR REPLACE] [modifier] followed by one of the unit kinds: the statement holds a
// routine or trigger whose body may be a block.
bool IsCreateUnit(const QStringList& words, const QStringList& modifiers,
                  const QStringList& units) {
    if (words.isEmpty() || words[0] != QLatin1String("CREATE")) {
        return false;
    }
    // Example: CREATE OR REPLACE EDITIONABLE FUNCTION f moves i from 1 past OR REPLACE to 3, then
    // past the modifier to 4, and FUNCTION is a unit, so the result is true. The first word is
    // empty when the statement starts with a symbol, which fails the CREATE test.
    qsizetype i = 1;
    if (i + 1 < words.size() && words[i] == QLatin1String("OR") &&
        words[i + 1] == QLatin1String("REPLACE")) {
        i += 2;
    }
    if (i < words.size() && modifiers.contains(words[i])) {
        ++i;
    }
    return i < words.size() && units.contains(words[i]);
}

// Under semicolon rules: also the temporary triggers and the methods of other databases.
bool IsCreateUnit(const QStringList& words) {
    static const QStringList modifiers = {
        QStringLiteral("EDITIONABLE"), QStringLiteral("NONEDITIONABLE"),
        QStringLiteral("EDITIONING"), QStringLiteral("TEMP"), QStringLiteral("TEMPORARY")};
    static const QStringList units = {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                      QStringLiteral("PACKAGE"),  QStringLiteral("TRIGGER"),
                                      QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),
                                      QStringLiteral("JAVA"),     QStringLiteral("METHOD")};
    return IsCreateUnit(words, modifiers, units);
}

bool IsOraclePlSqlUnit(const QStringList& words) {
    if (words.isEmpty()) {
        return false;
    }
    if (words[0] == QLatin1String("DECLARE") || words[0] == QLatin1String("BEGIN")) {
        return true;
    }
    static const QStringList editions = {QStringLiteral("EDITIONABLE"),
                                         QStringLiteral("NONEDITIONABLE"),
                                         QStringLiteral("EDITIONING")};
    static const QStringList units = {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                      QStringLiteral("PACKAGE"),  QStringLiteral("TRIGGER"),
                                      QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),
                                      QStringLiteral("JAVA")};
    return IsCreateUnit(words, editions, units);
}

} // namespace

class ScriptSplitter::Impl {
public:
    Impl(const QString& script, SplitRules rules)
        : script_(script), rules_(rules), lexer_(script, QuotesOf(rules)) {}

    // Tokens are tested in order: a slash line under Oracle rules, an unclosed comment, blanks and
    // comments, then a semicolon; every other token joins the statement. When Emit returns false,
    // as for ";;" or a lone "/", nothing was gathered and the search goes on.
    bool Next(StatementText& statement) {
        SqlToken token;
        while (Take(token)) {
            if (rules_ == SplitRules::Oracle && IsSlashLine(script_, token)) {
                if (Emit(statement)) {
                    return true;
                }
                continue;
            }
            // An unclosed comment runs to the end of the text, so it is the last token; the
            // statements before it were already handed out by earlier calls.
            if (token.Kind == SqlTokenKind::BlockComment && !IsClosed(token)) {
                throw Exception(QStringLiteral("Comment \"/*\" on line %1 is not closed.")
                                    .arg(LineOf(token.Start)));
            }
            // Skipped tokens never move start_ or end_, so leading and trailing blanks and
            // comments fall outside the cut text.
            if (token.IsBlankOrComment()) {
                continue;
            }
            if (IsSymbol(token, u';') && EndsStatement()) {
                if (Emit(statement)) {
                    return true;
                }
                continue;
            }
            // A semicolon that does not end the statement, as inside a PL/SQL unit, is observed
            // like any other token, so end_ covers it and the unit keeps its final "END;".
            Observe(token);
        }
        // At the end of the text, whatever remains is the last statement, even without a
        // terminator.
        return Emit(statement);
    }

private:
    static SqlQuotes QuotesOf(SplitRules rules) {
        switch (rules) {
        case SplitRules::Oracle:
            return SqlQuotes::Oracle;
        case SplitRules::Postgres:
            return SqlQuotes::Postgres;
        case SplitRules::Semicolon:
            break;
        }
        return SqlQuotes::Standard;
    }

    bool IsSymbol(const SqlToken& token, char16_t c) const {
        return token.Kind == SqlTokenKind::Symbol && script_[token.Start] == QChar(c);
    }

    bool IsClosed(const SqlToken& comment) const {
        return comment.Length >= 4 && script_[comment.End() - 2] == QLatin1Char('*') &&
               script_[comment.End() - 1] == QLatin1Char('/');
    }

    QString Word(const SqlToken& token) const {
        return token.Kind == SqlTokenKind::Identifier
                   ? script_.mid(token.Start, token.Length).toUpper()
                   : QString();
    }

    // The next token, from the look-ahead first.
    bool Take(SqlToken& token) {
        // Peeked tokens come back first and in their order, so looking ahead never drops or
        // reorders tokens.
        if (!ahead_.isEmpty()) {
            token = ahead_.takeFirst();
            return true;
        }
        return lexer_.Next(token);
    }

    // The next token that is neither blank nor comment, without taking it; nullptr at the end.
    const SqlToken* PeekMeaningful() {
        for (const SqlToken& token : ahead_) {
            if (!token.IsBlankOrComment()) {
                return &token;
            }
        }
        SqlToken token;
        while (lexer_.Next(token)) {
            ahead_.append(token);
            if (!token.IsBlankOrComment()) {
                return &ahead_.last();
            }
        }
        return nullptr;
    }

    // Takes the tokens up to and including the peeked meaningful one.
    void TakeThroughPeeked() {
        // Called only after PeekMeaningful found a token, so the loop stops on that token. end_
        // then includes it while Observe is bypassed, so it neither joins words_ nor changes
        // depth_.
        SqlToken token;
        while (Take(token) && token.IsBlankOrComment()) {
        }
        end_ = token.End();
        prevWord_ = Word(token);
        prevSymbol_ = QChar();
    }

    bool EndsStatement() const {
        if (rules_ == SplitRules::Oracle) {
            // Oracle rules keep no depth: a semicolon ends the statement unless the statement's
            // first words make it a unit.
            return !IsOraclePlSqlUnit(words_);
        }
        return depth_ == 0;
    }

    void Observe(const SqlToken& token) {
        const bool first = start_ < 0;
        if (first) {
            start_ = token.Start;
        }
        end_ = token.End();
        const QString word = Word(token);
        // At most eight words are kept. The first entry is always added, empty when the token is a
        // symbol, so words_[0] is always the word of the statement's first token.
        if (words_.size() < 8 && (first || !word.isEmpty())) {
            words_.append(word); // a statement that starts with a symbol has no first word
        }
        if (rules_ != SplitRules::Oracle) {
            if (IsSymbol(token, u'(')) {
                ++parens_;
            } else if (IsSymbol(token, u')') && parens_ > 0) {
                --parens_;
            } else if (!word.isEmpty()) {
                TrackBody(word, first);
            }
        }
        prevWord_ = word;
        prevSymbol_ = token.Kind == SqlTokenKind::Symbol ? script_[token.Start] : QChar();
    }

    // Whether BEGIN here starts a block rather than being a name.
    bool BeginOpensBlock(bool first, const SqlToken* next, const QString& nextWord) const {
        if (first) {
            // BEGIN [TRANSACTION|DEFERRED|...] alone is a transaction statement.
            static const QStringList transactionWords = {
                QStringLiteral("TRANSACTION"), QStringLiteral("DEFERRED"),
                QStringLiteral("IMMEDIATE"), QStringLiteral("EXCLUSIVE"), QStringLiteral("WORK")};
            // Example: "BEGIN;", a "BEGIN" at the end of the text and "BEGIN TRANSACTION" run as
            // statements of their own, while "BEGIN INSERT ..." opens a block.
            return next != nullptr && !IsSymbol(*next, u';') &&
                   !transactionWords.contains(nextWord);
        }
        if (depth_ > 0) {
            // Inside a body a block starts where a statement starts.
            static const QStringList statementStarts = {
                QStringLiteral("THEN"),   QStringLiteral("ELSE"),  QStringLiteral("DO"),
                QStringLiteral("LOOP"),   QStringLiteral("BEGIN"), QStringLiteral("ATOMIC"),
                QStringLiteral("AS"),     QStringLiteral("IS"),    QStringLiteral("REPEAT"),
                QStringLiteral("DECLARE")};
            return prevSymbol_ == QLatin1Char(';') || prevSymbol_ == QLatin1Char(':') ||
                   statementStarts.contains(prevWord_);
        }
        // A routine's or trigger's body, outside its parameter list and not as its own name.
        static const QStringList namePlaces = {
            QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER"),
            QStringLiteral("METHOD"), QStringLiteral("OF")};
        // Trace: for CREATE TRIGGER t AFTER INSERT ON x BEGIN ...; END; the words start CREATE
        // TRIGGER, the previous word is X and no parenthesis is open, so BEGIN raises depth_ to 1.
        // The inner ";" then does not end the statement; END followed by ";" lowers depth_ to 0,
        // and that ";" ends it.
        const bool routine =
            IsCreateUnit(words_) || (!words_.isEmpty() && words_[0] == QLatin1String("DO"));
        return routine && parens_ == 0 && prevSymbol_ != QLatin1Char(',') &&
               !namePlaces.contains(prevWord_);
    }

    // Follows BEGIN/DECLARE/CASE ... END nesting of a statement under semicolon rules.
    void TrackBody(const QString& word, bool first) {
        static const QStringList keywords = {QStringLiteral("BEGIN"), QStringLiteral("DECLARE"),
                                             QStringLiteral("CASE"), QStringLiteral("END")};
        if (!keywords.contains(word) || prevSymbol_ == QLatin1Char('.')) {
            return; // t.begin is a column
        }
        const SqlToken* next = PeekMeaningful();
        if (next != nullptr && IsSymbol(*next, u'.')) {
            return; // begin.x is a qualified name
        }
        const QString nextWord = next != nullptr ? Word(*next) : QString();
        if (word == QLatin1String("BEGIN")) {
            // DECLARE already counted the level that its BEGIN ... END closes, so this BEGIN adds
            // none.
            if (declareOpen_) {
                declareOpen_ = false; // the body of DECLARE ... BEGIN ... END
            } else if (BeginOpensBlock(first, next, nextWord)) {
                ++depth_;
            }
        } else if (word == QLatin1String("DECLARE")) {
            // An anonymous block's declarations; DECLARE GLOBAL TEMPORARY TABLE is a statement.
            if (first && nextWord != QLatin1String("GLOBAL")) {
                ++depth_;
                declareOpen_ = true;
            }
        } else if (word == QLatin1String("CASE")) {
            // Every CASE counts, a CASE expression included, since its END closes it as well.
            ++depth_;
        } else {
            static const QStringList loopWords = {QStringLiteral("IF"), QStringLiteral("LOOP"),
                                                  QStringLiteral("WHILE"), QStringLiteral("FOR"),
                                                  QStringLiteral("REPEAT")};
            // IF, LOOP, WHILE, FOR and REPEAT never raise depth_, so END IF and the like must not
            // lower it.
            if (loopWords.contains(nextWord)) {
                return;
            }
            if (depth_ > 0) {
                --depth_;
            }
            if (nextWord == QLatin1String("CASE")) {
                TakeThroughPeeked(); // END CASE closes one CASE; its CASE opens nothing
            }
        }
    }

    // linePos_ only moves forward, so positions must not decrease between calls, as statement
    // starts do not; each character is scanned once over the whole script. Example: in "a;\nb" the
    // statement b starts at 3, the scan passes the '\n' at 2, and the result is 2.
    int LineOf(qsizetype pos) {
        for (; linePos_ < pos; ++linePos_) {
            if (script_[linePos_] == QLatin1Char('\n')) {
                ++line_;
            }
        }
        return line_;
    }

    // Hands out the statement gathered so far, if any, and starts the next one.
    bool Emit(StatementText& statement) {
        const bool any = start_ >= 0;
        if (any) {
            // end_ is the end of the last token taken into the statement, so the terminator that
            // triggered Emit is left out.
            statement.Text = script_.mid(start_, end_ - start_);
            statement.Line = LineOf(start_);
        }
        start_ = -1;
        end_ = -1;
        depth_ = 0;
        parens_ = 0;
        declareOpen_ = false;
        prevWord_ = QString();
        prevSymbol_ = QChar();
        words_.clear();
        // When nothing was gathered, the caller's statement is left as it was and false is
        // returned.
        return any;
    }

    const QString& script_;
    SplitRules rules_;
    SqlLexer lexer_;
    QList<SqlToken> ahead_;
    QStringList words_;
    QString prevWord_; // the statement's previous meaningful token when a name, else empty
    QChar prevSymbol_; // ... when a symbol
    qsizetype start_ = -1;
    qsizetype end_ = -1;
    int depth_ = 0;
    int parens_ = 0;
    bool declareOpen_ = false;
    qsizetype linePos_ = 0;
    int line_ = 1;
};

ScriptSplitter::ScriptSplitter(const QString& script, SplitRules rules)
    : impl_(std::make_unique<Impl>(script, rules)) {}

ScriptSplitter::~ScriptSplitter() = default;

bool ScriptSplitter::Next(StatementText& statement) {
    return impl_->Next(statement);
}

SplitRules ScriptSplitter::RulesOf(const QString& providerName) {
    if (providerName.compare(QLatin1String("Oracle"), Qt::CaseInsensitive) == 0) {
        return SplitRules::Oracle;
    }
    if (providerName.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        return SplitRules::Postgres;
    }
    return SplitRules::Semicolon;
}

QList<StatementText> ScriptSplitter::Split(const QString& script, SplitRules rules) {
    QList<StatementText> statements;
    ScriptSplitter splitter(script, rules);
    StatementText statement;
    while (splitter.Next(statement)) {
        statements.append(std::move(statement));
    }
    return statements;
}

} // namespace tarnwell::access
