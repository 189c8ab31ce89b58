/*
 * Reads schemas, column types, table structure, referencing tables and estimated row counts from
 * Oracle's ALL_ catalog views, using the base class's query helpers. Each lookup dequotes the
 * schema and table, builds SQL whose owner condition is either a bound parameter or the session's
 * current schema, and binds through NameParams exactly the parameters that SQL names. GetTableInfo
 * fills one TTableInfo in three passes, in a fixed order: columns, then indexes, then primary key.
 * In the first pass every column's IndexKinds entry is set to "No"; the index pass then adds
 * entries under index names.
 */
#include "db/OracleDBDictionary.h"

#include "base/Logger.h"

#include <QRegularExpression>
#include <QSet>

namespace tarnwell {

namespace {

// The owner condition of a catalog statement: the given owner as a parameter, or the session's
// current schema when none is given, so that a blank schema never mixes the tables of every
// owner that the ALL_ views show.
QString OwnerCondition(const QString& column, const QString& param, const QString& owner) {
    // Both forms end in a space, so callers can append "AND" or "ORDER BY" directly, e.g. owner
    // "HR" and param "OWNER" give "p.OWNER=:OWNER ".
    return owner.isEmpty() ? column + QStringLiteral("=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') ")
                           : column + QStringLiteral("=:") + param + QLatin1Char(' ');
}

// The ALL_TAB_COLUMNS statement of the table and owner.
QString TabColumnsSql(const QString& selectList, const QString& owner) {
    return QStringLiteral("SELECT ") + selectList +
           QStringLiteral(" FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and ") +
           OwnerCondition(QStringLiteral("OWNER"), QStringLiteral("OWNER"), owner) +
           QStringLiteral(" order by COLUMN_ID");
}

CatalogParams NameParams(const QString& ownerParam, const QString& owner,
                         const QString& tableName) {
    // TABLE_NAME is always bound, and the owner only when OwnerCondition named ":param", so the
    // statement and the parameter list always agree.
    CatalogParams params{{QStringLiteral("TABLE_NAME"), tableName}};
    if (!owner.isEmpty()) {
        params.append({ownerParam, owner});
    }
    return params;
}

// The column of an index on an expression (a function-based index) is a hidden virtual column
// named SYS_NC<digits>$.
bool IsExpressionColumn(const QString& column) {
    // Anchored at both ends: "SYS_NC00005$" matches, but "SYS_NC00005$X" and "MY_SYS_NC1$" do not.
    static const QRegularExpression hidden(QStringLiteral("^SYS_NC\\d+\\$$"));
    return hidden.match(column).hasMatch();
}

// A column's type text from its ALL_TAB_COLUMNS values.
QString OracleTypeText(const QString& dataType, const QString& charLength, const QString& precision,
                       const QString& scale, const QString& charUsed) {
    // Results are in lower case, e.g. NUMBER with precision 10 and scale 2 gives "number(10,2)";
    // empty precision or scale values are inserted as they are.
    const QString type = dataType.toLower();
    if (type == QLatin1String("number")) {
        return type + QLatin1Char('(') + precision + QLatin1Char(',') + scale + QLatin1Char(')');
    }
    // A FLOAT without precision falls through to the last return and reads plain "float".
    if (type == QLatin1String("float") && !precision.isEmpty()) {
        return type + QLatin1Char('(') + precision + QLatin1Char(')'); // binary digits
    }
    // Covers CHAR, VARCHAR2, NCHAR and NVARCHAR2, e.g. VARCHAR2 with CHAR_LENGTH 20 gives
    // "varchar2(20 char)" under CHAR_USED "C" and "varchar2(20)" under "B"; NVARCHAR2 always gives
    // "nvarchar2(20)".
    if (type.contains(QLatin1String("char"))) {
        // CHAR_USED "C": the length counts characters, not bytes (VARCHAR2(20 CHAR)); the
        // national types always count characters.
        const bool characters =
            charUsed == QLatin1String("C") && !type.startsWith(QLatin1Char('n'));
        return type + QLatin1Char('(') + charLength +
               (characters ? QStringLiteral(" char)") : QStringLiteral(")"));
    }
    return type; // a catalog text such as timestamp(6) carries its precision already
}

} // namespace

QStringList TOracleDBDictionary::GetSchemas() {
    // UNION ALL adds PUBLIC as an extra name, and ORDER BY 1 sorts the combined list by its single
    // column.
    return FirstFields(QStringLiteral("select username from sys.all_users  union all  select "
                                      "'PUBLIC' username from dual  order by 1"));
}

QString TOracleDBDictionary::GetCurrentSchema() {
    return FirstFieldOrEmpty(
        QStringLiteral("select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual"));
}

NameValueList TOracleDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    const QString owner = DequoteName(schema);
    const QString tableName = DequoteName(table);
    const CatalogResult result =
        RunCatalog(TabColumnsSql(QStringLiteral("COLUMN_NAME,DATA_TYPE"), owner),
                   NameParams(QStringLiteral("OWNER"), owner, tableName));
    NameValueList types;
    for (const QStringList& row : result.Rows) {
        // DATA_TYPE goes in unchanged, unlike GetTableInfo, which builds lowered type text with
        // lengths.
        types.SetValue(row.value(0), row.value(1));
    }
    return types;
}

