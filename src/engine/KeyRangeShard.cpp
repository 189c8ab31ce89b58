/*
 * Splits one source table into shards by ranges of its single integer primary key. Apply checks
 * the source and the destination, then reads the key's minimum and maximum from the source. It
 * passes them to Condition, which cuts the span with Bounds and writes the shard's SQL condition.
 * Apply then sets that condition as the source's row condition.
 */
#include "engine/KeyRangeShard.h"

#include "base/Exception.h"
#include "access/Query.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfo.h"
#include "engine/ConvertSession.h"
#include "io/LoadType.h"
#include "session/DestOptions.h"
#include "session/TableSourceOptions.h"

#include <QRegularExpression>

namespace tarnwell {

namespace {

// Integer types of the kinds' catalogs: "integer", "bigint", "int4", "smallint", and numbers
// without a fraction ("number(10)", "numeric(12,0)", "decimal(9, 0)").
bool IsIntegerType(const QString& type) {
    // Any type name containing "int" matches, as do number, numeric and decimal with a scale of 0
    // or none; "numeric(10,2)" does not.
    static const QRegularExpression integer(
        QStringLiteral(
            "^\\s*(\\w*int\\w*|(number|numeric|decimal)\\s*\\(\\s*\\d+\\s*(,\\s*0\\s*)?\\))"
            "\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return integer.match(type).hasMatch();
}

} // namespace

std::vector<qint64> KeyRangeShard::Bounds(qint64 least, qint64 greatest, int count) {
    std::vector<qint64> bounds;
    // b(k) = least + floor(size * k / count) for the size of [least, greatest], which may be
    // 2^64: taken apart as size = count * whole + rest, every step stays within 64 bits.
    const auto span = static_cast<quint64>(greatest) - static_cast<quint64>(least);
    const auto n = static_cast<quint64>(count);
    quint64 whole = span / n;
    // rest lies in 1..n, so size = whole * n + rest without ever computing size itself; a rest
    // equal to n folds into one more whole.
    quint64 rest = span % n + 1;
    if (rest == n) {
        ++whole;
        rest = 0;
    }
    for (quint64 k = 1; k < n; ++k) {
        // Example: least 1, greatest 10, count 3 gives span 9, whole 3, rest 1. Then k=1 gives
        // offset 3 and k=2 gives offset 6, so bounds 4 and 7 split the keys into 1-3, 4-6 and
        // 7-10. rest * k stays below n squared.
        const quint64 offset = whole * k + rest * k / n;
        bounds.push_back(static_cast<qint64>(static_cast<quint64>(least) + offset));
    }
    return bounds;
}

QString KeyRangeShard::Condition(const QString& quotedKey, std::optional<qint64> least,
                                 std::optional<qint64> greatest, RunShard shard) {
    if (shard.Whole()) {
        return QString();
    }
    if (!least || !greatest) {
        // No key values means an empty table or only NULL keys: shard 0 takes every row and the
        // other shards match none.
        return shard.Index == 0 ? QString() : QStringLiteral("1 = 0");
    }
    const std::vector<qint64> bounds = Bounds(*least, *greatest, shard.Count);
    const auto index = static_cast<std::size_t>(shard.Index);
    const QString from =
        index > 0 ? quotedKey + QStringLiteral(" >= ") + QString::number(bounds[index - 1])
                  : QString();
    const QString below = index < bounds.size()
                              ? quotedKey + QStringLiteral(" < ") + QString::number(bounds[index])
                              : QString();
    if (index == 0) {
        // With bounds 4 and 7, shard 0 gets "(key < 4 or key is null)".
        return QLatin1Char('(') + below + QStringLiteral(" or ") + quotedKey +
               QStringLiteral(" is null)");
    }
    // The last shard's index equals bounds.size(), so it has no upper bound: "key >= 7". A middle
    // shard gets "key >= 4 and key < 7".
    return below.isEmpty() ? from : from + QStringLiteral(" and ") + below;
}

QString KeyRangeShard::Apply(TConvertSession& session, RunShard shard) {
    if (shard.Whole()) {
        return QString();
    }
    auto* source = dynamic_cast<TTableSourceOptions*>(&session.CurrentSource());
    const QString noKey =
        QStringLiteral("shard=%1 splits one table by its integer primary key: ").arg(shard.Text());
    if (source == nullptr || source->SourceFactory() == nullptr ||
        source->SourceFactory()->GetDictionary() == nullptr) {
        throw Exception(noKey + QStringLiteral("the source is not a table."));
    }
    const auto* dest = dynamic_cast<const TTableDestOptions*>(&session.CurrentDest());
    // This is checked only for table destinations that write data; other destinations pass.
    if (dest != nullptr && dest->WritesData() && dest->LoadToRun() == LoadType::Replace) {
        throw Exception(QStringLiteral("shard=") + shard.Text() +
                        QStringLiteral(" cannot run with the load type Replace: each shard would "
                                       "empty the table and delete the rows of the others. Load "
                                       "the shards with Append."));
    }
    TDBObjectFactory& side = *source->SourceFactory();
    const TTableInfo info = side.GetDictionary()->GetTableInfo(source->SchemaName().trimmed(),
                                                               source->TableName().trimmed());
    QStringList keys;
    for (const QString& column : info.Columns()) {
        if (info.IsPrimaryKey(column)) {
            keys.append(column);
        }
    }
    // A composite key fails here, and so does a key that is not an integer.
    if (keys.size() != 1 || !IsIntegerType(info.TypeOf(keys.first()))) {
        throw Exception(noKey + QStringLiteral("table ") + source->TableName().trimmed() +
                        QStringLiteral(" has no primary key of one integer column."));
    }
    const QString key = source->Dialect().QuoteName(keys.first());
    access::Query query(side.GetConnection());
    query.SetSQL(QStringLiteral("select min(") + key + QStringLiteral("), max(") + key +
                 QStringLiteral(") from ") + source->QualifiedTableName());
    query.Open();
    std::optional<qint64> least;
    std::optional<qint64> greatest;
    // min and max are NULL when no row has a key value; both then stay unset.
    if (!query.Eof() && !query.IsNull(0) && !query.IsNull(1)) {
        least = query.AsLargeInt(0);
        greatest = query.AsLargeInt(1);
    }
    query.Close();
    const QString condition = Condition(key, least, greatest, shard);
    // The condition is set even when empty, so shard 0 over a keyless table reads all rows.
    source->SetRowCondition(condition);
    return condition;
}

} // namespace tarnwell
