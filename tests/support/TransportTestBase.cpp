/*
 * Implements the parameterized fixture that runs each transport test over an in-process SQLite
 * file, SQLite through ODBC, or the throw-away PostgreSQL server through ODBC. SetUp checks that
 * the server is up, configures and opens connection_ through Configure, and for PostgreSQL empties
 * the public schema; TearDown closes the connection. Configure is reused for second connections,
 * so every connection of a test reaches the same database. The free helpers read query results
 * into lists of texts and work on SQLite files directly.
 */
#include "support/TransportTestBase.h"

#include "access/Query.h"
#include "db/PostgresDBLogonOption.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"

namespace tarnwell {

// These texts become the suffixes of the parameterized test names, so they must stay unique and
// made only of letters and digits.
std::string TransportName(const ::testing::TestParamInfo<TTransportKind>& info) {
    switch (info.param) {
    case TTransportKind::SqliteInProcess:
        return "SqliteInProcess";
    case TTransportKind::SqliteOdbc:
        return "SqliteOdbc";
    case TTransportKind::PostgresOdbc:
        return "PostgresOdbc";
    }
    // Reached only by a value outside the three enumerators; it keeps every path of the function
    // returning.
    return "Unknown";
}

void TransportTestBase::Configure(access::Connection& connection) const {
    switch (GetParam()) {
    case TTransportKind::SqliteInProcess:
        connection.SetProviderName(QStringLiteral("SQLite"));
        // Both SQLite transports use the same file name inside the test's own temporary folder, so
        // each test starts on a new file.
        connection.SetDatabase(dir_.filePath(QStringLiteral("test.db")));
        connection.SetSpecificOption(QStringLiteral("CreateDatabase"), QStringLiteral("True"));
        break;
    // The ODBC case names the driver "SQLite3" and passes no CreateDatabase option, unlike the
    // in-process case.
    case TTransportKind::SqliteOdbc:
        connection.SetProviderName(QStringLiteral("SQLite"));
        connection.SetDatabase(dir_.filePath(QStringLiteral("test.db")));
        connection.SetSpecificOption(QStringLiteral("Transport"), QStringLiteral("ODBC"));
        connection.SetSpecificOption(QStringLiteral("Driver"), QStringLiteral("SQLite3"));
        break;
    case TTransportKind::PostgresOdbc: {
        // Through the product's logon option, so the tests reach the server as a user's logon
        // does (driver found where Debian installs it).
        connection.SetProviderName(QStringLiteral("PostgreSQL"));
        TPostgresDBLogonOption option;
        option.SetHostname(QStringLiteral("127.0.0.1"));
        // Instance() starts the server on its first use; SetUp has already skipped or failed when
        // it is not running, so the port is a real one here.
        option.SetPort(QString::number(TPgTestServer::Instance().Port()));
        // initdb creates the database "postgres" in every new cluster, so there is always a
        // database to log on to.
        option.SetDatabase(QStringLiteral("postgres"));
        option.SetUsername(TPgTestServer::User());
        option.ApplyToConnection(connection);
        break;
    }
    }
}

void TransportTestBase::SetUp() {
    // A failed ASSERT ends SetUp, and gtest then does not run the test body.
    ASSERT_TRUE(dir_.isValid());
    if (IsPostgres()) {
        const TPgTestServer& server = TPgTestServer::Instance();
        if (!server.Running()) {
            // The macro returns from SetUp, so a test without its server neither configures nor
            // opens a connection.
            TARNWELL_SKIP_OR_FAIL()
                << "PostgreSQL test server not available: " << server.SkipReason().toStdString();
        }
    }
    Configure(connection_);
    connection_.Open();
    if (IsPostgres()) {
        // One server serves every test of the program, so each test drops what earlier tests left
        // behind; cascade removes the objects that depend on the schema as well.
        connection_.ExecSql(QStringLiteral("drop schema if exists public cascade"));
        connection_.ExecSql(QStringLiteral("create schema public"));
    }
}

void TransportTestBase::TearDown() {
    connection_.Close();
}

QList<QStringList> TransportTestBase::Rows(const QString& sql, bool secondConnection) {
    // The second connection is opened only when asked for; it lives until the function returns,
    // after QueryRows has read every row.
    access::Connection second;
    if (secondConnection) {
        Configure(second);
        second.Open();
    }
    return QueryRows(secondConnection ? second : connection_, sql);
}

QString TransportTestBase::Scalar(const QString& sql) {
    access::Query query(&connection_);
    query.SetSQL(sql);
    query.Open();
    // No row gives an empty text.
    return query.Eof() ? QString() : query.AsString(0);
}

QList<QStringList> QueryRows(access::Connection& connection, const QString& sql) {
    access::Query query(&connection);
    query.SetSQL(sql);
    query.Open();
    QList<QStringList> rows;
    // The rows are read forward once; the number of fields is asked for on each row.
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i) {
            // "<null>" keeps a NULL apart from an empty text in comparisons.
            row.append(query.IsNull(i) ? QStringLiteral("<null>") : query.AsString(i));
        }
        rows.append(row);
    }
    return rows;
}

QList<QStringList> SqliteFileRows(const QString& database, const QString& sql) {
    // Each call opens a connection of its own, so the file's committed rows are read, not what
    // another connection still holds open.
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(database);
    connection.Open();
    return QueryRows(connection, sql);
}

void ExecOnSqliteFile(const QString& database, const QStringList& statements) {
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(database);
    connection.Open();
    // The statements run in the given order on this one connection.
    for (const QString& sql : statements) {
        connection.ExecSql(sql);
    }
}

} // namespace tarnwell
