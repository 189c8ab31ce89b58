/*
 * Handles saving a task session from the window. AskSave asks only for a non-empty, changed
 * session. SaveAs proposes a file name (the current one, or one derived from a convert session's
 * source and destination), runs the save dialog and saves to the name it returns. After "Save &&
 * Make Batch File" it opens the batch-file creator on the saved file.
 */
#include "ui/dialogs/SessionManager.h"

#include "engine/ConvertSession.h"
#include "session/DestOptions.h"
#include "session/SourceOptions.h"
#include "session/TaskSession.h"
#include "ui/dialogs/BatchFileCreator.h"
#include "ui/dialogs/SessionSaveDlg.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace tarnwell {

namespace {

// A new session's file name from what it copies: "<source> to <target>", without the characters
// a file name cannot hold.
QString ProposedFileName(const TTaskSession& session) {
    // Only convert sessions get a proposed name; any other session starts with an empty name.
    const auto* convert = dynamic_cast<const TConvertSession*>(&session);
    if (convert == nullptr) {
        return QString();
    }
    QString name;
    // If reading the current source or destination throws, there is no proposal rather than an
    // error.
    try {
        const QString source = convert->CurrentSource().SourceObjectName().trimmed();
        const QString dest = convert->CurrentDest().DestObjectName().trimmed();
        // For example, source "orders" with destination "orders_copy" gives "orders to
        // orders_copy"; an empty destination gives just "orders".
        name = dest.isEmpty() ? source : source + QStringLiteral(" to ") + dest;
    } catch (const std::exception&) {
        return QString();
    }
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|]"));
    // For example, "db/orders to x" becomes "db_orders to x".
    return name.replace(unfit, QStringLiteral("_")).trimmed();
}

} // namespace

QString TSessionManager::Description(const TTaskSession& session) {
    return session.FileName().isEmpty() ? session.Describe() : session.FileName();
}

bool TSessionManager::AskSave(TTaskSession& session, QWidget* parent) {
    // An empty or unchanged session never prompts.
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
    dialog.SetFileName(session.FileName().isEmpty() ? ProposedFileName(session)
                                                    : session.FileName());
    dialog.SetFilter(session.Filter());
    dialog.SetDefaultExt(session.DefaultExt());
    dialog.SetDescription(
        QStringLiteral("Save Session (") +
        Description(session).replace(QStringLiteral("\r\n"), QStringLiteral("  ")) +
        QLatin1Char(')'));
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog's file name has already been completed and prepared by its Confirm.
        session.SaveToFile(dialog.FileName());
    }
    // Checked whether or not the dialog was accepted, so a session that already had an existing
    // file returns true even after Cancel.
    const bool exists = !session.FileName().isEmpty() && QFileInfo::exists(session.FileName());
    if (exists && dialog.result() == QDialog::Accepted && dialog.MakeBatchFile() &&
        batchFileCreator_ != nullptr) {
        batchFileCreator_->ShowDialog(session.FileName(), parent);
    }
    return exists;
}

} // namespace tarnwell
