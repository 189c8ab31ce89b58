/*
 * Checks how an Oracle logon option is validated, read from command-line parameters, written back
 * as command-line text, copied to and from an access::Connection, saved to registry and ini, and
 * pointed at a tunnel. Each test builds a fresh TOracleDBLogonOption through its setters and
 * compares its getters, or the connection's server text and specific options, with expected text.
 * The cases show that the protocol decides whether server, port and database are joined as
 * host:port:sid or the database is used alone as a client alias. The common fields are filled and
 * listed by the logon test support.
 */
#include "db/OracleDBLogonOption.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "db/LogonTestSupport.h"
#include "db/OracleClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CommonFields;
using test::FillCommonFields;

// Builds name=value texts of the common fields followed by the five Oracle fields, so the registry
// and ini copies are compared on protocol, server, port, database and mode as well; UseUnicode is
// not among them.
QStringList OracleFields(const TOracleDBLogonOption& option) {
    return CommonFields(option) +
           QStringList{u"Protocol="_s + option.Protocol(), u"Server="_s + option.Server(),
                       u"Port="_s + option.Port(), u"Database="_s + option.Database(),
                       u"Mode="_s + option.Mode()};
}

// Each case leaves out one more field, so Validate is shown to stop at the first gap in the order
// username, password, database and keep only that message. The passing logon sets just those
// three, so protocol, server and port are not required.
TEST(OracleDBLogonOptionTest, ValidateChecksInOrder) {
    struct Case {
        QString user, password, database, message;
    };
    const Case cases[] = {
        {QString(), QString(), QString(), u"Please enter Username."_s},
        {u"scott"_s, QString(), QString(), u"Please enter Password."_s},
        {u"scott"_s, u"tiger"_s, QString(), u"Please select or input Database"_s},
    };
    for (const Case& c : cases) {
        TOracleDBLogonOption option;
        option.SetUsername(c.user);
        option.SetPassword(c.password);
        option.SetDatabase(c.database);
        EXPECT_FALSE(option.Validate());
        EXPECT_EQ(option.ErrorMessage(), c.message);
    }
    TOracleDBLogonOption option;
    option.SetUsername(u"scott"_s);
    option.SetPassword(u"tiger"_s);
    option.SetDatabase(u"ORCL"_s);
    EXPECT_TRUE(option.Validate());
}

// Long oracle_ names match in any case (ORACLE_DATABASE) and have their values trimmed, with mode
// and unicode lowercased: " scott " gives "scott", "SYSDBA" gives "sysdba". Short names keep the
// value's case. With no parameters at all, UseUnicode still reads "False".
TEST(OracleDBLogonOptionTest, LoadFromParamsLongAndShortNames) {
    struct Case {
        QStringList params;
        QString user, password, database, mode, unicode;
    };
    const Case cases[] = {
        {{u"oracle_username= scott "_s, u"oracle_password=tiger"_s,
          u"ORACLE_DATABASE=h:1521:orcl"_s, u"oracle_mode=SYSDBA"_s, u"oracle_unicode=TRUE"_s},
         u"scott"_s,
         u"tiger"_s,
         u"h:1521:orcl"_s,
         u"sysdba"_s,
         u"true"_s},
        // Short names; only the long forms are lowercased.
        {{u"username=u"_s, u"password=p"_s, u"database=ALIAS"_s, u"mode=SYSOPER"_s,
          u"unicode=True"_s},
         u"u"_s,
         u"p"_s,
         u"ALIAS"_s,
         u"SYSOPER"_s,
         u"True"_s},
        // An empty long value falls back to the short name.
        {{u"oracle_username="_s, u"username=short"_s, u"oracle_database=  "_s, u"database=db"_s},
         u"short"_s,
         QString(),
         u"db"_s,
         QString(),
         u"False"_s},
        {{}, QString(), QString(), QString(), QString(), u"False"_s},
    };
    for (const Case& c : cases) {
        TOracleDBLogonOption option;
        option.LoadFromParams(c.params);
        EXPECT_EQ(option.Username(), c.user);
        EXPECT_EQ(option.Password(), c.password);
        EXPECT_EQ(option.Database(), c.database);
        EXPECT_EQ(option.Mode(), c.mode);
        EXPECT_EQ(option.UseUnicode(), c.unicode);
    }
}

