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
#include "io/TableChecksum.h"
#include "io/TableStruct.h"
#include "io/ValueChecksum.h"
#include "session/DestOptions.h"
#include "session/DestSchemaOptions.h"

#include <algorithm>
#include <cstdint>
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

// Rows per side, and source rows whose values the writer refuses (not in the destination).
struct RowCount {
    qint64 Rows = 0;
    qint64 Refused = 0;
};

// The source selection as the record loop reads it: from row 1 of the rows window to its end.
// Opens the reader unless it is open already, and closes it at the end.
// Rows with a NULL in a column of the load's key are refused by the writer as well.
RowCount ReadSource(TDataReader& reader, bool open, const TValueCanonicaliser& values, int columns,
                    const QList<int>& loadKeys, const CanonicalRowHandler& handle) {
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
            for (const int key : loadKeys) {
                refused = refused || !row[static_cast<std::size_t>(key)];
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

// The key columns' hashes of a row as one hash.
quint64 KeyHash(const std::vector<quint64>& hashes, const QList<int>& keys) {
    quint64 key = 0;
    for (const int column : keys) {
        key = key * 0x100000001B3ULL + hashes[static_cast<std::size_t>(column)];
    }
    return key;
}

std::size_t KeyRange(quint64 keyHash) {
    return static_cast<std::size_t>(keyHash % kKeyRanges);
}

void HashRow(const CanonicalRow& row, ChecksumHash hash, std::vector<quint64>& hashes) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        hashes[i] = ValueHash(hash, row[i]);
    }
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

// Per side: the rows compared, the columns' checksums and, where the table has a key, the sums
// per key range.
struct SideSums {
    explicit SideSums(int columns, bool keyed) : Sums(columns), Ranges(keyed ? kKeyRanges : 0, 0) {}
    qint64 Rows = 0;
    TColumnChecksums Sums;
    std::vector<quint64> Ranges;

    void Add(const std::vector<quint64>& hashes, const QList<int>& keys) {
        ++Rows;
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            Sums.AddHash(static_cast<int>(i), hashes[i]);
        }
        if (!Ranges.empty()) {
            Ranges[KeyRange(KeyHash(hashes, keys))] += RowHash(hashes);
        }
    }
};

// The key hashes of the rows an Update or Upsert loaded, in order, and how often the destination
// holds each. A side's row is paired by the hash of its key: two keys that differ share it with
// a chance of one in 2^64.
class LoadedKeys {
public:
    void Add(quint64 key) { keys_.push_back(key); }
    // Sorts the keys once all are in; the rows of the source that share their key with another.
    qint64 Seal() {
        std::sort(keys_.begin(), keys_.end());
        hits_.assign(keys_.size(), 0);
        qint64 shared = 0;
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            shared += keys_[i] == keys_[i - 1] ? 1 : 0;
        }
        return shared;
    }
    // Whether the key is among the loaded ones; counts the destination's row.
    bool Hit(quint64 key) {
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (at == keys_.end() || *at != key) {
            return false;
        }
        std::uint8_t& hits = hits_[static_cast<std::size_t>(at - keys_.begin())];
        hits = hits < 2 ? hits + 1 : 2;
        return true;
    }
    bool Holds(quint64 key) const { return std::binary_search(keys_.begin(), keys_.end(), key); }
    bool Found(quint64 key) const {
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
        return at != keys_.end() && *at == key &&
               hits_[static_cast<std::size_t>(at - keys_.begin())] > 0;
    }
    // Loaded keys the destination holds in no row, and in more than one.
    qint64 Missing() const { return std::count(hits_.begin(), hits_.end(), 0); }
    qint64 Repeated() const { return std::count(hits_.begin(), hits_.end(), 2); }

