/*
 * Tests write an SQL script with the script writer and run it back into an SQLite file through the
 * executable's dest_sql= parameter. SetUp makes dest.db with table t and one earlier row (99,
 * 'old'). It then describes t's four columns and their field types to struct_, and gives struct_
 * to writer_ with UTF-8 plus BOM. WriteRows drives the writer in this order: BeforeWork; then
 * StartRecord, a value or NULL per column, and Write for each row; then AfterWork. RunScript runs
 * the script against an empty source, and Rows reads t back by ID.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "io/SqlWriter.h"
#include "io/TableStruct.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDate>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A script written by the SQL script writer, run back through "tarnwell dest_sql=".
class SqlScriptTest : public ::testing::Test {
protected:
    // Runs once before any test of the suite, ahead of the Connection that SetUp opens.
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        database_ = dir_.filePath(u"dest.db"_s);
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database_);
        // The database file does not exist yet, and this option is set before Open.
        connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection.Open();
        connection.ExecSql(u"create table t (ID integer, NAME text, AMOUNT text, D timestamp)"_s);
        // Row 99 is the one a Replace script must delete and an Append script must keep.
        connection.ExecSql(u"insert into t values (99, 'old', null, null)"_s);

        struct_.SetDBType(u"SQLite"_s);
        struct_.SetTable(u"t"_s);
        struct_.SetFieldNames({u"ID"_s, u"NAME"_s, u"AMOUNT"_s, u"D"_s});
        // The field types decide how each value is written: ID as a bare number, and AMOUNT as a
        // quoted text, as the expected script shows.
        struct_.SetFieldType(u"ID"_s, ftInteger);
        struct_.SetFieldType(u"NAME"_s, ftWideString);
        struct_.SetFieldType(u"AMOUNT"_s, ftBCD);
        struct_.SetFieldType(u"D"_s, ftDateTime);
        writer_.SetTableStruct(&struct_);
        writer_.SetEncoding(u"UTF-8 + BOM"_s);
    }

    void WriteRows(const QList<QList<std::optional<QString>>>& rows) {
        writer_.BeforeWork();
        for (const auto& row : rows) {
            writer_.StartRecord();
            for (int i = 0; i < row.size(); ++i) {
                // A nullopt becomes SetNull. Columns past a short row's end are not set at all,
                // and they come back as NULL below.
                row[i] ? writer_.SetValue(i, *row[i]) : writer_.SetNull(i);
            }
            writer_.Write();
        }
        writer_.AfterWork();
    }

    int RunScript(const QString& script) {
        // The source is an empty file, because the script carries every row.
        const QString empty = dir_.filePath(u"source.db"_s);
        test::WriteBytes(empty, QByteArray());
        return test::RunTarnwell({u"source_dbtype=SQLite"_s, u"target_dbtype=SQLite"_s,
                                  u"source_database="_s + empty, u"target_database="_s + database_,
                                  u"dest_sql="_s + script,
                                  u"logfile="_s + dir_.filePath(u"run.log"_s)},
                                 dir_.path());
    }

    // QueryRows gives NULL as "<null>", which is what the expected rows compare against.
    QList<QStringList> Rows() {
        access::Connection connection(u"SQLite"_s);
        connection.SetDatabase(database_);
        connection.Open();
        return QueryRows(connection, u"select ID, NAME, AMOUNT, D from t order by ID"_s);
    }

    QTemporaryDir dir_;
    QString database_;
    TTableStruct struct_;
    TSqlWriter writer_;
};

TEST_F(SqlScriptTest, ReplaceScriptRunsBackToTheSameRowsAndHostileValuesStayData) {
    struct_.SetLoadType(LoadType::Replace);
    // The #yyyy#, #MM# and #dd# marks are filled with the current date. The expected path below is
    // built from the same date.
    writer_.SetFileName(dir_.filePath(u"out_#yyyy#-#MM#-#dd#.sql"_s));
    // The values hold a quote, text that would end a statement, a parameter-like name, a CRLF and
    // "NumberInt(5)". Each must come back as plain data.
    WriteRows({
        {u"1"_s, u"O'Brien"_s, u"12345678901234567890.123456789"_s, u"2024-02-29 13:14:15"_s},
        {u"2"_s, u"x', (select 1)) --"_s, u"1); drop table t; --"_s, std::nullopt},
        {u"3"_s, u":p_AMOUNT_0"_s, std::nullopt, u"N/A"_s},
        {u"4"_s, u"two\r\nlines"_s, u"NumberInt(5)"_s},
    });
    const QString script =
        dir_.filePath(u"out_"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".sql"_s);
    const QByteArray bytes = test::ReadBytes(script);
    ASSERT_FALSE(bytes.isEmpty()) << "no script at " << script.toStdString();
    // The file opens with the BOM, then the delete of Replace, then the first insert with
    // O'Brien's quote doubled.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "delete from \"t\";\r\n"
                                 "insert into \"t\" (\"ID\",\"NAME\",\"AMOUNT\",\"D\") \r\n"
                                 "  values (1,'O''Brien','12345678901234567890.123456789',"
                                 "'2024-02-29 13:14:15') ;\r\n"))
        << bytes.toStdString();
    // The numeric column's hostile value is quoted text; no value ends its own literal.
    EXPECT_TRUE(bytes.contains("  values (2,'x'', (select 1)) --','1); drop table t; --',null) "))
        << bytes.toStdString();

    ASSERT_EQ(RunScript(script), 0) << test::ReadBytes(dir_.filePath(u"run.log"_s)).toStdString();
    // SQLite reads a bare number as a double: the decimal of more digits went as a text, which
    // the text column keeps whole, as it keeps the value the database writer binds.
    EXPECT_EQ(Rows(), (QList<QStringList>{
                          {u"1"_s, u"O'Brien"_s, u"12345678901234567890.123456789"_s,
                           u"2024-02-29 13:14:15"_s},
                          {u"2"_s, u"x', (select 1)) --"_s, u"1); drop table t; --"_s, u"<null>"_s},
                          {u"3"_s, u":p_AMOUNT_0"_s, u"<null>"_s, u"<null>"_s},
                          {u"4"_s, u"two\r\nlines"_s, u"5"_s, u"<null>"_s},
                      }));
}

TEST_F(SqlScriptTest, AppendWritesNoDeleteAndAnEarlierScriptBecomesTheBackup) {
    // Append writes no delete, so row 99 survives the script.
    struct_.SetLoadType(LoadType::Append);
    const QString script = dir_.filePath(u"sub/out.sql"_s);
    writer_.SetFileName(script);
    WriteRows({{u"1"_s, u"first"_s}});
    // A second write to the same file moves the first script to out.sql.bak.
    WriteRows({{u"2"_s, u"second"_s}});
    EXPECT_TRUE(test::ReadBytes(script + u".bak"_s).contains("'first'"));
    const QByteArray bytes = test::ReadBytes(script);
    EXPECT_FALSE(bytes.contains("delete from")) << bytes.toStdString();
    // A statement that cannot be built leaves the script and its backup as they are.
    struct_.SetLoadType(LoadType::Update);
    // CODE is not one of t's columns, so BeforeWork throws.
    struct_.SetUpdateKey(u"CODE"_s);
    EXPECT_THROW(writer_.BeforeWork(), Exception);
    EXPECT_EQ(test::ReadBytes(script), bytes);
    EXPECT_TRUE(test::ReadBytes(script + u".bak"_s).contains("'first'"));
    ASSERT_EQ(RunScript(script), 0);
    // The script holds only the second run's row, and row 99 is kept because Append deletes
    // nothing.
    EXPECT_EQ(Rows(), (QList<QStringList>{{u"2"_s, u"second"_s, u"<null>"_s, u"<null>"_s},
                                          {u"99"_s, u"old"_s, u"<null>"_s, u"<null>"_s}}));
}

// An update script by a key of two columns matches both; a row whose key is NULL would match
// nothing and is refused with the reason instead of written.
TEST_F(SqlScriptTest, UpdateByACompositeKeyMatchesBothAndRefusesANullKey) {
    struct_.SetLoadType(LoadType::Update);
    // The update key is two columns, so each statement's where clause must name both.
    struct_.SetUpdateKey(u"ID,NAME"_s);
    const QString script = dir_.filePath(u"update.sql"_s);
    writer_.SetFileName(script);
    writer_.BeforeWork();
    writer_.StartRecord();
    writer_.SetValue(0, u"99"_s);
    writer_.SetNull(1);
    writer_.SetValue(2, u"1"_s);
    // Write throws for the NULL key and writes nothing, and the writer then takes the next record.
    try {
        writer_.Write();
        ADD_FAILURE() << "a NULL key was written";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  u"The key column \"NAME\" is NULL: the row cannot be matched."_s);
    }
    writer_.StartRecord();
    writer_.SetValue(0, u"99"_s);
    writer_.SetValue(1, u"old"_s);
    writer_.SetValue(2, u"7"_s);
    writer_.Write();
    writer_.AfterWork();
    const QByteArray bytes = test::ReadBytes(script);
    // Only the second record became a statement.
    EXPECT_EQ(bytes.count("update "), 1) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("where \"ID\"=99 and \"NAME\"='old'")) << bytes.toStdString();
    ASSERT_EQ(RunScript(script), 0);
    // Row 99 is matched by both key columns, and its AMOUNT becomes 7.
    EXPECT_EQ(Rows(), (QList<QStringList>{{u"99"_s, u"old"_s, u"7"_s, u"<null>"_s}}));
}

} // namespace
} // namespace tarnwell
