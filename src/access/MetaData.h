#pragma once

#include "access/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell::access {

class Connection;

enum class TableKind { Table, View };

struct ColumnInfo {
    QString Name;
    QString TypeName; // the catalog's type name, e.g. "VARCHAR", "DECIMAL", "varchar"
    TFieldType DataType = ftUnknown;
    int Length = 0;    // characters or bytes of character and binary types, else 0
    int Precision = 0; // digits of numeric types, else 0
    int Scale = 0;     // digits after the point; fraction digits of time stamps
    bool Nullable = true;
    QString DefaultValue; // the catalog's default text, unchanged; empty when none
    bool operator==(const ColumnInfo&) const = default;
};

struct IndexInfo {
    QString Name;
    bool Unique = false;
    QStringList Columns; // in index order
    bool operator==(const IndexInfo&) const = default;
};

// Catalog reads over an open connection: ODBC catalog functions (SQLTables, SQLColumns,
// SQLStatistics, SQLPrimaryKeys) or SQLite's catalog (sqlite_master and the table pragmas).
// Names are matched exactly as stored (Oracle and DB2 keep unquoted names in upper case).
class MetaData {
public:
    explicit MetaData(Connection& connection) : connection_(connection) {}

    // Table or view names of a schema, sorted by name. An empty schema means the connection's
    // default schema for SQLite and every schema for ODBC.
    QStringList Tables(const QString& schema, TableKind kind) const;
    // Columns in catalog order.
    QList<ColumnInfo> Columns(const QString& schema, const QString& table) const;
    // Indexes sorted by name, each with its columns in index order; the primary key's own
    // index is included when the database keeps one.
    QList<IndexInfo> Indexes(const QString& schema, const QString& table) const;
    // Primary key columns in key order; empty when the table has none.
    QStringList PrimaryKey(const QString& schema, const QString& table) const;

private:
    Connection& connection_;
};

} // namespace tarnwell::access
