/*
 * Provides the window mode's save steps for a session: a yes/no question before changes are lost,
 * and a Save As dialog that saves and can then open the batch-file dialog. A session is shown by
 * its file name when it has one, otherwise by its own description.
 */
#include "ui/SessionManager.h"

#include "session/TaskSession.h"
#include "ui/BatchFileCreator.h"
#include "ui/SessionSaveDlg.h"

#include <QFileInfo>
#include <QMessageBox>

namespace tarnwell {

QString TSessionManager::Description(const TTaskSession& session) {
    return session.FileName().isEmpty() ? session.Describe() : session.FileName();
}

bool TSessionManager::AskSave(TTaskSession& session, QWidget* parent) {
    // An empty or unchanged session asks nothing; IsChanged reloads the saved file to decide.
    if (session.IsEmpty() || !session.IsChanged()) {
        return false;
    }
    return QMessageBox::question(parent, QStringLiteral("Tarnwell"),
                                 QStringLiteral("Save changed session now?\r\n") +
                                     Description(session),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TSessionManager::SaveAs(TTaskSession& session, QWidget* parent) {
    TSessionSaveDlg dialog(parent);
    dialog.SetFileName(session.FileName());
    dialog.SetFilter(session.Filter());
    dialog.SetDefaultExt(session.DefaultExt());
    dialog.SetDescription(
        QStringLiteral("Save Session (") +
        Description(session).replace(QStringLiteral("\r\n"), QStringLiteral("  ")) +
        QLatin1Char(')'));
    if (dialog.exec() == QDialog::Accepted) {
        session.SaveToFile(dialog.FileName());
    }
    // A cancelled dialog still returns true when the session already had a file on disk.
    const bool exists = !session.FileName().isEmpty() && QFileInfo::exists(session.FileName());
    if (exists && dialog.result() == QDialog::Accepted && dialog.MakeBatchFile() &&
        batchFileCreator_ != nullptr) {
        batchFileCreator_->ShowDialog(session.FileName(), parent);
    }
    return exists;
}

} // namespace tarnwell
