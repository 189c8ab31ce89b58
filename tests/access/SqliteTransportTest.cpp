/*
 * Tests the SQLite transport of access::Connection and access::Query. It covers creating a
 * database file on open, the rows-changed count ExecSql returns, refusing text with a second
 * statement, messages for out-of-range parameter and field indexes, and the column types SQLite
 * expression results take. The fixture gives each test its own temporary directory, and Path names
 * a file in it that does not yet exist; most tests use ":memory:" instead.
 */
#include "access/Connection.h"
#include "access/DbError.h"
#include "access/Query.h"
#include "base/Exception.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tarnwell {
namespace {

class SqliteTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.filePath(QStringLiteral("new.db")); }

    // Removed with its contents when the fixture is destroyed, so Path never survives from an
    // earlier test.
    QTemporaryDir dir_;
};

TEST_F(SqliteTransportTest, MissingFileIsCreatedOnlyWhenAsked) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(Path());
    try {
        // Without the option the missing file is an error naming the path, and the file must not
        // be created as a side effect.
        connection.Open();
        FAIL() << "opened a missing file";
    } catch (const access::DbError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Database file '%1' does not exist").arg(Path()));
    }
    EXPECT_FALSE(QFileInfo::exists(Path()));

    // The same connection object opens once "createdatabase" is "True", and the file then exists.
    connection.SetSpecificOption(QStringLiteral("createdatabase"), QStringLiteral("True"));
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_TRUE(QFileInfo::exists(Path()));
    EXPECT_EQ(connection.DbmsName(), QStringLiteral("SQLite"));
}

// SQLite keeps the count of the last insert, update or delete across other statements; a
// statement that changed nothing must not report that count again.
TEST_F(SqliteTransportTest, RowsChangedBelongToTheStatementThatChangedThem) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(QStringLiteral(":memory:"));
    connection.Open();
    // The counts follow each statement: create gives 0, inserting two rows gives 2, the second
    // create gives 0 rather than repeating 2, an update matching no row gives 0, and deleting both
    // rows gives 2.
    EXPECT_EQ(connection.ExecSql(QStringLiteral("create table t(a int)")), 0);
    EXPECT_EQ(connection.ExecSql(QStringLiteral("insert into t values (1), (2)")), 2);
    EXPECT_EQ(connection.ExecSql(QStringLiteral("create table u(a int)")), 0);
    EXPECT_EQ(connection.ExecSql(QStringLiteral("update t set a = a + 1 where a > 5")), 0);
    EXPECT_EQ(connection.ExecSql(QStringLiteral("delete from t")), 2);
}

TEST_F(SqliteTransportTest, QueryRefusesASecondStatement) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(QStringLiteral(":memory:"));
    connection.Open();
    connection.ExecSql(QStringLiteral("create table t (a integer)"));
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("insert into t values (1); insert into t values (2)"));
    // Two statements in one Query are refused with DbError.
    EXPECT_THROW(query.Execute(), access::DbError);
    // A trailing comment after the only statement does not count as a second statement, and the
    // insert reports 1 row.
    query.SetSQL(QStringLiteral("insert into t values (1); -- trailing comment only\n"));
    EXPECT_EQ(query.Execute(), 1);
}

TEST_F(SqliteTransportTest, IndexesOutOfBoundsNameTheIndex) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(QStringLiteral(":memory:"));
    connection.Open();
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("select :A, 2"));
    // Runs a call and returns the message of the Exception it throws, or a marker text when
    // nothing is thrown.
    const auto messageOf = [](const auto& call) {
        try {
            call();
        } catch (const Exception& error) {
            return error.Message();
        }
        return QStringLiteral("<no error>");
    };
    // The SQL has one parameter, so index 1 is past the end; indexes start at 0.
    EXPECT_EQ(messageOf([&] { query.Param(1); }),
              QStringLiteral("Parameter index 1 out of bounds"));
    EXPECT_EQ(messageOf([&] { query.ParamByName(QStringLiteral("B")); }),
              QStringLiteral("Parameter 'B' not found"));
    // Lookup by name ignores case: "a" finds the parameter written as ":A".
    query.ParamByName(QStringLiteral("a")).SetAsString(QStringLiteral("x"));
    query.Open();
    // Two result columns give indexes 0 and 1, so 2 and -1 both fail with the index named.
    EXPECT_EQ(messageOf([&] { query.Field(2); }), QStringLiteral("Field index 2 out of bounds"));
    EXPECT_EQ(messageOf([&] { query.AsString(-1); }),
              QStringLiteral("Field index -1 out of bounds"));
    EXPECT_EQ(query.AsString(0), QStringLiteral("x"));
}

TEST_F(SqliteTransportTest, ExpressionColumnsTakeTheTypeOfTheirValue) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(QStringLiteral(":memory:"));
    connection.Open();
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("select 1, 2.5, 'x', x'0aff', null"));
    query.Open();
    // Each column is typed by its value: integer as ftLargeint, real as ftFloat, text as ftString,
    // blob as ftBlob, and null falls back to ftString.
    EXPECT_EQ(query.Field(0).DataType, ftLargeint);
    EXPECT_EQ(query.Field(1).DataType, ftFloat);
    EXPECT_EQ(query.Field(2).DataType, ftString);
    EXPECT_EQ(query.Field(3).DataType, ftBlob);
    EXPECT_EQ(query.Field(4).DataType, ftString);
    EXPECT_EQ(query.AsBytes(3), QByteArray::fromHex("0aff"));
    EXPECT_EQ(query.AsString(1), QStringLiteral("2.5"));
    // Text that is not a date cannot be read as a date-time and throws.
    EXPECT_THROW(query.AsDateTime(2), Exception);
}

} // namespace
} // namespace tarnwell
