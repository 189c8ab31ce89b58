/*
 * Tests for the schema, table and query blocks of a session file. Each test writes an INI-style
 * text through the fixture's Write, loads or saves the option objects against the section "Load",
 * and checks the names, flags and bytes that result. The schema and table blocks read the newer
 * SourceSchema and SourceTable keys first and fall back to the older Schema and Table keys when
 * the newer ones are empty. The table block gets its schema and ShowViews from the schema block
 * through CopySchema. The query block keeps multi-line SQL on one stored line and derives runnable
 * text and a shortened title from it.
 */
#include "session/SessionFileFixture.h"
#include "session/SourceQueryOptions.h"
#include "session/SourceSchemaOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using SourceSubOptionsTest = test::SessionFileFixture;

TEST_F(SourceSubOptionsTest, SchemaAndTableReadTheirOlderKeysWhenTheNewOnesAreEmpty) {
    struct Case {
        const char* content;
        QString schema, table;
        bool showViews;
    };
    // The newer keys win even when the older ones are also present. An empty SourceSchema falls
    // back to Schema, and ShowViews=-1 reads as true. Section and key names match in any case,
    // surrounding double or single quotes are stripped, and 2 reads as true. An empty section
    // leaves both names empty and ShowViews false.
    const Case cases[] = {
        {"[Load]\r\nSourceSchema=HR\r\nSchema=OLD\r\nSourceTable=EMP\r\nTable=X\r\n", u"HR"_s,
         u"EMP"_s, false},
        {"[Load]\r\nSourceSchema=\r\nSchema=OLD\r\nTable=DEPT\r\nShowViews=-1\r\n", u"OLD"_s,
         u"DEPT"_s, true},
        {"[LOAD]\r\nschema = \"S\"\r\nsourcetable='T'\r\nShowViews=2\r\n", u"S"_s, u"T"_s, true},
        {"[Load]\r\n", QString(), QString(), false},
    };
    for (const Case& c : cases) {
        const QString file = Write(c.content);
        TSourceSchemaOptions schema;
        schema.LoadFromFile(file, u"Load"_s);
        TSourceTableOptions table;
        table.LoadFromFile(file, u"Load"_s);
        // The table block's SchemaName and ShowViews are checked only after CopySchema has carried
        // them over from the schema block.
        table.CopySchema(schema);
        EXPECT_EQ(schema.SchemaName, c.schema) << c.content;
        EXPECT_EQ(schema.ShowViews, c.showViews) << c.content;
        EXPECT_EQ(table.TableName, c.table) << c.content;
        EXPECT_EQ(table.SchemaName, c.schema) << c.content;
        EXPECT_EQ(table.ShowViews, c.showViews) << c.content;
    }
}

TEST_F(SourceSubOptionsTest, SchemaThenTableAreWrittenAndComeBackTheSame) {
    const QString file = Write("[Load]\r\nSchema=OLD\r\n");
    TSourceSchemaOptions schema;
    schema.SchemaName = u"HR"_s;
    schema.ShowViews = true;
    TSourceTableOptions table;
    table.TableName = u"EMP"_s;
    // The file already holds the older key Schema=OLD. Saving does not remove it. The schema block
    // writes SourceSchema and ShowViews as 1, and the table block then adds SourceTable after
    // them.
    schema.SaveToFile(file, u"Load"_s);
    table.SaveToFile(file, u"Load"_s);
    // The older key stays where it was; the new ones follow it.
    EXPECT_EQ(test::ReadBytes(file),
              "[Load]\r\nSchema=OLD\r\nSourceSchema=HR\r\nShowViews=1\r\nSourceTable=EMP\r\n");

    TSourceSchemaOptions schemaBack;
    TSourceTableOptions tableBack;
    schemaBack.LoadFromFile(file, u"Load"_s);
    tableBack.LoadFromFile(file, u"Load"_s);
    EXPECT_TRUE(schemaBack.SameAs(schema));
    EXPECT_TRUE(tableBack.SameAs(table));

    // The table block compares only its table; the schema block schema and ShowViews.
    tableBack.SchemaName = u"OTHER"_s;
    // Changing the table block's SchemaName does not make it differ.
    EXPECT_TRUE(tableBack.SameAs(table));
    // The table name is compared case-sensitively: "emp" differs from "EMP".
    tableBack.TableName = u"emp"_s;
    EXPECT_FALSE(tableBack.SameAs(table));
    schemaBack.ShowViews = false;
    EXPECT_FALSE(schemaBack.SameAs(schema));
}

TEST_F(SourceSubOptionsTest, QueryTextKeepsItsLinesAndComparesTrimmed) {
    const QString file = Write("\r\n");
    TSourceQueryOptions query;
    query.Sql = u"select *\r\nfrom emp\r\nwhere a = 'x'"_s;
    // The file holds only a blank line, so the section is appended after it. The line breaks in
    // Sql are stored as {<br>} so that the value stays on one INI line.
    query.SaveToFile(file, u"Load"_s);
    EXPECT_EQ(test::ReadBytes(file),
              "\r\n[Load]\r\nSql=select *{<br>}from emp{<br>}where a = 'x'\r\n");
    TSourceQueryOptions back;
    back.LoadFromFile(file, u"Load"_s);
    // Loading turns each {<br>} back into a CRLF line break.
    EXPECT_EQ(back.Sql, query.Sql);
    // Leading and trailing spaces and line breaks are ignored by SameAs, but a change of case is
    // not.
    back.Sql = u"\r\n  "_s + query.Sql + u"  "_s;
    EXPECT_TRUE(back.SameAs(query));
    back.Sql = query.Sql.toUpper();
    EXPECT_FALSE(back.SameAs(query));
}

TEST(SourceQueryOptionsTest, RunnableSqlDropsOneFinalSemicolon) {
    struct Case {
        QString sql, runnable;
    };
    // After trimming, only one final semicolon is removed, so ";;" keeps one. A semicolon inside
    // the text is left alone, and surrounding spaces and the trailing CRLF are trimmed.
    const Case cases[] = {
        {u"select 1 from dual"_s, u"select 1 from dual"_s},
        {u"select 1 from dual;  "_s, u"select 1 from dual"_s},
        {u"select 1 from dual;;"_s, u"select 1 from dual;"_s},
        {u"  select ';' from dual\r\n"_s, u"select ';' from dual"_s},
    };
    for (const Case& c : cases) {
        TSourceQueryOptions query;
        query.Sql = c.sql;
        EXPECT_EQ(query.RunnableSql(), c.runnable) << c.sql.toStdString();
    }
}

// A text of 84 characters comes back whole. An 85-character text is cut to its first 80 characters
// followed by " ...".
TEST(SourceQueryOptionsTest, TitleIsCutAfterEightyFourCharacters) {
    TSourceQueryOptions query;
    query.Sql = QString(84, u'a');
    EXPECT_EQ(query.Title(), query.Sql);
    query.Sql = QString(80, u'b') + u"cdeef"_s;
    EXPECT_EQ(query.Title(), QString(80, u'b') + u" ..."_s);
}

} // namespace
} // namespace tarnwell
