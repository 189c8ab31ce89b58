#pragma once

#include "session/Crontab.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTimeEdit;

namespace tarnwell {

// "Schedule Task": runs a batch file daily or weekly at a time, as a line of the user's crontab.
class TScheduleTaskDlg : public QDialog {
    Q_OBJECT

public:
    TScheduleTaskDlg(const QString& batchFile, const Crontab& crontab, QWidget* parent = nullptr);

    // The crontab line the current choice gives.
    QString Line() const;

private:
    void UpdateLine();
    void Schedule();

    QString batchFile_;
    Crontab crontab_;
    QRadioButton* daily_;
    QRadioButton* weekly_;
    QComboBox* day_;
    QTimeEdit* time_;
    QLabel* line_;
};

// "Scheduled Tasks": Tarnwell's lines of the user's crontab, each removable.
class TScheduledTasksDlg : public QDialog {
    Q_OBJECT

public:
    explicit TScheduledTasksDlg(const Crontab& crontab = Crontab(), QWidget* parent = nullptr);

    void Reload();

private:
    void RemoveSelected();

    Crontab crontab_;
    QListWidget* tasks_;
    QLabel* message_;
};

} // namespace tarnwell
