#include "access/OdbcConnectionString.h"

#include "access/Connection.h"
#include "base/Exception.h"

#include <QHash>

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

namespace {

QString PortText(const Connection& connection) {
    return connection.Port() > 0 ? QString::number(connection.Port()) : QString();
}

// The driver-level part of each kind reached through ODBC, by provider name in lower case. A
// provider that is not here takes the server form.
QHash<QString, OdbcConnectionString::Attributes>& KindAttributes() {
    static QHash<QString, OdbcConnectionString::Attributes> kinds = {
        {QStringLiteral("oracle"), &OdbcConnectionString::OracleAttributes},
        {QStringLiteral("db2"), &OdbcConnectionString::Db2Attributes},
        {QStringLiteral("postgresql"), &OdbcConnectionString::PostgresAttributes},
    };
    return kinds;
}

} // namespace

void OdbcConnectionString::AddKind(const QString& provider, Attributes attributes) {
    KindAttributes().insert(provider.toLower(), attributes);
}

QString OdbcConnectionString::ServerAttributes(const Connection& connection) {
    return Attribute(QStringLiteral("SERVER"), connection.Server()) +
           Attribute(QStringLiteral("PORT"), PortText(connection)) +
           Attribute(QStringLiteral("DATABASE"), connection.Database());
}

QString OdbcConnectionString::OracleAttributes(const Connection& connection) {
    QString server = connection.Server();
    const QStringList parts = server.split(QLatin1Char(':'));
    if (parts.size() == 3) {
        // An empty port leaves the listener's default.
        server = parts[0] + (parts[1].isEmpty() ? QString() : QLatin1Char(':') + parts[1]) +
                 QLatin1Char('/') + parts[2];
    }
    RefuseAdministrativeLogon(connection.SpecificOption(QStringLiteral("ConnectMode")));
    return Attribute(QStringLiteral("DBQ"), server);
}

QString OdbcConnectionString::Db2Attributes(const Connection& connection) {
    QString text = Attribute(QStringLiteral("DATABASE"), connection.Database());
    if (!connection.Server().isEmpty()) {
        text += Attribute(QStringLiteral("HOSTNAME"), connection.Server());
        text += Attribute(QStringLiteral("PORT"), PortText(connection));
        text += Attribute(QStringLiteral("PROTOCOL"), QStringLiteral("TCPIP"));
    }
    return text;
}

QString OdbcConnectionString::PostgresAttributes(const Connection& connection) {
    return ServerAttributes(connection) +
           Attribute(QStringLiteral("SSLMODE"),
                     connection.SpecificOption(QStringLiteral("SSLMode"))) +
           // The driver calls a varchar longer than 255 a long varchar (a large object) unless
           // told otherwise: up to 8000 characters a varchar stays text, which loads in
           // parameter arrays and keeps its type in table descriptions. Below the driver's long
           // varchar size (8190), so a text column stays a large object.
           Attribute(QStringLiteral("MaxVarcharSize"), QStringLiteral("8000")) +
           // Without a server cursor the driver reads a whole result into memory before the
           // first row: a table of millions of rows would not fit. With one it fetches the rows
           // in blocks as they are read.
           Attribute(QStringLiteral("UseDeclareFetch"), QStringLiteral("1")) +
           Attribute(QStringLiteral("Fetch"), QStringLiteral("1000")) +
           // A driver entry may switch on the driver's own communication and debug logs, which
           // leave a file per connection in the working folder: off for every connection.
           Attribute(QStringLiteral("CommLog"), QStringLiteral("0")) +
           Attribute(QStringLiteral("Debug"), QStringLiteral("0"));
}

QString OdbcConnectionString::Build(const Connection& connection) {
    const QString provider = connection.ProviderName();
    QString driver = connection.SpecificOption(QStringLiteral("Driver"));
    if (driver.isEmpty()) {
        driver = provider;
    }
    const Attributes attributes =
        KindAttributes().value(provider.toLower(), &OdbcConnectionString::ServerAttributes);
    return Attribute(QStringLiteral("DRIVER"), driver) + attributes(connection) +
           Attribute(QStringLiteral("UID"), connection.Username()) +
           Attribute(QStringLiteral("PWD"), connection.Password());
}

} // namespace tarnwell::access
