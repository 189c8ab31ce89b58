#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwell {

// A throw-away PostgreSQL server for the ODBC tests: a cluster with trust authentication for the
// superuser "tarnwell", listening on a free loopback port with its socket in a temporary folder.
// It starts on first use and stops when the test program ends. Run as root, the server runs as
// the "postgres" OS user (PostgreSQL refuses to run as root).
//
// initdb is the slow part, so its result is kept as a template cluster in the temporary folder
// of the system and copied for every test program.
class TPgTestServer {
public:
    static TPgTestServer& Instance();
    ~TPgTestServer();

    bool Running() const { return running_; }
    // Why the server is not running, for the message of the tests that need it.
    const QString& SkipReason() const { return reason_; }
    int Port() const { return port_; }
    static QString User() { return QStringLiteral("tarnwell"); }
    // A second login that must give its password (the superuser needs none); created on first
    // use. Empty when the server is not running.
    QString PasswordUser();
    static QString UserPassword() { return QStringLiteral("Pw;of'the=test"); }

    void Stop();
    // Stops the server at once, as a crash or a pulled cable would, keeping its data.
    void Kill();
    // Starts a killed server again on the same port and data; false when it does not start.
    bool Restart();

private:
    TPgTestServer();
    bool Start();
    bool StartServer();
    bool PrepareTemplate(const QString& templateRoot);
    // Runs a program as the server's OS user; false (with the reason set) when it fails.
    bool Run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
    bool GiveToServerUser(const QString& path) const;

    QString binDir_;
    QString runAs_; // empty: the current user
    unsigned serverUid_ = 0;
    unsigned serverGid_ = 0;
    std::unique_ptr<QTemporaryDir> dir_;
    QString dataDir_;
    int port_ = 0;
    bool running_ = false;
    bool passwordUser_ = false;
    QString reason_;
};

} // namespace tarnwell
