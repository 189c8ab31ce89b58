/*
 * Tests the ODBC transport of access::Connection and access::Query. Some tests run against a live
 * PostgreSQL server from TPgTestServer, and others cover driver-manager behaviour that needs no
 * server. The fixture's SetUp checks the server before each fixture test. Configure fills a
 * Connection with the server's loopback address, port, database and user, and the caller then
 * opens it. The fixture tests cover error reporting after a killed backend, braced connection
 * values that cannot add attributes, and how date and time columns are typed and rendered. The
 * plain TEST cases cover the driver-manager version string, an unreachable port, an unknown driver
 * name and a driver given as a library path.
 */
#include "access/Connection.h"
#include "access/DbError.h"
#include "access/OdbcHandle.h"
#include "access/Query.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tarnwell {
namespace {

// Fixture for tests that need the PostgreSQL test server; the plain TEST cases further down do not
// use it.
class PostgresOdbcTest : public ::testing::Test {
protected:
    // Runs before each fixture test; the text streamed after the macro carries the server's own
    // reason for not running.
    void SetUp() override {
        if (!TPgTestServer::Instance().Running()) {
            TARNWELL_SKIP_OR_FAIL() << "PostgreSQL test server not available: "
                                    << TPgTestServer::Instance().SkipReason().toStdString();
        }
    }

    // Only sets connection fields and never opens. The user defaults to the test server's account;
    // the injection test passes an altered name here instead.
    static void Configure(access::Connection& connection,
                          const QString& user = TPgTestServer::User()) {
        // The provider name and the "Driver" option together pick the registered ODBC driver by
        // its name.
        connection.SetProviderName(QStringLiteral("PostgreSQL"));
        connection.SetSpecificOption(QStringLiteral("Driver"),
                                     QStringLiteral("PostgreSQL Unicode"));
        connection.SetServer(QStringLiteral("127.0.0.1"));
        connection.SetPort(TPgTestServer::Instance().Port());
        connection.SetDatabase(QStringLiteral("postgres"));
        connection.SetUsername(user);
    }
};

TEST_F(PostgresOdbcTest, TerminatedBackendIsReportedAsAnError) {
    access::Connection victim;
    Configure(victim);
    victim.Open();
    access::Query pid(&victim);
    pid.SetSQL(QStringLiteral("select pg_backend_pid()"));
    pid.Open();
    // The victim session reads its own backend process id, which is later used to terminate
    // exactly this session.
    const qint64 backend = pid.AsLargeInt(0);
    pid.Close();

    // A second, independent session issues the termination, so the victim is cut off from outside
    // while its Connection object still believes it is open.
    access::Connection killer;
    Configure(killer);
    killer.Open();
    access::Query terminate(&killer);
    terminate.SetSQL(QStringLiteral("select pg_terminate_backend(:pid)"));
    // The 64-bit value is narrowed to qint32 because the parameter is bound with SetAsInteger.
    terminate.ParamByName(QStringLiteral("pid")).SetAsInteger(static_cast<qint32>(backend));
    terminate.Open();
    // pg_terminate_backend returns true when the backend was signalled; the assert stops the test
    // here if it was not, since the victim check below would then be meaningless.
    ASSERT_TRUE(terminate.AsBoolean(0));

    access::Query query(&victim);
    query.SetSQL(QStringLiteral("select 1"));
    try {
        // Expected to throw DbError; reaching the FAIL line means the dead link went unnoticed.
        query.Open();
        FAIL() << "a query on a terminated backend succeeded";
    } catch (const access::DbError& error) {
        EXPECT_FALSE(error.Message().isEmpty());
        // The message must carry a SQLSTATE so the failure can be classified, not just be
        // non-empty.
        EXPECT_TRUE(error.Message().contains(QLatin1String("SQLSTATE")))
            << error.Message().toStdString();
    }
    // Reopening gives a working link again.
    victim.Close();
    victim.Open();
    // The same Query object is reused; it stays bound to victim across the Close and Open.
    query.Open();
    EXPECT_EQ(query.AsInteger(0), 1);
}

// Values are braced, so they cannot add attributes of their own. (This driver keeps the braces
// as part of a value, so a user name with such characters does not reach the server unchanged;
// the point here is that it never lands anywhere else.)
TEST_F(PostgresOdbcTest, ValuesCannotInjectConnectionAttributes) {
    access::Connection connection;
    Configure(connection);
    // The password holds a semicolon, a DATABASE attribute and a closing brace. The test expects
    // Open to succeed, and the query below shows the session is still the configured user in the
    // postgres database.
    connection.SetPassword(QStringLiteral("x;DATABASE=template1;{}"));
    connection.Open();
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("select current_user, current_database()"));
    query.Open();
    EXPECT_EQ(query.AsString(0), TPgTestServer::User());
    EXPECT_EQ(query.AsString(1), QStringLiteral("postgres"));

    access::Connection injected;
    // Here the attribute text rides in the user name; Open must throw and leave the connection
    // closed rather than connect to template1 as the plain user.
    Configure(injected, TPgTestServer::User() + QStringLiteral(";DATABASE=template1"));
    EXPECT_THROW(injected.Open(), access::DbError);
    EXPECT_FALSE(injected.Connected());
}

