/*
 * Works out per-user folders and the executable's name; only the data folder is created on demand,
 * and failing that raises Exception.
 */
#include "base/AppPaths.h"

#include "base/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwell {

QString GetAppDataFolder(const QString& name) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no writable data location, this falls back to the usual default under the home folder.
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name);
    // mkpath also creates missing parents; an existing directory skips it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        throw Exception(QStringLiteral("Cannot create \"%1\"").arg(folder));
    }
    return folder + QLatin1Char('/');
}

QString GetMyDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // Strips trailing slashes but keeps a lone "/" for the root.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

QString GetExceptionLogFile(const QString& name) {
    return GetAppDataFolder(name) + QStringLiteral("exception.log");
}

QString AppNameFromPath(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // The match is case-sensitive and not anchored at the end: "app.exe.bak" becomes "app.bak",
    // while "APP.EXE" stays as it is.
    const qsizetype at = name.indexOf(QStringLiteral(".exe"), 0, Qt::CaseSensitive);
    if (at >= 0) {
        name.remove(at, 4);
    }
    return name;
}

} // namespace tarnwell
