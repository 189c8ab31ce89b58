/*
 * Tests ScriptSplitter::Split, which cuts a script into statements, each with its text and the
 * line where it starts (counted from 1). The splitting follows one of two rule sets chosen by
 * RulesOf from the database kind's name. Under the Oracle rules, statements end at ";" or at a
 * line holding only "/", and a PL/SQL block keeps its inner semicolons until such a line. Under
 * the Semicolon rules, a body opened by BEGIN runs to its matching END. The cases live in tables
 * that RunCases checks one after another.
 */
#include "db/access/ScriptSplitter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// Name labels the case in failure messages, Script is UTF-8 source text, and Expected is the
// statement list in order.
struct TSplitCase {
    const char* Name;
    const char* Script;
    QList<access::StatementText> Expected;
};

// An ASSERT_EQ failure on the count returns from RunCases itself, so the cases listed after a
// count mismatch are not checked.
void RunCases(const QList<TSplitCase>& cases, access::SplitRules rules) {
    for (const TSplitCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        const auto statements =
            access::ScriptSplitter::Split(QString::fromUtf8(entry.Script), rules);
        ASSERT_EQ(statements.size(), entry.Expected.size());
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // Comparing as std::string makes gtest print both texts on failure.
            EXPECT_EQ(statements[i].Text.toStdString(), entry.Expected[i].Text.toStdString());
            EXPECT_EQ(statements[i].Line, entry.Expected[i].Line) << i;
        }
    }
}

// S builds one expected statement from text and start line, to keep the case tables short.
access::StatementText S(const char* text, int line) {
    return {QString::fromUtf8(text), line};
}

TEST(ScriptSplitterTest, OracleRules) {
    // These cases expect the following. A statement loses its final ";" and the blanks around it.
    // A block (procedure, anonymous BEGIN or DECLARE, package body, trigger, editionable function,
    // type) keeps its own "end;" and ends at a line holding only "/", with blanks allowed as in "
    // /  ". " / 2" is division because the line holds more than the slash. A table merely named
    // begin_t opens no block. Comments and empty statements yield nothing.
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

TEST(ScriptSplitterTest, SemicolonRules) {
    // These cases expect the following. A trigger body or BEGIN ATOMIC runs to its matching END,
    // past nested END WHILE, END IF, END CASE and CASE ... END, and loses only the last ";". A
    // CASE expression outside a body opens nothing. BEGIN followed by ";", TRANSACTION or
    // IMMEDIATE is an ordinary statement. A lone "/" stays part of the statement.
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

TEST(ScriptSplitterTest, RulesFollowTheKind) {
    // The kind name matches "Oracle" in any case; DB2 and SQLite get the Semicolon rules.
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("Oracle")),
              access::SplitRules::Oracle);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("oracle")),
              access::SplitRules::Oracle);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("DB2")),
              access::SplitRules::Semicolon);
    EXPECT_EQ(access::ScriptSplitter::RulesOf(QStringLiteral("SQLite")),
              access::SplitRules::Semicolon);
}

} // namespace
} // namespace tarnwell
