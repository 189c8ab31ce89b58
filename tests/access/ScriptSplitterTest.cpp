/*
 * Table-driven tests of access::ScriptSplitter, which cuts a SQL script into statements, each with
 * the line it starts on, under Oracle, Semicolon or Postgres rules. RunCases feeds each TSplitCase
 * to the static Split and compares texts and start lines pair by pair, with SCOPED_TRACE naming
 * the failing case. S builds one expected StatementText. Most cases fix where a statement ends: at
 * a semicolon outside quotes and comments, at a slash line under Oracle rules, and not inside
 * routine, trigger or compound bodies, whose keywords open a block only where a block can start.
 * Other tests drive the incremental Next interface around an unclosed comment, check how RulesOf
 * maps a database kind to its rules, and cover PostgreSQL dollar quoting and escape strings.
 */
#include "access/ScriptSplitter.h"

#include "base/Exception.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// One split scenario: Name labels the trace, Script is UTF-8 input, and Expected lists the
// statements in order; an empty Expected means the script yields nothing.
struct TSplitCase {
    const char* Name;
    const char* Script;
    QList<access::StatementText> Expected;
};

// Every case in the list is checked under the same rules.
void RunCases(const QList<TSplitCase>& cases, access::SplitRules rules) {
    for (const TSplitCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        const auto statements =
            access::ScriptSplitter::Split(QString::fromUtf8(entry.Script), rules);
        // ASSERT returns from RunCases itself, so after a count mismatch the later cases in this
        // list are not run at all.
        ASSERT_EQ(statements.size(), entry.Expected.size());
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // Compared as std::string so a mismatch prints both texts readably.
            EXPECT_EQ(statements[i].Text.toStdString(), entry.Expected[i].Text.toStdString());
            EXPECT_EQ(statements[i].Line, entry.Expected[i].Line) << i;
        }
    }
}

// Builds one expected statement; the text carries no terminating semicolon unless a block keeps
// its final "end;".
access::StatementText S(const char* text, int line) {
    return {QString::fromUtf8(text), line};
}

// Under Oracle rules a plain statement loses its semicolon, but a PL/SQL block keeps inner
// semicolons and its closing "end;". The block ends only at a line holding nothing but "/", with
// spaces allowed around it as in "  /  ". A q'[...]' literal may hold a semicolon and a lone
// quote. A slash with other text on its line is division. "create table begin_t" opens no block,
// and a script of only comments, empty statements and a slash gives nothing.
TEST(ScriptSplitterTest, OracleRules) {
    const QList<TSplitCase> cases = {
        {"plain statements",
         "select 1 from dual;\nselect 2 from dual;",
         {S("select 1 from dual", 1), S("select 2 from dual", 2)}},
        {"no final semicolon",
         "delete from t;\n\n  update t set a = 1  \n",
         {S("delete from t", 1), S("update t set a = 1", 3)}},
        {"semicolon in quotes and comments",
         "insert into t values ('a;b', \"x;y\"); -- c;d\n/* e;\nf */ select ';' from dual;",
         {S("insert into t values ('a;b', \"x;y\")", 1), S("select ';' from dual", 3)}},
        {"alternative quoting",
         "select q'[a;']' from dual; select 2 from dual;",
         {S("select q'[a;']' from dual", 1), S("select 2 from dual", 1)}},
        {"procedure ends at slash line",
         "create or replace procedure p is\nbegin\n  null;\n  x := 1;\nend;\n/\nselect 1 from "
         "dual;",
         {S("create or replace procedure p is\nbegin\n  null;\n  x := 1;\nend;", 1),
          S("select 1 from dual", 7)}},
        {"anonymous block and package body",
         "BEGIN\n  dbms_output.put_line('a;/');\nEND;\n  /  \nDECLARE v number;\nBEGIN v := "
         "1; END;\n/\nCREATE PACKAGE BODY pk AS\n PROCEDURE q IS BEGIN NULL; END;\nEND pk;\n/\n",
         {S("BEGIN\n  dbms_output.put_line('a;/');\nEND;", 1),
          S("DECLARE v number;\nBEGIN v := 1; END;", 5),
          S("CREATE PACKAGE BODY pk AS\n PROCEDURE q IS BEGIN NULL; END;\nEND pk;", 8)}},
        {"trigger, editionable function and type",
         "create or replace editionable function f return number is begin return 1; end;\n/\n"
         "create trigger tr before insert on t for each row begin :new.a := 1; end;\n/\n"
         "create type tp as object (a number);\n/",
         {S("create or replace editionable function f return number is begin return 1; end;", 1),
          S("create trigger tr before insert on t for each row begin :new.a := 1; end;", 3),
          S("create type tp as object (a number);", 5)}},
        {"slash line ends a plain statement",
         "select 1 from dual\n/\nselect 2 from dual\n/",
         {S("select 1 from dual", 1), S("select 2 from dual", 3)}},
        {"division is no slash line",
         "select 4\n / 2 from dual;",
         {S("select 4\n / 2 from dual", 1)}},
        {"create table is not a block",
         "create table begin_t (a number);\nbegin null; end;\n/",
         {S("create table begin_t (a number)", 1), S("begin null; end;", 2)}},
        {"only comments and empty statements", "-- nothing\n;;\n/* x */\n/\n", {}},
    };
    RunCases(cases, access::SplitRules::Oracle);
}

