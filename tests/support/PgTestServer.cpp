/*
 * A PostgreSQL server for tests. It is started once per process on the first call to Instance and
 * stopped by a gtest global environment when all tests have run. Start finds the newest installed
 * server programs and, when the process is root, arranges to run them as the "postgres" OS user.
 * It then builds or reuses an initdb template per version and user in the temp folder, copies it
 * into a private temporary folder, puts a password rule on top of pg_hba.conf, picks a free
 * loopback port and starts pg_ctl. Run records any failure text in reason_, running_ tracks
 * whether the server is up, and dir_ keeps the data folder alive.
 */
#include "support/PgTestServer.h"

#include "access/Connection.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwell {

namespace {

// Single-quotes the text for sh. Each embedded quote closes the quoted part, adds an escaped quote
// and reopens it, so it's becomes 'it'\''s'.
QString ShellQuote(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

QString FindBinDir() {
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorting by number, newest first, puts "16" ahead of "9", which a text sort would not.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    // The first version folder that has both initdb and pg_ctl wins. If none has them, the result
    // is an empty QString.
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) &&
            QFileInfo::exists(bin + QStringLiteral("/pg_ctl"))) {
            return bin;
        }
    }
    return {};
}

class TPgEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TPgTestServer::Instance().Stop(); }
};

// gtest owns the environment; it stops a server that a test started.
[[maybe_unused]] ::testing::Environment* const pgEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPgEnvironment);

} // namespace

TPgTestServer& TPgTestServer::Instance() {
    // A function-local static, so the server is built, and started, on the first call only. At
    // exit the destructor calls Stop, which by then finds running_ false and dir_ already empty.
    static TPgTestServer server;
    return server;
}

TPgTestServer::TPgTestServer() {
    // A failed start throws nothing: running_ stays false and reason_ says why.
    running_ = Start();
}

TPgTestServer::~TPgTestServer() {
    Stop();
}

// With runAs_ set, the program runs through su as that user, with a /bin/sh -c command built from
// quoted words. Stdout and stderr are merged so that the failure text holds both.
bool TPgTestServer::Run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QDir::tempPath());
    if (runAs_.isEmpty()) {
        process.start(program, arguments);
    } else {
        QString command = ShellQuote(program);
        for (const QString& argument : arguments) {
            command += QLatin1Char(' ') + ShellQuote(argument);
        }
        process.start(QStringLiteral("su"),
                      {runAs_, QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                       QStringLiteral("-c"), command});
    }
    // A timeout, a crash or a nonzero exit all count as failure. The process is then killed and
    // waited for before returning.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        reason_ = QStringLiteral("%1 failed: %2")
                      .arg(QFileInfo(program).fileName(),
                           QString::fromLocal8Bit(process.readAll()).trimmed());
        process.kill();
        process.waitForFinished();
        return false;
    }
    return true;
}

bool TPgTestServer::GiveToServerUser(const QString& path) const {
    // Does nothing unless the process is root. Otherwise it hands the path to the server's OS user
    // so that the server can write there.
    if (runAs_.isEmpty()) {
        return true;
    }
    return ::chown(QFile::encodeName(path).constData(), serverUid_, serverGid_) == 0;
}

bool TPgTestServer::PrepareTemplate(const QString& templateRoot) {
    const QString data = templateRoot + QStringLiteral("/data");
    // An existing PG_VERSION marks a finished template, which is reused across runs.
    if (QFileInfo::exists(data + QStringLiteral("/PG_VERSION"))) {
        return true;
    }
    if (!QDir().mkpath(templateRoot) || !GiveToServerUser(templateRoot)) {
        reason_ = QStringLiteral("cannot create %1").arg(templateRoot);
        return false;
    }
    // initdb into a private folder, then move it in place: a parallel test program either
    // wins the rename or finds the finished template.
    const QString building = templateRoot + QStringLiteral("/data-%1").arg(::getpid());
    if (!Run(binDir_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), building, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-U"), User(), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")})) {
        return false;
    }
    // If the rename fails, for example because another program finished first, the private copy is
    // removed. Success is judged only by whether PG_VERSION now exists.
    if (!QDir().rename(building, data)) {
        QDir(building).removeRecursively();
    }
    return QFileInfo::exists(data + QStringLiteral("/PG_VERSION"));
}

