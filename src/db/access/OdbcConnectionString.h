#pragma once

#include <QString>

namespace tarnwell::access {

class Connection;

// The DSN-less ODBC connection string of a connection, built from its fields by database kind:
//
//   Oracle  DRIVER=<driver>;DBQ=<server>;UID=<user>;PWD=<password>
//           a server "host:port:sid" (the direct TCP form) becomes the easy-connect text
//           "host:port/sid" ("host/sid" without a port); any other server text (a net service name)
//           is passed unchanged.
//   DB2     DRIVER=<driver>;DATABASE=<database>;HOSTNAME=<server>;PORT=<port>;PROTOCOL=TCPIP;
//           UID=<user>;PWD=<password>   (without a server: a catalogued database alias)
//   others  DRIVER=<driver>;SERVER=<server>;PORT=<port>;DATABASE=<database>;UID=<user>;
//           PWD=<password>   (PostgreSQL also SSLMODE=<provider option "SSLMode"> after the
//           database)
//
// An Oracle connection whose provider option "ConnectMode" asks for administrative rights
// ("cmSysDBA", "cmSysOper") is refused: the driver has no attribute for them, and a normal logon
// would silently have fewer rights than asked.
//
// Empty fields and a port of 0 are left out. The driver is the provider option "Driver", else
// the kind's name. A value holding any character that has a meaning in connection strings
// ([]{}(),;?*=!@), or blanks at either end, is enclosed in braces with "}" doubled, so a
// password can never add attributes of its own.
class OdbcConnectionString {
public:
    static QString Build(const Connection& connection);
    // "NAME=value;" with the value quoted as needed; nothing for an empty value.
    static QString Attribute(const QString& name, const QString& value);
    static QString QuoteValue(const QString& value);

private:
    static void RefuseAdministrativeLogon(const QString& connectMode);
};

} // namespace tarnwell::access