// Under Semicolon rules a SQLite trigger or DB2 BEGIN ATOMIC body keeps its inner semicolons and
// ends at its own END, without the final semicolon. Inner END WHILE, END IF, END CASE and a CASE
// expression's END do not close the body. BEGIN, BEGIN TRANSACTION, BEGIN IMMEDIATE and END on
// their own are plain statements. A slash line is ordinary text, so "select 4 / 2" across three
// lines stays one statement.
TEST(ScriptSplitterTest, SemicolonRules) {
    const QList<TSplitCase> cases = {
        {"plain statements",
         "create table t (a int);\ninsert into t values (1);\n",
         {S("create table t (a int)", 1), S("insert into t values (1)", 2)}},
        {"quotes and comments",
         "insert into t values ('a;b'); -- x;y\n/* ; */ select \";\" from t",
         {S("insert into t values ('a;b')", 1), S("select \";\" from t", 2)}},
        {"sqlite trigger body",
         "create trigger tr after insert on t begin\n  insert into log values (1);\n  update "
         "c set n = n + 1;\nend;\nselect 1;",
         {S("create trigger tr after insert on t begin\n  insert into log values (1);\n  update "
            "c set n = n + 1;\nend",
            1),
          S("select 1", 5)}},
        {"db2 compound statement with nested control",
         "BEGIN ATOMIC\n  DECLARE i INT DEFAULT 0;\n  WHILE i < 3 DO\n    SET i = i + 1;\n  END "
         "WHILE;\n  IF i > 1 THEN SET i = 0; END IF;\n  SET i = CASE WHEN i = 0 THEN 1 ELSE 2 "
         "END;\nEND;\nVALUES 1;",
         {S("BEGIN ATOMIC\n  DECLARE i INT DEFAULT 0;\n  WHILE i < 3 DO\n    SET i = i + 1;\n  "
            "END WHILE;\n  IF i > 1 THEN SET i = 0; END IF;\n  SET i = CASE WHEN i = 0 THEN 1 "
            "ELSE 2 END;\nEND",
            1),
          S("VALUES 1", 9)}},
        {"case expression outside a body",
         "select case when a = 1 then 'x' end from t; select 2;",
         {S("select case when a = 1 then 'x' end from t", 1), S("select 2", 1)}},
        {"sql pl case statement",
         "CREATE PROCEDURE p() BEGIN CASE v WHEN 1 THEN SET x = 1; ELSE SET x = 2; END CASE; "
         "END;\nselect 1;",
         {S("CREATE PROCEDURE p() BEGIN CASE v WHEN 1 THEN SET x = 1; ELSE SET x = 2; END CASE; "
            "END",
            1),
          S("select 1", 2)}},
        {"transaction statements are not bodies",
         "BEGIN;\ninsert into t values (1);\nBEGIN TRANSACTION;\nEND;\nBEGIN IMMEDIATE;\ncommit;",
         {S("BEGIN", 1), S("insert into t values (1)", 2), S("BEGIN TRANSACTION", 3), S("END", 4),
          S("BEGIN IMMEDIATE", 5), S("commit", 6)}},
        {"slash is an operator here", "select 4\n/\n2;", {S("select 4\n/\n2", 1)}},
        {"empty", "  \n-- only a comment\n;", {}},
    };
    RunCases(cases, access::SplitRules::Semicolon);
}