TTableInfo TOracleDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    // Logs the names as passed in, before dequoting.
    TLog::GetLogger().Info(QStringLiteral("TOracleDBDictionary.GetTableInfo: ") + schema +
                           QLatin1Char('.') + table);
    const QString owner = DequoteName(schema);
    const QString tableName = DequoteName(table);
    // The result keeps the names as given, quotes included; only the catalog lookups use the
    // dequoted forms.
    TTableInfo info(schema, table);
    ReadOracleColumns(owner, tableName, info);
    ReadOracleIndexes(owner, tableName, info);
    ReadOraclePrimaryKey(owner, tableName, info);
    return info;
}

std::optional<qint64> TOracleDBDictionary::EstimatedRowCount(const QString& schema,
                                                             const QString& table) {
    const QString owner = DequoteName(schema);
    // NUM_ROWS reflects the last statistics gathering, so it can lag behind the real count.
    return StatisticsCount(
        QStringLiteral("SELECT NUM_ROWS FROM ALL_TABLES WHERE "
                       "TABLE_NAME=:TABLE_NAME AND ") +
            OwnerCondition(QStringLiteral("OWNER"), QStringLiteral("OWNER"), owner),
        NameParams(QStringLiteral("OWNER"), owner, DequoteName(table)));
}

QStringList TOracleDBDictionary::GetReferencingTables(const QString& schema, const QString& table) {
    const QString owner = DequoteName(schema);
    // Joins each foreign key to the primary or unique constraint it references on this table.
    // DISTINCT gives a table with several such keys one entry, and the NOT clause keeps a
    // self-referencing table out of its own list.
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT c.OWNER, c.TABLE_NAME FROM ALL_CONSTRAINTS c, ALL_CONSTRAINTS p WHERE "
            "c.CONSTRAINT_TYPE = 'R' AND c.R_OWNER = p.OWNER AND c.R_CONSTRAINT_NAME = "
            "p.CONSTRAINT_NAME AND p.CONSTRAINT_TYPE IN ('P', 'U') AND p.TABLE_NAME=:TABLE_NAME "
            "AND ") +
        OwnerCondition(QStringLiteral("p.OWNER"), QStringLiteral("OWNER"), owner) +
        QStringLiteral("AND NOT (c.OWNER = p.OWNER AND c.TABLE_NAME = p.TABLE_NAME) ORDER BY "
                       "c.OWNER, c.TABLE_NAME");
    QStringList tables;
    const CatalogResult result =
        RunCatalog(sql, NameParams(QStringLiteral("OWNER"), owner, DequoteName(table)));
    for (const QStringList& row : result.Rows) {
        // Entries read "OWNER.TABLE", unquoted, as the catalog stores them.
        tables.append(row.value(0) + QLatin1Char('.') + row.value(1));
    }
    return tables;
}

