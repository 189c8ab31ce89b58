#pragma once

#include "engine/BadFileCreator.h"
#include "engine/RecordLoopItem.h"

#include <memory>

namespace tarnwell {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TPartRowDataReader;
class TSourceOptions;

// One convert item of a session: the session points it at the source and destination of item i
// (ConfigOne), and the record loop prepares it and copies its reader into its writer.
class TConvertItem : public RecordLoopItem {
public:
    TConvertItem();
    ~TConvertItem() override;

    // The session has more than one item.
    bool IsMulti = false;
    // Not owned; set by the session for each item.
    TSourceOptions* SourceOptions = nullptr;
    TDestOptions* DestOptions = nullptr;
    TConvertRowsSelectOptions* RowsSelect = nullptr;
    TConvertMiscOptions* Misc = nullptr;

    // Forgets the shared writer of a previous run, so the next run prepares its destination
    // afresh.
    void StartRun() {
        sharedWriterReady_ = false;
        destinationOpen_ = false;
        badFile_.StartRun();
    }

    void PrepareConvert() override;
    // Source rows the rows selection skips before the first one it loads.
    int SkippedRows() const;
    TDataReader* Reader() const override { return reader_; }
    TDataWriter* Writer() const override { return writer_; }
    TBadFileCreator& BadFile() override { return badFile_; }
    int ErrorsToAllow() const override;
    void AfterReaderOpen() override;
    bool InSet() const override;
    bool IsFirstItem() const override;
    bool IsLastItem() const override;
    void DestinationOpened() override { destinationOpen_ = InSet(); }
    void DestinationClosed() override { destinationOpen_ = false; }
    // A shared destination was opened and its final commit has not run yet.
    bool DestinationOpen() const { return destinationOpen_; }

private:
    // Restricts the rows to the window of the rows selection.
    void ApplyRowsSelect();
    // Raises when the rows to skip cover a known total of source rows.
    void CheckSkipRows(int total) const;
    // Raises when the item would write into the very table it reads, on the same database: the
    // load would empty or rewrite the rows it reads, or wait for ever on its own reader's lock.
    void CheckSourceIsNotDestination() const;

    TDataReader* reader_ = nullptr;
    TDataWriter* writer_ = nullptr;
    std::unique_ptr<TPartRowDataReader> rowWindow_;
    TBadFileCreator badFile_;
    // The shared destination's writer was prepared by an earlier item of this run.
    bool sharedWriterReady_ = false;
    bool destinationOpen_ = false;
};

} // namespace tarnwell
