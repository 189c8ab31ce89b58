#include "engine/ConvertItem.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "io/DataReader.h"
#include "io/DataWriter.h"
#include "io/FilterDataReader.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/DestOptions.h"
#include "session/SourceOptions.h"

namespace tarnwell {

namespace {

void LogStep(const QString& step) {
    TLog::GetLogger().Debug(step);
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
