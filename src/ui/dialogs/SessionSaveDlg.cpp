/*
 * Save-session dialog. The user enters or browses for a file name. OK and "Save && Make Batch
 * File" both run Confirm, which completes the name with the default extension and prepares the
 * file. Only then does Confirm accept and record which button was used. QtFileFilter converts the
 * caller's pipe-separated filter into the form QFileDialog expects.
 */
#include "ui/dialogs/SessionSaveDlg.h"

#include "base/Exception.h"
#include "session/SessionFileName.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

// Turns "Description|patterns" pairs into Qt's form. For example, "Text|*.txt;*.csv" becomes "Text
// (*.txt *.csv)". Several pairs are joined with ";;", and a description that already contains "("
// is kept as it is.
QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Only whole pairs are read; a trailing description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts[i].contains(QLatin1Char('('))
                           ? parts[i]
                           : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent)
    : QDialog(parent), description_(new QLabel), fileName_(new QLineEdit) {
    setObjectName(QStringLiteral("SessionSaveDlg"));
    setWindowTitle(QStringLiteral("Save Session"));
    description_->setObjectName(QStringLiteral("lblDescription"));
    description_->setWordWrap(true);
    fileName_->setObjectName(QStringLiteral("edtFileName"));
    fileName_->setMinimumWidth(380);
    auto* label = new QLabel(QStringLiteral("Session File"));
    label->setBuddy(fileName_);
    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TSessionSaveDlg::Browse);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* saveAndMake = new QPushButton(QStringLiteral("Save && Make Batch File"));
    saveAndMake->setObjectName(QStringLiteral("btnSaveAndMakeBatch"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(saveAndMake, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label);
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(saveAndMake);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description_);
    layout->addLayout(fileRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TSessionSaveDlg::SetDescription(const QString& text) {
    description_->setText(text);
}

void TSessionSaveDlg::SetFileName(const QString& fileName) {
    fileName_->setText(fileName);
}

QString TSessionSaveDlg::FileName() const {
    return fileName_->text();
}

void TSessionSaveDlg::Browse() {
    QFileDialog dialog(this, QStringLiteral("Save Session"), fileName_->text(),
                       QtFileFilter(filter_));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // QFileDialog adds this suffix when the chosen name has none.
    dialog.setDefaultSuffix(defaultExt_);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // Only the first selected file is taken.
        fileName_->setText(dialog.selectedFiles().constFirst());
    }
}

void TSessionSaveDlg::Confirm(bool makeBatchFile) {
    const auto refuse = [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Tarnwell"), message);
        fileName_->setFocus();
    };
    // A name of only spaces is refused before the name is completed.
    if (fileName_->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Please choose/enter Sessoin file."));
        return;
    }
    QString name;
    try {
        // Completion can throw; its message is shown and the dialog stays open.
        name = CompleteSessionFileName(fileName_->text(), defaultExt_);
    } catch (const Exception& error) {
        refuse(error.Message());
        return;
    }
    // The completed name is written back, so FileName() returns what was actually prepared.
    fileName_->setText(name);
    // A non-empty result is a reason the file cannot be used, shown to the user with focus back on
    // the name.
    const QString failure = PrepareSessionFile(name);
    if (!failure.isEmpty()) {
        refuse(failure);
        return;
    }
    // Set only on success, so MakeBatchFile reflects the button that actually closed the dialog.
    makeBatchFile_ = makeBatchFile;
    accept();
}

} // namespace tarnwell
