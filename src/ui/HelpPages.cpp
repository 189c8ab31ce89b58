/*
 * Finds the installed help folder and opens a page from it with the desktop's handler.
 * OpenHelpPage splits any anchor off the page name, checks that the file exists in the folder
 * HelpFolder found, and reports a missing folder or file in a modal error box.
 */
#include "ui/HelpPages.h"

#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tarnwell {

QString HelpFolder() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList candidates = {exeDir + QStringLiteral("/help"),
                              exeDir + QStringLiteral("/../share/tarnwell/help")};
#ifdef TARNWELL_HELP_SOURCE_DIR
    // A build that defines this macro adds a last candidate.
    candidates.append(QStringLiteral(TARNWELL_HELP_SOURCE_DIR));
#endif
    for (const QString& folder : candidates) {
        if (QFileInfo(folder + QStringLiteral("/index.html")).isFile()) {
            // The first candidate holding index.html wins; the path is made absolute and cleaned,
            // so "bin/../share/..." collapses to one path.
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        }
    }
    return QString();
}

void OpenHelpPage(const QString& page, QWidget* parent) {
    // For "logon.html#sqlite", hash is 10, file is "logon.html" and the fragment is "sqlite".
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? page : page.left(hash);
    const QString folder = HelpFolder();
    const QString path = folder + QLatin1Char('/') + file;
    if (folder.isEmpty() || !QFileInfo(path).isFile()) {
        CreateErrorBox(QStringLiteral("The help page \"") + file +
                           QStringLiteral("\" is not installed with the program."),
                       parent)
            ->exec();
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (hash >= 0) {
        url.setFragment(page.mid(hash + 1));
    }
    QDesktopServices::openUrl(url);
}

} // namespace tarnwell
