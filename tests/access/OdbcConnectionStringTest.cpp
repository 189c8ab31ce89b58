/*
 * Tests OdbcConnectionString::Build, which turns an access::Connection's kind, driver option,
 * server, port, database and credentials into an ODBC connection string laid out per kind. The
 * cases cover the Oracle, DB2 and PostgreSQL layouts and the PostgreSQL-only SSL mode. They also
 * cover the refusal of Oracle administrative logons, kinds registered later through AddKind, and
 * QuoteValue, which braces any value that could break out of its attribute.
 */
#include "access/OdbcConnectionString.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct TConnectionCase {
    const char* Kind;
    const char* Driver;
    const char* Server;
    int Port;
    const char* Database;
    const char* Expected;
};

TEST(OdbcConnectionStringTest, BuiltPerKind) {
    // With no Driver option the kind names the driver. Oracle writes the server as DBQ, turning
    // the colon before the service into a slash and dropping an empty port, so host::SID becomes
    // host/SID. DB2 adds HOSTNAME, PORT and PROTOCOL only for a given server, and PostgreSQL
    // appends fixed driver settings after the database.
    const TConnectionCase cases[] = {
        {"Oracle", "", "ORCL.WORLD", 0, "", "DRIVER=Oracle;DBQ=ORCL.WORLD;UID=scott;PWD=tiger;"},
        {"Oracle", "Oracle 21 ODBC driver", "db.example:1521:XE", 0, "",
         "DRIVER=Oracle 21 ODBC driver;DBQ=db.example:1521/XE;UID=scott;PWD=tiger;"},
        {"Oracle", "", "host::SID", 0, "", "DRIVER=Oracle;DBQ=host/SID;UID=scott;PWD=tiger;"},
        {"DB2", "/opt/clidriver/lib/libdb2o.so", "10.0.0.5", 50000, "sample",
         "DRIVER=/opt/clidriver/lib/libdb2o.so;DATABASE=sample;HOSTNAME=10.0.0.5;PORT=50000;"
         "PROTOCOL=TCPIP;UID=scott;PWD=tiger;"},
        {"DB2", "", "", 0, "LOCALDB", "DRIVER=DB2;DATABASE=LOCALDB;UID=scott;PWD=tiger;"},
        {"PostgreSQL", "PostgreSQL Unicode", "127.0.0.1", 5432, "postgres",
         "DRIVER=PostgreSQL Unicode;SERVER=127.0.0.1;PORT=5432;DATABASE=postgres;"
         "MaxVarcharSize=8000;UseDeclareFetch=1;Fetch=1000;CommLog=0;Debug=0;UID=scott;PWD=tiger;"},
    };
    for (const TConnectionCase& entry : cases) {
        SCOPED_TRACE(entry.Expected);
        access::Connection connection(QLatin1String(entry.Kind));
        connection.SetSpecificOption(QStringLiteral("Driver"), QLatin1String(entry.Driver));
        connection.SetServer(QLatin1String(entry.Server));
        connection.SetPort(entry.Port);
        connection.SetDatabase(QLatin1String(entry.Database));
        connection.SetUsername(QStringLiteral("scott"));
        connection.SetPassword(QStringLiteral("tiger"));
        EXPECT_EQ(access::OdbcConnectionString::Build(connection).toStdString(), entry.Expected);
    }
}

TEST(OdbcConnectionStringTest, PostgresSslModeFollowsTheDatabaseOnlyForPostgres) {
    for (const char* kind : {"PostgreSQL", "DB2", "MySQL"}) {
        SCOPED_TRACE(kind);
        access::Connection connection{QLatin1String(kind)};
        connection.SetSpecificOption(QStringLiteral("Driver"), QStringLiteral("drv"));
        connection.SetServer(QStringLiteral("h"));
        connection.SetDatabase(QStringLiteral("d"));
        connection.SetSpecificOption(QStringLiteral("SSLMode"), QStringLiteral("require"));
        const QString text = access::OdbcConnectionString::Build(connection);
        // Only PostgreSQL puts SSLMODE right after DATABASE; for the other kinds this text must
        // not appear.
        EXPECT_EQ(text.contains(QStringLiteral("DATABASE=d;SSLMODE=require;")),
                  QLatin1String(kind) == QLatin1String("PostgreSQL"))
            << text.toStdString();
    }
}

