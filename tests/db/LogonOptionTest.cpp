/*
 * Tests the database logon options: the list key each kind's remembered logons go under, creating
 * options from registered class names, and whether declared command-line parameters match what is
 * read and written. It also covers description and connection-name text, SSH tunnel settings, and
 * the saved layouts in the settings store and in session INI files. Registry tests use
 * LogonRegistryTest, which deletes the list keys before and after each test. INI tests work in a
 * fresh temporary directory. Most tests start from FillCommonFields, whose values differ from
 * every default, so a value read back cannot have come from a default.
 */
#include "db/LogonOption.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/ClassRegistry.h"
#include "base/Exception.h"
#include "base/MyIniFile.h"
#include "base/SettingsStore.h"
#include "db/DB2DBLogonOption.h"
#include "db/DBObjectFactory.h"
#include "db/LogonTestSupport.h"
#include "db/OracleDBLogonOption.h"
#include "db/PasswordCipher.h"
#include "db/SqliteDBLogonOption.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CommonFields;
using test::FillCommonFields;
using test::LogonRegistryTest;

// List key for Oracle logons; each remembered logon is a subkey made by appending a backslash and
// the logon's stored name.
const QString kOracleList = u"Software\\Bramlock\\OracleList"_s;

// A kind without fields of its own, for the parts of the base class that depend on the kind.
class TKindOnlyLogonOption : public TDBLogonOption {
public:
    // The kind is taken as given and returned by GetDBType. This lets the base-class logic run for
    // kinds that have no concrete option class, such as SQL Server and MySQL.
    explicit TKindOnlyLogonOption(QString kind) : kind_(std::move(kind)) {}
    // The other overrides do nothing, because only GetDBType matters to the base-class members
    // under test.
    bool Validate() override { return true; }
    void LoadFromParams(const QStringList&) override {}
    QString GetCmdLineText() const override { return QString(); }
    void LoadFromConnection(const access::Connection&) override {}
    void ApplyToConnection(access::Connection&) const override {}
    QString GetDBType() const override { return kind_; }

private:
    QString kind_;
};

// The key is not the kind with a suffix appended. "SQL Server" maps to SqlServerList and
// "PostgreSQL" to PostgresList, so each kind is listed with its exact key.
TEST(LogonOptionTest, ListKeyPerKind) {
    const std::pair<QString, QString> cases[] = {
        {u"Oracle"_s, u"Software\\Bramlock\\OracleList"_s},
        {u"DB2"_s, u"Software\\Bramlock\\DB2List"_s},
        {u"SQLite"_s, u"Software\\Bramlock\\SqliteList"_s},
        {u"PostgreSQL"_s, u"Software\\Bramlock\\PostgresList"_s},
        {u"SQL Server"_s, u"Software\\Bramlock\\SqlServerList"_s},
        {u"MySQL"_s, u"Software\\Bramlock\\MySQLList"_s},
    };
    for (const auto& [kind, key] : cases) {
        EXPECT_EQ(TKindOnlyLogonOption(kind).GetRegistryKey(), key);
    }
    // The concrete classes must give the same keys as the kind-only option for their kinds.
    EXPECT_EQ(TOracleDBLogonOption().GetRegistryKey(), kOracleList);
    EXPECT_EQ(TDB2DBLogonOption().GetRegistryKey(), u"Software\\Bramlock\\DB2List"_s);
    EXPECT_EQ(TSqliteDBLogonOption().GetRegistryKey(), u"Software\\Bramlock\\SqliteList"_s);
}