// After LoadFromParams, BuildServer yields only "ALIAS", not "oldhost:1521:ALIAS", so the server
// and port set before are not joined to the alias from the command line.
TEST(OracleDBLogonOptionTest, CommandLineAliasIsNotJoinedToAnEarlierServer) {
    TOracleDBLogonOption option;
    option.SetProtocol(TOracleDBLogonOption::TcpIpConnect());
    option.SetServer(u"oldhost"_s);
    option.SetPort(u"1521"_s);
    option.LoadFromParams({u"oracle_database=ALIAS"_s});
    EXPECT_EQ(option.BuildServer(), u"ALIAS"_s);
}

// The database parameter carries the joined host:port:sid text, and every value is quoted so a
// password with a blank stays one parameter.
TEST(OracleDBLogonOptionTest, CmdLineTextHoldsFiveQuotedParameters) {
    TOracleDBLogonOption option;
    option.SetUsername(u"scott"_s);
    option.SetPassword(u"ti ger"_s);
    option.SetProtocol(TOracleDBLogonOption::TcpIpConnect());
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1521"_s);
    option.SetDatabase(u"orcl"_s);
    option.SetMode(u"Normal"_s);
    option.SetUseUnicode(u"True"_s);
    EXPECT_EQ(option.GetCmdLineText(),
              u" oracle_username=\"scott\" oracle_password=\"ti ger\" "
              u"oracle_database=\"dbhost:1521:orcl\" oracle_mode=\"Normal\" "
              u"oracle_unicode=\"True\""_s);

    // What the command line reads back is the same logon.
    TOracleDBLogonOption back;
    // Reading back goes through the long names, so mode and unicode return lowercased ("Normal"
    // gives "normal") while the password keeps its blank.
    back.LoadFromParams(test::CmdLineParams(option.GetCmdLineText()));
    EXPECT_EQ(back.Password(), u"ti ger"_s);
    EXPECT_EQ(back.Database(), u"dbhost:1521:orcl"_s);
    EXPECT_EQ(back.Mode(), u"normal"_s);
    EXPECT_EQ(back.UseUnicode(), u"true"_s);
}

