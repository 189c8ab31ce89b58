/*
 * Two crontab dialogs. The scheduling dialog turns a batch file, a daily or weekly choice and a
 * time into a crontab line with Crontab::MakeLine. It shows that line live as the controls change,
 * and on OK adds it through its own copy of the Crontab. The list dialog shows the lines the
 * Crontab reports as tasks, removes the selected one by its text and reloads after each removal.
 * Both dialogs catch Exception and show its message instead of letting it escape.
 */
#include "ui/dialogs/ScheduleTaskDlg.h"

#include "base/Exception.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tarnwell {

TScheduleTaskDlg::TScheduleTaskDlg(const QString& batchFile, const Crontab& crontab,
                                   QWidget* parent)
    // cron starts in the home folder: the line names the file by its full path.
    : QDialog(parent), batchFile_(QFileInfo(batchFile).absoluteFilePath()), crontab_(crontab),
      daily_(new QRadioButton(QStringLiteral("Daily"))),
      weekly_(new QRadioButton(QStringLiteral("Weekly on"))), day_(new QComboBox),
      time_(new QTimeEdit(QTime(2, 0))), line_(new QLabel) {
    setObjectName(QStringLiteral("ScheduleTaskDlg"));
    setWindowTitle(QStringLiteral("Schedule Task"));
    daily_->setObjectName(QStringLiteral("rbDaily"));
    weekly_->setObjectName(QStringLiteral("rbWeekly"));
    day_->setObjectName(QStringLiteral("cbDay"));
    time_->setObjectName(QStringLiteral("edtTime"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    line_->setObjectName(QStringLiteral("lblLine"));
    line_->setWordWrap(true);
    line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    daily_->setChecked(true);
    // The C locale gives the same day names whatever the user's locale. Each item's data is its
    // day number, 1 to 7 with Monday as 1, and Line() passes it on for a weekly run.
    for (int day = 1; day <= 7; ++day) {
        day_->addItem(QLocale::c().dayName(day), day);
    }

    auto* file = new QLabel(batchFile_);
    file->setObjectName(QStringLiteral("lblBatchFile"));
    file->setWordWrap(true);
    auto* weekRow = new QHBoxLayout;
    weekRow->addWidget(weekly_);
    weekRow->addWidget(day_, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Batch File"), file);
    form->addRow(QStringLiteral("Run"), daily_);
    form->addRow(QString(), weekRow);
    form->addRow(QStringLiteral("At"), time_);
    form->addRow(QStringLiteral("Crontab line"), line_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // OK runs Schedule rather than accept, so the dialog stays open when adding the line fails.
    connect(buttons, &QDialogButtonBox::accepted, this, &TScheduleTaskDlg::Schedule);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // The two radio buttons are exclusive, so checking weekly unchecks daily and daily's toggled
    // signal covers both.
    connect(daily_, &QRadioButton::toggled, this, &TScheduleTaskDlg::UpdateLine);
    connect(day_, &QComboBox::currentIndexChanged, this, &TScheduleTaskDlg::UpdateLine);
    connect(time_, &QTimeEdit::timeChanged, this, &TScheduleTaskDlg::UpdateLine);
    // Runs once by hand so the label and the day chooser's enabled state match the initial Daily
    // 02:00 choice before any signal fires.
    UpdateLine();
    resize(520, sizeHint().height());
}

QString TScheduleTaskDlg::Line() const {
    // A day of 0 means daily, otherwise the chosen weekday; for example, Weekly on Wednesday at
    // 02:00 calls MakeLine(file, 02:00, 3).
    return Crontab::MakeLine(batchFile_, time_->time(),
                             daily_->isChecked() ? 0 : day_->currentData().toInt());
}

void TScheduleTaskDlg::UpdateLine() {
    day_->setEnabled(weekly_->isChecked());
    try {
        // MakeLine can throw for a choice it cannot express. The label then shows the message, so
        // the problem is visible before OK.
        line_->setText(Line());
    } catch (const Exception& error) {
        line_->setText(error.Message());
    }
}

void TScheduleTaskDlg::Schedule() {
    try {
        crontab_.Add(Line());
    } catch (const Exception& error) {
        // After a failed Add the dialog stays open with the choice intact, so the user can change
        // it and retry.
        QMessageBox::critical(this, QStringLiteral("Tarnwell"), error.Message());
        return;
    }
    accept();
}

TScheduledTasksDlg::TScheduledTasksDlg(const Crontab& crontab, QWidget* parent)
    : QDialog(parent), crontab_(crontab), tasks_(new QListWidget), message_(new QLabel) {
    setObjectName(QStringLiteral("ScheduledTasksDlg"));
    setWindowTitle(QStringLiteral("Scheduled Tasks"));
    tasks_->setObjectName(QStringLiteral("lstTasks"));
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setWordWrap(true);
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("btnRemove"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(remove, &QPushButton::clicked, this, &TScheduledTasksDlg::RemoveSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tasks_, &QListWidget::itemSelectionChanged, this,
            [this, remove] { remove->setEnabled(tasks_->currentItem() != nullptr); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tasks_, 1);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    resize(640, 320);
    Reload();
    // Set after Reload because the list starts with no current item, and the selection signal only
    // keeps the button in step afterwards.
    remove->setEnabled(tasks_->currentItem() != nullptr);
}

void TScheduledTasksDlg::Reload() {
    // The list is cleared first, so when Tasks() throws it stays empty and only the error message
    // shows.
    tasks_->clear();
    try {
        const QStringList tasks = crontab_.Tasks();
        tasks_->addItems(tasks);
        message_->setText(tasks.isEmpty() ? QStringLiteral("No task of Tarnwell is scheduled.")
                                          : QString());
    } catch (const Exception& error) {
        message_->setText(error.Message());
    }
}

void TScheduledTasksDlg::RemoveSelected() {
    const QListWidgetItem* item = tasks_->currentItem();
    if (item == nullptr) {
        return;
    }
    try {
        // The item's text is the line exactly as Tasks() reported it. On failure the list is left
        // as it was and only the message changes.
        crontab_.Remove(item->text());
    } catch (const Exception& error) {
        message_->setText(error.Message());
        return;
    }
    Reload();
}

} // namespace tarnwell
