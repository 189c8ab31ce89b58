#pragma once

#include <memory>
#include <QList>
#include <QString>

namespace tarnwell::access {

// How a script is cut into statements.
enum class SplitRules {
    // ";" ends a statement outside quotes and comments. A PL/SQL unit (CREATE [OR REPLACE]
    // [EDITIONABLE|NONEDITIONABLE] FUNCTION, PROCEDURE, PACKAGE [BODY], TRIGGER, TYPE [BODY],
    // LIBRARY, JAVA, or an anonymous block starting with DECLARE or BEGIN) keeps its semicolons
    // and ends only at a line holding nothing but "/". Such a line also ends any other statement.
    Oracle,
    // ";" ends a statement outside quotes, comments and BEGIN ... END bodies (triggers, compound
    // statements); CASE ... END nests likewise, END IF / END LOOP / END WHILE / END FOR /
    // END REPEAT do not close a body, and a statement that is just BEGIN [TRANSACTION|...] is a
    // statement of its own. BEGIN opens a body only where one can start: at the start of a
    // statement, in a routine or trigger outside parentheses once its name is past, and at the
    // start of a statement inside a body; anywhere else (a column named "begin") it is a name.
    // DB2, SQLite and every other kind.
    Semicolon,
    // The semicolon rules, with PostgreSQL's strings: E'...' with backslash escapes, and dollar
    // quoting ($$...$$, $tag$...$tag$) around function bodies.
    Postgres,
};

struct StatementText {
    QString Text; // without the ending ";" or "/" line; a PL/SQL unit keeps its final "END;"
    int Line = 1; // 1-based line of the script on which the statement begins

    bool operator==(const StatementText&) const = default;
};

class ScriptSplitter {
public:
    // Cuts one statement after the other out of a text that the caller keeps alive and unchanged,
    // so that a large script is never held twice. Raises Exception on a "/*" comment that is
    // not closed, once the statements before it have been given.
    ScriptSplitter(const QString& script, SplitRules rules);
    ~ScriptSplitter();
    ScriptSplitter(const ScriptSplitter&) = delete;
    ScriptSplitter& operator=(const ScriptSplitter&) = delete;

    // The next statement; false after the last one.
    bool Next(StatementText& statement);

    // Oracle rules for the provider name "Oracle", PostgreSQL rules for "PostgreSQL" (case
    // ignored), semicolon rules otherwise.
    static SplitRules RulesOf(const QString& providerName);

    // The statements of a script, in order; parts that hold only blanks and comments are left
    // out, and leading or trailing blanks and comments of a statement are cut off.
    static QList<StatementText> Split(const QString& script, SplitRules rules);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarnwell::access
