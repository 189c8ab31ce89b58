/*
 * Checks the SQL that TPostgresDBHelper builds for PostgreSQL, first as exact text and then by
 * running it. The plain tests cover the upsert statement, name quoting, string escaping, the row
 * limit and the fixed dialect answers. The parameterized suite runs the same upsert and limit on
 * the server the test base connects to, and it is instantiated only for the PostgreSQL ODBC
 * transport.
 */
#include "db/PostgresDBHelper.h"

#include "base/Exception.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(PostgresDBHelperTest, UpsertUpdatesEveryColumnButTheKeyFromTheConflictingRow) {
    const TPostgresDBHelper pg;
    // The conflict key NAME is left out of the SET list, while ID and the oddly named column are
    // set from EXCLUDED. The embedded double quote comes out doubled, as "Q""x", and the values go
    // into VALUES as given.
    EXPECT_EQ(pg.GetUpsertSql(u"Sales Data"_s, u"Emp"_s, {u":p_ID_0"_s, u":p_NAME_0"_s, u"3"_s},
                              {u"ID"_s, u"NAME"_s, u"Q\"x"_s}, {u"NAME"_s}, {}),
              u"INSERT INTO \"Sales Data\".\"Emp\" (\"ID\",\"NAME\",\"Q\"\"x\")\r\n"
              "VALUES (:p_ID_0,:p_NAME_0,3)\r\n"
              "ON CONFLICT (\"NAME\") DO UPDATE SET \"ID\"=EXCLUDED.\"ID\",\"Q\"\"x\"=EXCLUDED."
              "\"Q\"\"x\""_s);
    // The key named in another case is the column as the table has it.
    EXPECT_EQ(pg.GetUpsertSql(QString(), u"T"_s, {u"1"_s}, {u"K"_s}, {u"k"_s}, {}),
              u"INSERT INTO \"T\" (\"K\")\r\nVALUES (1)\r\nON CONFLICT (\"K\") DO NOTHING"_s);
    // Key K is not a column of the list, which holds only A, so no statement is built.
    EXPECT_THROW(pg.GetUpsertSql(QString(), u"T"_s, {u"1"_s}, {u"A"_s}, {u"K"_s}, {}), Exception);
}

TEST(PostgresDBHelperTest, DialectAnswers) {
    const TPostgresDBHelper pg;
    EXPECT_EQ(pg.QuoteName(u"Order Lines"_s), u"\"Order Lines\""_s);
    EXPECT_EQ(pg.QuoteName(u"\"Done\""_s), u"\"Done\""_s);
    EXPECT_EQ(pg.QualifiedName(u" s "_s, u" t "_s), u"\"s\".\"t\""_s);
    EXPECT_EQ(pg.EscapeString(u"O'Brien"_s), u"O''Brien"_s);
    EXPECT_EQ(pg.LimitRows(u"select * from \"t\""_s, 5), u"select * from \"t\" LIMIT 5"_s);
    EXPECT_FALSE(pg.NeedStringToDateFunction());
    EXPECT_EQ(pg.GetStringToDateFunction(ftDateTime), QString());
    EXPECT_EQ(pg.GetCurrentDateFunction(), u"localtimestamp"_s);
    EXPECT_EQ(pg.GetTestQuery(), u"select 1"_s);
    EXPECT_EQ(pg.GetBlobTypeName(), u"BYTEA"_s);
    EXPECT_EQ(pg.GetClobTypeName(), u"TEXT"_s);
}

// The statements run on the server the tests start.
class PostgresDialectTest : public TransportTestBase {};

TEST_P(PostgresDialectTest, UpsertInsertsThenUpdatesAndRowLimitHolds) {
    const TPostgresDBHelper pg;
    connection_.ExecSql(u"create schema \"Sales Data\""_s);
    connection_.ExecSql(
        u"create table \"Sales Data\".\"Emp\" (\"ID\" integer, \"NAME\" text primary key)"_s);
    const auto upsert = [&](const QString& id, const QString& name) {
        connection_.ExecSql(pg.GetUpsertSql(u"Sales Data"_s, u"Emp"_s,
                                            {id, u"'"_s + pg.EscapeString(name) + u"'"_s},
                                            {u"ID"_s, u"NAME"_s}, {u"NAME"_s}, {}));
    };
    upsert(u"1"_s, u"O'Brien"_s);
    upsert(u"2"_s, u"Smith"_s);
    // The third call hits the NAME primary key of O'Brien and replaces its ID 1 with 3, so two
    // rows remain: 2 Smith and 3 O'Brien.
    upsert(u"3"_s, u"O'Brien"_s);
    EXPECT_EQ(Rows(u"select \"ID\", \"NAME\" from \"Sales Data\".\"Emp\" order by 1"_s),
              (QList<QStringList>{{u"2"_s, u"Smith"_s}, {u"3"_s, u"O'Brien"_s}}));
    // LimitRows appends LIMIT 1, so only one of the two rows comes back.
    EXPECT_EQ(Rows(pg.LimitRows(
                       u"select \"NAME\" from "_s + pg.QualifiedName(u"Sales Data"_s, u"Emp"_s), 1))
                  .size(),
              1);
    EXPECT_EQ(Scalar(pg.GetTestQuery()), u"1"_s);
}

INSTANTIATE_TEST_SUITE_P(Server, PostgresDialectTest,
                         ::testing::Values(TTransportKind::PostgresOdbc), TransportName);

} // namespace
} // namespace tarnwell