// Words like begin, declare and case must not open a block when used as names, whether bare,
// qualified as t.begin, or quoted. A block is expected to open at the start of a statement, after
// a routine header or "as", after "for each row" in a trigger, and after a label such as "lbl:". A
// DECLARE section followed by BEGIN is one block, while DECLARE GLOBAL TEMPORARY TABLE stays a
// plain statement.
TEST(ScriptSplitterTest, BlocksOpenOnlyWhereABlockCanStart) {
    const QList<TSplitCase> cases = {
        {"begin as a column name",
         "create table t2(begin int);\ninsert into t2 values (1);\ninsert into t2 values (2);",
         {S("create table t2(begin int)", 1), S("insert into t2 values (1)", 2),
          S("insert into t2 values (2)", 3)}},
        {"begin and declare as names in queries",
         "select begin, declare from t;\nupdate t set begin = 1 where declare = 2;\n"
         "select t.begin from t;\ninsert into t (declare, begin) values (1, 2);",
         {S("select begin, declare from t", 1), S("update t set begin = 1 where declare = 2", 2),
          S("select t.begin from t", 3), S("insert into t (declare, begin) values (1, 2)", 4)}},
        {"quoted names and literals",
         "create table \"begin\" (\"case\" int);\nselect 'begin', 'case' from \"begin\";\n"
         "select 1;",
         {S("create table \"begin\" (\"case\" int)", 1),
          S("select 'begin', 'case' from \"begin\"", 2), S("select 1", 3)}},
        {"routine named begin with a begin parameter",
         "create procedure begin(in begin int) begin set x = begin; end;\nselect 1;",
         {S("create procedure begin(in begin int) begin set x = begin; end", 1), S("select 1", 2)}},
        {"trigger on a begin column",
         "create trigger tr after update of begin on t for each row begin\n"
         "  update t set begin = 1;\nend;\nselect 2;",
         {S("create trigger tr after update of begin on t for each row begin\n"
            "  update t set begin = 1;\nend",
            1),
          S("select 2", 4)}},
        {"body after as of a routine",
         "create procedure p as begin select 1; end;\nselect 3;",
         {S("create procedure p as begin select 1; end", 1), S("select 3", 2)}},
        {"nested block inside a body",
         "begin atomic\n  if 1 = 1 then begin set x = 1; end; end if;\n  lbl: begin set y = 2; "
         "end;\nend;\nselect 4;",
         {S("begin atomic\n  if 1 = 1 then begin set x = 1; end; end if;\n  lbl: begin set y = "
            "2; end;\nend",
            1),
          S("select 4", 5)}},
        {"case nests inside a statement",
         "select case when begin = 1 then case when x then 1 end else 0 end from t;\nselect 5;",
         {S("select case when begin = 1 then case when x then 1 end else 0 end from t", 1),
          S("select 5", 2)}},
        {"anonymous block with declarations",
         "DECLARE v INT;\nBEGIN\n  SET v = 1;\nEND;\nDECLARE GLOBAL TEMPORARY TABLE s (a INT);\n"
         "select 6;",
         {S("DECLARE v INT;\nBEGIN\n  SET v = 1;\nEND", 1),
          S("DECLARE GLOBAL TEMPORARY TABLE s (a INT)", 5), S("select 6", 6)}},
    };
    RunCases(cases, access::SplitRules::Semicolon);
    // The Oracle rules get the same name check, plus "declare" after an opening parenthesis, which
    // must not start a block there either.
    RunCases({{"begin as a column name",
               "create table t2(begin int);\ninsert into t2 values (1);",
               {S("create table t2(begin int)", 1), S("insert into t2 values (1)", 2)}},
              {"declare as a name after a symbol",
               "(select declare from t);\nselect 1 from dual;",
               {S("(select declare from t)", 1), S("select 1 from dual", 2)}}},
             access::SplitRules::Oracle);
}

