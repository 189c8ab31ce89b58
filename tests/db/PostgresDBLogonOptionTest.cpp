/*
 * Tests TPostgresDBLogonOption, the PostgreSQL logon settings. It covers checking them, reading
 * them from command-line parameters, and round trips through command-line text, registry values
 * and ini sections. It also covers applying them to an access::Connection, including the
 * redirection to an SSH tunnel and the lookup of the ODBC driver. PostgresFields and FillPostgres
 * add the four PostgreSQL fields to the common helpers, and round trips are compared through those
 * field lists. The last fixture logs on through TDBLogon against the test PostgreSQL server and
 * checks that failures carry the server's message but never the password.
 */
#include "db/PostgresDBLogonOption.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "base/SettingsStore.h"
#include "db/DBLogon.h"
#include "db/LogonTestSupport.h"
#include "support/LogCapture.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::CommonFields;
using test::FillCommonFields;

// The registry key under which saved PostgreSQL logons are kept, which GetRegistryKey must return.
const QString kPostgresList = u"Software\\Bramlock\\PostgresList"_s;

// Name=value strings of every field. The tests compare slices of it: mid(0, 2) for Username and
// Password, and mid(10) for the four PostgreSQL entries appended here.
QStringList PostgresFields(const TPostgresDBLogonOption& option) {
    return CommonFields(option) +
           QStringList{u"Hostname="_s + option.Hostname(), u"Port="_s + option.Port(),
                       u"Database="_s + option.Database(), u"SSLMode="_s + option.SslMode()};
}

// Sets the common fields and then valid PostgreSQL values, with a port other than the default
// 5432.
void FillPostgres(TPostgresDBLogonOption& option) {
    FillCommonFields(option);
    option.SetHostname(u"pghost"_s);
    option.SetPort(u"5433"_s);
    option.SetDatabase(u"sales"_s);
    option.SetSslMode(u"require"_s);
}

TEST(PostgresDBLogonOptionTest, KindAndRegistryKey) {
    TPostgresDBLogonOption option;
    EXPECT_EQ(option.GetDBType(), u"PostgreSQL"_s);
    EXPECT_EQ(option.GetTypeName(), u"PostgreSQL"_s);
    EXPECT_EQ(option.GetRegistryKey(), kPostgresList);
}