// OCI and an empty protocol pass the database text unchanged as the server, ignoring server and
// port; TCP/IP joins server:port:database. Direct is "True" for TCP/IP or when the alias already
// has two colons. CharLength is "0" only for a true unicode value in any case; "False", "0" and
// empty give "1". Mode maps without regard to case: sysdba to cmSysDBA, sysoper to cmSysOper,
// anything else to cmNormal.
TEST(OracleDBLogonOptionTest, ApplyToConnection) {
    struct Case {
        QString protocol, server, port, database, mode, unicode;
        QString serverText, direct, connectMode, charLength;
    };
    const QString oci = TOracleDBLogonOption::OciConnect();
    const QString tcp = TOracleDBLogonOption::TcpIpConnect();
    const Case cases[] = {
        {oci, u"ignored"_s, u"1"_s, u"ORCL"_s, u"Normal"_s, u"True"_s, u"ORCL"_s, u"False"_s,
         u"cmNormal"_s, u"0"_s},
        {tcp, u"dbhost"_s, u"1521"_s, u"orcl"_s, u"SYSDBA"_s, u"False"_s, u"dbhost:1521:orcl"_s,
         u"True"_s, u"cmSysDBA"_s, u"1"_s},
        // host:port:sid typed as an OCI alias is used unchanged and connects directly.
        {oci, QString(), QString(), u"h:1522:sid"_s, u"sysdba"_s, u"TRUE"_s, u"h:1522:sid"_s,
         u"True"_s, u"cmSysDBA"_s, u"0"_s},
        // No port: host::sid still has two colons.
        {tcp, u"dbhost"_s, QString(), u"sid"_s, u"sysoper"_s, QString(), u"dbhost::sid"_s,
         u"True"_s, u"cmSysOper"_s, u"1"_s},
        {QString(), QString(), QString(), u"ALIAS"_s, u"other"_s, u"0"_s, u"ALIAS"_s, u"False"_s,
         u"cmNormal"_s, u"1"_s},
    };
    for (const Case& c : cases) {
        TOracleDBLogonOption option;
        option.SetUsername(u"scott"_s);
        option.SetPassword(u"tiger"_s);
        option.SetProtocol(c.protocol);
        option.SetServer(c.server);
        option.SetPort(c.port);
        option.SetDatabase(c.database);
        option.SetMode(c.mode);
        option.SetUseUnicode(c.unicode);
        access::Connection connection(u"Oracle"_s);
        // A direct logon before must not leave the connection direct.
        connection.SetSpecificOption(u"Direct"_s, u"True"_s);
        option.ApplyToConnection(connection);
        const std::string label = c.serverText.toStdString();
        EXPECT_EQ(connection.Username(), u"scott"_s) << label;
        EXPECT_EQ(connection.Password(), u"tiger"_s) << label;
        EXPECT_EQ(connection.Server(), c.serverText) << label;
        EXPECT_EQ(connection.SpecificOption(u"Direct"_s), c.direct) << label;
        EXPECT_EQ(connection.SpecificOption(u"UseUnicode"_s), c.unicode) << label;
        EXPECT_EQ(connection.SpecificOption(u"CharLength"_s), c.charLength) << label;
        EXPECT_EQ(connection.SpecificOption(u"ConnectMode"_s), c.connectMode) << label;
        // Oracle Database Reference, NLS_NUMERIC_CHARACTERS: the first character is the decimal
        // character, the second the group separator; Oracle Database SQL Language Reference,
        // ALTER SESSION sets it for the session, whatever the client's NLS_LANG says.
        EXPECT_EQ(connection.SpecificOption(u"SessionSql"_s),
                  u"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"_s)
            << label;
        // The whole address travels in the server text, so the connection's port stays 0 and its
        // database empty in every case.
        EXPECT_EQ(connection.Port(), 0) << label;
        EXPECT_EQ(connection.Database(), QString()) << label;
    }
}

// A server text without colons is read back as an OCI alias held in Database; with colons it is
// split into host, port and sid, and a part after the third is dropped ("h::orcl:extra" gives host
// "h", empty port, "orcl"). An empty connect mode reads as "normal", and UseUnicode is copied with
// its case.
TEST(OracleDBLogonOptionTest, LoadFromConnection) {
    struct Case {
        QString server, connectMode;
        QString protocol, host, port, database, mode;
    };
    const Case cases[] = {
        {u"ORCL"_s, u"cmSysDBA"_s, u"OCI Connect"_s, QString(), QString(), u"ORCL"_s, u"sysdba"_s},
        {u"h:1521:orcl"_s, u"cmSysOper"_s, u"TCP/IP Connect"_s, u"h"_s, u"1521"_s, u"orcl"_s,
         u"sysoper"_s},
        {u"h::orcl:extra"_s, QString(), u"TCP/IP Connect"_s, u"h"_s, QString(), u"orcl"_s,
         u"normal"_s},
    };
    for (const Case& c : cases) {
        access::Connection connection(u"Oracle"_s);
        connection.SetUsername(u"scott"_s);
        connection.SetPassword(u"tiger"_s);
        connection.SetServer(c.server);
        connection.SetSpecificOption(u"ConnectMode"_s, c.connectMode);
        connection.SetSpecificOption(u"UseUnicode"_s, u"True"_s);
        TOracleDBLogonOption option;
        option.LoadFromConnection(connection);
        EXPECT_EQ(option.Username(), u"scott"_s);
        EXPECT_EQ(option.Password(), u"tiger"_s);
        EXPECT_EQ(option.Protocol(), c.protocol);
        EXPECT_EQ(option.Server(), c.host);
        EXPECT_EQ(option.Port(), c.port);
        EXPECT_EQ(option.Database(), c.database);
        EXPECT_EQ(option.Mode(), c.mode);
        EXPECT_EQ(option.UseUnicode(), u"True"_s);
    }
}