TEST(ScriptSplitterTest, UnclosedCommentStopsTheScriptNamingItsLine) {
    struct TCommentCase {
        const char* Script;
        QList<access::StatementText> Before; // given before the error
        int Line;
    };
    const TCommentCase cases[] = {
        {"/* never closed\ncreate table t(a int);", {}, 1},
        {"insert into t values (1);\ninsert into t values (2);\n\n/* starts here\nselect 1;",
         {S("insert into t values (1)", 1), S("insert into t values (2)", 2)},
         4},
        {"select 1;\nselect 2 /* inside a statement;\nselect 3;", {S("select 1", 1)}, 2},
        {"select 1; /*/ select 2;", {S("select 1", 1)}, 1},
        {"select 1;\n/* closed */ select 2;\n/* open", {S("select 1", 1), S("select 2", 2)}, 3},
    };
    // Both rule sets must treat comments the same way.
    for (const access::SplitRules rules :
         {access::SplitRules::Semicolon, access::SplitRules::Oracle}) {
        for (const TCommentCase& entry : cases) {
            SCOPED_TRACE(entry.Script);
            const QString script = QString::fromUtf8(entry.Script);
            // The splitter is stepped with Next so the statements handed out before the error can
            // be collected; Split below throws instead of returning a partial list.
            access::ScriptSplitter splitter(script, rules);
            QList<access::StatementText> given;
            access::StatementText statement;
            try {
                // Next fills statement and returns false once the script is used up.
                while (splitter.Next(statement)) {
                    given.append(statement);
                }
                // ADD_FAILURE keeps running, so the checks below still run and the remaining cases
                // and rule sets are not skipped as they would be with FAIL.
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_EQ(
                    error.Message(),
                    QStringLiteral("Comment \"/*\" on line %1 is not closed.").arg(entry.Line));
            }
            // A statement still open when the comment starts is never handed out. In the third
            // case "select 2" is cut off by its comment, so only "select 1" is given.
            EXPECT_EQ(given, entry.Before);
            EXPECT_THROW(access::ScriptSplitter::Split(script, rules), Exception);
        }
    }
    // A closed comment at the very end is no error.
    EXPECT_EQ(access::ScriptSplitter::Split(QStringLiteral("select 1; /**/"),
                                            access::SplitRules::Semicolon),
              QList<access::StatementText>{S("select 1", 1)});
}

// The kind name is matched without regard to case for Oracle. DB2 and SQLite share the Semicolon
// rules, and PostgreSQL gets its own.
TEST(ScriptSplitterTest, RulesFollowTheKind) {
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("Oracle")),
              access::SplitRules::Oracle);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("oracle")),
              access::SplitRules::Oracle);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("DB2")),
              access::SplitRules::Semicolon);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("SQLite")),
              access::SplitRules::Semicolon);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("PostgreSQL")),
              access::SplitRules::Postgres);
}

// Under Postgres rules a $$ or $tag$ body ends only at the same tag, so semicolons, quotes and
// other tags inside are kept. In an E'...' string a backslash escapes the next character, while a
// plain string keeps its backslash, so 'a\' ends at its second quote. Positional $1 and names such
// as a$b are not quotes.
TEST(ScriptSplitterTest, PostgresRulesKeepDollarQuotedBodiesAndEscapeStrings) {
    const QList<TSplitCase> cases = {
        {"function body in $$",
         "create function f() returns int as $$\nbegin\n  perform 1;\n  return 2;\nend;\n$$ "
         "language plpgsql;\nselect f();",
         {S("create function f() returns int as $$\nbegin\n  perform 1;\n  return 2;\nend;\n$$ "
            "language plpgsql",
            1),
          S("select f()", 7)}},
        {"tagged body holding $$ and a quote",
         "do $body$ begin raise notice 'a;$$;b'; end $body$;\nselect 1;",
         {S("do $body$ begin raise notice 'a;$$;b'; end $body$", 1), S("select 1", 2)}},
        {"a tag ends only at the same tag",
         "select $a$ x; $b$ y; $b$ z $a$;select 2",
         {S("select $a$ x; $b$ y; $b$ z $a$", 1), S("select 2", 1)}},
        {"escape string with a backslash quote",
         "insert into t values (E'it\\'s; x');\ninsert into t values (e'\\\\');select 3",
         {S("insert into t values (E'it\\'s; x')", 1), S("insert into t values (e'\\\\')", 2),
          S("select 3", 2)}},
        {"positional parameters and names with $ are no quotes",
         "prepare p as select $1 + a$b from t;\nexecute p(1);",
         {S("prepare p as select $1 + a$b from t", 1), S("execute p(1)", 2)}},
        {"a plain string keeps its backslash",
         "select 'a\\'; select 4",
         {S("select 'a\\'", 1), S("select 4", 1)}},
    };
    RunCases(cases, access::SplitRules::Postgres);
    // Other kinds keep their strings: there a backslash ends nothing and "$" is a symbol.
    for (const QString& script :
         {QStringLiteral("select E'a\\'; select 5'"), QStringLiteral("select $$a;b$$")}) {
        // The two scripts give opposite counts. Under Postgres rules E'a\'; select 5' is one
        // escape string, while Semicolon rules end the string at the second quote and split at the
        // semicolon. Likewise $$a;b$$ is one statement under Postgres rules but splits into two
        // under Semicolon rules.
        EXPECT_EQ(access::ScriptSplitter::Split(script, access::SplitRules::Postgres).size(), 1)
            << script.toStdString();
        EXPECT_EQ(access::ScriptSplitter::Split(script, access::SplitRules::Semicolon).size(), 2)
            << script.toStdString();
    }
}

} // namespace
} // namespace tarnwell
