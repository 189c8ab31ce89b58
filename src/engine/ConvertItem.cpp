#include "engine/ConvertItem.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "io/DataReader.h"
#include "io/DataWriter.h"
#include "io/FilterDataReader.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/DestOptions.h"
#include "session/SourceOptions.h"
#include "session/TableSourceOptions.h"

#include <QFileInfo>

namespace tarnwell {

namespace {

void LogStep(const QString& step) {
    TLog::GetLogger().Debug(step);
}

// A server named as this machine: the names a logon gives for a local server differ, the server
// does not.
QString HostKey(const QString& server) {
    const QString host = server.trimmed().toLower();
    if (host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("::1") ||
        host.startsWith(QLatin1String("127."))) {
        return QStringLiteral("localhost");
    }
    return host;
}

// Whether two connections reach the same database: one SQLite file, or one server, port and
// database of the same kind.
bool SameDatabase(const access::Connection& source, const access::Connection& dest) {
    if (source.ProviderName().compare(dest.ProviderName(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    if (source.ProviderName().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        const QString file = QFileInfo(source.Database()).canonicalFilePath();
        return !file.isEmpty() && file == QFileInfo(dest.Database()).canonicalFilePath();
    }
    return HostKey(source.Server()) == HostKey(dest.Server()) && source.Port() == dest.Port() &&
           source.Database() == dest.Database();
}

} // namespace

TConvertItem::TConvertItem() = default;

TConvertItem::~TConvertItem() = default;

int TConvertItem::ErrorsToAllow() const {
    return Misc != nullptr ? Misc->ErrorsToAllow : 0;
}

bool TConvertItem::InSet() const {
    return DestOptions != nullptr && DestOptions->InSet;
}

bool TConvertItem::IsFirstItem() const {
    // The first item that actually reaches its rows opens the shared destination, also when the
    // set's first item failed before.
    return !destinationOpen_;
}

bool TConvertItem::IsLastItem() const {
    return DestOptions == nullptr || DestOptions->IsLastItem;
}

void TConvertItem::PrepareConvert() {
    if (SourceOptions == nullptr || DestOptions == nullptr) {
        throw Exception(QStringLiteral("TConvertItem.PrepareConvert: the item is not configured"));
    }
    reader_ = nullptr;
    rowWindow_.reset();

    const QString sourcePrepare = QStringLiteral("SourceOptions.PrepareConvert");
    LogStep(sourcePrepare);
    TLog::GetLogger(CmdLineLoggerName()).Info(sourcePrepare);
    SourceOptions->PrepareConvert();

    LogStep(QStringLiteral("SourceOptions.DataReader"));
    reader_ = SourceOptions->DataReader();

    if (!InSet() || !sharedWriterReady_ || writer_ == nullptr) {
        LogStep(QStringLiteral("DestOptions.PrepareConvert"));
        writer_ = nullptr;
        DestOptions->PrepareConvert();
        LogStep(QStringLiteral("DestOptions.DataWriter"));
        writer_ = DestOptions->DataWriter();
        sharedWriterReady_ = InSet() && writer_ != nullptr;
    }
    if (reader_ == nullptr || writer_ == nullptr) {
        throw Exception(
            QStringLiteral("TConvertItem.PrepareConvert: the item has no reader or writer"));
    }
    CheckSourceIsNotDestination();

    LogStep(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    ApplyRowsSelect();

    if (writer_->NeedInitBySourceTableStruct()) {
        LogStep(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
        writer_->InitBySourceTableStruct(SourceOptions->TableStruct());
    }
    // Also for a session of one item: a column left to "Auto Detect" needs the sample to get a
    // detected date format.
    if (writer_->NeedReadSourceSample()) {
        LogStep(QStringLiteral("FDataWriter.ReadSourceSample"));
        writer_->ReadSourceSample(SourceOptions->PickedSampleRows());
    }

    TLogger& log = TLog::GetLogger();
    log.Debug(SourceOptions->Describe());
    log.Debug(DestOptions->Describe());
    log.Debug(reader_->GetDebugDesc());
    log.Debug(writer_->GetDebugDesc());
}

void TConvertItem::CheckSourceIsNotDestination() const {
    const auto* source = dynamic_cast<const TTableSourceOptions*>(SourceOptions);
    const auto* dest = dynamic_cast<const TTableDestOptions*>(DestOptions);
    if (source == nullptr || dest == nullptr || !dest->WritesData() || dest->WritesScript() ||
        source->SourceFactory() == nullptr || dest->Factory() == nullptr) {
        return;
    }
    TDBObjectFactory* sourceSide = source->SourceFactory();
    TDBObjectFactory* destSide = dest->Factory();
    const access::Connection* sourceConnection = sourceSide->GetConnection();
    const access::Connection* destConnection = destSide->GetConnection();
    if (sourceConnection == nullptr || destConnection == nullptr ||
        !SameDatabase(*sourceConnection, *destConnection)) {
        return;
    }
    // Each side's empty schema is its own current schema.
    const auto qualified = [](TDBObjectFactory* side, const QString& schema, const QString& table) {
        const QString schemaName =
            schema.trimmed().isEmpty() ? side->GetDictionary()->GetCurrentSchema() : schema;
        return side->GetDictionary()->DBHelper().QualifiedName(schemaName.trimmed(),
                                                               table.trimmed());
    };
    const QString sourceTable = qualified(sourceSide, source->SchemaName(), source->TableName());
    const QString destTable = qualified(destSide, dest->SchemaName(), dest->TableName());
    // SQLite compares names without regard to case; the server kinds as the quoted names say.
    const Qt::CaseSensitivity cs =
        sourceConnection->ProviderName().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
            ? Qt::CaseInsensitive
            : Qt::CaseSensitive;
    if (sourceTable.compare(destTable, cs) == 0) {
        throw Exception(QStringLiteral("The source and the destination are the same table ") +
                        destTable +
                        QStringLiteral(" of one database: the load would change the rows it "
                                       "reads. Choose another destination table."));
    }
}

int TConvertItem::SkippedRows() const {
    // An item whose source holds fewer rows is refused before it reads.
    return RowsSelect != nullptr && RowsSelect->IsPart() ? std::max(RowsSelect->SkipRows, 0) : 0;
}

void TConvertItem::ApplyRowsSelect() {
    if (RowsSelect == nullptr || !RowsSelect->IsPart()) {
        return;
    }
    CheckSkipRows(reader_->GetRecordCount());
    rowWindow_ = std::make_unique<TPartRowDataReader>(reader_, RowsSelect->SkipRows + 1,
                                                      RowsSelect->LoadRows);
    reader_ = rowWindow_.get();
}

void TConvertItem::CheckSkipRows(int total) const {
    if (total > 0 && total <= RowsSelect->SkipRows) {
        throw Exception(
            QStringLiteral("Error: Skip rows (") + QString::number(RowsSelect->SkipRows) +
            QStringLiteral(") >= Total rows (") + QString::number(total) + QLatin1Char(')'));
    }
}

void TConvertItem::AfterReaderOpen() {
    if (rowWindow_) {
        // A database reader counts its rows only when it opens, so the rows selection could not
        // see the total before: skipping all of them would otherwise pass for an empty copy.
        CheckSkipRows(rowWindow_->Inner()->GetRecordCount());
    }
    badFile_.Setup(*reader_);
    const int readCount = reader_->GetFieldCount();
    const int writeCount = static_cast<int>(writer_->GetFieldNames().size());
    if (writeCount < readCount) {
        throw Exception(QString::asprintf("ReadColumnCount: %d > WriteColumnCount: %d, "
                                          "SourceOptions.SelectedColumnCount: %d, "
                                          "SourceOptions.OriginColumnCount: %d. ",
                                          readCount, writeCount,
                                          SourceOptions->SelectedColumnCount(),
                                          SourceOptions->OriginColumnCount()));
    }
}

} // namespace tarnwell