// Each case breaks one field while the fields before it stay valid, so the expected message shows
// which check comes first. A port with a letter and the out-of-range 70000 both fail as Port, and
// an SSL mode outside the known ones fails last.
TEST(PostgresDBLogonOptionTest, ValidateChecksInOrder) {
    struct Case {
        QString user, password, host, port, database, sslMode, message;
    };
    const Case cases[] = {
        {QString(), u"p"_s, u"h"_s, u"5432"_s, u"db"_s, QString(), u"Please enter Username."_s},
        {u"u"_s, QString(), u"h"_s, u"5432"_s, u"db"_s, QString(), u"Please enter Password."_s},
        {u"u"_s, u"p"_s, QString(), u"5432"_s, u"db"_s, QString(), u"Please enter Hostname."_s},
        {u"u"_s, u"p"_s, u"h"_s, u"54x"_s, u"db"_s, QString(), u"Please enter Port."_s},
        {u"u"_s, u"p"_s, u"h"_s, u"70000"_s, u"db"_s, QString(), u"Please enter Port."_s},
        {u"u"_s, u"p"_s, u"h"_s, u"5432"_s, QString(), QString(), u"Please enter Database."_s},
        {u"u"_s, u"p"_s, u"h"_s, u"5432"_s, u"db"_s, u"sometimes"_s, u"Please choose SSL Mode."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TPostgresDBLogonOption option;
        option.SetUsername(c.user);
        option.SetPassword(c.password);
        option.SetHostname(c.host);
        option.SetPort(c.port);
        option.SetDatabase(c.database);
        option.SetSslMode(c.sslMode);
        EXPECT_FALSE(option.Validate());
        EXPECT_EQ(option.ErrorMessage(), c.message);
    }
    TPostgresDBLogonOption option;
    FillPostgres(option);
    EXPECT_TRUE(option.Validate());
    // An empty port is the default port.
    option.SetPort(QString());
    EXPECT_TRUE(option.Validate());
    // The SSL mode passes in mixed case.
    option.SetSslMode(u"Verify-Full"_s);
    EXPECT_TRUE(option.Validate());
}

TEST(PostgresDBLogonOptionTest, LoadFromParamsLongAndShortNames) {
    TPostgresDBLogonOption option;
    // The pg_ name wins over the short hostname given after it. Values are trimmed (" 5433 " and "
    // pw "), and the SSL mode is lowered to require.
    option.LoadFromParams({u"pg_hostname=pghost"_s, u"pg_port= 5433 "_s, u"pg_database=sales"_s,
                           u"pg_username=scott"_s, u"pg_password= pw "_s, u"pg_sslmode=REQUIRE"_s,
                           u"hostname=other"_s});
    EXPECT_EQ(option.Hostname(), u"pghost"_s);
    EXPECT_EQ(option.Port(), u"5433"_s);
    EXPECT_EQ(option.Database(), u"sales"_s);
    EXPECT_EQ(option.Username(), u"scott"_s);
    EXPECT_EQ(option.Password(), u"pw"_s);
    EXPECT_EQ(option.SslMode(), u"require"_s);

    TPostgresDBLogonOption shortNames;
    // Without pg_ names the short names apply, and an empty pg_hostname does not wipe out
    // hostname=h. The SSL mode, never given, stays empty.
    shortNames.LoadFromParams({u"hostname=h"_s, u"port=1"_s, u"database=db"_s, u"username=u"_s,
                               u"password=p"_s, u"pg_hostname="_s});
    EXPECT_EQ(PostgresFields(shortNames).mid(0, 2),
              (QStringList{u"Username=u"_s, u"Password=p"_s}));
    EXPECT_EQ(PostgresFields(shortNames).mid(10),
              (QStringList{u"Hostname=h"_s, u"Port=1"_s, u"Database=db"_s, u"SSLMode="_s}));
}

TEST(PostgresDBLogonOptionTest, CmdLineTextRoundTrip) {
    TPostgresDBLogonOption option;
    FillPostgres(option);
    // Each value is written double-quoted after its pg_ name, so the password with spaces survives
    // the parse back through test::CmdLineParams.
    EXPECT_EQ(option.GetCmdLineText(),
              u" pg_hostname=\"pghost\" pg_port=\"5433\" pg_database=\"sales\" "
              u"pg_username=\"scott\" pg_password=\"tiger 9 chars\" pg_sslmode=\"require\""_s);
    TPostgresDBLogonOption back;
    back.LoadFromParams(test::CmdLineParams(option.GetCmdLineText()));
    EXPECT_EQ(PostgresFields(back).mid(0, 2), PostgresFields(option).mid(0, 2));
    EXPECT_EQ(PostgresFields(back).mid(10), PostgresFields(option).mid(10));
}

TEST(PostgresDBLogonOptionTest, ApplyToConnectionAndBack) {
    TPostgresDBLogonOption option;
    FillPostgres(option);
    access::Connection connection(u"PostgreSQL"_s);
    // The port text becomes the integer port, and the SSL mode goes into the connection's specific
    // options, where a driver is filled in as well.
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.Server(), u"pghost"_s);
    EXPECT_EQ(connection.Port(), 5433);
    EXPECT_EQ(connection.Database(), u"sales"_s);
    EXPECT_EQ(connection.Username(), u"scott"_s);
    EXPECT_EQ(connection.Password(), u"tiger 9 chars"_s);
    EXPECT_EQ(connection.SpecificOption(u"SSLMode"_s), u"require"_s);
    EXPECT_FALSE(connection.SpecificOption(u"Driver"_s).isEmpty());

    TPostgresDBLogonOption back;
    back.LoadFromConnection(connection);
    EXPECT_EQ(PostgresFields(back).mid(10), PostgresFields(option).mid(10));
    EXPECT_EQ(back.Username(), u"scott"_s);
    EXPECT_EQ(back.Password(), u"tiger 9 chars"_s);
    // The connection name is built as username@host:port/database.
    EXPECT_EQ(back.GetConnectionName(connection), u"scott@pghost:5433/sales"_s);

    // An empty port connects to, and is named by, the default port; a port that is no number
    // fails with the conversion error.
    option.SetPort(QString());
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.Port(), 5432);
    EXPECT_EQ(option.GetConnectionName(connection), u"scott@pghost:5432/sales"_s);
    // No Validate runs first here, so the bad port reaches the integer conversion and its message
    // is passed through as it stands.
    option.SetPort(u"fifty"_s);
    try {
        option.ApplyToConnection(connection);
        ADD_FAILURE() << "a port that is no number was applied";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"'fifty' is not a valid integer value"_s);
    }
}