bool TPgTestServer::Start() {
    binDir_ = FindBinDir();
    if (binDir_.isEmpty()) {
        reason_ = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql");
        return false;
    }
    // PostgreSQL refuses to run its server as root, so a root process runs it as "postgres".
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user) {
            reason_ = QStringLiteral("running as root and there is no \"postgres\" OS user to "
                                     "run the server");
            return false;
        }
        runAs_ = QStringLiteral("postgres");
        serverUid_ = user->pw_uid;
        serverGid_ = user->pw_gid;
    }
    // The version is the name of the folder above bin, for example "16" for
    // /usr/lib/postgresql/16/bin. Together with the effective uid it keeps templates of different
    // versions and users apart.
    const QString version = QFileInfo(QFileInfo(binDir_).path()).fileName();
    const QString templateRoot =
        QDir::tempPath() +
        QStringLiteral("/tarnwell-pg-template-%1-%2").arg(version).arg(::geteuid());
    if (!PrepareTemplate(templateRoot)) {
        return false;
    }

    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarnwell-pg-XXXXXX"));
    if (!dir_->isValid()) {
        reason_ = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    // Group and others may only pass through the folder, which is enough for the server user to
    // reach pg inside it.
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ExeGroup | QFile::ExeOther);
    const QString home = dir_->filePath(QStringLiteral("pg"));
    if (!QDir().mkpath(home) || !GiveToServerUser(home)) {
        reason_ = QStringLiteral("cannot prepare %1").arg(home);
        return false;
    }
    dataDir_ = home + QStringLiteral("/data");
    // cp -a keeps the template's modes and ownership in the copy.
    if (!Run(QStringLiteral("/bin/cp"),
             {QStringLiteral("-a"), templateRoot + QStringLiteral("/data"), dataDir_})) {
        return false;
    }
    // The password login of PasswordUser: its TCP logons must authenticate, while the superuser
    // keeps the trust of the template. The first matching line wins, so it goes on top.
    {
        QFile hba(dataDir_ + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadOnly)) {
            reason_ = QStringLiteral("cannot read pg_hba.conf");
            return false;
        }
        const QByteArray rest = hba.readAll();
        hba.close();
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write("host all tarnwell_pw 127.0.0.1/32 scram-sha-256\n" + rest) < 0) {
            reason_ = QStringLiteral("cannot write pg_hba.conf");
            return false;
        }
    }
    // 0 means no free port was found.
    port_ = test::FreeLoopbackPort();
    if (port_ == 0) {
        reason_ = QStringLiteral("no free loopback port");
        return false;
    }
    return StartServer();
}

bool TPgTestServer::StartServer() {
    const QString home = dir_->filePath(QStringLiteral("pg"));
    // -k puts the Unix socket in the private folder, and the server listens only on 127.0.0.1.
    // fsync and full page writes are turned off for speed. pg_ctl waits up to 60 seconds for the
    // start.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c full_page_writes=off")
                                .arg(port_)
                                .arg(home);
    return Run(binDir_ + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), dataDir_, QStringLiteral("-l"),
                home + QStringLiteral("/server.log"), QStringLiteral("-o"), options,
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                QStringLiteral("start")});
}

// The role is created only once per server, on the first call, through a TCP logon as the
// superuser, which the template trusts. Quotes in the password are doubled for the SQL literal.
// Returns an empty QString when the server is not running.
QString TPgTestServer::PasswordUser() {
    if (!running_) {
        return QString();
    }
    if (!passwordUser_) {
        access::Connection connection(QStringLiteral("PostgreSQL"));
        connection.SetSpecificOption(QStringLiteral("Driver"),
                                     QStringLiteral("PostgreSQL Unicode"));
        connection.SetServer(QStringLiteral("127.0.0.1"));
        connection.SetPort(port_);
        connection.SetDatabase(QStringLiteral("postgres"));
        connection.SetUsername(User());
        connection.Open();
        connection.ExecSql(QStringLiteral("create role tarnwell_pw login password '") +
                           QString(UserPassword()).replace(QLatin1Char('\''), QLatin1String("''")) +
                           QLatin1Char('\''));
        passwordUser_ = true;
    }
    return QStringLiteral("tarnwell_pw");
}

// Stops at once and clears running_. The data folder and port are kept, so Restart can start the
// server again on them.
void TPgTestServer::Kill() {
    if (!running_) {
        return;
    }
    running_ = false;
    Run(binDir_ + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), dataDir_, QStringLiteral("-m"), QStringLiteral("immediate"),
         QStringLiteral("-w"), QStringLiteral("stop")});
}

bool TPgTestServer::Restart() {
    // The server is restarted only after a Kill and only while the folder still exists.
    if (!running_ && dir_ != nullptr) {
        running_ = StartServer();
    }
    return running_;
}

void TPgTestServer::Stop() {
    Kill();
    // Destroying the QTemporaryDir removes the data folder, so a Restart after Stop does nothing.
    dir_.reset();
}

} // namespace tarnwell

// The ODBC drivers keep a few allocations until the process ends; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this list at start-up, and each line suppresses leaks whose stacks pass
    // through the named library.
    return "leak:psqlodbcw.so\nleak:psqlodbca.so\nleak:libsqlite3odbc\nleak:libodbc.so\n";
}