// Applying and loading back must give the same BuildServer text, and GetConnectionName joins the
// username and that server text with "@".
TEST(OracleDBLogonOptionTest, ConnectionAndOptionAgree) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetProtocol(TOracleDBLogonOption::TcpIpConnect());
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1521"_s);
    option.SetDatabase(u"orcl"_s);
    option.SetMode(u"sysdba"_s);
    access::Connection connection(u"Oracle"_s);
    option.ApplyToConnection(connection);
    TOracleDBLogonOption back;
    back.LoadFromConnection(connection);
    EXPECT_EQ(back.BuildServer(), option.BuildServer());
    EXPECT_EQ(back.Mode(), u"sysdba"_s);
    EXPECT_EQ(back.GetConnectionName(connection), u"scott@dbhost:1521:orcl"_s);
}

using OracleRegistryTest = test::LogonRegistryTest;

// The key name follows the username@server form; the helper then compares the registry copy with
// an ini copy written to s.uld under the SourceDB section.
TEST_F(OracleRegistryTest, RoundTripRegistryIniKeepsEveryField) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetProtocol(TOracleDBLogonOption::TcpIpConnect());
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1522"_s);
    option.SetDatabase(u"orcl"_s);
    option.SetMode(u"SYSOPER"_s);
    option.SaveToRegistry(u"scott@dbhost:1522:orcl"_s);

    test::ExpectRegistryAndIniCopiesEqual(option, u"scott@dbhost:1522:orcl"_s,
                                          dir.filePath(u"s.uld"_s), u"SourceDB"_s, OracleFields);
}

// The expected hints hold only when no client install folder is found, so the test is skipped on a
// machine that has one.
TEST(OracleDBLogonOptionTest, ConnectErrorHintWithoutClient) {
    if (!OracleClient::FindInstallFolder(OracleClient::InstallFolderPatterns()).isEmpty()) {
        GTEST_SKIP() << "an Oracle client is installed on this machine";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        // Without ORACLE_HOME the OCI protocol gets a hint pointing to TCP/IP, while TCP/IP needs
        // no client and gets none.
        const test::TScopedEnv noHome("ORACLE_HOME", std::nullopt);
        EXPECT_EQ(OracleClient::ConnectErrorHint(TOracleDBLogonOption::OciConnect()),
                  u"\r\nCan not connect with protocol \"OCI Connect\", please try with protocol "
                  u"\"TCP/IP Connect\"."_s);
        EXPECT_EQ(OracleClient::ConnectErrorHint(TOracleDBLogonOption::TcpIpConnect()), QString());
    }
    // Any existing folder named by ORACLE_HOME is enough to drop the OCI hint; the inner block has
    // already ended the unset before this is set.
    const test::TScopedEnv withHome("ORACLE_HOME", home.path());
    EXPECT_EQ(OracleClient::ConnectErrorHint(TOracleDBLogonOption::OciConnect()), QString());
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST(OracleDBLogonOptionTunnelTest, DirectConnectionIsPointedAtTheTunnelKeepingItsSid) {
    TOracleDBLogonOption option;
    option.SetProtocol(TOracleDBLogonOption::TcpIpConnect());
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1522"_s);
    option.SetDatabase(u"ORCL"_s);
    access::Connection connection(u"Oracle"_s);
    option.ApplyToConnection(connection);
    EXPECT_EQ(option.TunnelDestinationPort(connection), 1522);
    option.PointAtTunnel(connection, 4218);
    EXPECT_EQ(connection.Server(), u"127.0.0.1:4218:ORCL"_s);

    // A client alias names no port a tunnel could forward to.
    TOracleDBLogonOption alias;
    alias.SetProtocol(TOracleDBLogonOption::OciConnect());
    alias.SetDatabase(u"PROD.SALES"_s);
    access::Connection aliased(u"Oracle"_s);
    alias.ApplyToConnection(aliased);
    // The server text is just "PROD.SALES", with no port to read, so asking for the tunnel's
    // destination throws.
    EXPECT_THROW(alias.TunnelDestinationPort(aliased), Exception);
}

} // namespace
} // namespace tarnwell
