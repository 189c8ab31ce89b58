/*
 * Exercises TDBLogon, which opens a database connection for one side of a transfer from
 * command-line parameters, from a saved session section or from its own logon option, optionally
 * through an SSH tunnel. Each test writes throwaway SQLite and session files into its own
 * temporary folder. It then checks either the opened connection's settings or the text of the
 * exception a failed logon throws. LogonError turns a thrown Exception into its message, so tests
 * can compare prefixes such as "Can not via cmd login database" and "At SSH connect:". The
 * password test sets process environment variables and unsets them at its end.
 */
#include "db/DBLogon.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "db/SqliteDBLogonOption.h"
#include "db/SSHConnection.h"
#include "db/SshTestServer.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class DBLogonTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test can build a TDBLogon by a kind name
    // such as "SQLite" or "PostgreSQL".
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    // Creates an empty file called name in the test's folder and returns its full path. Tests
    // about missing files use dir.filePath alone instead, so that no file appears.
    QString Database(const QString& name) {
        const QString path = dir.filePath(name);
        test::WriteBytes(path, QByteArray()); // an empty file is an empty SQLite database
        return path;
    }
    // Runs logon and returns the message of the Exception it throws. It returns "<no error>" when
    // logon returns normally, and any other thrown type passes through and fails the test.
    QString LogonError(const std::function<void()>& logon) {
        try {
            logon();
        } catch (const Exception& e) {
            return e.Message();
        }
        // This text is returned only when nothing was thrown, and tests use EXPECT_NE against it
        // to assert that a logon failed.
        return u"<no error>"_s;
    }

    // Made anew for each TEST_F, so each test's database and session files live in a folder of
    // their own and go away with the fixture.
    QTemporaryDir dir;
};

// Both logons get the same list holding a source_ and a target_ database. Each must take only the
// entry for its own side, shown by the two connections naming different files.
TEST_F(DBLogonTest, LogonFromParamsOpensTheSidesOwnFile) {
    const QString source = Database(u"a.db"_s);
    const QString target = Database(u"b.db"_s);
    TDBLogon sourceLogon(u"SQLite"_s, LogonSide::Source);
    TDBLogon targetLogon(u"SQLite"_s, LogonSide::Target);
    const QStringList params{u"source_database="_s + source, u"target_database="_s + target};
    EXPECT_TRUE(sourceLogon.LogonFromParams(params));
    EXPECT_TRUE(targetLogon.LogonFromParams(params));
    EXPECT_EQ(sourceLogon.Connection().Database(), source);
    EXPECT_EQ(targetLogon.Connection().Database(), target);
    EXPECT_TRUE(sourceLogon.IsConnected());

    // Only the source side is logged off, and IsConnected follows LogOff.
    sourceLogon.LogOff();
    EXPECT_FALSE(sourceLogon.IsConnected());
}

// A password left off the command line comes from the side's environment variable; one given
// as a parameter wins. Nothing listens on the port: the logon fails after the password is set.
TEST_F(DBLogonTest, APasswordMissingFromTheParametersComesFromTheSidesEnvironment) {
    // Both variables are set before any case runs, so the target case getting "from target env"
    // shows that each side reads only its own variable.
    qputenv("TARNWELL_SOURCE_PASSWORD", "from source env");
    qputenv("TARNWELL_TARGET_PASSWORD", "from target env");
    const QStringList params{u"pg_hostname=127.0.0.1"_s, u"pg_port=1"_s, u"pg_database=db"_s,
                             u"pg_username=u"_s};
    // Each case gives a side, parameters appended to the shared ones, and the password the
    // connection should end up with. The last case adds pg_password, which must beat
    // TARNWELL_TARGET_PASSWORD.
    const struct {
        const char* name;
        LogonSide side;
        QStringList extra;
        QString expected;
    } cases[] = {
        {"source from its variable", LogonSide::Source, {}, u"from source env"_s},
        {"target from its variable", LogonSide::Target, {}, u"from target env"_s},
        {"the parameter wins", LogonSide::Target, {u"pg_password=given"_s}, u"given"_s},
    };
    for (const auto& c : cases) {
        TDBLogon logon(u"PostgreSQL"_s, c.side);
        // The logon must throw, and the password is read back from the connection afterwards,
        // which still holds it after the failed connect.
        EXPECT_NE(LogonError([&] { logon.LogonFromParams(params + c.extra); }), u"<no error>"_s)
            << c.name;
        EXPECT_EQ(logon.Connection().Password(), c.expected) << c.name;
    }
    // TARNWELL_TARGET_PASSWORD is still set here, so the empty password below also shows that a
    // source logon never falls back to the target's variable.
    qunsetenv("TARNWELL_SOURCE_PASSWORD");
    TDBLogon unset(u"PostgreSQL"_s, LogonSide::Source);
    // The message is ignored: the logon is expected to fail, and only the password it left on the
    // connection is checked.
    LogonError([&] { unset.LogonFromParams(params); });
    EXPECT_EQ(unset.Connection().Password(), QString());
    qunsetenv("TARNWELL_TARGET_PASSWORD");
}