void TOracleDBDictionary::ReadOracleColumns(const QString& owner, const QString& tableName,
                                            TTableInfo& info) {
    // The row.value indexes below follow this select list: name, type, char length, precision,
    // scale, nullable, default, char used.
    const CatalogResult result =
        RunCatalog(TabColumnsSql(QStringLiteral("COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,"
                                                "DATA_SCALE, NULLABLE, DATA_DEFAULT, CHAR_USED"),
                                 owner),
                   NameParams(QStringLiteral("OWNER"), owner, tableName));
    for (const QStringList& row : result.Rows) {
        const QString column = row.value(0);
        info.Columns().append(column);
        info.Types().SetValue(column, OracleTypeText(row.value(1), row.value(2), row.value(3),
                                                     row.value(4), row.value(7)));
        // Only "N" marks NOT NULL, so any other NULLABLE value reads as nullable.
        info.SetNotNull(column, row.value(5) == QLatin1String("N"));
        // DATA_DEFAULT is kept as the catalog's text.
        info.SetDefault(column, row.value(6));
        info.IndexKinds().SetValue(column, QStringLiteral("No"));
    }
}

void TOracleDBDictionary::ReadOracleIndexes(const QString& owner, const QString& tableName,
                                            TTableInfo& info) {
    // The ALL_ views show the indexes of every table the logon may read, whoever owns them; the
    // columns of a composite index come in their key order.
    const QString sql =
        QStringLiteral("SELECT c.COLUMN_NAME, i.INDEX_NAME, i.UNIQUENESS FROM ALL_INDEXES i, "
                       "ALL_IND_COLUMNS c WHERE c.INDEX_OWNER=i.OWNER AND "
                       "c.INDEX_NAME=i.INDEX_NAME AND i.TABLE_NAME=:TABLE_NAME AND ") +
        OwnerCondition(QStringLiteral("i.TABLE_OWNER"), QStringLiteral("TABLE_OWNER"), owner) +
        QStringLiteral("ORDER BY i.INDEX_NAME, c.COLUMN_POSITION");
    // The parameter is named TABLE_OWNER to match the name passed to OwnerCondition above.
    const CatalogResult result =
        RunCatalog(sql, NameParams(QStringLiteral("TABLE_OWNER"), owner, tableName));
    // An index over an expression cannot be rebuilt from its column names, and without the
    // expression a unique index would claim more than it does: it is left out as a whole.
    QSet<QString> skipped;
    // Two passes are needed because an expression column can come after an index's plain columns
    // in key order; the first pass marks every such index before anything is added.
    for (const QStringList& row : result.Rows) {
        const QString index = row.value(1);
        // The contains check limits the warning to one per index, even when it has several
        // expression columns.
        if (IsExpressionColumn(row.value(0)) && !skipped.contains(index)) {
            skipped.insert(index);
            TLog::GetLogger().Warn(QStringLiteral("Index ") + index +
                                   QStringLiteral(" is not copied: it is built on an "
                                                  "expression (") +
                                   row.value(0) + QLatin1Char(')'));
        }
    }
    for (const QStringList& row : result.Rows) {
        const QString index = row.value(1);
        if (skipped.contains(index)) {
            continue;
        }
        // Rows arrive in COLUMN_POSITION order within each index, so composite index columns are
        // added in key order.
        info.AddIndexColumn(index, row.value(0));
        // The catalog's UNIQUENESS is "UNIQUE" or "NONUNIQUE"; anything other than "UNIQUE" is
        // written "NON_UNIQUE", and every row of an index writes the same value.
        info.IndexKinds().SetValue(index, row.value(2) == QLatin1String("UNIQUE")
                                              ? QStringLiteral("UNIQUE")
                                              : QStringLiteral("NON_UNIQUE"));
    }
}

void TOracleDBDictionary::ReadOraclePrimaryKey(const QString& owner, const QString& tableName,
                                               TTableInfo& info) {
    // The constraint and its columns are joined on name, table and owner, so a same-named
    // constraint of another owner's table cannot add columns.
    const QString sql =
        QStringLiteral(
            "SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
            "cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name AND "
            "cons.table_name = cols.table_name AND cons.owner = cols.owner AND "
            "cons.table_name=:TABLE_NAME AND ") +
        OwnerCondition(QStringLiteral("cons.owner"), QStringLiteral("OWNER"), owner) +
        QStringLiteral("ORDER BY cols.position");
    const CatalogResult result =
        RunCatalog(sql, NameParams(QStringLiteral("OWNER"), owner, tableName));
    for (const QStringList& row : result.Rows) {
        // Key columns are flagged in their key position order.
        info.SetPrimaryKey(row.value(0), true);
    }
}

} // namespace tarnwell
