/*
 * Provides the dictionary every database kind starts from: CreateDictionary picks the kind by the
 * connection's provider name and binds it, and binding sets the connection, a SQL helper and a
 * catalog reader together. Column, index and primary-key reads go through access::MetaData and
 * fill one TTableInfo; GetTableInfo runs them as columns, then indexes, then constraints, with
 * GetConstraints virtual so kinds can read keys from their own catalog. Catalog statements run
 * through RunCatalog, whose helpers either let errors through or turn them into empty results.
 * Every method needing the connection, helper or reader raises "not bound" until SetConnection has
 * run.
 */
#include "db/DBDictionary.h"

#include "access/Connection.h"
#include "access/MetaData.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"

namespace tarnwell {

namespace {

// An exact, case-sensitive match; callers lowercase the type first.
bool IsOneOf(const QString& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Type text for the two table descriptions: ("DECIMAL", 0, 10, 2) gives "decimal(10,2)" under
// either rule, while ("NVARCHAR", -1, ...) gives "nvarchar(-1)" for FieldTypes but "nvarchar(MAX)"
// for TableInfo.
QString CatalogTypeText(const QString& typeName, int length, int precision, int scale,
                        TypeTextRule rule) {
    const QString type = typeName.toLower();
    if (IsOneOf(type, {"decimal", "numeric"})) {
        return QStringLiteral("%1(%2,%3)")
            .arg(type, QString::number(precision), QString::number(scale));
    }
    // FieldTypes gives a length only to the six listed types; varchar2 and nvarchar2 come out bare
    // here.
    if (rule == TypeTextRule::FieldTypes) {
        if (IsOneOf(type, {"varchar", "nvarchar", "char", "nchar", "vargraphic", "varbinary"})) {
            return QStringLiteral("%1(%2)").arg(type, QString::number(length));
        }
        return type;
    }
    if (IsOneOf(type,
                {"varchar", "nvarchar", "varchar2", "nvarchar2", "vargraphic", "varbinary"})) {
        return QStringLiteral("%1(%2)").arg(type, length == -1 ? QStringLiteral("MAX")
                                                               : QString::number(length));
    }
    // Fixed-length types take the length as it is, even -1.
    if (IsOneOf(type, {"char", "nchar"})) {
        return QStringLiteral("%1(%2)").arg(type, QString::number(length));
    }
    return type;
}

TDBDictionary::TDBDictionary() = default;

TDBDictionary::~TDBDictionary() = default;

std::unique_ptr<TDBDictionary> TDBDictionary::CreateDictionary(access::Connection* connection) {
    // A null connection is refused here, while SetConnection accepts null to unbind.
    if (connection == nullptr) {
        throw Exception(QStringLiteral("No connection for the dictionary"));
    }
    auto dictionary = TDBObjectFactory::CreateByKey<TDBDictionary>(connection->ProviderName(),
                                                                   QStringLiteral("DBDictionary"),
                                                                   QStringLiteral("TDBDictionary"));
    // Binding after creation builds the helper and catalog reader from the same provider name.
    dictionary->SetConnection(connection);
    return dictionary;
}

void TDBDictionary::SetConnection(access::Connection* connection) {
    // A null connection also clears the helper and reader, so later calls raise "not bound".
    SetConnection(connection, connection != nullptr
                                  ? TDBObjectFactory::CreateDBHelper(connection->ProviderName())
                                  : nullptr);
}

void TDBDictionary::SetConnection(access::Connection* connection,
                                  std::unique_ptr<TDBHelper> dbHelper) {
    connection_ = connection;
    dbHelper_ = std::move(dbHelper);
    // A new reader replaces any set through SetCatalogReader, so a test reader must be set after
    // binding.
    catalogReader_ =
        connection != nullptr ? std::make_unique<QueryCatalogReader>(connection) : nullptr;
}

const TDBHelper& TDBDictionary::DBHelper() const {
    if (!dbHelper_) {
        throw Exception(QStringLiteral("The dictionary is not bound to a connection"));
    }
    return *dbHelper_;
}

void TDBDictionary::SetCatalogReader(std::unique_ptr<CatalogReader> reader) {
    catalogReader_ = std::move(reader);
}

access::Connection& TDBDictionary::BoundConnection() const {
    if (connection_ == nullptr) {
        throw Exception(QStringLiteral("The dictionary is not bound to a connection"));
    }
    return *connection_;
}

access::MetaData TDBDictionary::MetaData() const {
    return access::MetaData(BoundConnection());
}

QString TDBDictionary::MetaName(const QString& name) const {
    // Runs the kind's own name preparation and then strips any quotes, so the metadata calls get
    // the bare name.
    return DequoteName(PrepareMetaName(name));
}

CatalogResult TDBDictionary::RunCatalog(const QString& sql, const CatalogParams& params) {
    if (!catalogReader_) {
        throw Exception(QStringLiteral("The dictionary is not bound to a connection"));
    }
    return catalogReader_->Run(sql, params);
}

std::optional<qint64> TDBDictionary::StatisticsCount(const QString& sql,
                                                     const CatalogParams& params) {
    try {
        const CatalogResult result = RunCatalog(sql, params);
        if (result.Rows.isEmpty()) {
            return std::nullopt;
        }
        // A figure may come as a decimal ("1000.0" of a float column).
        bool ok = false;
        // "1000.0" reads as 1000.0 and "1000.7" is truncated to 1000 by the cast; a value that is
        // no number gives nothing.
        const double value = result.Rows.first().value(0).trimmed().toDouble(&ok);
        if (!ok || value < 0) {
            return std::nullopt;
        }
        return static_cast<qint64>(value);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Unlike FirstFieldOrEmpty, errors are not caught here, and values are not trimmed.
QStringList TDBDictionary::FirstFields(const QString& sql, const CatalogParams& params) {
    QStringList values;
    for (const QStringList& row : RunCatalog(sql, params).Rows) {
        values.append(row.value(0));
    }
    return values;
}

QString TDBDictionary::FirstFieldOrEmpty(const QString& sql) {
    try {
        const CatalogResult result = RunCatalog(sql);
        return result.Rows.isEmpty() ? QString() : result.Rows.first().value(0).trimmed();
    } catch (const Exception&) {
        return QString();
    }
}

// Only a leading quote starts dequoting: " abc " gives abc, the quoted name "My""Tab" gives
// My"Tab, and a leading quote without a closing one is still dropped.
QString TDBDictionary::DequoteName(const QString& name) {
    QString text = name.trimmed();
    if (!text.startsWith(QLatin1Char('"'))) {
        return text;
    }
    text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"'))) {
        text.chop(1);
    }
    return text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

void TDBDictionary::ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    const auto indexes = MetaData().Indexes(MetaName(schema), MetaName(table));
    for (const access::IndexInfo& index : indexes) {
        // Index kinds and column entries share IndexKinds: ReadColumns stores "No" under each
        // column name, and here each index name gets UNIQUE or NON_UNIQUE.
        info.IndexKinds().SetValue(index.Name, index.Unique ? QStringLiteral("UNIQUE")
                                                            : QStringLiteral("NON_UNIQUE"));
        for (const QString& column : index.Columns) {
            info.AddIndexColumn(index.Name, column);
        }
    }
}

// The data-access layer reports the primary key with the catalog, so every kind that reads
// through it knows its key columns; kinds with catalog views of their own read them there.
void TDBDictionary::GetConstraints(const QString& schema, const QString& table, TTableInfo& info) {
    // Only key columns are set to true; every other column keeps whatever flag it had.
    const QStringList key = MetaData().PrimaryKey(MetaName(schema), MetaName(table));
    for (const QString& column : key) {
        info.SetPrimaryKey(column, true);
    }
}

void TDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info,
                                TypeTextRule rule) {
    const auto columns = MetaData().Columns(MetaName(schema), MetaName(table));
    for (const access::ColumnInfo& column : columns) {
        info.Columns().append(column.Name);
        // Columns are appended in the order the metadata returns them.
        info.Types().SetValue(column.Name, CatalogTypeText(column.TypeName, column.Length,
                                                           column.Precision, column.Scale, rule));
        info.SetNotNull(column.Name, !column.Nullable);
        info.IndexKinds().SetValue(column.Name, QStringLiteral("No"));
        info.SetDefault(column.Name, column.DefaultValue);
    }
}

NameValueList TDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TLog::GetLogger().Info(QStringLiteral("TDBDictionary.GetDBFieldTypes: ") +
                           PrepareMetaName(schema) + QLatin1Char('.') + PrepareMetaName(table));
    TTableInfo info(schema, table);
    // Only the columns are read, so the result holds types without index or key information.
    ReadColumns(schema, table, info, TypeTextRule::FieldTypes);
    return info.Types();
}

TTableInfo TDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    TLog::GetLogger().Info(QStringLiteral("TDBDictionary.GetTableInfo: ") +
                           PrepareMetaName(schema) + QLatin1Char('.') + PrepareMetaName(table));
    TTableInfo info(schema, table);
    ReadColumns(schema, table, info, TypeTextRule::TableInfo);
    ReadIndexes(schema, table, info);
    GetConstraints(schema, table, info);
    return info;
}

QStringList TDBDictionary::GetUniqueIndexColumns(const QString& schema, const QString& table) {
    TTableInfo info(schema, table);
    ReadIndexes(schema, table, info);
    QStringList columns;
    const NameValueList& kinds = info.IndexKinds();
    for (qsizetype i = 0; i < kinds.Count(); ++i) {
        if (kinds.ValueAt(i) != QLatin1String("UNIQUE")) {
            continue;
        }
        // An index's columns are kept joined with commas, so a value with a comma is a
        // multi-column index and is skipped; a single-column unique index gives its one column.
        const QString indexColumns = info.IndexColumns().Value(kinds.Name(i));
        if (!indexColumns.contains(QLatin1Char(','))) {
            columns.append(indexColumns);
        }
    }
    return columns;
}

QList<QStringList> TDBDictionary::GetUniqueKeys(const QString& schema, const QString& table) {
    TTableInfo info(schema, table);
    ReadIndexes(schema, table, info);
    GetConstraints(schema, table, info);
    QList<QStringList> keys;
    QStringList primary;
    const NameValueList& flags = info.PrimaryKey();
    for (qsizetype i = 0; i < flags.Count(); ++i) {
        // PrimaryKey holds flags by column, and only those IsPrimaryKey accepts form the key, in
        // that list's order.
        if (info.IsPrimaryKey(flags.Name(i))) {
            primary.append(flags.Name(i));
        }
    }
    // The primary key, when there is one, is always the first entry, followed by each unique
    // index's columns.
    if (!primary.isEmpty()) {
        keys.append(primary);
    }
    const NameValueList& kinds = info.IndexKinds();
    for (qsizetype i = 0; i < kinds.Count(); ++i) {
        if (kinds.ValueAt(i) == QLatin1String("UNIQUE")) {
            keys.append(info.IndexColumns().Value(kinds.Name(i)).split(QLatin1Char(',')));
        }
    }
    return keys;
}

QStringList TDBDictionary::GetReferencingTables(const QString& /*schema*/,
                                                const QString& /*table*/) {
    // Kinds without a catalog of references report none.
    return QStringList();
}

QString TDBDictionary::GetDropTableSql(const QString& schema, const QString& table) const {
    return QStringLiteral("drop table ") + DBHelper().QualifiedName(schema, table);
}

QString TDBDictionary::GetSelectAllSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select * from ") + DBHelper().QualifiedName(schema, table);
}

QString TDBDictionary::GetCountSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select count(1) from ") + DBHelper().QualifiedName(schema, table);
}

QStringList TDBDictionary::GetFieldNames(const QString& schema, const QString& table) {
    // "where 1=0" returns no rows but still the field names, so the table's data is never fetched;
    // a failing statement gives an empty list.
    const QString sql = GetSelectAllSql(schema, table) + QStringLiteral(" where 1=0");
    TLog::GetLogger().Info(QStringLiteral("TDBDictionary.GetFieldNames: ") + sql);
    try {
        return RunCatalog(sql).Fields;
    } catch (const Exception&) {
        return QStringList();
    }
}

QString TDBDictionary::GetProviderName() const {
    return BoundConnection().ProviderName();
}

QString TDBDictionary::GetDatabaseName() const {
    return BoundConnection().Database();
}

bool TDBDictionary::HasSchemas() const {
    // Compared lowercased, so "SQLite" has no schemas as well; every other provider, unknown ones
    // included, is taken to have them. Raises when unbound.
    const QString provider = GetProviderName().toLower();
    return provider != QLatin1String("access") && provider != QLatin1String("sqlite") &&
           provider != QLatin1String("dbf");
}

} // namespace tarnwell
