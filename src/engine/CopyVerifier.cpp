#include "engine/CopyVerifier.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "db/access/Connection.h"
#include "db/access/Query.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "engine/ConvertItem.h"
#include "io/DataReader.h"
#include "io/DBWriter.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
#include "io/ValueChecksum.h"
#include "session/DestOptions.h"
#include "session/DestSchemaOptions.h"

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

// The rows of one side: their count and their columns' checksums.
struct TSide {
    qint64 Rows = 0;
    // Source rows whose values the writer refuses: they are not in the destination.
    qint64 Refused = 0;
    TColumnChecksums Sums;
};

// The source selection as the record loop reads it: from row 1 of the rows window to its end.
// The reader is open; it is closed at the end.
TSide ReadSource(TDataReader& reader, const TValueCanonicaliser& values, int columns) {
    TSide side{0, 0, TColumnChecksums(columns)};
    const int total = reader.GetRecordCount();
    const bool bounded = !reader.IsUnbounded() && total >= 0;
    std::vector<std::optional<QString>> row(static_cast<std::size_t>(columns));
    try {
        if (!reader.IsUnbounded()) {
            reader.GotoIndex(1);
        }
        while (reader.HasNext() && (!bounded || reader.GetIndex() <= total)) {
            ++side.Rows;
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
                ++side.Refused;
            } else {
                for (int i = 0; i < columns; ++i) {
                    side.Sums.Add(i, row[static_cast<std::size_t>(i)]);
                }
            }
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return side;
}

TSide ReadTarget(access::Connection& connection, const QString& sql,
                 const TValueCanonicaliser& values, int columns) {
    TSide side{0, 0, TColumnChecksums(columns)};
    TUniDBReader reader;
    reader.SetConnection(&connection);
    reader.SetReaderKind(u"Query"_s);
    reader.SetSQL(sql);
    reader.Open();
    try {
        while (reader.HasNext()) {
            ++side.Rows;
            for (int i = 0; i < columns; ++i) {
                side.Sums.Add(i, values.FromTarget(i, reader));
            }
            reader.Next();
        }
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return side;
}

} // namespace

void TCopyVerifier::BeforeLoad() {
    rowsBefore_.reset();
    counted_ = false;
    const TTableDestOptions* dest = TableDest(*item_);
    if (dest == nullptr || dest->LoadType() != TDestTableOptions::Append() ||
        dest->Factory() == nullptr || dest->Factory()->GetConnection() == nullptr ||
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
    if (!dest->SqlFileName().trimmed().isEmpty()) {
        return u"the rows went to the SQL script "_s + dest->SqlFileName().trimmed() +
               u", not into the table"_s;
    }
    if (item_->InSet()) {
        return u"the destination table takes the rows of several items"_s;
    }
    const QString& loadType = dest->LoadType();
    if (loadType == TDestTableOptions::Update() || loadType == TDestTableOptions::Upsert()) {
        return u"an "_s + loadType +
               u" changes the rows of its keys among others the table holds; only Replace and "
               u"Append into an empty table are compared"_s;
    }
    if (afterLoad && loadType == TDestTableOptions::Append()) {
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

TVerification TCopyVerifier::Compare(std::optional<int> loaded, int refused) {
    auto* writer = dynamic_cast<TDBWriter*>(item_->Writer());
    const TTableDestOptions* dest = TableDest(*item_);
    TDataReader* reader = item_->Reader();
    if (writer == nullptr || reader == nullptr || dest->Factory() == nullptr ||
        dest->Factory()->GetConnection() == nullptr) {
        return NotVerified(u"the item has no database writer"_s);
    }
    TSqlCreator& creator = writer->SqlCreator();
    // The reader's columns go to the writer's first columns; the others take no value.
    reader->Open();
    const int columns = reader->GetFieldCount();
    const QStringList names = writer->GetFieldNames().mid(0, columns);
    if (names.size() < columns) {
        reader->Close();
        return NotVerified(u"the source has more columns than the destination"_s);
    }
    const TValueCanonicaliser values(creator, columns);
    const TSide source = ReadSource(*reader, values, columns);
    const QString sql = u"select "_s + creator.Dialect().QuotedNameList(names) + u" from "_s +
                        creator.GetQualifiedTableName();
    const TSide target = ReadTarget(*dest->Factory()->GetConnection(), sql, values, columns);

    const qint64 expected = source.Rows - source.Refused;
    if (loaded) {
        if (target.Rows != *loaded) {
            return Failed(u"the destination holds "_s + QString::number(target.Rows) +
                          u" rows, the item loaded "_s + QString::number(*loaded));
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
        return Failed(text);
    }
    for (int i = 0; i < columns; ++i) {
        if (source.Sums.Sum(i) != target.Sums.Sum(i)) {
            return Failed(u"column "_s + names[i] + u" differs (source checksum "_s +
                          ChecksumText(source.Sums.Sum(i)) + u", target "_s +
                          ChecksumText(target.Sums.Sum(i)) + u')');
        }
    }
    return {TVerification::Result::Verified, u"Verified: "_s + QString::number(target.Rows) +
                                                 u" rows, "_s + QString::number(columns) +
                                                 u" columns, checksums equal"_s};
}

} // namespace tarnwell
