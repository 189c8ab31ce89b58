#pragma once

#include <QString>

class QWidget;

namespace tarnwell {

class TBatchFileCreator;
class TTaskSession;

// Saving sessions from the window: the "Save changed session now?" question and the save
// dialog, which can go straight on to the batch-file dialog.
class TSessionManager {
public:
    // The creator (not owned) makes the batch file after "Save && Make Batch File"; without it
    // that button only saves.
    explicit TSessionManager(TBatchFileCreator* batchFileCreator = nullptr)
        : batchFileCreator_(batchFileCreator) {}

    void SetBatchFileCreator(TBatchFileCreator* creator) { batchFileCreator_ = creator; }
    TBatchFileCreator* BatchFileCreator() const { return batchFileCreator_; }

    // True when the session should be saved now: it is not empty, differs from its file (or
    // has none), and the user answered Yes to "Save changed session now?".
    bool AskSave(TTaskSession& session, QWidget* parent = nullptr);
    // The save dialog; saves when confirmed. Returns whether the session's file exists
    // afterwards; after "Save && Make Batch File" the batch-file dialog opens for it.
    bool SaveAs(TTaskSession& session, QWidget* parent = nullptr);

    // The file name, or the session's description when it has none.
    static QString Description(const TTaskSession& session);

private:
    TBatchFileCreator* batchFileCreator_;
};

} // namespace tarnwell