// A missing SQLite file must fail through both ways of logging on. Each message starts with the
// way taken ("cmd" for parameters, "ini" for a session section), then the database path and ". ".
TEST_F(DBLogonTest, FailedLogonsNameTheirWayAndTheDatabase) {
    // The path is built but never created, so the logon meets a file that does not exist.
    const QString missing = dir.filePath(u"missing.db"_s);
    TDBLogon logon(u"SQLite"_s, LogonSide::Source);
    const QString fromParams =
        LogonError([&] { logon.LogonFromParams({u"database="_s + missing}); });
    EXPECT_TRUE(fromParams.startsWith(u"Can not via cmd login database "_s + missing + u". "_s))
        << fromParams.toStdString();
    EXPECT_FALSE(QFile::exists(missing)); // a mistyped path leaves no empty database behind

    const QString session = dir.filePath(u"s.uld"_s);
    // Written by hand with CRLF line ends, the SourceDB section holds only a Database key and no
    // SSH settings.
    test::WriteBytes(session, "[SourceDB]\r\nDatabase=" + missing.toUtf8() + "\r\n");
    const QString fromIni = LogonError([&] { logon.LogonFromIni(session, u"SourceDB"_s); });
    EXPECT_TRUE(fromIni.startsWith(u"Can not via ini login database "_s + missing + u". "_s))
        << fromIni.toStdString();
    // With no UseSSH in the section, no SSH part may appear in the message.
    EXPECT_FALSE(fromIni.contains(u"At SSH connect"_s));
}

// Both ways of logging on must throw an access::DbError rather than a plain Exception, so code
// that sorts errors by kind still sees a lost connection. The database layer's "does not exist"
// text must follow the logon's own prefix.
TEST_F(DBLogonTest, AFailedLogonKeepsWhatTheDatabaseErrorMeans) {
    const QString missing = dir.filePath(u"missing.db"_s);
    TDBLogon logon(u"SQLite"_s, LogonSide::Source);
    const QString session = dir.filePath(u"s.uld"_s);
    test::WriteBytes(session, "[SourceDB]\r\nDatabase=" + missing.toUtf8() + "\r\n");
    // Both attempts use the same logon object, so the first failure must leave it able to try
    // again.
    const std::function<void()> logons[] = {
        [&] { logon.LogonFromParams({u"database="_s + missing}); },
        [&] { logon.LogonFromIni(session, u"SourceDB"_s); },
    };
    for (const auto& attempt : logons) {
        try {
            attempt();
            // Reaching this line means the attempt returned, which for a missing file counts as a
            // failure.
            ADD_FAILURE() << "opened a missing file";
        } catch (const access::DbError& error) {
            // The link to the database could not be made; the message stays the logon's.
            EXPECT_EQ(error.Kind(), access::DbErrorKind::ConnectionLost);
            EXPECT_EQ(error.SqlState(), u"08001"_s);
            // Only the tail after "Can not via cmd " or "Can not via ini " is checked, so one
            // expectation covers both attempts.
            EXPECT_TRUE(error.Message().endsWith(u"login database "_s + missing +
                                                 u". Database file '"_s + missing +
                                                 u"' does not exist"_s))
                << error.Message().toStdString();
        }
    }
}

