#include "db/access/OdbcConnectionString.h"

#include "base/Exception.h"
#include "db/access/Connection.h"

namespace tarnwell::access {

QString OdbcConnectionString::QuoteValue(const QString& value) {
    static const QString special = QStringLiteral("[]{}(),;?*=!@");
    bool needsBraces = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (const QChar c : value) {
        needsBraces = needsBraces || special.contains(c);
    }
    if (!needsBraces) {
        return value;
    }
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QLatin1String("}}")) +
           QLatin1Char('}');
}

QString OdbcConnectionString::Attribute(const QString& name, const QString& value) {
    if (value.isEmpty()) {
        return {};
    }
    return name + QLatin1Char('=') + QuoteValue(value) + QLatin1Char(';');
}

void OdbcConnectionString::RefuseAdministrativeLogon(const QString& connectMode) {
    QString privilege;
    if (connectMode.compare(QLatin1String("cmSysDBA"), Qt::CaseInsensitive) == 0) {
        privilege = QStringLiteral("SYSDBA");
    } else if (connectMode.compare(QLatin1String("cmSysOper"), Qt::CaseInsensitive) == 0) {
        privilege = QStringLiteral("SYSOPER");
    } else {
        return;
    }
    throw Exception(QStringLiteral("Logon as %1 refused: the Oracle ODBC driver has no way to ask "
                                   "for %1 rights and would log on as a normal user. Log on with "
                                   "the mode Normal.")
                        .arg(privilege));
}

QString OdbcConnectionString::Build(const Connection& connection) {
    const QString kind = connection.ProviderName();
    QString driver = connection.SpecificOption(QStringLiteral("Driver"));
    if (driver.isEmpty()) {
        driver = kind;
    }
    const QString port = connection.Port() > 0 ? QString::number(connection.Port()) : QString();
    QString text = Attribute(QStringLiteral("DRIVER"), driver);
    if (kind.compare(QLatin1String("Oracle"), Qt::CaseInsensitive) == 0) {
        QString server = connection.Server();
        const QStringList parts = server.split(QLatin1Char(':'));
        if (parts.size() == 3) {
            // An empty port leaves the listener's default.
            server = parts[0] + (parts[1].isEmpty() ? QString() : QLatin1Char(':') + parts[1]) +
                     QLatin1Char('/') + parts[2];
        }
        text += Attribute(QStringLiteral("DBQ"), server);
        RefuseAdministrativeLogon(connection.SpecificOption(QStringLiteral("ConnectMode")));
    } else if (kind.compare(QLatin1String("DB2"), Qt::CaseInsensitive) == 0) {
        text += Attribute(QStringLiteral("DATABASE"), connection.Database());
        if (!connection.Server().isEmpty()) {
            text += Attribute(QStringLiteral("HOSTNAME"), connection.Server());
            text += Attribute(QStringLiteral("PORT"), port);
            text += Attribute(QStringLiteral("PROTOCOL"), QStringLiteral("TCPIP"));
        }
    } else {
        text += Attribute(QStringLiteral("SERVER"), connection.Server());
        text += Attribute(QStringLiteral("PORT"), port);
        text += Attribute(QStringLiteral("DATABASE"), connection.Database());
        if (kind.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
            text += Attribute(QStringLiteral("SSLMODE"),
                              connection.SpecificOption(QStringLiteral("SSLMode")));
            // The driver calls a varchar longer than 255 a long varchar (a large object) unless
            // told otherwise: up to 8000 characters a varchar stays text, which loads in
            // parameter arrays and keeps its type in table descriptions. Below the driver's long
            // varchar size (8190), so a text column stays a large object.
            text += Attribute(QStringLiteral("MaxVarcharSize"), QStringLiteral("8000"));
            // Without a server cursor the driver reads a whole result into memory before the
            // first row: a table of millions of rows would not fit. With one it fetches the rows
            // in blocks as they are read.
            text += Attribute(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
            text += Attribute(QStringLiteral("Fetch"), QStringLiteral("1000"));
            // A driver entry may switch on the driver's own communication and debug logs, which
            // leave a file per connection in the working folder: off for every connection.
            text += Attribute(QStringLiteral("CommLog"), QStringLiteral("0"));
            text += Attribute(QStringLiteral("Debug"), QStringLiteral("0"));
        }
    }
    text += Attribute(QStringLiteral("UID"), connection.Username());
    text += Attribute(QStringLiteral("PWD"), connection.Password());
    return text;
}

} // namespace tarnwell::access
