#pragma once

#include <QString>

namespace tarnwell {

// The product's folder name in the application data folder.
inline const QString& ProductFolderName() {
    static const QString name = QStringLiteral("Tarnwell");
    return name;
}

// The per-user application data folder ($XDG_DATA_HOME, by default ~/.local/share) joined with
// name, created when missing; the result ends with a separator. Raises "Cannot create "
// followed by the quoted folder path when the folder cannot be created.
QString GetAppDataFolder(const QString& name);

// The user's documents folder, without a trailing separator.
QString GetMyDocumentsFolder();

// The folder of the bad-row files: the product's folder in the user's documents folder.
inline QString BadFileFolder() {
    return GetMyDocumentsFolder() + QLatin1Char('/') + ProductFolderName();
}

// "exception.log" in the application data folder named after the executable.
QString GetExceptionLogFile(const QString& name);

// The executable's file name without its folder and with the first occurrence of the exact,
// lower-case text ".exe" removed.
QString AppNameFromPath(const QString& executablePath);

} // namespace tarnwell
