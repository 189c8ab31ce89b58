/*
 * Creates an SQLite database file named name inside folder, asking the connection to create it on
 * open, adds one table t with an int column a, and returns the file's path.
 */
#include "UiTestHelpers.h"

#include "access/Connection.h"

namespace tarnwell::test {

QString MakeSqliteFile(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    access::Connection connection(QStringLiteral("SQLite"));
    connection.SetDatabase(path);
    connection.SetSpecificOption(QStringLiteral("CreateDatabase"), QStringLiteral("True"));
    connection.Open();
    connection.ExecSql(QStringLiteral("create table t (a int)"));
    connection.Close();
    return path;
}

} // namespace tarnwell::test