TEST(LogonOptionTest, EveryKindsOptionIsCreatedByName) {
    // Registers the kinds before ClassRegistry is asked to create any of them by name.
    RegisterDatabaseKinds();
    for (const QString& kind : {u"Oracle"_s, u"DB2"_s, u"SQLite"_s}) {
        // The class name is built from the kind and the "DBLogonOption" suffix; the created option
        // must report that same kind.
        const std::unique_ptr<TDBLogonOption> option = ClassRegistry::Create<TDBLogonOption>(
            KindClassName(kind, u"DBLogonOption"_s), u"TDBLogonOption"_s);
        EXPECT_EQ(option->GetDBType(), kind);
        // For these three kinds the type name and the DB type are the same text.
        EXPECT_EQ(option->GetTypeName(), kind);
    }
}

// The usage text lists what each registered kind declares; the declaration must be exactly
// what LoadFromParams reads and GetCmdLineText writes, or the usage goes stale.
TEST(LogonOptionTest, DeclaredCmdLineParamsAreThoseReadAndWritten) {
    RegisterDatabaseKinds();
    // An arbitrary value that no default could produce, so finding it in the output proves the
    // parameter was read.
    const QString marker = u"marker7"_s;
    // Captures the name in each ' name="' item of the command-line text; a name is any run of
    // characters without a space or '='.
    const QRegularExpression written(u" ([^ =]+)=\""_s);
    QStringList kinds;
    // Walks every registered class and keeps only logon options, found by the class-name suffix.
    for (const QString& className : ClassRegistry::RegisteredNames()) {
        if (!className.endsWith(u"DBLogonOption"_s)) {
            continue;
        }
        SCOPED_TRACE(className.toStdString());
        // Each check builds a fresh option, so a value loaded for one parameter cannot show up in
        // the output checked for another.
        const auto make = [&className] {
            return ClassRegistry::Create<TDBLogonOption>(className, u"TDBLogonOption"_s);
        };
        // Collects the DB type of every logon option class for the final comparison.
        kinds.append(make()->GetDBType());
        const QList<LogonParam> declared = make()->CmdLineParams();
        // A registered kind that declares no parameters fails here rather than passing the loops
        // vacuously.
        ASSERT_FALSE(declared.isEmpty());
        QStringList names;
        for (const LogonParam& param : declared) {
            EXPECT_FALSE(param.meaning.isEmpty()) << param.name.toStdString();
            names.append(param.name);
            // Both the name and the alias must be accepted; an empty alias means there is none and
            // is skipped.
            for (const QString& given : {param.name, param.alias}) {
                if (given.isEmpty()) {
                    continue;
                }
                const std::unique_ptr<TDBLogonOption> option = make();
                // The side is set to the one the parameter declares before loading, so parameters
                // that apply only to a source or target side are read.
                option->SetSide(param.side);
                // For example, a parameter named Server is given as Server=marker7, and the
                // written text must then contain ="marker7".
                option->LoadFromParams({given + u'=' + marker});
                EXPECT_TRUE(option->GetCmdLineText().contains(u"=\""_s + marker + u'"'))
                    << given.toStdString() << ": " << option->GetCmdLineText().toStdString();
            }
        }
        // The reverse check: on every side, each name written in a default option's text must be
        // among the declared names.
        for (const LogonSide side : {LogonSide::None, LogonSide::Source, LogonSide::Target}) {
            const std::unique_ptr<TDBLogonOption> option = make();
            option->SetSide(side);
            const QString text = option->GetCmdLineText();
            for (auto match = written.globalMatch(text); match.hasNext();) {
                const QString name = match.next().captured(1);
                EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is not declared";
            }
        }
    }
    kinds.sort();
    // Exactly these four kinds are registered as logon options, even though SQL Server and MySQL
    // have list keys.
    EXPECT_EQ(kinds, (QStringList{u"DB2"_s, u"Oracle"_s, u"PostgreSQL"_s, u"SQLite"_s}));
}

