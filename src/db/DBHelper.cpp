/*
 * Base answers of the SQL dialect: quote-doubling for string literals, schema-qualified and
 * comma-joined name lists built on the virtual QuoteName, a check of a name's UTF-8 length against
 * the dialect's MaxNameBytes, and an INSERT ... ON CONFLICT builder for dialects that share that
 * form. Every helper that quotes goes through QuoteName, so a dialect that overrides it changes
 * every qualified name and list built here. The free QuoteIdentifier double-quotes a name unless
 * it is already one well-formed quoted identifier.
 */
#include "db/DBHelper.h"

#include "base/Exception.h"

namespace tarnwell {

// Each single quote is doubled, so it's becomes it''s; no enclosing quotes are added, which the
// caller writes around the result.
QString TDBHelper::EscapeString(const QString& text) const {
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Raises only for a dialect that says it needs a conversion function but keeps this base version;
// otherwise the answer is the empty text.
QString TDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const {
    if (NeedStringToDateFunction()) {
        throw Exception(QStringLiteral("Class: ") + ClassName() +
                        QStringLiteral(" Should implement GetStringToDateFunction"));
    }
    return QString();
}

// The format is ignored here: the base yields the quoted column itself, so no conversion happens.
QString TDBHelper::GetDateToCharExpr(const QString& column, const QString& /*format*/) const {
    return QuoteName(column);
}

QString TDBHelper::GetNumberToCharExpr(const QString& column, const QString& /*format*/) const {
    return QuoteName(column);
}

// With the base QuoteName and LimitRows, schema s, table t and any row count give select * from
// s.t unchanged.
QString TDBHelper::LimitTableRows(const QString& schema, const QString& table, int rows) const {
    return LimitRows(QStringLiteral("select * from ") + QualifiedName(schema, table), rows);
}

bool TDBHelper::CanUseLoader(const access::Connection& /*connection*/) const {
    return false;
}

bool TDBHelper::CanUseRecordCount(const access::Connection& /*connection*/,
                                  const QString& /*selectText*/) const {
    return true;
}

QString TDBHelper::NameLengthError(const QString& what, const QString& name,
                                   const QString& serverVersion) const {
    // A limit of 0 or less means no limit; bytes are counted on the trimmed name's UTF-8, so a
    // letter outside ASCII counts two to four bytes, and a 70-letter ASCII name against a limit of
    // 63 yields the message.
    const int limit = MaxNameBytes(serverVersion);
    const qsizetype bytes = name.trimmed().toUtf8().size();
    if (limit <= 0 || bytes <= limit) {
        return QString();
    }
    return QStringLiteral("The %1 %2 is %3 bytes long; the destination database keeps at most %4 "
                          "bytes of a name, so it would cut the name or refuse it.")
        .arg(what, name.trimmed(), QString::number(bytes), QString::number(limit));
}

QString TDBHelper::QualifiedName(const QString& schema, const QString& table) const {
    const QString trimmedSchema = schema.trimmed();
    const QString quotedTable = QuoteName(table.trimmed());
    // A blank schema leaves only the quoted table, with no leading dot.
    if (trimmedSchema.isEmpty()) {
        return quotedTable;
    }
    return QuoteName(trimmedSchema) + QLatin1Char('.') + quotedTable;
}

QString TDBHelper::QuotedNameList(const QStringList& names) const {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names) {
        quoted.append(QuoteName(name));
    }
    return quoted.join(QLatin1Char(','));
}

QString TDBHelper::OnConflictUpsertSql(const QString& schema, const QString& table,
                                       const QStringList& values, const QStringList& columns,
                                       const QStringList& keyColumns,
                                       const QString& excluded) const {
    // Validation comes first, so a bad key raises before any text is built.
    const QList<qsizetype> keys = UpsertKeyIndexes(values, columns, keyColumns);
    QStringList updates;
    // Columns a,b,c with key b give a=<excluded>.a,c=<excluded>.c.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!keys.contains(i)) {
            const QString quoted = QuoteName(columns[i]);
            updates.append(quoted + QLatin1Char('=') + excluded + QLatin1Char('.') + quoted);
        }
    }
    QStringList keyNames;
    for (const qsizetype key : keys) {
        // The conflict target uses the column's own spelling, even when the key matched it only
        // without regard to case.
        keyNames.append(columns[key]);
    }
    const QString action = updates.isEmpty()
                               ? QStringLiteral("DO NOTHING")
                               : QStringLiteral("DO UPDATE SET ") + updates.join(QLatin1Char(','));
    return QStringLiteral("INSERT INTO ") + QualifiedName(schema, table) + QStringLiteral(" (") +
           QuotedNameList(columns) + QStringLiteral(")\r\nVALUES (") +
           values.join(QLatin1Char(',')) + QStringLiteral(")\r\nON CONFLICT (") +
           QuotedNameList(keyNames) + QStringLiteral(") ") + action;
}

QList<qsizetype> TDBHelper::UpsertKeyIndexes(const QStringList& values, const QStringList& columns,
                                             const QStringList& keyColumns) {
    if (values.size() != columns.size()) {
        throw Exception(QStringLiteral("Upsert statement: %1 values for %2 columns.")
                            .arg(values.size())
                            .arg(columns.size()));
    }
    if (keyColumns.isEmpty()) {
        throw Exception(QStringLiteral("Upsert statement: no key column."));
    }
    QList<qsizetype> indexes;
    for (const QString& keyColumn : keyColumns) {
        // The loop runs only while no exact match was found and stops at the first column equal
        // without regard to case.
        qsizetype index = columns.indexOf(keyColumn);
        for (qsizetype i = 0; index < 0 && i < columns.size(); ++i) {
            if (columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0) {
                index = i;
            }
        }
        if (index < 0) {
            throw Exception(QStringLiteral("Upsert key column \"%1\" is not one of the columns.")
                                .arg(keyColumn));
        }
        // Compared by position, so keys ID and id that land on the same column count as named
        // twice.
        if (indexes.contains(index)) {
            throw Exception(
                QStringLiteral("Upsert key column \"%1\" is named twice.").arg(keyColumn));
        }
        indexes.append(index);
    }
    return indexes;
}

namespace {

// True when the text is "..." with every inner double quote doubled.
bool IsQuotedIdentifier(const QString& name) {
    // Fewer than two characters cannot be a pair of enclosing quotes, so a lone double quote is
    // quoted anew.
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"'))) {
        return false;
    }
    for (qsizetype i = 1; i < name.size() - 1; ++i) {
        if (name[i] == QLatin1Char('"')) {
            // An inner quote must be followed by a second inner quote: "a""b" passes, "a"b" fails
            // and is quoted again.
            if (i + 1 >= name.size() - 1 || name[i + 1] != QLatin1Char('"')) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

} // namespace

QString QuoteIdentifier(const QString& name) {
    if (IsQuotedIdentifier(name)) {
        return name;
    }
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // a"b becomes "a""b".
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TDBHelper::BinaryLiteral(const QByteArray& bytes) const {
    // Bytes 0x0A and 0xFF give X'0AFF'; no bytes give X''.
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

} // namespace tarnwell
