/*
 * Runs a throwaway OpenSSH server on the loopback address for tests. Instance creates a single
 * server the first time it is called. The constructor's Start makes a temporary folder holding a
 * host key, a user key, an authorized_keys copy of the user's public key and a config file. It
 * then launches sshd in the foreground and waits until its log says it is listening. Any failure
 * stores a message in reason_ and Stop clears up whatever was made. When the tests run as root,
 * the server runs as the nobody account. A global gtest environment stops the server when the run
 * ends.
 */
#include "SshTestServer.h"

#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarnwell {

namespace {

// Start checks this absolute path. ssh-keygen is found through PATH.
const QString SshdProgram = QStringLiteral("/usr/sbin/sshd");
const QString KeygenProgram = QStringLiteral("ssh-keygen");

class TSshEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TSshTestServer::Instance().Stop(); }
};

// gtest owns the environment; it stops a server that a test started.
[[maybe_unused]] ::testing::Environment* const sshEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSshEnvironment);

} // namespace

// The static local is built on the first call, so the server starts only when a test first asks
// for it.
TSshTestServer& TSshTestServer::Instance() {
    static TSshTestServer server;
    return server;
}

// On failure, Stop ends any half-started sshd and deletes the folder, so UserKeyFile then returns
// an empty string.
TSshTestServer::TSshTestServer() {
    running_ = Start();
    if (!running_) {
        Stop();
    }
}

TSshTestServer::~TSshTestServer() {
    Stop();
}

QString TSshTestServer::UserKeyFile() const {
    return dir_ ? dir_->filePath(QStringLiteral("user_key")) : QString();
}

// Channels are merged so the failure message carries the program's error output as well. A
// timeout, a crash or a non-zero exit all fail after 30 seconds at most. The kill and the wait
// make sure no child is left running. output is filled only on success.
bool TSshTestServer::Run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        reason_ = QStringLiteral("%1 failed: %2 %3")
                      .arg(program, process.errorString(),
                           QString::fromLocal8Bit(process.readAll()).trimmed());
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    return true;
}

// -N with an empty argument gives a key with no passphrase. -f writes the private key to file and
// the public key to file.pub.
bool TSshTestServer::NewKey(const QString& type, const QString& file) {
    return Run(KeygenProgram,
               {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"), QString(),
                QStringLiteral("-C"), QStringLiteral("tarnwell-test"), QStringLiteral("-f"), file});
}

