#pragma once

#include "db/SSHKnownHosts.h"

#include <memory>
#include <QString>

namespace tarnwell {

enum class SshAuthenticationKind { Password, PublicKey };

// One database side's SSH tunnel: logs on to the SSH server, listens on a free port of
// 127.0.0.1 and forwards every connection accepted there through its own channel to the
// destination port on the SSH host. The forwarding runs on a thread of its own, so the
// database connection can block on the tunnel from the calling thread.
class TSSHConnection {
public:
    static constexpr int DefaultLocalPort = 4217;
    // Ports tried by Connect: the current local port and the ones above it.
    static constexpr int LocalPortTries = 20;
    // Seconds allowed for connecting to the SSH server and for opening a channel.
    static constexpr int TimeoutSeconds = 15;

    TSSHConnection();
    ~TSSHConnection();
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    // Ends any previous session, logs on to the SSH server, checks its key, and starts listening
    // on the first free local port from LocalPort() upward. Errors raise tarnwell::Exception.
    void Connect();
    // Closes every forwarded connection and the session; the local port found is kept.
    void Disconnect();
    // True while the tunnel forwards; false before Connect, after Disconnect and when the SSH
    // server ended the session.
    bool Connected() const;

    const QString& Host() const { return host_; }
    void SetHost(const QString& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    const QString& UserName() const { return userName_; }
    void SetUserName(const QString& userName) { userName_ = userName; }
    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }
    SshAuthenticationKind AuthenticationKind() const { return authenticationKind_; }
    void SetAuthenticationKind(SshAuthenticationKind kind) { authenticationKind_ = kind; }
    // The private key for public-key authentication; empty: the SSH agent and the user's default
    // identities. The password opens an encrypted key.
    const QString& PrivateKeyFile() const { return privateKeyFile_; }
    void SetPrivateKeyFile(const QString& fileName) { privateKeyFile_ = fileName; }

    // The port the tunnel listens on; Connect starts its search here.
    int LocalPort() const { return localPort_; }
    void SetLocalPort(int port) { localPort_ = port; }
    // Where the SSH server sends the forwarded traffic; an empty host means the SSH host.
    const QString& DestinationHost() const { return destinationHost_; }
    void SetDestinationHost(const QString& host) { destinationHost_ = host; }
    int DestinationPort() const { return destinationPort_; }
    void SetDestinationPort(int port) { destinationPort_ = port; }

    // Asked about a server key that is not in the known-hosts file. Without it (the command
    // line) an unknown key is refused.
    void SetServerKeyConfirm(SshServerKeyConfirm confirm) { confirm_ = std::move(confirm); }

private:
    class TunnelState;

    QString host_;
    int port_ = 0;
    QString userName_;
    QString password_;
    SshAuthenticationKind authenticationKind_ = SshAuthenticationKind::Password;
    QString privateKeyFile_;
    int localPort_ = DefaultLocalPort;
    QString destinationHost_;
    int destinationPort_ = 0;
    SshServerKeyConfirm confirm_;
    std::unique_ptr<TunnelState> tunnel_;
};

} // namespace tarnwell