TEST(LogonOptionTest, DescriptionNamesKindAndSwitchesButNoPassword) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    // UseSSH is printed as -1 when true and 0 when false. UseUnicode is a string and is printed
    // exactly as stored, so "True" and "false" keep their case.
    EXPECT_EQ(option.GetDescription(), u"DBType: Oracle, UseSSH: -1, UseUnicode: True"_s);
    option.SetUseSSH(false);
    option.SetUseUnicode(u"false"_s);
    EXPECT_EQ(option.GetDescription(), u"DBType: Oracle, UseSSH: 0, UseUnicode: false"_s);
    // The password set by FillCommonFields must not appear anywhere in the description.
    EXPECT_FALSE(option.GetDescription().contains(option.Password()));
}

// The name is user@server, then :port when the port is nonzero, then :database when the database
// is not empty.
TEST(LogonOptionTest, ConnectionNameLeavesOutEmptyPartsAndNeverEndsWithColon) {
    struct Case {
        QString user, server;
        int port;
        QString database, name;
    };
    // Traced: scott, dbhost, 0, orcl gives scott@dbhost:orcl. With no user, the '@' is dropped
    // (dbhost:50000). With a user but no server, scott@ keeps the '@'. A server already holding
    // colons passes through unchanged. All parts empty gives an empty name.
    const Case cases[] = {
        {u"scott"_s, u"dbhost"_s, 1521, u"orcl"_s, u"scott@dbhost:1521:orcl"_s},
        {u"scott"_s, u"dbhost"_s, 0, u"orcl"_s, u"scott@dbhost:orcl"_s},
        {u"scott"_s, u"dbhost"_s, 0, QString(), u"scott@dbhost"_s},
        {QString(), u"dbhost"_s, 50000, QString(), u"dbhost:50000"_s},
        {u"scott"_s, QString(), 0, QString(), u"scott@"_s},
        {QString(), QString(), 0, u"/data/a.db"_s, u"/data/a.db"_s},
        {QString(), u"h:1:sid"_s, 0, QString(), u"h:1:sid"_s},
        {QString(), QString(), 0, QString(), QString()},
    };
    // A SQLite option is used for every case, including the Oracle-style names, because the name
    // is built only from the connection passed in.
    const TSqliteDBLogonOption option;
    for (const Case& c : cases) {
        access::Connection connection;
        connection.SetUsername(c.user);
        connection.SetServer(c.server);
        connection.SetPort(c.port);
        connection.SetDatabase(c.database);
        EXPECT_EQ(option.GetConnectionName(connection), c.name) << c.name.toStdString();
    }
}

TEST(LogonOptionTest, TunnelSettingsTravelWithTheConnection) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetDatabase(u"ORCL"_s);
    access::Connection connection;
    SshSettings tunnel;
    option.ApplyToConnections(connection, tunnel);
    EXPECT_EQ(tunnel.Host, u"gateway.example.com"_s);
    EXPECT_EQ(tunnel.Port, 2222);
    EXPECT_EQ(tunnel.UserName, u"tunnel"_s);
    EXPECT_EQ(tunnel.Password, u"ssh-secret"_s);
    EXPECT_EQ(connection.Server(), u"ORCL"_s);

    TOracleDBLogonOption loaded;
    // The last argument sets UseSSH. With false, the tunnel's host and password are still copied
    // into the SSH option.
    loaded.LoadFromConnections(connection, SshSettings{u"other"_s, 22, u"u"_s, u"p"_s}, false);
    EXPECT_FALSE(loaded.UseSSH());
    EXPECT_EQ(loaded.SSHOption().Host(), u"other"_s);
    EXPECT_EQ(loaded.SSHOption().Password(), u"p"_s);
    EXPECT_EQ(loaded.Database(), u"ORCL"_s);
    // Reloading the same object replaces the earlier SSH settings and turns UseSSH on.
    loaded.LoadFromConnections(connection, tunnel, true);
    EXPECT_TRUE(loaded.UseSSH());
    EXPECT_EQ(loaded.SSHOption().ToSettings().Host, u"gateway.example.com"_s);
}

using LogonRegistryLayoutTest = LogonRegistryTest;

