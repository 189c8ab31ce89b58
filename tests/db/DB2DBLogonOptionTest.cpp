/*
 * Tests the DB2 logon option in each of its forms. These are validation order, command-line
 * parameters with long and short names, the command-line text it writes, applying to a Connection
 * and reading one back, named-pair server text, registry and INI storage, and the CLI driver
 * folder setting. DB2Fields flattens an option into Name=value strings, the shared common fields
 * first and the four DB2 fields after. Tests compare slices of that list by position with mid. The
 * registry tests run in the shared LogonRegistryTest fixture.
 */
#include "db/DB2DBLogonOption.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/SettingsStore.h"
#include "db/LogonTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CommonFields;
using test::FillCommonFields;

// Named logons are saved in subkeys of this key, and the CLIDriverFolder value sits on the key
// itself.
const QString kDB2List = u"Software\\Bramlock\\DB2List"_s;

QStringList DB2Fields(const TDB2DBLogonOption& option) {
    return CommonFields(option) +
           QStringList{u"Hostname="_s + option.Hostname(), u"Port="_s + option.Port(),
                       u"Database="_s + option.Database(), u"Protocol="_s + option.Protocol()};
}

// The common fields give user scott and password "tiger 9 chars", as later checks expect.
void FillDB2(TDB2DBLogonOption& option) {
    FillCommonFields(option);
    option.SetHostname(u"db2host"_s);
    option.SetPort(u"50001"_s);
    option.SetDatabase(u"SAMPLE"_s);
    option.SetProtocol(TDB2DBLogonOption::TcpIp());
}

