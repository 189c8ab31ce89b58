#include "engine/CopyVerifier.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfo.h"
#include "engine/ConvertItem.h"
#include "io/DataReader.h"
#include "io/DBWriter.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
#include "io/ValueChecksum.h"
#include "session/DestOptions.h"
#include "session/DestSchemaOptions.h"

#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

const TTableDestOptions* TableDest(const TConvertItem& item) {
    return dynamic_cast<const TTableDestOptions*>(item.DestOptions);
}

TVerification NotVerified(const QString& reason) {
    return {TVerification::Result::NotVerified, u"not verified: "_s + reason};
}

TVerification Failed(const QString& reason) {
    return {TVerification::Result::Failed, u"Verification failed: "_s + reason};
}

QString ChecksumText(quint64 sum) {
    return QString::number(sum, 16).rightJustified(16, u'0');
}

// The canonical values of one row, one per column; nothing for NULL.
using CanonicalRow = std::vector<std::optional<QString>>;
using RowHandler = std::function<void(const CanonicalRow& row)>;

// Rows per side, and source rows whose values the writer refuses (not in the destination).
struct RowCount {
    qint64 Rows = 0;
    qint64 Refused = 0;
};

// The source selection as the record loop reads it: from row 1 of the rows window to its end.
// Opens the reader unless it is open already, and closes it at the end.
RowCount ReadSource(TDataReader& reader, bool open, const TValueCanonicaliser& values, int columns,
                    const RowHandler& handle) {
    RowCount count;
    CanonicalRow row(static_cast<std::size_t>(columns));
    if (!open) {
        reader.Open();
    }
    try {
        const int total = reader.GetRecordCount();
        const bool bounded = !reader.IsUnbounded() && total >= 0;
        if (!reader.IsUnbounded()) {
            reader.GotoIndex(1);
        }
        while (reader.HasNext() && (!bounded || reader.GetIndex() <= total)) {
            ++count.Rows;
            bool refused = false;
            for (int i = 0; i < columns && !refused; ++i) {
                try {
                    row[static_cast<std::size_t>(i)] = values.FromSource(i, reader);
                } catch (const Exception&) {
                    // The writer refuses this value, so the row is not in the destination.
                    refused = true;
                }
            }
            if (refused) {
                ++count.Refused;
            } else {
                handle(row);
            }
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return count;
}

RowCount ReadTarget(access::Connection& connection, const QString& sql,
                    const TValueCanonicaliser& values, int columns, const RowHandler& handle) {
    RowCount count;
    CanonicalRow row(static_cast<std::size_t>(columns));
    TUniDBReader reader;
    reader.SetConnection(&connection);
    reader.SetReaderKind(u"Query"_s);
    reader.SetSQL(sql);
    reader.Open();
    try {
        while (reader.HasNext()) {
            ++count.Rows;
            for (int i = 0; i < columns; ++i) {
                row[static_cast<std::size_t>(i)] = values.FromTarget(i, reader);
            }
            handle(row);
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return count;
}

// Rows are spread over this many key ranges by the hash of their key; a side keeps one sum of
// row hashes per range, so a difference is narrowed to the rows of one range.
constexpr std::size_t kKeyRanges = 4096;

// One row's values as one hash, each column's hash placed by its position.
quint64 RowHash(const std::vector<quint64>& hashes) {
    quint64 sum = 0;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        sum += MixBits(hashes[i] ^ (0x9E3779B97F4A7C15ULL * (i + 1)));
    }
    return sum;
}

std::size_t KeyRange(const std::vector<quint64>& hashes, const QList<int>& keys) {
    quint64 key = 0;
    for (const int column : keys) {
        key = key * 0x100000001B3ULL + hashes[static_cast<std::size_t>(column)];
    }
    return static_cast<std::size_t>(key % kKeyRanges);
}

// The key of a row as the log shows it: "ID=8" or "REGION='N', ID=8".
QString KeyText(const CanonicalRow& row, const QList<int>& keys, const QStringList& names) {
    QStringList parts;
    for (const int column : keys) {
        const std::optional<QString>& value = row[static_cast<std::size_t>(column)];
        parts.append(names[column] + u'=' + (value ? *value : u"NULL"_s));
    }
    return parts.join(u", "_s);
}

// Per side: the columns' checksums and, where the table has a key, the sums per key range.
struct SideSums {
    explicit SideSums(int columns, bool keyed)
        : Sums(columns), Ranges(keyed ? kKeyRanges : 0, 0),
          Hashes(static_cast<std::size_t>(columns), 0) {}
    TColumnChecksums Sums;
    std::vector<quint64> Ranges;
    std::vector<quint64> Hashes;

    void Add(const CanonicalRow& row, const QList<int>& keys) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            Hashes[i] = ValueHash(row[i]);
            Sums.AddHash(static_cast<int>(i), Hashes[i]);
        }
        if (!Ranges.empty()) {
            Ranges[KeyRange(Hashes, keys)] += RowHash(Hashes);
        }
    }
};

} // namespace