QString TSshTestServer::NewPublicKey(const QString& type) {
    if (!dir_) {
        return {};
    }
    // keyCount_ goes up before use, so the keys are named extra_key_1, extra_key_2 and so on, and
    // a later key never overwrites an earlier one.
    const QString file = dir_->filePath(QStringLiteral("extra_key_%1").arg(++keyCount_));
    if (!NewKey(type, file)) {
        return {};
    }
    QFile publicKey(file + QStringLiteral(".pub"));
    if (!publicKey.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QStringList parts = QString::fromUtf8(publicKey.readAll()).split(QLatin1Char(' '));
    // A public key line reading "type blob comment" gives "type blob"; the comment is dropped.
    return parts.size() >= 2 ? parts[0] + QLatin1Char(' ') + parts[1] : QString();
}

// Files are handed over only when the server runs under another account; otherwise nothing is
// done.
bool TSshTestServer::GiveToServerUser(const QString& path) const {
    if (!dropPrivileges_) {
        return true;
    }
    return ::chown(QFile::encodeName(path).constData(), serverUid_, serverGid_) == 0;
}

bool TSshTestServer::Start() {
    if (!QFileInfo(SshdProgram).isExecutable()) {
        reason_ = QStringLiteral("no OpenSSH server at %1").arg(SshdProgram);
        return false;
    }
    // As root, the server is given nobody's uid and gid, and userName_ becomes the account that
    // tests log on as.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            reason_ = QStringLiteral("running as root and there is no \"nobody\" account to run "
                                     "the SSH server as");
            return false;
        }
        dropPrivileges_ = true;
        serverUid_ = nobody->pw_uid;
        serverGid_ = nobody->pw_gid;
        userName_ = QString::fromLocal8Bit(nobody->pw_name);
    } else {
        const passwd* self = ::getpwuid(::geteuid());
        if (!self) {
            reason_ = QStringLiteral("the current account has no name");
            return false;
        }
        userName_ = QString::fromLocal8Bit(self->pw_name);
    }

    // QTemporaryDir replaces the trailing XXXXXX to give a unique folder.
    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarnwell-sshd-XXXXXX"));
    if (!dir_->isValid()) {
        reason_ = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    const QString hostKey = dir_->filePath(QStringLiteral("host_key"));
    const QString authorizedKeys = dir_->filePath(QStringLiteral("authorized_keys"));
    const QString config = dir_->filePath(QStringLiteral("sshd_config"));
    if (!NewKey(QStringLiteral("ed25519"), hostKey) ||
        !NewKey(QStringLiteral("ed25519"), UserKeyFile())) {
        return false;
    }
    QString listing;
    if (!Run(KeygenProgram,
             {QStringLiteral("-l"), QStringLiteral("-f"), hostKey + QStringLiteral(".pub")},
             &listing)) {
        return false;
    }
    // The listing's second space-separated field is the fingerprint. If there is no such field,
    // value(1) gives an empty string.
    hostKeyFingerprint_ = listing.split(QLatin1Char(' ')).value(1);
    // The user key's public half becomes the only authorized key, so logons with UserKeyFile are
    // accepted.
    if (!QFile::copy(UserKeyFile() + QStringLiteral(".pub"), authorizedKeys)) {
        reason_ = QStringLiteral("cannot write %1").arg(authorizedKeys);
        return false;
    }

    // 0 is the value this check treats as having no port.
    port_ = test::FreeLoopbackPort();
    if (port_ == 0) {
        reason_ = QStringLiteral("no free loopback port");
        return false;
    }
    // PAM because the server's own password check counts accounts without a password ("*", as
    // root's and nobody's often are) as locked, even for key logons.
    const QString settings =
        QStringLiteral("ListenAddress 127.0.0.1\n"
                       "Port %1\n"
                       "HostKey %2\n"
                       "AuthorizedKeysFile %3\n"
                       "PidFile %4\n"
                       "StrictModes no\n"
                       "UsePAM yes\n"
                       "PermitRootLogin yes\n"
                       "PubkeyAuthentication yes\n"
                       "PasswordAuthentication yes\n"
                       "KbdInteractiveAuthentication no\n"
                       "AllowTcpForwarding local\n"
                       "PrintMotd no\n"
                       "LogLevel VERBOSE\n")
            .arg(port_)
            .arg(hostKey, authorizedKeys, dir_->filePath(QStringLiteral("sshd.pid")));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(settings.toUtf8()) < 0) {
        reason_ = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.close();
    // The folder is made traversable by the server's account, and the files sshd reads are handed
    // over to it.
    if (dropPrivileges_) {
        QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
        for (const QString& path : {dir_->path(), hostKey, authorizedKeys, config}) {
            if (!GiveToServerUser(path)) {
                reason_ = QStringLiteral("cannot give %1 to the server's account").arg(path);
                return false;
            }
        }
    }

    sshd_ = std::make_unique<QProcess>();
    sshd_->setStandardOutputFile(QProcess::nullDevice());
    // -e sends sshd's log to standard error, so it lands in this file, where WaitUntilListening
    // looks for it.
    sshd_->setStandardErrorFile(dir_->filePath(QStringLiteral("sshd.log")));
    if (dropPrivileges_) {
        const uid_t uid = serverUid_;
        const gid_t gid = serverGid_;
        // The modifier runs in the child before sshd starts. Groups are dropped and the gid is set
        // before the uid, because after setuid a non-root process can no longer change its gid. If
        // any step fails, the child exits with 126 instead of running sshd as root.
        sshd_->setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
                ::_exit(126);
            }
        });
    }
    // -D keeps sshd in the foreground so QProcess tracks the real server process.
    sshd_->start(SshdProgram,
                 {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    if (!sshd_->waitForStarted(10000)) {
        reason_ = QStringLiteral("sshd did not start: %1").arg(sshd_->errorString());
        return false;
    }
    return WaitUntilListening();
}

// Polls the log for up to ten seconds. waitForFinished(20) works as both a short sleep and a check
// that sshd has exited, which ends the wait early. The failure message includes whatever the log
// holds.
bool TSshTestServer::WaitUntilListening() {
    const QString log = dir_->filePath(QStringLiteral("sshd.log"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QByteArray text;
    while (std::chrono::steady_clock::now() < deadline) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
        }
        if (text.contains("Server listening on")) {
            return true;
        }
        if (sshd_->waitForFinished(20)) {
            break;
        }
    }
    reason_ =
        QStringLiteral("sshd is not listening: %1").arg(QString::fromLocal8Bit(text).trimmed());
    return false;
}

// Sends SIGKILL to each child of sshd's main thread listed under /proc and returns how many were
// killed. It returns 0 when sshd is not running or the list cannot be read.
int TSshTestServer::KillSessions() {
    if (!sshd_ || sshd_->state() != QProcess::Running) {
        return 0;
    }
    const qint64 pid = sshd_->processId();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) {
        return 0;
    }
    int killed = 0;
    for (const QByteArray& child : children.readAll().split(' ')) {
        bool ok = false;
        const int childPid = child.trimmed().toInt(&ok);
        if (ok && childPid > 0 && ::kill(childPid, SIGKILL) == 0) {
            ++killed;
        }
    }
    return killed;
}

// Asks sshd to terminate and kills it if it has not exited after five seconds. Resetting dir_
// deletes the keys and config. Because sshd_ and dir_ are reset, a second call does nothing more.
void TSshTestServer::Stop() {
    running_ = false;
    if (sshd_) {
        if (sshd_->state() != QProcess::NotRunning) {
            sshd_->terminate();
            if (!sshd_->waitForFinished(5000)) {
                sshd_->kill();
                sshd_->waitForFinished(5000);
            }
        }
        sshd_.reset();
    }
    dir_.reset();
}

} // namespace tarnwell
