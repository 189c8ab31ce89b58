/*
 * A dialog that gathers the session, log and batch file paths, stores them in its batch options,
 * validates them and writes the batch file. OK then shows the written file. Create & Schedule
 * opens the schedule dialog for it. The logon variant fills the empty top area with a panel for
 * each side, showing its database type and its masked logon parameters.
 */
#include "ui/dialogs/BatchFileCreateDlg.h"

#include "base/Exception.h"
#include "base/TextFile.h"
#include "db/LogonOption.h"
#include "session/BatchOptions.h"
#include "ui/dialogs/ScheduleTaskDlg.h"
#include "ui/dialogs/TextViewerDlg.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

const QString kSessionFilter =
    QStringLiteral("Session files (*.uld *.ulq *.uls *.ula);;All files (*)");

} // namespace

// The top area and the three fields are made without a parent and are reparented when the
// constructor adds them to the dialog's layouts.
TBatchFileCreateDlg::TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), topArea_(new QWidget),
      sessionFile_(new QLineEdit), logFile_(new QLineEdit), batchFile_(new QLineEdit) {
    setObjectName(QStringLiteral("BatchFileCreateDlg"));
    setWindowTitle(QStringLiteral("Create Batch File"));
    sessionFile_->setObjectName(QStringLiteral("edtSessionFile"));
    logFile_->setObjectName(QStringLiteral("edtLogFile"));
    batchFile_->setObjectName(QStringLiteral("edtBatchFile"));
    sessionFile_->setMinimumWidth(420);

    const QString batchExt = TBatchOptions::BatchFileExtension();
    // For an extension ext, the filter reads "Batch files (*.ext)".
    const QString batchFilter = QStringLiteral("Batch files (*.%1)").arg(batchExt);
    // Builds a field with a "..." button beside it. The button's slot captures the field, filter,
    // extension and mode by value, so each button browses for its own field.
    const auto row = [this](QLineEdit* field, const char* name, const QString& filter,
                            const QString& ext, bool save) {
        auto* box = new QHBoxLayout;
        box->addWidget(field, 1);
        auto* browse = new QToolButton;
        browse->setObjectName(QLatin1String(name));
        browse->setText(QStringLiteral("..."));
        connect(browse, &QToolButton::clicked, this,
                [this, field, filter, ext, save] { Browse(field, filter, ext, save); });
        box->addWidget(browse);
        return box;
    };
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Session File"),
                   row(sessionFile_, "btnSessionFile", kSessionFilter, QString(), false));
    fields->addRow(QStringLiteral("Log File"),
                   row(logFile_, "btnLogFile", QStringLiteral("Log files (*.log)"),
                       QStringLiteral("log"), true));
    fields->addRow(QStringLiteral("Batch File"),
                   row(batchFile_, "btnBatchFile", batchFilter, batchExt, true));

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* schedule = new QPushButton(QStringLiteral("Create && Schedule Task"));
    schedule->setObjectName(QStringLiteral("btnSchedule"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // On failure Create has already shown the error, and the dialog stays open for changes.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Create()) {
            ShowBatchFile();
            accept();
        }
    });
    connect(schedule, &QPushButton::clicked, this, [this] {
        if (Create()) {
            // The dialog is accepted once the schedule dialog closes, whatever that dialog
            // returned.
            TScheduleTaskDlg dialog(options_->BatchFile(), crontab_, this);
            dialog.exec();
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(schedule);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(topArea_);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

TBatchFileCreateDlg::~TBatchFileCreateDlg() = default;

// Overwrites both derived paths, unlike Browse, which only fills empty ones.
void TBatchFileCreateDlg::SetSessionFile(const QString& sessionFile) {
    sessionFile_->setText(sessionFile);
    logFile_->setText(TBatchOptions::LogFileOf(sessionFile));
    batchFile_->setText(TBatchOptions::BatchFileOf(sessionFile));
}

void TBatchFileCreateDlg::Browse(QLineEdit* field, const QString& filter, const QString& defaultExt,
                                 bool save) {
    // Starts from the field's current text.
    QFileDialog dialog(this, windowTitle(), field->text(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!save) {
        // Opening requires a file that exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setDefaultSuffix(defaultExt);
    // Cancelling, or getting no selection, leaves the field unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString file = dialog.selectedFiles().constFirst();
    field->setText(file);
    // A session chosen here names the other two files unless they are filled in already.
    if (field == sessionFile_) {
        if (logFile_->text().trimmed().isEmpty()) {
            logFile_->setText(TBatchOptions::LogFileOf(file));
        }
        if (batchFile_->text().trimmed().isEmpty()) {
            batchFile_->setText(TBatchOptions::BatchFileOf(file));
        }
    }
}

// The trimmed texts are copied into the options before Validate runs. A failed check shows the
// options' own message as a warning, and an Exception from writing shows as a critical box; both
// return false. Success reports the batch file path and returns true.
bool TBatchFileCreateDlg::Create() {
    options_->SetSessionFile(sessionFile_->text().trimmed());
    options_->SetLogFile(logFile_->text().trimmed());
    options_->SetBatchFile(batchFile_->text().trimmed());
    if (!options_->Validate()) {
        QMessageBox::warning(this, QStringLiteral("Tarnwell"), options_->ErrorMessage());
        return false;
    }
    try {
        options_->CreateBatchFile();
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Tarnwell"), error.Message());
        return false;
    }
    QMessageBox::information(this, QStringLiteral("Tarnwell"),
                             QStringLiteral("File ") + options_->BatchFile() +
                                 QStringLiteral(" Created."));
    return true;
}

void TBatchFileCreateDlg::ShowBatchFile() {
    TTextViewerDlg viewer(this);
    QString text;
    try {
        // A read failure shows the exception's message in the viewer instead of the file text.
        text = ReadTextFile(options_->BatchFile()).Text;
    } catch (const Exception& error) {
        text = error.Message();
    }
    viewer.SetText(options_->BatchFile(), text);
    viewer.SetWrap(false);
    viewer.exec();
}

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> options,
                                                   QWidget* parent)
    : TBatchFileCreateDlg(std::move(options), parent) {
    // The cast holds because this constructor hands the base a TLogonBatchOptions.
    const auto& logonOptions = static_cast<const TLogonBatchOptions&>(Options());
    TLogonOption* source = logonOptions.SourceLogonOption();
    TLogonOption* target = logonOptions.TargetLogonOption();
    auto* layout = new QVBoxLayout(TopArea());
    // No margins, so the side panels line up with the fields below them.
    layout->setContentsMargins(0, 0, 0, 0);
    const auto panel = [layout](const char* name, const char* side, TLogonOption* option,
                                const QString& suffix) {
        auto* box = new QGroupBox;
        box->setObjectName(QLatin1String(name));
        // A missing option leaves the type label empty; otherwise the suffix follows the type
        // name, e.g. "<type> (Source DB)".
        auto* type = new QLabel(option != nullptr ? option->GetTypeName() + suffix : QString());
        // The side string gives names such as lblSourceType and lblTargetParams.
        type->setObjectName(QStringLiteral("lbl%1Type").arg(QLatin1String(side)));
        QFont bold = type->font();
        bold.setBold(true);
        type->setFont(bold);
        auto* params = new QLabel(MaskedParamText(option));
        params->setObjectName(QStringLiteral("lbl%1Params").arg(QLatin1String(side)));
        params->setWordWrap(true);
        // Selectable by mouse so the parameter text can be copied.
        params->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(type);
        boxLayout->addWidget(params);
        layout->addWidget(box);
    };
    panel("pnlSource", "Source", source, QStringLiteral(" (Source DB)"));
    panel("pnlTarget", "Target", target, QStringLiteral(" (Target DB)"));
}

} // namespace tarnwell