TEST(PostgresDBLogonOptionTest, TunnelKeepsTheLogonNameAndForwardsToTheDatabasePort) {
    TPostgresDBLogonOption option;
    FillPostgres(option);
    access::Connection connection(u"PostgreSQL"_s);
    option.ApplyToConnection(connection);
    EXPECT_EQ(option.TunnelDestinationPort(connection), 5433);
    option.PointAtTunnel(connection, 4217);
    EXPECT_EQ(connection.Server(), u"127.0.0.1"_s);
    EXPECT_EQ(connection.Port(), 4217);
    // The name still reads pghost:5433, although the connection now points at the tunnel.
    EXPECT_EQ(option.GetConnectionName(connection), u"scott@pghost:5433/sales"_s);
}

TEST(PostgresDBLogonOptionTest, DriverLibraryFoundInMultiarchOrPlainFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // A root with no driver below it gives an empty string.
    EXPECT_EQ(TPostgresDBLogonOption::FindDriverLibrary({root}), QString());
    ASSERT_TRUE(QDir().mkpath(root + u"/odbc"_s));
    test::WriteBytes(root + u"/odbc/psqlodbcw.so"_s, "elf");
    EXPECT_EQ(TPostgresDBLogonOption::FindDriverLibrary({root}), root + u"/odbc/psqlodbcw.so"_s);
    ASSERT_TRUE(QDir().mkpath(root + u"/x86_64-linux-gnu/odbc"_s));
    test::WriteBytes(root + u"/x86_64-linux-gnu/odbc/psqlodbcw.so"_s, "elf");
    // With both folders present the multiarch one wins, and the empty first root does not stop the
    // search.
    EXPECT_EQ(TPostgresDBLogonOption::FindDriverLibrary({QString(), root}),
              root + u"/x86_64-linux-gnu/odbc/psqlodbcw.so"_s);
}

using PostgresRegistryTest = test::LogonRegistryTest;

TEST_F(PostgresRegistryTest, DriverSettingWinsOverTheDebianLibrary) {
    // Without a setting, the lookup gives either a psqlodbcw.so path found on disk or the driver
    // name PostgreSQL Unicode, depending on the machine.
    const QString found = TPostgresDBLogonOption::FindOdbcDriver();
    EXPECT_TRUE(found.endsWith(u"psqlodbcw.so"_s) || found == u"PostgreSQL Unicode"_s)
        << found.toStdString();
    // The setting is trimmed and then wins over the library found on disk, both in the lookup and
    // in the Driver option that ApplyToConnection sets.
    TPostgresDBLogonOption::SetOdbcDriverSetting(u" /opt/pg/lib/psqlodbcw.so "_s);
    EXPECT_EQ(TPostgresDBLogonOption::FindOdbcDriver(), u"/opt/pg/lib/psqlodbcw.so"_s);
    TPostgresDBLogonOption option;
    FillPostgres(option);
    access::Connection connection(u"PostgreSQL"_s);
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.SpecificOption(u"Driver"_s), u"/opt/pg/lib/psqlodbcw.so"_s);
    // Clearing the setting brings back the earlier answer.
    TPostgresDBLogonOption::SetOdbcDriverSetting(QString());
    EXPECT_EQ(TPostgresDBLogonOption::FindOdbcDriver(), found);
}

TEST_F(PostgresRegistryTest, RoundTripRegistryIniKeepsEveryFieldAndEnciphersPasswords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPostgresDBLogonOption option;
    FillPostgres(option);
    const QString name = option.GetConnectionName(access::Connection());
    option.SaveToRegistry(name);
    // The value names after the first eleven are the PostgreSQL ones, in the order they are
    // written.
    EXPECT_EQ(SettingsStore().GetValueNames(kPostgresList + u"\\"_s + name).mid(11),
              (QStringList{u"Hostname"_s, u"Port"_s, u"Username"_s, u"Database"_s, u"SSLMode"_s}));
    EXPECT_EQ(option.GetRecentLogons(), QStringList{name});

    const QString file = dir.filePath(u"t.uld"_s);
    test::ExpectRegistryAndIniCopiesEqual(option, name, file, u"TargetDB"_s, PostgresFields);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("DBType=PostgreSQL")) << text.toStdString();
    // Passwords are stored enciphered, so neither secret appears in the file as plain text.
    EXPECT_FALSE(text.contains("tiger 9 chars")) << text.toStdString();
    EXPECT_FALSE(text.contains("ssh-secret")) << text.toStdString();

    // A section without a port reads the default port.
    test::WriteBytes(file, "[SourceDB]\r\nHostname=h\r\nDatabase=d\r\n");
    TPostgresDBLogonOption defaults;
    defaults.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(defaults.Port(), u"5432"_s);
}