TEST_F(PostgresOdbcTest, TimeStampWithTimeZoneKeepsItsOffset) {
    access::Connection connection;
    Configure(connection);
    connection.Open();
    // Fixing the session zone to UTC makes the server render the timestamptz with a +00 offset, so
    // the expected text below does not depend on the host.
    connection.ExecSql(QStringLiteral("set time zone 'UTC'"));
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("select timestamptz '2024-05-06 07:08:09.123456+00', "
                                "timestamp '2024-05-06 07:08:09.5', date '2024-05-06', "
                                "time '07:08:09'"));
    query.Open();
    EXPECT_EQ(query.Field(0).DataType, ftTimeStampOffset);
    const access::SqlTimeStampOffset offset = query.AsSqlTimeStampOffset(0);
    // The offset is rendered as +00:00, and all six fraction digits survive.
    EXPECT_EQ(offset.ToText(), QStringLiteral("2024-05-06 07:08:09.123456+00:00"));
    EXPECT_EQ(query.Field(1).DataType, ftTimeStamp);
    // Fractions is in nanoseconds: 0.5 s becomes 500000000.
    EXPECT_EQ(query.AsSqlTimeStamp(1).Fractions, 500000000);
    // The text form keeps only the written fraction digits, ".5" rather than ".500000".
    EXPECT_EQ(query.AsString(1), QStringLiteral("2024-05-06 07:08:09.5"));
    EXPECT_EQ(query.Field(2).DataType, ftDate);
    EXPECT_EQ(query.AsString(2), QStringLiteral("2024-05-06"));
    EXPECT_EQ(query.Field(3).DataType, ftTime);
    EXPECT_EQ(query.AsString(3), QStringLiteral("07:08:09"));
}

// The About box shows it: the ODBC version and the driver manager's, without a connection.
TEST(OdbcTransportTest, TheDriverManagerTellsItsVersion) {
    // The version must be four dot-separated digit groups of 2, 2, 4 and 4 digits; on failure the
    // actual text is printed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}\\.\\d{4}$"))
                    .match(access::OdbcDriverManagerVersion())
                    .hasMatch())
        << access::OdbcDriverManagerVersion().toStdString();
}

TEST(OdbcTransportTest, UnreachableServerFailsToOpen) {
    // The provider name is passed to the constructor here instead of through SetProviderName.
    access::Connection connection(QStringLiteral("PostgreSQL"));
    connection.SetSpecificOption(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(1); // nothing listens on port 1 of the loopback interface
    connection.SetDatabase(QStringLiteral("postgres"));
    connection.SetUsername(QStringLiteral("nobody"));
    try {
        connection.Open();
        FAIL() << "connected to nothing";
    } catch (const access::DbError& error) {
        // A refused connection must be classed as a lost connection; the SQLSTATE and message are
        // printed when it is not.
        EXPECT_TRUE(error.IsConnectionLost())
            << error.SqlState().toStdString() << " " << error.Message().toStdString();
    }
    // A failed Open must leave the connection closed.
    EXPECT_FALSE(connection.Connected());
}

TEST(OdbcTransportTest, UnknownDriverNameIsAnError) {
    // No server or port is set, because the driver lookup is expected to fail before any network
    // step.
    access::Connection connection(QStringLiteral("DB2"));
    connection.SetSpecificOption(QStringLiteral("Driver"), QStringLiteral("No Such Driver 42"));
    connection.SetDatabase(QStringLiteral("sample"));
    try {
        connection.Open();
        FAIL() << "connected without a driver";
    } catch (const access::DbError& error) {
        // The message must name the driver that was asked for, so the user can see which name
        // failed.
        EXPECT_TRUE(error.Message().contains(QLatin1String("No Such Driver 42")))
            << error.Message().toStdString();
    }
}

TEST(OdbcTransportTest, DriverGivenAsLibraryPath) {
    // Typical locations of the SQLite ODBC driver; the first one that exists is used.
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"),
        QStringLiteral("/usr/lib/odbc/libsqlite3odbc.so"),
    };
    QString library;
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            library = candidate;
            break;
        }
    }
    // With none installed the test cannot run.
    if (library.isEmpty()) {
        TARNWELL_SKIP_OR_FAIL() << "the SQLite ODBC driver library is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    access::Connection connection(QStringLiteral("SQLite"));
    // "Transport" set to ODBC routes the SQLite provider through ODBC, and "Driver" is given as a
    // file path instead of a registered name.
    connection.SetSpecificOption(QStringLiteral("Transport"), QStringLiteral("ODBC"));
    connection.SetSpecificOption(QStringLiteral("Driver"), library);
    // The database file lives in the temporary directory and goes away with it.
    connection.SetDatabase(dir.filePath(QStringLiteral("by-path.db")));
    connection.Open();
    EXPECT_TRUE(connection.DbmsName().contains(QLatin1String("SQLite")))
        << connection.DbmsName().toStdString();
    connection.ExecSql(QStringLiteral("create table t (a integer)"));
    // ExecSql returns the number of changed rows, here 1 for the single inserted row; the create
    // table result above is not checked.
    EXPECT_EQ(connection.ExecSql(QStringLiteral("insert into t values (7)")), 1);
}

} // namespace
} // namespace tarnwell
