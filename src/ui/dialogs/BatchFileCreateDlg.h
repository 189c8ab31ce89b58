#pragma once

#include "session/Crontab.h"

#include <memory>
#include <QDialog>

class QLabel;
class QLineEdit;

namespace tarnwell {

class TBatchOptions;
class TLogonBatchOptions;

// "Create Batch File": the session, log and batch file names. "OK" validates, writes the batch
// file and shows it read-only; "Create && Schedule Task" does the same and then schedules it in
// the user's crontab.
class TBatchFileCreateDlg : public QDialog {
    Q_OBJECT

public:
    ~TBatchFileCreateDlg() override;

    // The session file, with the log and batch files derived from it.
    void SetSessionFile(const QString& sessionFile);
    void SetCrontab(const Crontab& crontab) { crontab_ = crontab; }
    TBatchOptions& Options() const { return *options_; }

protected:
    TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, QWidget* parent);
    // Room above the file fields for what a subclass shows.
    QWidget* TopArea() const { return topArea_; }

private:
    void Browse(QLineEdit* field, const QString& filter, const QString& defaultExt, bool save);
    // Fields to options, validation, creation; false (and the dialog stays) on a failure.
    bool Create();
    void ShowBatchFile();

    std::unique_ptr<TBatchOptions> options_;
    Crontab crontab_;
    QWidget* topArea_;
    QLineEdit* sessionFile_;
    QLineEdit* logFile_;
    QLineEdit* batchFile_;
};

// The dialog with the current logons: one panel per database with its kind and its masked
// command-line parameters.
class TLogonBatchFileCreateDlg : public TBatchFileCreateDlg {
    Q_OBJECT

public:
    TLogonBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> options,
                             QWidget* parent = nullptr);
};

} // namespace tarnwell
