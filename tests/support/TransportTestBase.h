#pragma once

#include "access/Connection.h"
#include "access/FieldType.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>

namespace tarnwell {

// The three ways the tests reach a database; every test of TransportTest runs over each.
enum class TTransportKind { SqliteInProcess, SqliteOdbc, PostgresOdbc };

std::string TransportName(const ::testing::TestParamInfo<TTransportKind>& info);

// A fresh, empty database of the kind for every test: a new SQLite file, or the throw-away
// PostgreSQL server with an emptied public schema. PostgreSQL tests are skipped with the reason
// when the server cannot be started.
class TransportTestBase : public ::testing::TestWithParam<TTransportKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings of a new connection to the test database (not opened).
    void Configure(access::Connection& connection) const;
    bool IsPostgres() const { return GetParam() == TTransportKind::PostgresOdbc; }
    bool IsOdbc() const { return GetParam() != TTransportKind::SqliteInProcess; }
    // SQLite's NUMERIC affinity keeps 15 significant digits of a decimal; PostgreSQL keeps all.
    bool KeepsExactDecimals() const { return IsPostgres(); }
    // The SQLite ODBC driver reports DECIMAL columns as VARCHAR.
    TFieldType DecimalFieldType() const {
        return GetParam() == TTransportKind::SqliteOdbc ? ftString : ftFMTBcd;
    }
    // The schema that holds the test tables, as catalog reads want it.
    QString Schema() const { return IsPostgres() ? QStringLiteral("public") : QString(); }
    // The first value of the first row.
    QString Scalar(const QString& sql);
    // Every row of a query as texts, "<null>" for NULL; on a second connection when asked, so
    // that only committed rows are seen.
    QList<QStringList> Rows(const QString& sql, bool secondConnection = false);

    QTemporaryDir dir_;
    access::Connection connection_;
};

// Every row of the statement's result as texts, NULL as "<null>".
QList<QStringList> QueryRows(access::Connection& connection, const QString& sql);
// The same on a SQLite database file, and statements run there, each on a connection of its own.
QList<QStringList> SqliteFileRows(const QString& database, const QString& sql);
void ExecOnSqliteFile(const QString& database, const QStringList& statements);

} // namespace tarnwell
