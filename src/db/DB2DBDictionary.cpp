/*
 * Answers DB2 catalog questions with SQL over the SYSCAT and SYSIBM views, run through the
 * inherited RunCatalog, with names from callers passed as named parameters. Names are dequoted
 * first, and SchemaCondition turns an empty schema into CURRENT SCHEMA. Schema, configuration and
 * statistics reads turn failures into empty, false or missing results; constraint and reference
 * reads let errors through.
 */
#include "db/DB2DBDictionary.h"

#include "base/Logger.h"
#include "base/TextHelpers.h"
#include "db/DBHelper.h"

namespace tarnwell {

namespace {

QStringList TrimmedFirstFields(const CatalogResult& result) {
    QStringList values;
    for (const QStringList& row : result.Rows) {
        values.append(row.value(0).trimmed());
    }
    return values;
}

// The condition on a schema column: the given schema as a parameter, or the current schema when
// none is given.
QString SchemaCondition(const QString& column, const QString& schema, CatalogParams& params) {
    // The column name is also the parameter name: column "TABSCHEMA" with schema "SALES" appends
    // ("TABSCHEMA", "SALES") and gives "TABSCHEMA=:TABSCHEMA"; an empty schema appends nothing and
    // gives "TABSCHEMA=CURRENT SCHEMA".
    if (schema.isEmpty()) {
        return column + QStringLiteral("=CURRENT SCHEMA");
    }
    params.append({column, schema});
    return column + QStringLiteral("=:") + column;
}

} // namespace

void TDB2DBDictionary::GetConstraints(const QString& schema, const QString& table,
                                      TTableInfo& info) {
    TLog::GetLogger().Info(QStringLiteral("TDB2DBDictionary.GetConstraints: ") + schema +
                           QLatin1Char('.') + table);
    QString sql = QStringLiteral("SELECT COLNAME, KEYSEQ, GENERATED FROM syscat.COLUMNS WHERE ");
    CatalogParams params;
    // Without a schema no schema condition is added at all, so the statement matches the table
    // name in every schema.
    if (!schema.isEmpty()) {
        sql += QStringLiteral("tabschema=:TABSCHEMA and ");
        params.append({QStringLiteral("TABSCHEMA"), schema});
    }
    sql += QStringLiteral("tabname=:TABNAME ORDER BY COLNO");
    params.append({QStringLiteral("TABNAME"), table});
    const CatalogResult result = RunCatalog(sql, params);
    for (const QStringList& row : result.Rows) {
        const QString column = row.value(0);
        // KEYSEQ is a key position such as "1" or "2"; an empty (NULL) or non-numeric value reads
        // as 0, so the column is marked as not in the key rather than left unset.
        info.SetPrimaryKey(column, ReadIntegerText(row.value(1)).value_or(0) > 0);
        // Only exactly "D" counts; any other value, including the empty text of NULL, marks the
        // column as no identity.
        info.SetIdentity(column, row.value(2) == QLatin1String("D"));
    }
}

QStringList TDB2DBDictionary::GetReferencingTables(const QString& schema, const QString& table) {
    CatalogParams params;
    // The NOT clause leaves out a table's references to itself; each result is "SCHEMA.TABLE" with
    // both parts trimmed.
    const QString sql =
        QStringLiteral("SELECT DISTINCT TABSCHEMA, TABNAME FROM SYSCAT.REFERENCES WHERE ") +
        SchemaCondition(QStringLiteral("REFTABSCHEMA"), DequoteName(schema), params) +
        QStringLiteral(" AND REFTABNAME=:REFTABNAME AND NOT (TABSCHEMA=REFTABSCHEMA AND "
                       "TABNAME=REFTABNAME) ORDER BY TABSCHEMA, TABNAME");
    params.append({QStringLiteral("REFTABNAME"), DequoteName(table)});
    QStringList tables;
    for (const QStringList& row : RunCatalog(sql, params).Rows) {
        tables.append(row.value(0).trimmed() + QLatin1Char('.') + row.value(1).trimmed());
    }
    return tables;
}

std::optional<qint64> TDB2DBDictionary::EstimatedRowCount(const QString& schema,
                                                          const QString& table) {
    CatalogParams params;
    const QString sql = QStringLiteral("SELECT CARD FROM SYSCAT.TABLES WHERE ") +
                        SchemaCondition(QStringLiteral("TABSCHEMA"), DequoteName(schema), params) +
                        QStringLiteral(" AND TABNAME=:TABNAME");
    params.append({QStringLiteral("TABNAME"), DequoteName(table)});
    return StatisticsCount(sql, params);
}

bool TDB2DBDictionary::SizesTextInCharacters() {
    // Cached after the first call, a failed read included, so the view is queried once per
    // dictionary.
    if (sizesTextInCharacters_) {
        return *sizesTextInCharacters_;
    }
    // Db2 for LUW 11.5, SYSIBMADM.DBCFG administrative view: one row per database configuration
    // parameter; "codepage" 1208 is a Unicode database, and "string_units" exists from 10.5 on,
    // the version that brought CODEUNITS32.
    bool unicode = false;
    bool stringUnits = false;
    try {
        const CatalogResult result = RunCatalog(
            QStringLiteral("SELECT NAME, VALUE FROM SYSIBMADM.DBCFG WHERE NAME IN ('codepage', "
                           "'string_units')"));
        for (const QStringList& row : result.Rows) {
            const QString name = row.value(0).trimmed().toLower();
            // The flags are ORed over the rows, so row order does not matter and a missing row
            // leaves its flag false.
            unicode = unicode || (name == QLatin1String("codepage") &&
                                  row.value(1).trimmed() == QLatin1String("1208"));
            stringUnits = stringUnits || name == QLatin1String("string_units");
        }
    } catch (const Exception& error) {
        TLog::GetLogger().Warn(
            QStringLiteral("The database configuration could not be read (%1): character "
                           "lengths are sized in bytes of UTF-8.")
                .arg(error.Message()));
    }
    sizesTextInCharacters_ = unicode && stringUnits;
    return *sizesTextInCharacters_;
}

QString TDB2DBDictionary::PrepareMetaName(const QString& name) const {
    // DBHelper raises when the dictionary is unbound, so even quoting needs a connection.
    return DBHelper().QuoteName(name);
}

QStringList TDB2DBDictionary::GetSchemas() {
    // Servers without SYSIBM.SYSSCHEMATA rows list their schemas in the catalog view
    // SYSCAT.SCHEMATA.
    try {
        const QStringList schemas =
            TrimmedFirstFields(RunCatalog(QStringLiteral("select name from sysibm.SYSSCHEMATA")));
        // An empty first list is treated like a failure and the second view is tried.
        if (!schemas.isEmpty()) {
            return schemas;
        }
    } catch (const Exception&) {
    }
    try {
        return TrimmedFirstFields(
            RunCatalog(QStringLiteral("select SCHEMANAME from SYSCAT.SCHEMATA")));
    } catch (const Exception&) {
        // Both views failing gives an empty list, not an error.
        return QStringList();
    }
}

QString TDB2DBDictionary::GetCurrentSchema() {
    return FirstFieldOrEmpty(QStringLiteral("select CURRENT schema from sysibm.sysdummy1"));
}

} // namespace tarnwell
