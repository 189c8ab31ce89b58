/*
 * Shows the dialog that the subclass's NewDialog builds, giving it this creator's crontab before
 * the modal run; true only when the dialog was accepted. The logon creator builds its dialog over
 * options made from its current source and target logons.
 */
#include "ui/dialogs/BatchFileCreator.h"

#include "session/BatchOptions.h"
#include "ui/dialogs/BatchFileCreateDlg.h"

namespace tarnwell {

bool TBatchFileCreator::ShowDialog(QWidget* parent) {
    const std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog(parent);
    dialog->SetCrontab(crontab_);
    return dialog->exec() == QDialog::Accepted;
}

bool TBatchFileCreator::ShowDialog(const QString& sessionFile, QWidget* parent) {
    const std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog(parent);
    dialog->SetCrontab(crontab_);
    dialog->SetSessionFile(sessionFile);
    return dialog->exec() == QDialog::Accepted;
}

std::unique_ptr<TBatchFileCreateDlg> TLogonBatchFileCreator::NewDialog(QWidget* parent) {
    return std::make_unique<TLogonBatchFileCreateDlg>(
        std::make_unique<TLogonBatchOptions>(source_, target_), parent);
}

} // namespace tarnwell