private:
    std::vector<quint64> keys_;
    std::vector<std::uint8_t> hits_;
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
    // An Update or an Upsert is compared by the rows of the keys it loaded: the table's other
    // rows are none of the item's.
    QList<int> loadKeys;
    QList<int> keys;
    try {
        loadKeys = creator.KeyColumnsOfLoad();
        keys = loadKeys.isEmpty() ? KeyColumns(names) : loadKeys;
    } catch (...) {
        reader->Close();
        throw;
    }
    QStringList keyNames;
    for (const int key : loadKeys) {
        if (key >= columns) {
            reader->Close();
            return NotVerified(u"the key column "_s + writer->GetFieldNames().value(key) +
                               u" takes no value from the source"_s);
        }
        keyNames.append(names[key]);
    }
    const bool keyed = !loadKeys.isEmpty();
    const LoadType loadType = dest->LoadToRun();
    const TValueCanonicaliser values(creator, columns);
    const TTableChecksummer destination(*dest->Factory()->GetConnection(), creator, names, values);

    const ChecksumHash hash = destination.Hash();
    std::vector<quint64> hashes(static_cast<std::size_t>(columns), 0);
    LoadedKeys loadedKeys;
    SideSums sourceSums(columns, !keys.isEmpty());
    SideSums targetSums(columns, !keys.isEmpty());
    const RowCount source =
        ReadSource(*reader, true, values, columns, loadKeys, [&](const CanonicalRow& row) {
            HashRow(row, hash, hashes);
            if (keyed) {
                loadedKeys.Add(KeyHash(hashes, keys));
            }
            sourceSums.Add(hashes, keys);
        });
    const qint64 sharedKeys = keyed ? loadedKeys.Seal() : 0;
    // The destination's sums come from the database where its kind can compute them; an Update
    // or an Upsert compares only the rows of its keys, which the client picks out.
    qint64 targetRows = 0;
    bool targetRanges = true;
    if (const std::optional<TTableChecksums> inDatabase =
            keyed ? std::nullopt : destination.InDatabase()) {
        targetRows = inDatabase->Rows;
        targetSums.Rows = inDatabase->Rows;
        targetSums.Sums = inDatabase->Sums;
        targetRanges = false;
    } else {
        targetRows = destination.Stream([&](const CanonicalRow& row) {
            HashRow(row, hash, hashes);
            if (!keyed || loadedKeys.Hit(KeyHash(hashes, keys))) {
                targetSums.Add(hashes, keys);
            }
        });
    }

    // The source's rows compared: all of them, but for an Update only those whose key the
    // destination holds (the others updated nothing).
    const qint64 missing = keyed ? loadedKeys.Missing() : 0;
    const bool onlyFound = loadType == LoadType::Update && missing > 0;
    const auto sourceCompared = [&](const std::vector<quint64>& row) {
        return !onlyFound || loadedKeys.Found(KeyHash(row, keys));
    };
    const auto targetCompared = [&](const std::vector<quint64>& row) {
        return !keyed || loadedKeys.Holds(KeyHash(row, keys));
    };

    // Where the table has a key, the first key (in text order) of the first key range whose
    // rows differ, found by reading both sides once more and keeping only that range's rows.
    const auto firstKey = [&]() -> QString {
        if (keys.isEmpty()) {
            return {};
        }
        if (!targetRanges) {
            // Summed in the database: the destination's key ranges are read through the client.
            SideSums streamed(columns, true);
            destination.Stream([&](const CanonicalRow& row) {
                HashRow(row, hash, hashes);
                streamed.Add(hashes, keys);
            });
            targetSums.Ranges = streamed.Ranges;
            targetRanges = true;
        }
        std::size_t range = 0;
        while (range < sourceSums.Ranges.size() &&
               sourceSums.Ranges[range] == targetSums.Ranges[range]) {
            ++range;
        }
        if (range == sourceSums.Ranges.size()) {
            return {};
        }
        const auto collect = [&](std::map<QString, quint64>& rows, const auto& compared) {
            return [&](const CanonicalRow& row) {
                HashRow(row, hash, hashes);
                if (KeyRange(KeyHash(hashes, keys)) == range && compared(hashes)) {
                    // A key held twice on one side differs from a side that holds it once.
                    rows[KeyText(row, keys, names)] += RowHash(hashes);
                }
            };
        };
        std::map<QString, quint64> sourceRows;
        std::map<QString, quint64> destinationRows;
        ReadSource(*reader, false, values, columns, loadKeys, collect(sourceRows, sourceCompared));
        destination.Stream(collect(destinationRows, targetCompared));
        auto s = sourceRows.begin();
        auto t = destinationRows.begin();
        while (s != sourceRows.end() || t != destinationRows.end()) {
            if (t == destinationRows.end() || (s != sourceRows.end() && s->first < t->first)) {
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

    if (loaded && source.Rows != static_cast<qint64>(*loaded) + refused) {
        return Failed(u"the source selection has "_s + QString::number(source.Rows) +
                      u" rows, the item loaded "_s + QString::number(*loaded) + u" and refused "_s +
                      QString::number(refused));
    }
    if (loaded && source.Refused != refused) {
        return NotVerified(u"the counts agree ("_s + QString::number(source.Rows) +
                           u" rows), but the "_s + QString::number(refused) +
                           u" rows the destination refused cannot be told apart in the source, "
                           u"so no checksum was compared"_s);
    }
    const qint64 expected = source.Rows - source.Refused;
    QString notCompared;
    if (keyed) {
        const QString keyText = u" (key "_s + keyNames.join(u", "_s) + u')';
        if (sharedKeys > 0) {
            return NotVerified(QString::number(sharedKeys) +
                               u" rows of the source selection repeat the key of another of its "
                               u"rows"_s +
                               keyText +
                               u", so its rows cannot be paired with the destination's"_s);
        }
        if (const qint64 repeated = loadedKeys.Repeated(); repeated > 0) {
            return NotVerified(u"the destination holds several rows of "_s +
                               QString::number(repeated) + u" of the loaded keys"_s + keyText +
                               u", so its rows cannot be paired with the source's"_s);
        }
        if (missing > 0 && loadType != LoadType::Update) {
            return Failed(QString::number(missing) + u" of the "_s + QString::number(expected) +
                          u" keys of the source selection are not in the destination"_s + keyText +
                          firstKey());
        }
        if (onlyFound) {
            // Only the rows whose key the destination holds were updated: the source is read
            // once more for those.
            sourceSums = SideSums(columns, true);
            ReadSource(*reader, false, values, columns, loadKeys, [&](const CanonicalRow& row) {
                HashRow(row, hash, hashes);
                if (sourceCompared(hashes)) {
                    sourceSums.Add(hashes, keys);
                }
            });
            notCompared = QString::number(missing) +
                          u" rows of the source selection whose key the destination does not "
                          u"hold"_s;
        }
        if (const qint64 others = targetRows - targetSums.Rows; others > 0) {
            notCompared += (notCompared.isEmpty() ? u""_s : u", "_s) + QString::number(others) +
                           u" other rows of the destination"_s;
        }
    } else if (loaded && targetRows != *loaded) {
        return Failed(u"the destination holds "_s + QString::number(targetRows) +
                      u" rows, the item loaded "_s + QString::number(*loaded) + firstKey());
    } else if (targetRows != expected) {
        QString text = u"the destination holds "_s + QString::number(targetRows) +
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
    QString text = u"Verified: "_s + QString::number(targetSums.Rows) + u" rows"_s;
    if (keyed) {
        text += u" by their key "_s + keyNames.join(u", "_s);
    }
    text += u", "_s + QString::number(columns) + u" columns, checksums equal"_s;
    if (!notCompared.isEmpty()) {
        text += u" (not compared: "_s + notCompared + u')';
    }
    return {TVerification::Result::Verified, text};
}

} // namespace tarnwell
