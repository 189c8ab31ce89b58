/*
 * Finds the machine's Oracle client from the ORACLE_HOME and TNS_ADMIN environment variables. When
 * ORACLE_HOME is unset, it tries a fixed list of install-folder glob patterns, expanding each one
 * segment by segment against the file system. OracleHome is the common source for LoaderPresent,
 * GetOCIAliases and ConnectErrorHint, so each of those calls repeats the variable lookup and, if
 * needed, the folder scan. GetOCIAliases pairs the home with TNS_ADMIN to choose a tnsnames.ora
 * and passes its text to ParseTnsNames. Lookups that find nothing return empty strings.
 */
#include "db/OracleClient.h"

#include "base/Exception.h"
#include "base/TextFile.h"
#include "db/OracleDBLogonOption.h"
#include "db/TnsNames.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwell {

namespace {

const QString kTnsNames = QStringLiteral("tnsnames.ora");

bool IsWildcard(const QString& segment) {
    return segment.contains(u'*') || segment.contains(u'?');
}

// The existing folders a pattern matches; each wildcard segment in name order.
QStringList ExpandPattern(const QString& pattern) {
    // Empty segments are dropped, so doubled or trailing slashes add no step; the leading slash
    // only decides the start folder below.
    const QStringList segments = pattern.split(u'/', Qt::SkipEmptyParts);
    // A relative pattern starts in the current working folder, and "." stays at the front of every
    // result, e.g. "a/b" gives "./a/b".
    QStringList folders{pattern.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".")};
    for (const QString& segment : segments) {
        QStringList next;
        for (const QString& folder : std::as_const(folders)) {
            const QDir dir(folder);
            if (IsWildcard(segment)) {
                // Only folders match, sorted by name, without "." and ".."; entryList applies the
                // glob itself, so "*" and "?" need no translation.
                const QStringList entries =
                    dir.entryList({segment}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
                for (const QString& entry : entries) {
                    next.append(dir.filePath(entry));
                }
            } else if (QFileInfo(dir.filePath(segment)).isDir()) {
                next.append(dir.filePath(segment));
            }
        }
        folders = next;
        // Once no folder is left, later segments cannot match anything, so the empty list is
        // returned at once.
        if (folders.isEmpty()) {
            break;
        }
    }
    return folders;
}

bool IsFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

QString OracleClient::OracleHome() {
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    // An empty ORACLE_HOME counts as unset and leads to the folder scan.
    return home.isEmpty() ? FindInstallFolder(InstallFolderPatterns()) : home;
}

QString OracleClient::TnsAdmin() {
    return qEnvironmentVariable("TNS_ADMIN");
}

bool OracleClient::LoaderPresent() {
    const QString home = OracleHome();
    if (home.isEmpty()) {
        return false;
    }
    const QDir dir(home);
    // Both layouts are probed; a regular file under either name is enough, and whether it is
    // executable is not checked.
    return IsFile(dir.filePath(QStringLiteral("bin/sqlldr"))) ||
           IsFile(dir.filePath(QStringLiteral("sqlldr")));
}

const QStringList& OracleClient::InstallFolderPatterns() {
    // Built once, on the first call.
    static const QStringList patterns{
        QStringLiteral("/opt/oracle/instantclient*"),  QStringLiteral("/usr/lib/oracle/*/client64"),
        QStringLiteral("/usr/lib/oracle/*/client"),    QStringLiteral("/opt/oracle/product/*/*"),
        QStringLiteral("/u01/app/oracle/product/*/*"),
    };
    return patterns;
}

QString OracleClient::FindInstallFolder(const QStringList& patterns) {
    for (const QString& pattern : patterns) {
        const QStringList folders = ExpandPattern(pattern);
        if (!folders.isEmpty()) {
            // The last match in name order, e.g. instantclient_21_1 rather than instantclient_19_8
            // when both exist.
            return folders.last();
        }
    }
    return QString();
}

// Candidates are tried in order and the first regular file wins, so a tnsnames.ora under TNS_ADMIN
// hides the home's copies.
QString OracleClient::TnsNamesFile(const QString& tnsAdmin, const QString& oracleHome) {
    QStringList candidates;
    if (!tnsAdmin.isEmpty()) {
        candidates.append(QDir(tnsAdmin).filePath(kTnsNames));
    }
    if (!oracleHome.isEmpty()) {
        const QDir home(oracleHome);
        candidates.append(home.filePath(QStringLiteral("network/admin/") + kTnsNames));
        candidates.append(home.filePath(QStringLiteral("net80/admin/") + kTnsNames));
    }
    for (const QString& candidate : std::as_const(candidates)) {
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    return QString();
}

void OracleClient::GetOCIAliases(QStringList& aliases) {
    const QString home = OracleHome();
    const QString tnsAdmin = TnsAdmin();
    // A client set up by TNS_ADMIN alone is usual here, so either one will do.
    if (home.isEmpty() && tnsAdmin.isEmpty()) {
        return;
    }
    const QString fileName = TnsNamesFile(tnsAdmin, home);
    QString text;
    // When no file is found the text stays empty and still goes to ParseTnsNames, so the list is
    // replaced rather than kept.
    if (!fileName.isEmpty()) {
        try {
            text = ReadTextFile(fileName).Text;
        } catch (const Exception&) {
            // An unreadable file leaves the list as it was.
            return;
        }
    }
    // The list is assigned only after a successful read, so the earlier return leaves the caller's
    // list untouched.
    aliases = ParseTnsNames(text);
}

QString OracleClient::ConnectErrorHint(const QString& protocol) {
    // A hint is given only for the OCI protocol, and only when neither the variable nor the folder
    // scan finds a home.
    if (protocol != TOracleDBLogonOption::OciConnect() || !OracleHome().isEmpty()) {
        return QString();
    }
    // The leading "\r\n" puts the hint on its own line after the error text it is appended to.
    return QStringLiteral("\r\nCan not connect with protocol \"%1\", please try with protocol "
                          "\"%2\".")
        .arg(TOracleDBLogonOption::OciConnect(), TOracleDBLogonOption::TcpIpConnect());
}

} // namespace tarnwell
