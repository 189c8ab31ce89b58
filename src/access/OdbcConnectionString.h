#pragma once

#include <QString>

namespace tarnwell::access {

class Connection;

// The DSN-less ODBC connection string of a connection: DRIVER=<driver>;, the attributes of its
// kind, UID=<user>;PWD=<password>;. The attributes of a kind are one of the forms below, found
// by the connection's provider name in the table of ODBC kinds; a provider that is not in it
// takes the server form.
//
// An administrative Oracle logon is refused: the driver has no attribute for it, and a normal
// logon would silently have fewer rights than asked.
//
// Empty fields and a port of 0 are left out. The driver is the provider option "Driver", else
// the provider name. A value holding any character that has a meaning in connection strings
// ([]{}(),;?*=!@), or blanks at either end, is enclosed in braces with "}" doubled, so a
// password can never add attributes of its own.
class OdbcConnectionString {
public:
    // The attributes of a kind between the driver and the user.
    using Attributes = QString (*)(const Connection& connection);

    static QString Build(const Connection& connection);
    // Makes Build use the attributes for the provider (compared without regard to case): a kind
    // reached through ODBC whose attributes are none of the table's.
    static void AddKind(const QString& provider, Attributes attributes);

    // SERVER=<server>;PORT=<port>;DATABASE=<database>;
    static QString ServerAttributes(const Connection& connection);
    // DBQ=<server>: a server "host:port:sid" (the direct TCP form) becomes the easy-connect
    // text "host:port/sid" ("host/sid" without a port); any other server text (a net service
    // name) is passed unchanged. A provider option "ConnectMode" of "cmSysDBA" or "cmSysOper"
    // is refused.
    static QString OracleAttributes(const Connection& connection);
    // DATABASE=<database>;HOSTNAME=<server>;PORT=<port>;PROTOCOL=TCPIP; (without a server only
    // the database: a catalogued database alias).
    static QString Db2Attributes(const Connection& connection);
    // The server form, then SSLMODE=<provider option "SSLMode"> and the driver options every
    // PostgreSQL connection needs.
    static QString PostgresAttributes(const Connection& connection);

    // "NAME=value;" with the value quoted as needed; nothing for an empty value.
    static QString Attribute(const QString& name, const QString& value);
    static QString QuoteValue(const QString& value);

private:
    static void RefuseAdministrativeLogon(const QString& connectMode);
};

} // namespace tarnwell::access
