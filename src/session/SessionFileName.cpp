/*
 * Turns what the user typed into a full session file path and makes sure that file exists before
 * the session is written. A missing file is created holding only an empty line, and a failure
 * comes back as a message for the user rather than an exception.
 */
#include "session/SessionFileName.h"

#include "base/AppPaths.h"
#include "base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnwell {

QString CompleteSessionFileName(const QString& text, const QString& defaultExt) {
    QString name = text.trimmed();
    if (name.isEmpty()) {
        return name;
    }
    // Only "/" marks a folder part; any other text is a bare name placed in the product folder.
    if (!name.contains(QLatin1Char('/'))) {
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString folder = QDir(GetMyDocumentsFolder()).filePath(ProductFolderName());
        // mkpath also succeeds when the folder already exists; only a real failure throws.
        if (!QDir().mkpath(folder)) {
            throw Exception(QStringLiteral("Cannot create \"%1\"").arg(folder));
        }
        name = QDir(folder).filePath(name);
    }
    // Example: "my session" with "uld" becomes "<documents>/<product folder>/my_session.uld".
    // "a.b" has the suffix "b" and gets no extension.
    if (QFileInfo(name).suffix().isEmpty() && !defaultExt.isEmpty()) {
        name += QLatin1Char('.') + defaultExt;
    }
    return name;
}

QString PrepareSessionFile(const QString& fileName) {
    // An existing file counts as success without any further check.
    if (QFileInfo::exists(fileName)) {
        return QString();
    }
    QFile file(fileName);
    // One empty line fixes the file as a text file in the encoding the session is written in.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write("\r\n") == 2 &&
        file.flush()) {
        return QString();
    }
    return QStringLiteral("Can not create Session file \"") + fileName + QStringLiteral("\": ") +
           file.errorString() + QStringLiteral(", please select another file.");
}

} // namespace tarnwell
