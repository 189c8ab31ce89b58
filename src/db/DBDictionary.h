#pragma once

#include "base/ClassRegistry.h"
#include "base/NameValueList.h"
#include "db/CatalogReader.h"
#include "db/DBHelper.h"
#include "db/TableInfo.h"

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

namespace access {
class Connection;
class MetaData;
} // namespace access

// Which type names of a catalog carry their length or precision into the type text: column
// types for a field map (GetDBFieldTypes) or a table description (GetTableInfo), which also
// knows varchar2/nvarchar2 and writes "MAX" for an unlimited length.
enum class TypeTextRule { FieldTypes, TableInfo };

// The catalog of one database side: schemas, tables, views, columns with types, nullability and
// defaults, indexes, keys, and the few fixed statements about a whole table. The base reads
// through the data-access layer's metadata; kinds with catalog views of their own read them by
// SQL through a catalog reader.
class TDBDictionary : public TObject {
public:
    TDBDictionary();
    ~TDBDictionary() override;
    TDBDictionary(const TDBDictionary&) = delete;
    TDBDictionary& operator=(const TDBDictionary&) = delete;

    // A dictionary of the class registered for the connection's provider name (key
    // "DBDictionary"), bound to the connection.
    static std::unique_ptr<TDBDictionary> CreateDictionary(access::Connection* connection);

    // Binds to the connection (not owned) with a new dialect object of its provider name and a
    // catalog reader on it.
    void SetConnection(access::Connection* connection);
    // Binds with the given dialect, for a kind that registers none.
    void SetConnection(access::Connection* connection, std::unique_ptr<TDBHelper> dbHelper);
    access::Connection* Connection() const { return connection_; }
    // The dictionary's own dialect object; raises when no connection is bound.
    const TDBHelper& DBHelper() const;
    // Puts another reader in place of the query on the connection.
    void SetCatalogReader(std::unique_ptr<CatalogReader> reader);

    // Written by the object tree, read by the create-table dialog.
    const QString& SelectedSchema() const { return selectedSchema_; }
    void SetSelectedSchema(const QString& schema) { selectedSchema_ = schema; }
    const QString& SelectedTable() const { return selectedTable_; }
    void SetSelectedTable(const QString& table) { selectedTable_ = table; }

    // Index names with their kinds and columns.
    virtual void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info);
    // Key flags (and identity flags where the catalog has them) of the table's columns.
    virtual void GetConstraints(const QString& schema, const QString& table, TTableInfo& info);
    // A schema or table name as the catalog restrictions want it.
    virtual QString PrepareMetaName(const QString& name) const { return name; }
    virtual QString GetConnectionName() const = 0;
    virtual QStringList GetSchemas() = 0;
    virtual QString GetCurrentSchema() = 0;
    virtual QStringList GetTables(const QString& schema) = 0;
    virtual QStringList GetViews(const QString& schema) = 0;
    // column=type text pairs in column order.
    virtual NameValueList GetDBFieldTypes(const QString& schema, const QString& table);
    virtual TTableInfo GetTableInfo(const QString& schema, const QString& table);
    // Columns that a unique index of their own covers; indexes over several columns are left out.
    virtual QStringList GetUniqueIndexColumns(const QString& schema, const QString& table);
    // The column lists of the table's primary key and of each unique index over plain columns:
    // the keys that name at most one row of the whole table.
    virtual QList<QStringList> GetUniqueKeys(const QString& schema, const QString& table);
    // The other tables whose foreign keys reference the table, each as "schema.table" (the bare
    // name where the kind has no schemas), in name order; a table that references only itself
    // is not listed. Emptying a listed table's parent deletes or orphans the listed table's
    // rows. The base reads no foreign keys and lists none.
    virtual QStringList GetReferencingTables(const QString& schema, const QString& table);
    // The database sizes character types in characters where a type says so (string units of a
    // Db2 Unicode database); the base's kinds size them as they always do.
    virtual bool SizesTextInCharacters() { return false; }
    // The table's rows as the database's statistics last counted them, read without counting;
    // nothing where the kind keeps no such figure or it was never gathered.
    virtual std::optional<qint64> EstimatedRowCount(const QString& /*schema*/,
                                                    const QString& /*table*/) {
        return std::nullopt;
    }
    virtual QString GetDropTableSql(const QString& schema, const QString& table) const;

    QString GetSelectAllSql(const QString& schema, const QString& table) const;
    QString GetCountSql(const QString& schema, const QString& table) const;
    // The field names of the table's result set; empty when the table cannot be read.
    QStringList GetFieldNames(const QString& schema, const QString& table);
    QString GetProviderName() const;
    QString GetDatabaseName() const;
    // False for the file databases, which the user interface shows without schema controls.
    bool HasSchemas() const;

protected:
    // The table's columns in catalog order: names, type texts by the rule, not-null flags,
    // defaults and the "No" index kind of each column.
    virtual void ReadColumns(const QString& schema, const QString& table, TTableInfo& info,
                             TypeTextRule rule);

    access::Connection& BoundConnection() const;
    access::MetaData MetaData() const;
    // PrepareMetaName, then the name as the catalog stores it: the data-access layer matches
    // names exactly, so a quoted name is looked up by its text between the quotes.
    QString MetaName(const QString& name) const;
    CatalogResult RunCatalog(const QString& sql, const CatalogParams& params = {});
    // The first field of the statement's first row as a count of rows: nothing when there is no
    // row, the figure is negative (never gathered) or the statement fails.
    std::optional<qint64> StatisticsCount(const QString& sql, const CatalogParams& params);
    // The first field of every row.
    QStringList FirstFields(const QString& sql, const CatalogParams& params = {});
    // The first field of the first row, trimmed; the empty text when there is none or the
    // statement fails.
    QString FirstFieldOrEmpty(const QString& sql);

    // Trimmed, and the text between the quotes (inner doubled quotes made single) when the name
    // starts with a double quote.
    static QString DequoteName(const QString& name);

private:
    access::Connection* connection_ = nullptr;
    std::unique_ptr<TDBHelper> dbHelper_;
    std::unique_ptr<CatalogReader> catalogReader_;
    QString selectedSchema_;
    QString selectedTable_;
};

// The type text of a catalog column: "decimal" and "numeric" with precision and scale, the
// character and binary types of the rule with their length, every other type bare; the type name
// lower-cased.
QString CatalogTypeText(const QString& typeName, int length, int precision, int scale,
                        TypeTextRule rule);

} // namespace tarnwell