// A session section with UseSSH pointing at a port nobody listens on must fail before the database
// is opened. The SSH layer's text comes after "At SSH connect: ".
TEST_F(DBLogonTest, TunnelFailureIsReportedAsSshConnectFailure) {
    // A port that refuses connections: bound once and closed again.
    int closedPort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // sin_port stays 0 from the value-initialisation, so bind lets the system choose a free
        // loopback port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        // getsockname fills in the port the system chose, in network byte order, hence the ntohs
        // below.
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        closedPort = ntohs(address.sin_port);
        ::close(fd);
    }
    // The database file exists, so the failure can only come from the tunnel.
    const QString database = Database(u"a.db"_s);
    const QString session = dir.filePath(u"s.uld"_s);
    test::WriteBytes(
        session,
        "[SourceDB]\r\nUseSSH=1\r\nSSHHost=127.0.0.1\r\nSSHPort=" + QByteArray::number(closedPort) +
            "\r\nSSHUserName=nobody\r\nDatabase=" + database.toUtf8() + "\r\n");
    TDBLogon logon(u"SQLite"_s, LogonSide::Source);
    const QString message = LogonError([&] { logon.LogonFromIni(session, u"SourceDB"_s); });
    EXPECT_TRUE(message.startsWith(u"Can not via ini login database "_s + database +
                                   u". At SSH connect: "_s))
        << message.toStdString();
    // A failed tunnel must leave the logon disconnected.
    EXPECT_FALSE(logon.IsConnected());
}

// Logon through the OpenSSH server the tunnel tests start: the server's key must be known and
// the SSH logon must succeed before the database is opened.
TEST_F(DBLogonTest, SessionSectionWithSshGoesThroughTheTunnelsChecks) {
    // One shared server serves these tests. When it did not start, TARNWELL_SKIP_OR_FAIL ends the
    // test with the server's reason.
    TSshTestServer& server = TSshTestServer::Instance();
    if (!server.Running()) {
        TARNWELL_SKIP_OR_FAIL() << server.SkipReason().toStdString();
    }
    const QString database = Database(u"a.db"_s);
    const QString session = dir.filePath(u"s.uld"_s);
    {
        // Writing the section through SaveToIni rather than by hand gives it the keys LogonFromIni
        // reads. The block ends before any logon reads the file.
        TSqliteDBLogonOption option;
        option.SetDatabase(database);
        option.SetUseSSH(true);
        option.SSHOption().SetHost(u"127.0.0.1"_s);
        option.SSHOption().SetPort(server.Port());
        option.SSHOption().SetUserName(server.UserName());
        // The stored password is wrong, so once the host key is accepted the server refuses the
        // login.
        option.SSHOption().SetPassword(u"not the password"_s);
        option.SaveToIni(session, u"SourceDB"_s);
    }
    const QString head = u"Can not via ini login database "_s + database + u". At SSH connect: "_s;

    // The command line has nobody to ask about an unknown server key.
    TDBLogon unattended(u"SQLite"_s, LogonSide::Source);
    // No key confirmation is set on unattended, so the unknown host key is refused, and the
    // message must carry the server's key fingerprint.
    const QString refused = LogonError([&] { unattended.LogonFromIni(session, u"SourceDB"_s); });
    EXPECT_TRUE(refused.startsWith(head) && refused.contains(server.HostKeyFingerprint()))
        << refused.toStdString();
    EXPECT_FALSE(unattended.IsConnected());

    // Accepted key, wrong password: the SSH layer's message follows the logon text.
    TDBLogon asked(u"SQLite"_s, LogonSide::Source);
    // Accepting every key lets the logon get past the host key check and on to password
    // authentication.
    asked.SetServerKeyConfirm([](const SshServerKey&) { return true; });
    const QString denied = LogonError([&] { asked.LogonFromIni(session, u"SourceDB"_s); });
    EXPECT_TRUE(denied.startsWith(head + u"Access denied"_s)) << denied.toStdString();
    EXPECT_FALSE(asked.IsConnected());

    // With the server's key now known and a logon the server takes (its user key), the
    // connection is pointed at the tunnel's local end.
    {
        TSqliteDBLogonOption option;
        // The section is loaded, its SSH password is cleared and it is saved back, so the next
        // logon has no password to try.
        option.LoadFromIni(session, u"SourceDB"_s);
        option.SSHOption().SetPassword(QString());
        option.SaveToIni(session, u"SourceDB"_s);
    }
    TDBLogon tunnelled(u"SQLite"_s, LogonSide::Source);
    // The key authentication is set on the logon's tunnel before LogonFromIni. The logon must then
    // succeed with it, since the section itself holds no SSH password.
    tunnelled.Tunnel().SetAuthenticationKind(SshAuthenticationKind::PublicKey);
    tunnelled.Tunnel().SetPrivateKeyFile(server.UserKeyFile());
    ASSERT_TRUE(tunnelled.LogonFromIni(session, u"SourceDB"_s));
    EXPECT_TRUE(tunnelled.Tunnel().Connected());
    EXPECT_EQ(tunnelled.Connection().Server(), u"127.0.0.1"_s);
    EXPECT_EQ(tunnelled.Connection().Port(), tunnelled.Tunnel().LocalPort());
    // LogOff closes the tunnel as well as the database connection.
    tunnelled.LogOff();
    EXPECT_FALSE(tunnelled.Tunnel().Connected());
}