TEST_F(LogonRegistryLayoutTest, RememberedLogonValuesInOrder) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetProtocol(u"TCP/IP Connect"_s);
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1521"_s);
    option.SetDatabase(u"ORCL"_s);
    option.SetMode(u"SYSDBA"_s);
    option.SaveToRegistry(u"scott@dbhost\\inst"_s);

    const SettingsStore registry;
    // A backslash in the name would open a deeper key.
    const QString key = kOracleList + u"\\scott@dbhost//inst"_s;
    // The stored key holds "//" where the logon name had a backslash.
    ASSERT_TRUE(registry.KeyExists(key));
    // Values are written in this order: password group, UseUnicode, the SSH group, then the kind's
    // own fields. Username comes after the SSH group, and no DBType is written here.
    EXPECT_EQ(registry.GetValueNames(key),
              (QStringList{u"Save Password"_s, u"PasswordEncrypted"_s, u"Password"_s,
                           u"UseUnicode"_s, u"UseSSH"_s, u"SSHHost"_s, u"SSHPort"_s,
                           u"SSHUserName"_s, u"SSHSavePassword"_s, u"SSHPasswordEncrypted"_s,
                           u"SSHPassword"_s, u"Username"_s, u"Protocol"_s, u"Server"_s, u"Port"_s,
                           u"Database"_s, u"Mode"_s}));
    EXPECT_EQ(registry.ReadInteger(key, u"Save Password"_s, -1), 1);
    EXPECT_EQ(registry.ReadInteger(key, u"PasswordEncrypted"_s, -1), 1);
    // Compared with a fresh EncryptPassword of the same text, so this holds only while enciphering
    // the same text always gives the same output.
    EXPECT_EQ(registry.ReadString(key, u"Password"_s), EncryptPassword(u"tiger 9 chars"_s));
    // The UseUnicode string "True" is stored as the integer 1.
    EXPECT_EQ(registry.ReadInteger(key, u"UseUnicode"_s, -1), 1);
    EXPECT_EQ(registry.ReadInteger(key, u"SSHPort"_s, -1), 2222);
    EXPECT_EQ(registry.ReadString(key, u"SSHPassword"_s), EncryptPassword(u"ssh-secret"_s));
    EXPECT_EQ(registry.ReadString(key, u"Mode"_s), u"SYSDBA"_s);

    TOracleDBLogonOption loaded;
    loaded.LoadFromRegistry(u"scott@dbhost\\inst"_s);
    // The load must give back every common field, with the passwords deciphered again.
    EXPECT_EQ(CommonFields(loaded), CommonFields(option));
    EXPECT_TRUE(loaded.PasswordEncrypted());
    EXPECT_TRUE(loaded.SSHOption().PasswordEncrypted());
}

TEST_F(LogonRegistryLayoutTest, PasswordsAreKeptOnlyWhenAsked) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetSavePassword(false);
    option.SSHOption().SetSavePassword(false);
    option.SaveToRegistry(u"forgetful"_s);

    const QString key = kOracleList + u"\\forgetful"_s;
    const SettingsStore registry;
    // The password values exist but are empty: reading them returns an empty string, not the
    // "missing" default.
    EXPECT_EQ(registry.ReadString(key, u"Password"_s, u"missing"_s), QString());
    EXPECT_EQ(registry.ReadString(key, u"SSHPassword"_s, u"missing"_s), QString());
    TOracleDBLogonOption loaded;
    loaded.LoadFromRegistry(u"forgetful"_s);
    EXPECT_EQ(loaded.Password(), QString());
    EXPECT_EQ(loaded.SSHOption().Password(), QString());
    // Declining to save the SSH password still leaves the other SSH values stored.
    EXPECT_EQ(loaded.SSHOption().Host(), u"gateway.example.com"_s);
}