// Applies the option to a fresh DB2 connection. Returns the Exception's message, or empty text
// when applying succeeds.
QString ConversionError(const TDB2DBLogonOption& option) {
    access::Connection connection(u"DB2"_s);
    try {
        option.ApplyToConnection(connection);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Username is checked, then Password, then Database, and the first empty one sets the message. A
// missing database asks for the Server, the same word used by the db2_server parameter.
TEST(DB2DBLogonOptionTest, ValidateChecksInOrder) {
    struct Case {
        QString user, password, database, message;
    };
    const Case cases[] = {
        {QString(), u"p"_s, u"db"_s, u"Please enter Username."_s},
        {u"u"_s, QString(), u"db"_s, u"Please enter Password."_s},
        {u"u"_s, u"p"_s, QString(), u"Please choose/enter Server."_s},
    };
    for (const Case& c : cases) {
        TDB2DBLogonOption option;
        option.SetUsername(c.user);
        option.SetPassword(c.password);
        option.SetDatabase(c.database);
        EXPECT_FALSE(option.Validate());
        EXPECT_EQ(option.ErrorMessage(), c.message);
    }
    TDB2DBLogonOption option;
    FillDB2(option);
    EXPECT_TRUE(option.Validate());
}

// The password is trimmed, " pw " becoming pw, and db2_unicode=TRUE is kept as lowercase true.
TEST(DB2DBLogonOptionTest, LoadFromParamsLongAndShortNames) {
    TDB2DBLogonOption option;
    option.LoadFromParams({u"db2_username=db2inst1"_s, u"db2_password= pw "_s,
                           u"db2_server=SAMPLE"_s, u"db2_protocol=TCPIP"_s,
                           u"db2_hostname=db2host"_s, u"db2_port=50001"_s, u"db2_unicode=TRUE"_s});
    EXPECT_EQ(DB2Fields(option).mid(0, 4),
              (QStringList{u"Username=db2inst1"_s, u"Password=pw"_s, u"SavePassword=False"_s,
                           u"UseUnicode=true"_s}));
    EXPECT_EQ(option.Database(), u"SAMPLE"_s);
    EXPECT_EQ(option.Protocol(), u"TCPIP"_s);
    EXPECT_EQ(option.Hostname(), u"db2host"_s);
    EXPECT_EQ(option.Port(), u"50001"_s);

    TDB2DBLogonOption shortNames;
    shortNames.LoadFromParams({u"username=u"_s, u"password=p"_s, u"server=db"_s,
                               u"protocol=TCPIP"_s, u"hostname=h"_s, u"port=1"_s,
                               u"unicode=True"_s});
    EXPECT_EQ(shortNames.Username(), u"u"_s);
    EXPECT_EQ(shortNames.Password(), u"p"_s);
    EXPECT_EQ(shortNames.Database(), u"db"_s);
    EXPECT_EQ(shortNames.Protocol(), u"TCPIP"_s);
    EXPECT_EQ(shortNames.Hostname(), u"h"_s);
    EXPECT_EQ(shortNames.Port(), u"1"_s);
    // "db2_unicode" has no short name.
    EXPECT_EQ(shortNames.UseUnicode(), u"False"_s);
}

// With no protocol given it is Standard, and with no host the connection name is user@database.
TEST(DB2DBLogonOptionTest, CommandLineWithOnlyServerUserAndPassword) {
    TDB2DBLogonOption option;
    option.LoadFromParams(
        {u"db2_server=SAMPLE"_s, u"db2_username=db2inst1"_s, u"db2_password=pw"_s});
    EXPECT_EQ(option.Protocol(), u"Standard"_s);
    EXPECT_EQ(option.GetConnectionName(access::Connection()), u"db2inst1@SAMPLE"_s);
    // The port is always converted, so the missing one fails the logon.
    EXPECT_EQ(ConversionError(option), u"'' is not a valid integer value"_s);
    option.SetPort(u"fifty"_s);
    EXPECT_EQ(ConversionError(option), u"'fifty' is not a valid integer value"_s);
}

// The text starts with a blank and holds seven quoted parameters in a fixed order. On reading
// back, only the first two fields and those from index 10 on are compared, since UseUnicode
// returns as lowercase true rather than True.
TEST(DB2DBLogonOptionTest, CmdLineTextHoldsSevenQuotedParameters) {
    TDB2DBLogonOption option;
    FillDB2(option);
    EXPECT_EQ(option.GetCmdLineText(),
              u" db2_username=\"scott\" db2_password=\"tiger 9 chars\" db2_server=\"SAMPLE\" "
              u"db2_protocol=\"TCPIP\" db2_hostname=\"db2host\" db2_port=\"50001\" "
              u"db2_unicode=\"True\""_s);
    TDB2DBLogonOption back;
    back.LoadFromParams(test::CmdLineParams(option.GetCmdLineText()));
    EXPECT_EQ(DB2Fields(back).mid(0, 2), DB2Fields(option).mid(0, 2));
    EXPECT_EQ(DB2Fields(back).mid(10), DB2Fields(option).mid(10));
    EXPECT_EQ(back.UseUnicode(), u"true"_s);
}

// The hostname goes to Server and the port is converted to an integer. Read back, the name becomes
// user@host:port:database.
TEST(DB2DBLogonOptionTest, ApplyToConnectionAndBack) {
    TDB2DBLogonOption option;
    FillDB2(option);
    access::Connection connection(u"DB2"_s);
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.Server(), u"db2host"_s);
    EXPECT_EQ(connection.Port(), 50001);
    EXPECT_EQ(connection.Database(), u"SAMPLE"_s);
    EXPECT_EQ(connection.Username(), u"scott"_s);
    EXPECT_EQ(connection.Password(), u"tiger 9 chars"_s);
    EXPECT_EQ(connection.SpecificOption(u"UseUnicode"_s), u"True"_s);

    TDB2DBLogonOption back;
    back.LoadFromConnection(connection);
    EXPECT_EQ(DB2Fields(back).mid(10), DB2Fields(option).mid(10));
    EXPECT_EQ(back.Username(), u"scott"_s);
    EXPECT_EQ(back.Password(), u"tiger 9 chars"_s);
    EXPECT_EQ(back.UseUnicode(), u"True"_s);
    EXPECT_EQ(back.GetConnectionName(connection), u"scott@db2host:50001:SAMPLE"_s);

    // Without a host the database is a catalogued alias.
    access::Connection alias(u"DB2"_s);
    alias.SetDatabase(u"LOCALDB"_s);
    // Loading into the same object replaces its earlier port 50001 with an empty one, and the
    // protocol becomes Standard.
    back.LoadFromConnection(alias);
    EXPECT_EQ(back.Protocol(), u"Standard"_s);
    EXPECT_EQ(back.Database(), u"LOCALDB"_s);
    EXPECT_EQ(back.Port(), QString());
}

// The server text is split into Name=value pairs separated by ;. Its Port value wins over the
// connection's own port 1.
TEST(DB2DBLogonOptionTest, ServerTextOfNamedPairs) {
    access::Connection connection(u"DB2"_s);
    connection.SetServer(u"Database=SAMPLE;Hostname=h;Port=50000"_s);
    connection.SetPort(1);
    TDB2DBLogonOption option;
    option.LoadFromConnection(connection);
    EXPECT_EQ(option.Database(), u"SAMPLE"_s);
    EXPECT_EQ(option.Hostname(), u"h"_s);
    EXPECT_EQ(option.Port(), u"50000"_s);
    // A name the text leaves out gives an empty field.
    EXPECT_EQ(option.Protocol(), QString());
}

using DB2RegistryTest = test::LogonRegistryTest;

// From index 11 on, the saved value names are these five in this order. The shared helper then
// checks that the registry and INI copies give the same DB2Fields.
TEST_F(DB2RegistryTest, RoundTripRegistryIniKeepsEveryField) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDB2DBLogonOption option;
    FillDB2(option);
    option.SaveToRegistry(u"scott@db2host:50001:SAMPLE"_s);
    EXPECT_EQ(SettingsStore().GetValueNames(kDB2List + u"\\scott@db2host:50001:SAMPLE"_s).mid(11),
              (QStringList{u"Hostname"_s, u"Port"_s, u"Username"_s, u"Database"_s, u"Protocol"_s}));

    test::ExpectRegistryAndIniCopiesEqual(option, u"scott@db2host:50001:SAMPLE"_s,
                                          dir.filePath(u"t.uld"_s), u"TargetDB"_s, DB2Fields);
}