void TCopyVerifier::BeforeLoad() {
    rowsBefore_.reset();
    counted_ = false;
    const TTableDestOptions* dest = TableDest(*item_);
    if (dest == nullptr || dest->LoadToRun() != LoadType::Append || dest->Factory() == nullptr ||
        dest->Factory()->GetConnection() == nullptr ||
        dest->Factory()->GetDictionary() == nullptr) {
        return;
    }
    counted_ = true;
    TDBObjectFactory* factory = dest->Factory();
    const QString sql =
        u"select count(*) from "_s + factory->GetDictionary()->DBHelper().QualifiedName(
                                         dest->SchemaName().trimmed(), dest->TableName().trimmed());
    try {
        access::Query counter(factory->GetConnection());
        counter.SetParamCheck(false);
        counter.SetSQL(sql);
        counter.Open();
        rowsBefore_ = counter.AsLargeInt(0);
    } catch (const Exception& error) {
        // A table still to be created holds no rows; should it exist after all, the rows after
        // the load outnumber the rows loaded and the comparison fails rather than passes.
        TLog::GetLogger().Debug(u"Rows before the load not counted: "_s + error.Message());
        rowsBefore_ = 0;
    }
}

QString TCopyVerifier::Refusal(bool afterLoad) const {
    const TTableDestOptions* dest = TableDest(*item_);
    if (dest == nullptr) {
        return u"the destination is no database table"_s;
    }
    if (!dest->WritesData()) {
        return u"a Struct Only load copies no rows"_s;
    }
    if (dest->WritesScript()) {
        return u"the rows went to the SQL script "_s + dest->SqlFileName().trimmed() +
               u", not into the table"_s;
    }
    if (item_->InSet()) {
        return u"the destination table takes the rows of several items"_s;
    }
    const LoadType loadType = dest->LoadToRun();
    if (NeedsUpdateKey(loadType)) {
        return u"an "_s + LoadTypeName(loadType) +
               u" changes the rows of its keys among others the table holds; only Replace and "
               u"Append into an empty table are compared"_s;
    }
    if (afterLoad && loadType == LoadType::Append) {
        if (!counted_ || !rowsBefore_) {
            return u"the rows the table held before the Append were not counted"_s;
        }
        if (*rowsBefore_ != 0) {
            return u"the table held "_s + QString::number(*rowsBefore_) +
                   u" rows before the Append"_s;
        }
    }
    return {};
}

TVerification TCopyVerifier::AfterLoad(int loaded, int refused) {
    if (const QString reason = Refusal(true); !reason.isEmpty()) {
        return NotVerified(reason);
    }
    return Compare(loaded, refused);
}

TVerification TCopyVerifier::Only() {
    if (const QString reason = Refusal(false); !reason.isEmpty()) {
        return NotVerified(reason);
    }
    item_->PrepareConvert();
    if (auto* writer = dynamic_cast<TDBWriter*>(item_->Writer())) {
        writer->SqlCreator().Prepare();
    }
    return Compare(std::nullopt, 0);
}

QList<int> TCopyVerifier::KeyColumns(const QStringList& names) const {
    QList<int> keys;
    const TTableDestOptions* dest = TableDest(*item_);
    auto* writer = dynamic_cast<TDBWriter*>(item_->Writer());
    TDBDictionary* dictionary = dest->Factory()->GetDictionary();
    if (writer == nullptr || dictionary == nullptr) {
        return keys;
    }
    try {
        const TTableStruct* table = writer->SqlCreator().TableStruct();
        const QString schema = table->Schema().trimmed().isEmpty() ? dictionary->GetCurrentSchema()
                                                                   : table->Schema().trimmed();
        const TTableInfo info = dictionary->GetTableInfo(schema, table->Table().trimmed());
        for (int i = 0; i < names.size(); ++i) {
            if (info.IsPrimaryKey(names[i])) {
                keys.append(i);
            }
        }
    } catch (const Exception& error) {
        // Without the key the comparison still holds; only the differing key is not told.
        TLog::GetLogger().Debug(u"No key for the verification: "_s + error.Message());
        keys.clear();
    }
    return keys;
}