// Three ways of logging on are checked. A section saved by TSqliteDBLogonOption opens again
// through LogonFromIni. A logon from the object's own option gets a connection name that joins the
// recent list and becomes the last logon of its role. A failing logon's message ends with the hint
// passed in.
TEST_F(DBLogonTest, SavedSectionLogsOnAgainAndFormLogonIsRemembered) {
    const QString database = Database(u"a.db"_s);
    const QString session = dir.filePath(u"s.uld"_s);
    {
        TSqliteDBLogonOption option;
        option.SetDatabase(database);
        option.SaveToIni(session, u"TargetDB"_s);
    }
    TDBLogon logon(u"SQLite"_s, LogonSide::Target);
    EXPECT_TRUE(logon.LogonFromIni(session, u"TargetDB"_s));
    EXPECT_EQ(logon.Connection().Database(), database);

    // Built without a side, this logon uses its own option, filled in below through a cast to the
    // SQLite option type. The reference dynamic_cast throws std::bad_cast if the kind gave another
    // option class.
    TDBLogon form(u"SQLite"_s);
    // "Dest" is the role that ReadLastLogon is asked with below.
    form.SetRole(u"Dest"_s);
    dynamic_cast<TSqliteDBLogonOption&>(form.GetLogonOption()).SetDatabase(database);
    EXPECT_TRUE(form.ConnectFromOption());
    const QString name = form.GetConnectionName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(form.GetLogonOption().GetRecentLogons().contains(name));
    EXPECT_EQ(form.GetLogonOption().ReadLastLogon(u"Dest"_s), name);

    TDBLogon failing(u"SQLite"_s);
    dynamic_cast<TSqliteDBLogonOption&>(failing.GetLogonOption())
        .SetDatabase(dir.filePath(u"none.db"_s));
    // The hint is appended as the very last part of the message.
    const QString message = LogonError([&] { failing.ConnectFromOption(u" (hint)"_s); });
    EXPECT_TRUE(message.endsWith(u" (hint)"_s)) << message.toStdString();
}

// EnsureConnected must report success on an open connection, reopen a closed one without reporting
// anything, and pass a failed reopen's message to the callback once.
TEST_F(DBLogonTest, EnsureConnectedReopensALostConnection) {
    const QString database = Database(u"a.db"_s);
    TDBLogon logon(u"SQLite"_s);
    ASSERT_TRUE(logon.LogonFromParams({u"database="_s + database}));
    EXPECT_TRUE(logon.EnsureConnected());

    logon.Connection().Close();
    QStringList reported;
    // The connection was closed by hand, so true here means it was reopened.
    EXPECT_TRUE(logon.EnsureConnected([&](const QString& m) { reported.append(m); }));
    EXPECT_TRUE(reported.isEmpty());

    // The file is gone: the reopen fails and the message goes to the reporter.
    logon.Connection().Close();
    QFile::remove(database);
    EXPECT_FALSE(logon.EnsureConnected([&](const QString& m) { reported.append(m); }));
    // The failed reopen must give exactly one message.
    EXPECT_EQ(reported.size(), 1);
}

} // namespace
} // namespace tarnwell