// An older entry's Server value loads as the database, but once a Database value exists it takes
// precedence.
TEST_F(DB2RegistryTest, OlderLogonWithServerInsteadOfDatabase) {
    SettingsStore registry;
    const QString key = kDB2List + u"\\old"_s;
    registry.WriteString(key, u"Server"_s, u"OLDDB"_s);
    registry.WriteString(key, u"Username"_s, u"u"_s);
    TDB2DBLogonOption option;
    option.LoadFromRegistry(u"old"_s);
    EXPECT_EQ(option.Database(), u"OLDDB"_s);
    EXPECT_EQ(option.Port(), QString());
    registry.WriteString(key, u"Database"_s, u"NEWDB"_s);
    option.LoadFromRegistry(u"old"_s);
    EXPECT_EQ(option.Database(), u"NEWDB"_s);
}

// Reading the folder stores an empty value, and a blank folder is refused with an Exception.
// ApplyToConnection sets the Driver option only once a library exists under the folder's lib
// directory. libdb2o.so is preferred over libdb2.so when both are there, and an empty folder finds
// nothing.
TEST_F(DB2RegistryTest, CliDriverFolderNamesTheDriverLibrary) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(u"clidriver"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/lib"_s));

    // Reading creates the value empty.
    EXPECT_EQ(TDB2DBLogonOption::CLIDriverFolder(), QString());
    EXPECT_TRUE(SettingsStore().ValueExists(kDB2List, u"CLIDriverFolder"_s));
    try {
        TDB2DBLogonOption::SetCLIDriverFolder(u"  "_s);
        ADD_FAILURE() << "a blank folder was stored";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Please enter DB2 CLI driver folder."_s);
    }
    TDB2DBLogonOption::SetCLIDriverFolder(folder);
    EXPECT_EQ(TDB2DBLogonOption::CLIDriverFolder(), folder);

    TDB2DBLogonOption option;
    FillDB2(option);
    access::Connection connection(u"DB2"_s);
    // No library yet: the driver stays the one registered under the kind's name.
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.SpecificOption(u"Driver"_s), QString());

    test::WriteBytes(folder + u"/lib/libdb2.so"_s, "elf");
    EXPECT_EQ(TDB2DBLogonOption::FindCLIDriverLibrary(folder), folder + u"/lib/libdb2.so"_s);
    test::WriteBytes(folder + u"/lib/libdb2o.so"_s, "elf");
    EXPECT_EQ(TDB2DBLogonOption::FindCLIDriverLibrary(folder), folder + u"/lib/libdb2o.so"_s);
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.SpecificOption(u"Driver"_s), folder + u"/lib/libdb2o.so"_s);
    EXPECT_EQ(TDB2DBLogonOption::FindCLIDriverLibrary(QString()), QString());
}

} // namespace
} // namespace tarnwell