TVerification TCopyVerifier::Compare(std::optional<int> loaded, int refused) {
    auto* writer = dynamic_cast<TDBWriter*>(item_->Writer());
    const TTableDestOptions* dest = TableDest(*item_);
    TDataReader* reader = item_->Reader();
    if (writer == nullptr || reader == nullptr || dest->Factory() == nullptr ||
        dest->Factory()->GetConnection() == nullptr) {
        return NotVerified(u"the item has no database writer"_s);
    }
    TSqlCreator& creator = writer->SqlCreator();
    // The reader's columns go to the writer's first columns; the others take no value. It is
    // opened once for both: a query of several statements runs no more often than it must.
    reader->Open();
    const int columns = reader->GetFieldCount();
    const QStringList names = writer->GetFieldNames().mid(0, columns);
    if (names.size() < columns) {
        reader->Close();
        return NotVerified(u"the source has more columns than the destination"_s);
    }
    QList<int> keys;
    try {
        keys = KeyColumns(names);
    } catch (...) {
        reader->Close();
        throw;
    }
    const TValueCanonicaliser values(creator, columns);
    access::Connection& connection = *dest->Factory()->GetConnection();
    const QString sql = u"select "_s + creator.Dialect().QuotedNameList(names) + u" from "_s +
                        creator.GetQualifiedTableName();

    SideSums sourceSums(columns, !keys.isEmpty());
    SideSums targetSums(columns, !keys.isEmpty());
    const RowCount source = ReadSource(*reader, true, values, columns,
                                       [&](const CanonicalRow& row) { sourceSums.Add(row, keys); });
    const RowCount target = ReadTarget(connection, sql, values, columns,
                                       [&](const CanonicalRow& row) { targetSums.Add(row, keys); });

    // Where the table has a key, the first key (in text order) of the first key range whose
    // rows differ, found by reading both sides once more and keeping only that range's rows.
    const auto firstKey = [&]() -> QString {
        std::size_t range = 0;
        while (range < sourceSums.Ranges.size() &&
               sourceSums.Ranges[range] == targetSums.Ranges[range]) {
            ++range;
        }
        if (range == sourceSums.Ranges.size()) {
            return {};
        }
        std::vector<quint64> hashes(static_cast<std::size_t>(columns), 0);
        const auto collect = [&](std::map<QString, quint64>& rows) {
            return [&](const CanonicalRow& row) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    hashes[i] = ValueHash(row[i]);
                }
                if (KeyRange(hashes, keys) == range) {
                    // A key held twice on one side differs from a side that holds it once.
                    rows[KeyText(row, keys, names)] += RowHash(hashes);
                }
            };
        };
        std::map<QString, quint64> sourceRows;
        std::map<QString, quint64> targetRows;
        ReadSource(*reader, false, values, columns, collect(sourceRows));
        ReadTarget(connection, sql, values, columns, collect(targetRows));
        auto s = sourceRows.begin();
        auto t = targetRows.begin();
        while (s != sourceRows.end() || t != targetRows.end()) {
            if (t == targetRows.end() || (s != sourceRows.end() && s->first < t->first)) {
                return u"; first differing key: "_s + s->first + u" (not in the destination)"_s;
            }
            if (s == sourceRows.end() || t->first < s->first) {
                return u"; first differing key: "_s + t->first + u" (not in the source)"_s;
            }
            if (s->second != t->second) {
                return u"; first differing key: "_s + s->first;
            }
            ++s;
            ++t;
        }
        return {};
    };

    const qint64 expected = source.Rows - source.Refused;
    if (loaded) {
        if (target.Rows != *loaded) {
            return Failed(u"the destination holds "_s + QString::number(target.Rows) +
                          u" rows, the item loaded "_s + QString::number(*loaded) + firstKey());
        }
        if (source.Rows != static_cast<qint64>(*loaded) + refused) {
            return Failed(u"the source selection has "_s + QString::number(source.Rows) +
                          u" rows, the item loaded "_s + QString::number(*loaded) +
                          u" and refused "_s + QString::number(refused));
        }
        if (source.Refused != refused) {
            return NotVerified(u"the counts agree ("_s + QString::number(target.Rows) +
                               u" rows), but the "_s + QString::number(refused) +
                               u" rows the destination refused cannot be told apart in the "
                               u"source, so no checksum was compared"_s);
        }
    } else if (target.Rows != expected) {
        QString text = u"the destination holds "_s + QString::number(target.Rows) +
                       u" rows, the source selection "_s + QString::number(expected);
        if (source.Refused > 0) {
            text += u" (and "_s + QString::number(source.Refused) +
                    u" rows whose values the destination refuses)"_s;
        }
        return Failed(text + firstKey());
    }
    for (int i = 0; i < columns; ++i) {
        if (sourceSums.Sums.Sum(i) != targetSums.Sums.Sum(i)) {
            return Failed(u"column "_s + names[i] + u" differs (source checksum "_s +
                          ChecksumText(sourceSums.Sums.Sum(i)) + u", target "_s +
                          ChecksumText(targetSums.Sums.Sum(i)) + u')' + firstKey());
        }
    }
    return {TVerification::Result::Verified, u"Verified: "_s + QString::number(target.Rows) +
                                                 u" rows, "_s + QString::number(columns) +
                                                 u" columns, checksums equal"_s};
}

} // namespace tarnwell
