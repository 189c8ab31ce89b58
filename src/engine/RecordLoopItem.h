#pragma once

#include "engine/BadFileCreator.h"

namespace tarnwell {

class TDataReader;
class TDataWriter;

// What the record loop needs of the item it converts: its preparation, its reader and writer
// (not owned by the loop), its bad-row file, its failed-row limit and whether it shares its
// destination with other items of the session.
class RecordLoopItem {
public:
    RecordLoopItem() = default;
    virtual ~RecordLoopItem() = default;
    RecordLoopItem(const RecordLoopItem&) = delete;
    RecordLoopItem& operator=(const RecordLoopItem&) = delete;

    // Makes Reader and Writer ready; runs before anything else of the item.
    virtual void PrepareConvert() = 0;
    virtual TDataReader* Reader() const = 0;
    virtual TDataWriter* Writer() const = 0;
    virtual TBadFileCreator& BadFile() = 0;
    // Failed rows tolerated; 0 means no limit.
    virtual int ErrorsToAllow() const = 0;
    // Runs once the reader is open: the bad-row file learns the reader's columns.
    virtual void AfterReaderOpen() = 0;

    // All items of the session write into one destination, prepared by the first and
    // committed by the last.
    virtual bool InSet() const { return false; }
    virtual bool IsFirstItem() const { return true; }
    virtual bool IsLastItem() const { return true; }
    // The loop tells when the writer's BeforeWork succeeded and when its AfterWork ran (whether
    // or not it succeeded), so a shared destination is opened and finished once.
    virtual void DestinationOpened() {}
    virtual void DestinationClosed() {}
};

// An item over a given reader and writer with nothing to prepare: copies one source into one
// destination as they stand.
class DirectConvertItem : public RecordLoopItem {
public:
    DirectConvertItem(TDataReader& reader, TDataWriter& writer)
        : reader_(&reader), writer_(&writer) {}

    void SetErrorsToAllow(int count) { errorsToAllow_ = count; }

    void PrepareConvert() override {}
    TDataReader* Reader() const override { return reader_; }
    TDataWriter* Writer() const override { return writer_; }
    TBadFileCreator& BadFile() override { return badFile_; }
    int ErrorsToAllow() const override { return errorsToAllow_; }
    void AfterReaderOpen() override;

private:
    TDataReader* reader_;
    TDataWriter* writer_;
    TBadFileCreator badFile_;
    int errorsToAllow_ = 0;
};

} // namespace tarnwell