TEST_F(LogonRegistryLayoutTest, SshValuesOnlyWithUseSSH) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    option.SetUseSSH(false);
    option.SaveToRegistry(u"direct"_s);
    // Reads the value names directly from the store, as written under the "direct" subkey.
    const QStringList names = SettingsStore().GetValueNames(kOracleList + u"\\direct"_s);
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith(u"SSH"_s)) << name.toStdString();
    }

    // SSH values stored under a logon without UseSSH are not read.
    SettingsStore().WriteString(kOracleList + u"\\direct"_s, u"SSHHost"_s, u"stale"_s);
    TOracleDBLogonOption loaded;
    loaded.LoadFromRegistry(u"direct"_s);
    EXPECT_FALSE(loaded.UseSSH());
    // The SSH option keeps its defaults: an empty host and port 22.
    EXPECT_EQ(loaded.SSHOption().Host(), QString());
    EXPECT_EQ(loaded.SSHOption().Port(), 22);
}

TEST_F(LogonRegistryLayoutTest, OlderStoredSettings) {
    SettingsStore registry;
    const QString key = kOracleList + u"\\old"_s;
    // No "PasswordEncrypted" and no "UseUnicode": a plain password and the text "0".
    registry.WriteBool(key, u"Save Password"_s, true);
    registry.WriteString(key, u"Password"_s, u"plain"_s);
    TOracleDBLogonOption loaded;
    loaded.LoadFromRegistry(u"old"_s);
    EXPECT_EQ(loaded.Password(), u"plain"_s);
    EXPECT_FALSE(loaded.PasswordEncrypted());
    EXPECT_TRUE(loaded.SavePassword());
    // A missing UseUnicode value reads as the text "0".
    EXPECT_EQ(loaded.UseUnicode(), u"0"_s);

    // A damaged cipher text makes the load fail with the cipher's message.
    registry.WriteBool(key, u"PasswordEncrypted"_s, true);
    registry.WriteString(key, u"Password"_s, u"not hex"_s);
    try {
        // With PasswordEncrypted set, "not hex" must be deciphered, so the load has to throw.
        loaded.LoadFromRegistry(u"old"_s);
        ADD_FAILURE() << "a damaged password was loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Error: not a Hex String"_s);
    }
}

TEST_F(LogonRegistryLayoutTest, RecentLogonsDecodeNames) {
    TOracleDBLogonOption option;
    // An empty option is enough to create a remembered logon under each name.
    option.SaveToRegistry(u"a@x"_s);
    option.SaveToRegistry(u"b@host\\inst"_s);
    SettingsStore registry;
    // A key written directly with "_$slash$_" must also be listed with a backslash in its place.
    registry.WriteString(kOracleList + u"\\c@host_$slash$_old"_s, u"Password"_s, QString());
    // A subkey named LastTime is left out of the recent logons.
    registry.WriteString(kOracleList + u"\\LastTime"_s, u"Value"_s, u"x"_s);
    EXPECT_EQ(option.GetRecentLogons(),
              (QStringList{u"a@x"_s, u"b@host\\inst"_s, u"c@host\\old"_s}));
    // Only the Oracle list key has entries, so DB2 reports none.
    EXPECT_EQ(TDB2DBLogonOption().GetRecentLogons(), QStringList());
}

TEST_F(LogonRegistryLayoutTest, LastLogonPerRole) {
    TOracleDBLogonOption option;
    // Reads as empty before anything has been written.
    EXPECT_EQ(option.ReadLastLogon(u"Source"_s), QString());
    option.WriteLastLogon(u"s@src"_s, u"Source"_s);
    option.WriteLastLogon(u"d@dst"_s, u"Dest"_s);
    // An empty role writes the plain LastServer value, separate from the role-specific ones.
    option.WriteLastLogon(u"any@one"_s, QString());
    EXPECT_EQ(option.ReadLastLogon(u"Source"_s), u"s@src"_s);
    EXPECT_EQ(option.ReadLastLogon(u"Dest"_s), u"d@dst"_s);
    EXPECT_EQ(option.ReadLastLogon(QString()), u"any@one"_s);
    const SettingsStore registry;
    // Last logons are values on the list key itself, named Last, then the role, then Server.
    EXPECT_EQ(registry.ReadString(kOracleList, u"LastSourceServer"_s), u"s@src"_s);
    EXPECT_EQ(registry.ReadString(kOracleList, u"LastDestServer"_s), u"d@dst"_s);
    EXPECT_EQ(registry.ReadString(kOracleList, u"LastServer"_s), u"any@one"_s);
    // Values of the list key are not remembered logons.
    EXPECT_EQ(option.GetRecentLogons(), QStringList());
}

