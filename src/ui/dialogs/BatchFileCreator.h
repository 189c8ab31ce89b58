#pragma once

#include "session/Crontab.h"

#include <memory>
#include <QString>

class QWidget;

namespace tarnwell {

class TBatchFileCreateDlg;
class TLogonOption;

// Opens the batch-file dialog; lives as long as the application.
class TBatchFileCreator {
public:
    virtual ~TBatchFileCreator() = default;

    virtual std::unique_ptr<TBatchFileCreateDlg> NewDialog(QWidget* parent) = 0;

    // With empty fields (the main window's "Create Batch File"); true when a batch file was
    // created.
    bool ShowDialog(QWidget* parent = nullptr);
    // With the session file and the log and batch files derived from it (after saving).
    bool ShowDialog(const QString& sessionFile, QWidget* parent = nullptr);

    // Where "Create && Schedule Task" schedules; the user's crontab by default.
    void SetCrontab(const Crontab& crontab) { crontab_ = crontab; }
    const Crontab& GetCrontab() const { return crontab_; }

private:
    Crontab crontab_;
};

// The creator for the current source and target logons, whose settings go into the session file.
class TLogonBatchFileCreator : public TBatchFileCreator {
public:
    // Neither option is owned; either may be null.
    TLogonBatchFileCreator(TLogonOption* source = nullptr, TLogonOption* target = nullptr)
        : source_(source), target_(target) {}

    void SetLogonOptions(TLogonOption* source, TLogonOption* target) {
        source_ = source;
        target_ = target;
    }

    std::unique_ptr<TBatchFileCreateDlg> NewDialog(QWidget* parent) override;

private:
    TLogonOption* source_;
    TLogonOption* target_;
};

} // namespace tarnwell
