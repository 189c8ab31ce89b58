#pragma once

#include <memory>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwell {

// A throw-away OpenSSH server for the tunnel tests: its own host key and one user key in its
// authorized keys, listening on a free port of 127.0.0.1, started on first use and stopped when
// the test program ends. Nothing of the system's SSH setup is used or changed.
//
// Started by root, it runs as "nobody": a server running as root needs a privilege separation
// folder that only an installed service creates. A server that is not root logs on only the
// account it runs as, so that account is the one to log on with.
class TSshTestServer {
public:
    static TSshTestServer& Instance();
    ~TSshTestServer();
    TSshTestServer(const TSshTestServer&) = delete;
    TSshTestServer& operator=(const TSshTestServer&) = delete;

    bool Running() const { return running_; }
    // Why the server is not running, for the message of the tests that need it.
    const QString& SkipReason() const { return reason_; }
    int Port() const { return port_; }
    const QString& UserName() const { return userName_; }
    // The private key whose public half the server accepts.
    QString UserKeyFile() const;
    // The host key's fingerprint as ssh-keygen -l shows it.
    const QString& HostKeyFingerprint() const { return hostKeyFingerprint_; }

    // A new public key of the given ssh-keygen type ("ed25519", "rsa", ...) as a known-hosts key
    // text: the type name and the base64 key. Empty when ssh-keygen fails.
    QString NewPublicKey(const QString& type);

    // Ends the server's processes that serve connections, as a server going away would; the
    // server keeps listening. Returns how many were ended.
    int KillSessions();

    void Stop();

private:
    TSshTestServer();
    bool Start();
    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool NewKey(const QString& type, const QString& file);
    bool GiveToServerUser(const QString& path) const;
    bool WaitUntilListening();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> sshd_;
    bool dropPrivileges_ = false;
    unsigned serverUid_ = 0;
    unsigned serverGid_ = 0;
    QString userName_;
    QString hostKeyFingerprint_;
    int port_ = 0;
    int keyCount_ = 0;
    bool running_ = false;
    QString reason_;
};

} // namespace tarnwell