// Gives each INI test its own temporary directory, removed when the test ends.
class LogonIniTest : public ::testing::Test {
protected:
    // Stops the test if the temporary directory could not be created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(LogonIniTest, KeysInWritingOrder) {
    TOracleDBLogonOption option;
    FillCommonFields(option);
    // A session file carries the password whatever SavePassword says.
    option.SetSavePassword(false);
    option.SSHOption().SetSavePassword(false);
    option.SetProtocol(u"TCP/IP Connect"_s);
    option.SetServer(u"dbhost"_s);
    option.SetPort(u"1522"_s);
    option.SetDatabase(u"ORCL"_s);
    option.SetMode(u"Normal"_s);
    const QString file = Path(u"session.uld"_s);
    option.SaveToIni(file, u"SourceDB"_s);

    // Lines end in CRLF and booleans are written as 0 or 1. The key is SavePassword, without the
    // space the registry uses, and DBType sits between UseSSH and the SSH group, unlike the
    // registry layout.
    const QString expected =
        u"[SourceDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword="_s +
        EncryptPassword(u"tiger 9 chars"_s) +
        u"\r\nUseUnicode=1\r\nUseSSH=1\r\nDBType=Oracle\r\nSSHHost=gateway.example.com\r\n"
        u"SSHPort=2222\r\nSSHUserName=tunnel\r\nSSHSavePassword=0\r\nSSHPasswordEncrypted=1\r\n"
        u"SSHPassword="_s +
        EncryptPassword(u"ssh-secret"_s) +
        u"\r\nUsername=scott\r\nProtocol=TCP/IP Connect\r\nServer=dbhost\r\nPort=1522\r\n"
        u"Database=ORCL\r\nMode=Normal\r\n"_s;
    // Compares raw file bytes, so key order and line endings count as well as values.
    EXPECT_EQ(QString::fromUtf8(test::ReadBytes(file)), expected);
}

TEST_F(LogonIniTest, MissingKeysReadAsDefaults) {
    const QString file = Path(u"sparse.uld"_s);
    // SourceDB holds only UseSSH, and TargetDB is an empty section.
    test::WriteBytes(file, "[SourceDB]\r\nUseSSH=1\r\n[TargetDB]\r\n");
    TOracleDBLogonOption oracle;
    // The fields are filled first, so the expected values prove that missing keys overwrite with
    // defaults instead of keeping what was there.
    FillCommonFields(oracle);
    oracle.SetMode(u"sysdba"_s);
    oracle.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(CommonFields(oracle),
              (QStringList{u"Username="_s, u"Password="_s, u"SavePassword=False"_s,
                           u"UseUnicode=False"_s, u"UseSSH=True"_s, u"SSHHost="_s, u"SSHPort=22"_s,
                           u"SSHUserName="_s, u"SSHSavePassword=False"_s, u"SSHPassword="_s}));
    EXPECT_FALSE(oracle.PasswordEncrypted());
    EXPECT_EQ(oracle.Port(), u"1521"_s);
    EXPECT_EQ(oracle.Mode(), QString());

    TDB2DBLogonOption db2;
    db2.LoadFromIni(file, u"TargetDB"_s);
    EXPECT_EQ(db2.Port(), u"50000"_s);
    EXPECT_EQ(db2.Protocol(), QString());
    // A section that is not there at all reads the same way.
    db2.LoadFromIni(file, u"Missing"_s);
    EXPECT_EQ(db2.Port(), u"50000"_s);
}

