#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

// The Oracle client installation of this machine: the ORACLE_HOME and TNS_ADMIN environment
// variables, and for the home also the usual install folders. Nothing here raises an error: what
// cannot be found or read is empty.
class OracleClient {
public:
    // ORACLE_HOME, else the last existing folder of the first install folder pattern that has
    // one.
    static QString OracleHome();
    // TNS_ADMIN.
    static QString TnsAdmin();
    // True when the home holds sqlldr (in bin/, or in the folder itself as instant clients do).
    static bool LoaderPresent();

    // Glob patterns ("*" and "?" in any path segment) of folders an Oracle client is installed in.
    static const QStringList& InstallFolderPatterns();
    // The last match, in name order, of the first pattern that matches an existing folder.
    static QString FindInstallFolder(const QStringList& patterns);

    // tnsnames.ora in the TNS folder, else in the home's network/admin, else in its net80/admin;
    // empty when none exists.
    static QString TnsNamesFile(const QString& tnsAdmin, const QString& oracleHome);
    // Replaces the list with the net service names of the client's tnsnames.ora (empty when the
    // file is missing). When neither a home nor a TNS folder is found, or the file cannot be
    // read, the list keeps its contents.
    static void GetOCIAliases(QStringList& aliases);

    // The text added to a connection error of an "OCI Connect" logon when no client is found;
    // empty otherwise.
    static QString ConnectErrorHint(const QString& protocol);
};

} // namespace tarnwell