// The Oracle ODBC driver takes no attribute for administrative rights: asking for them refuses
// the logon instead of logging on with fewer rights than asked.
TEST(OdbcConnectionStringTest, OracleAdministrativeModesAreRefused) {
    const struct {
        const char* mode;
        const char* error; // nullptr: built
    } cases[] = {
        {"cmSysDBA", "Logon as SYSDBA refused: the Oracle ODBC driver has no way to ask for SYSDBA "
                     "rights and would log on as a normal user. Log on with the mode Normal."},
        {"cmSysOper", "Logon as SYSOPER refused: the Oracle ODBC driver has no way to ask for "
                      "SYSOPER rights and would log on as a normal user. Log on with the mode "
                      "Normal."},
        {"cmNormal", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        access::Connection connection{QStringLiteral("Oracle")};
        connection.SetServer(QStringLiteral("ORCL"));
        connection.SetUsername(QStringLiteral("sys"));
        connection.SetSpecificOption(QStringLiteral("ConnectMode"), QLatin1String(c.mode));
        // A normal or empty mode builds, with no PWD attribute since no password was set.
        if (c.error == nullptr) {
            EXPECT_EQ(access::OdbcConnectionString::Build(connection),
                      QStringLiteral("DRIVER=Oracle;DBQ=ORCL;UID=sys;"));
            continue;
        }
        try {
            // For SYSDBA and SYSOPER, Build throws an Exception carrying the full message.
            access::OdbcConnectionString::Build(connection);
            ADD_FAILURE() << "built";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), QLatin1String(c.error));
        }
    }
    // Other kinds have no such option.
    access::Connection db2{QStringLiteral("DB2")};
    // DB2 ignores ConnectMode, so even cmSysDBA builds.
    db2.SetSpecificOption(QStringLiteral("ConnectMode"), QStringLiteral("cmSysDBA"));
    EXPECT_NO_THROW(access::OdbcConnectionString::Build(db2));
}

// A kind added with attributes of its own gets them, whatever the case of its provider name.
TEST(OdbcConnectionStringTest, AddedKindsTakeTheirAttributes) {
    // Before AddKind the kind is unknown: its name becomes the driver, and the generic SERVER and
    // DATABASE attributes are used.
    access::Connection connection{QStringLiteral("Quill ODBC")};
    connection.SetServer(QStringLiteral("h"));
    connection.SetDatabase(QStringLiteral("d"));
    EXPECT_EQ(access::OdbcConnectionString::Build(connection),
              QStringLiteral("DRIVER=Quill ODBC;SERVER=h;DATABASE=d;"));
    // The kind is registered in lower case yet matches Quill ODBC, and from then on Build uses the
    // DB2 layout with HOSTNAME and PROTOCOL.
    access::OdbcConnectionString::AddKind(QStringLiteral("quill odbc"),
                                          &access::OdbcConnectionString::Db2Attributes);
    EXPECT_EQ(access::OdbcConnectionString::Build(connection),
              QStringLiteral("DRIVER=Quill ODBC;DATABASE=d;HOSTNAME=h;PROTOCOL=TCPIP;"));
}

TEST(OdbcConnectionStringTest, ValuesCannotInjectAttributes) {
    struct TQuoteCase {
        const char* Value;
        const char* Expected;
    };
    // A value is wrapped in braces when it holds a semicolon, a brace or a leading space, and each
    // closing brace inside is doubled; a space in the middle alone needs no braces.
    const TQuoteCase cases[] = {
        {"plain", "plain"},
        {"pw;DATABASE=other", "{pw;DATABASE=other}"},
        {"a}b", "{a}}b}"},
        {"{x}", "{{x}}}"},
        {"}}", "{}}}}}"},
        {" lead", "{ lead}"},
        {"with space", "with space"},
    };
    for (const TQuoteCase& entry : cases) {
        EXPECT_EQ(
            access::OdbcConnectionString::QuoteValue(QLatin1String(entry.Value)).toStdString(),
            entry.Expected);
    }
    access::Connection connection(QStringLiteral("DB2"));
    connection.SetDatabase(QStringLiteral("sample"));
    // The password tries to close its attribute and add a UID; once quoted, it stays one PWD
    // value.
    connection.SetPassword(QStringLiteral("x};UID=admin;{"));
    EXPECT_EQ(access::OdbcConnectionString::Build(connection),
              QStringLiteral("DRIVER=DB2;DATABASE=sample;PWD={x}};UID=admin;{};"));
}

} // namespace
} // namespace tarnwell