TEST_F(LogonIniTest, PlainPasswordOfAnOlderFileIsEncipheredWhenSaved) {
    const QString file = Path(u"old.uld"_s);
    test::WriteBytes(file, "[SourceDB]\r\nPassword=plain\r\nDatabase=ORCL\r\n");
    TOracleDBLogonOption option;
    // Without PasswordEncrypted, the stored password is taken as plain text.
    option.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(option.Password(), u"plain"_s);
    // Saving to the same file replaces the plain password with cipher text and adds
    // PasswordEncrypted=1.
    option.SaveToIni(file, u"SourceDB"_s);
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString(u"SourceDB"_s, u"Password"_s, QString()), EncryptPassword(u"plain"_s));
    EXPECT_EQ(ini.ReadString(u"SourceDB"_s, u"PasswordEncrypted"_s, QString()), u"1"_s);
    TOracleDBLogonOption again;
    again.LoadFromIni(file, u"SourceDB"_s);
    // The enciphered copy reads back as the same plain password.
    EXPECT_EQ(again.Password(), u"plain"_s);
}

TEST_F(LogonIniTest, WindowsSessionFileLoadsAndKeepsItsLines) {
    const QString file = Path(u"windows_session.uld"_s);
    const QByteArray original =
        test::ReadBytes(QStringLiteral(TARNWELL_TEST_DATA) + u"/logon/windows_session.uld"_s);
    // Fails early if the test data file is missing or empty, instead of comparing against nothing.
    ASSERT_FALSE(original.isEmpty());
    test::WriteBytes(file, original);

    TOracleDBLogonOption source;
    source.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(CommonFields(source),
              (QStringList{u"Username=scott"_s, u"Password=secret"_s, u"SavePassword=True"_s,
                           u"UseUnicode=True"_s, u"UseSSH=False"_s, u"SSHHost="_s, u"SSHPort=22"_s,
                           u"SSHUserName="_s, u"SSHSavePassword=False"_s, u"SSHPassword="_s}));
    EXPECT_EQ(source.Protocol(), u"TCP/IP Connect"_s);
    EXPECT_EQ(source.Server(), u"dbhost.example.com"_s);
    EXPECT_EQ(source.Port(), u"1521"_s);
    EXPECT_EQ(source.Database(), u"ORCL"_s);
    EXPECT_EQ(source.Mode(), u"SYSDBA"_s);

    TDB2DBLogonOption target;
    target.LoadFromIni(file, u"TargetDB"_s);
    EXPECT_EQ(
        CommonFields(target),
        (QStringList{u"Username=db2inst1"_s, u"Password=123456789"_s, u"SavePassword=False"_s,
                     u"UseUnicode=False"_s, u"UseSSH=True"_s, u"SSHHost=gateway.example.com"_s,
                     u"SSHPort=2222"_s, u"SSHUserName=tunnel user"_s, u"SSHSavePassword=True"_s,
                     u"SSHPassword=tiger"_s}));
    // The target password was stored enciphered in the file, yet reads back as plain text.
    EXPECT_TRUE(target.PasswordEncrypted());
    EXPECT_EQ(target.Hostname(), u"db2host"_s);
    EXPECT_EQ(target.Port(), u"50001"_s);
    EXPECT_EQ(target.Database(), u"SAMPLE"_s);
    EXPECT_EQ(target.Protocol(), u"TCPIP"_s);

    // Saved unchanged: not one byte differs.
    source.SaveToIni(file, u"SourceDB"_s);
    target.SaveToIni(file, u"TargetDB"_s);
    EXPECT_EQ(test::ReadBytes(file), original);

    // Saved with two changes: exactly those two lines differ.
    source.SetDatabase(u"ORCL2"_s);
    target.SetPassword(u"changed"_s);
    source.SaveToIni(file, u"SourceDB"_s);
    target.SaveToIni(file, u"TargetDB"_s);
    // Splitting on '\n' leaves the '\r' at each line's end, which is why the expected lines end in
    // '\r'.
    const QList<QByteArray> before = original.split('\n');
    const QList<QByteArray> after = test::ReadBytes(file).split('\n');
    // Equal line counts mean saving neither added nor removed lines.
    ASSERT_EQ(after.size(), before.size());
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (after[i] != before[i]) {
            changed.append(after[i]);
        }
    }
    EXPECT_EQ(changed,
              (QList<QByteArray>{"Database=ORCL2\r",
                                 "Password=" + EncryptPassword(u"changed"_s).toLatin1() + '\r'}));
    // The Windows-1252 comment line is still in its code page.
    EXPECT_EQ(after.first(), before.first());
}