// Logons through the logon service against the server the tests start.
class PostgresLogonTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, which build TDBLogon objects for the PostgreSQL kind.
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        // Without the test server, the test is skipped or failed as TARNWELL_SKIP_OR_FAIL decides,
        // with the server's reason.
        if (!TPgTestServer::Instance().Running()) {
            TARNWELL_SKIP_OR_FAIL() << "PostgreSQL test server not available: "
                                    << TPgTestServer::Instance().SkipReason().toStdString();
        }
        user_ = TPgTestServer::Instance().PasswordUser();
    }

    // Command-line parameters for the test server on 127.0.0.1. The defaults give a working logon
    // apart from the password, and the failure cases replace the database or the port.
    QStringList Params(const QString& password, const QString& database = u"postgres"_s,
                       int port = TPgTestServer::Instance().Port()) const {
        return {u"pg_hostname=127.0.0.1"_s, u"pg_port="_s + QString::number(port),
                u"pg_database="_s + database, u"pg_username="_s + user_,
                u"pg_password="_s + password};
    }

    // The message of a failed command-line logon; every log line written meanwhile must be free
    // of the password.
    QString FailedLogon(const QStringList& params, const QString& password) {
        // Captures log lines for the whole attempt, so every line the failed logon writes is
        // checked below.
        test::TLogCapture log;
        TDBLogon logon(u"PostgreSQL"_s);
        QString message;
        try {
            logon.LogonFromParams(params);
            ADD_FAILURE() << "the logon succeeded";
        } catch (const Exception& e) {
            message = e.Message();
        }
        // A failed logon must leave no open connection behind.
        EXPECT_FALSE(logon.IsConnected());
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
        for (const QString& line : log.Lines()) {
            EXPECT_FALSE(line.contains(password)) << line.toStdString();
        }
        return message;
    }

    QString user_;
};

TEST_F(PostgresLogonTest, RightPasswordLogsOnAndNamesTheLogon) {
    TDBLogon logon(u"PostgreSQL"_s);
    ASSERT_TRUE(logon.LogonFromParams(Params(TPgTestServer::UserPassword())));
    // The name follows username@host:port/database, with the server's password user.
    EXPECT_EQ(logon.GetConnectionName(),
              u"tarnwell_pw@127.0.0.1:%1/postgres"_s.arg(TPgTestServer::Instance().Port()));
    // Asking the server for current_user proves the session really runs as that user.
    access::Query query(&logon.Connection());
    query.SetSQL(u"select current_user"_s);
    query.Open();
    EXPECT_EQ(query.AsString(0), user_);
    EXPECT_TRUE(logon.EnsureConnected());
}

TEST_F(PostgresLogonTest, SessionSectionLogsOnWithTheEncipheredPassword) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"copy.uld"_s);
    {
        TPostgresDBLogonOption option;
        option.LoadFromParams(Params(TPgTestServer::UserPassword()));
        option.SaveToIni(file, u"TargetDB"_s);
    }
    TDBLogon logon(u"PostgreSQL"_s);
    ASSERT_TRUE(logon.LogonFromIni(file, u"TargetDB"_s));
    EXPECT_TRUE(logon.IsConnected());
}

TEST_F(PostgresLogonTest, FaultsCarryTheServersMessageAndNeverThePassword) {
    struct Case {
        const char* Name;
        QStringList Params;
        QString Password;
        QStringList Expected; // any one of them, as server versions word it
    };
    const QString wrong = u"Wrong-Secret-42"_s;
    // The port on which the third case expects no one to accept.
    const int closedPort = test::FreeLoopbackPort();
    const Case cases[] = {
        {"wrong password",
         Params(wrong),
         wrong,
         {u"password authentication failed for user \"tarnwell_pw\""_s}},
        {"unknown database",
         Params(TPgTestServer::UserPassword(), u"no_such_db"_s),
         TPgTestServer::UserPassword(),
         {u"database \"no_such_db\" does not exist"_s}},
        {"refused port",
         Params(TPgTestServer::UserPassword(), u"postgres"_s, closedPort),
         TPgTestServer::UserPassword(),
         {u"Connection refused"_s, u"could not connect"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString message = FailedLogon(c.Params, c.Password);
        // Every message starts with the command-line logon text naming the database asked for,
        // which is no_such_db only in the second case.
        const QString head =
            u"Can not via cmd login database "_s +
            (QString::fromLatin1(c.Name) == u"unknown database"_s ? u"no_such_db"_s
                                                                  : u"postgres"_s) +
            u". "_s;
        EXPECT_TRUE(message.startsWith(head)) << message.toStdString();
        // Any one listed text is enough, compared without regard to case.
        bool found = false;
        for (const QString& expected : c.Expected) {
            found = found || message.contains(expected, Qt::CaseInsensitive);
        }
        EXPECT_TRUE(found) << message.toStdString();
    }
}

} // namespace
} // namespace tarnwell