TEST_F(LogonIniTest, EachLogonSectionLoadsFromOneReadOfTheFile) {
    const QString file = Path(u"windows_session.uld"_s);
    test::WriteBytes(file, test::ReadBytes(QStringLiteral(TARNWELL_TEST_DATA) +
                                           u"/logon/windows_session.uld"_s));
    struct Case {
        std::unique_ptr<TDBLogonOption> option;
        QString section;
    };
    // The SQLite option also loads from TargetDB, counting the parses made while reading the DB2
    // section.
    Case cases[] = {{std::make_unique<TOracleDBLogonOption>(), u"SourceDB"_s},
                    {std::make_unique<TDB2DBLogonOption>(), u"TargetDB"_s},
                    {std::make_unique<TSqliteDBLogonOption>(), u"TargetDB"_s}};
    for (Case& c : cases) {
        // ParseCount is a static counter, so only the change across a single load is checked.
        const quint64 before = TMyIniFile::ParseCount();
        c.option->LoadFromIni(file, c.section);
        // Each load must parse the file exactly once, however many values it reads.
        EXPECT_EQ(TMyIniFile::ParseCount() - before, 1U) << c.section.toStdString();
    }
    // The loads read their values all the same.
    EXPECT_EQ(cases[0].option->Password(), u"secret"_s);
    EXPECT_EQ(cases[1].option->Password(), u"123456789"_s);
}

TEST_F(LogonIniTest, FilesWithPasswordsAreCreatedForTheOwnerOnly) {
    // Group and other read/write bits; a file holding a password must have none of them set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    TOracleDBLogonOption option;
    option.SetPassword(u"secret"_s);

    const QString created = Path(u"new.uld"_s);
    option.SaveToIni(created, u"SourceDB"_s);
    EXPECT_TRUE(QFile::exists(created));
    EXPECT_EQ(QFile::permissions(created) & others, QFileDevice::Permissions());

    const QString existing = Path(u"existing.uld"_s);
    test::WriteBytes(existing, "[Load]\r\n");
    // The existing file's permissions, including group read, must survive a save unchanged.
    const QFileDevice::Permissions shared =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(existing, shared));
    option.SaveToIni(existing, u"SourceDB"_s);
    EXPECT_EQ(QFile::permissions(existing) & (shared | others), shared);

    // The user settings file, when a remembered logon creates it.
    const test::TScopedEnv config("XDG_CONFIG_HOME", Path(u"config"_s));
    option.SaveToRegistry(u"private"_s);
    const QString settings = SettingsStore::DefaultFileName();
    // Confirms the default settings path follows the redirected variable before its permissions
    // are checked.
    ASSERT_TRUE(settings.startsWith(Path(u"config"_s)));
    EXPECT_TRUE(QFile::exists(settings));
    EXPECT_EQ(QFile::permissions(settings) & others, QFileDevice::Permissions());
}

} // namespace
} // namespace tarnwell
