#pragma once

#include "base/ExceptionStat.h"
#include "db/LogonOption.h"
#include "db/SSHKnownHosts.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access
class TSSHConnection;

// Opens and keeps one database side's connection: from command-line parameters, from a logon
// section of a session file, or from the settings a logon form put into the logon option.
// Owns, in this order of creation, the connection, the SSH tunnel and the logon option.
class TDBLogon {
public:
    explicit TDBLogon(QString dbType, LogonSide side = LogonSide::None);
    virtual ~TDBLogon();
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    const QString& DBType() const { return dbType_; }
    access::Connection& Connection() const { return *connection_; }
    TSSHConnection& Tunnel() const { return *tunnel_; }
    TDBLogonOption& GetLogonOption() const { return *option_; }

    // The role under which the last logon is remembered: "Source", "Dest" or empty.
    const QString& Role() const { return role_; }
    void SetRole(const QString& role) { role_ = role; }
    // Asked about an SSH server key that is not known yet; without it such a key is refused.
    void SetServerKeyConfirm(SshServerKeyConfirm confirm);

    // Logon from a section of a session file. Raises "Can not via ini login database " +
    // database + ". " + cause, or with ". At SSH connect: " when the tunnel failed.
    virtual bool LogonFromIni(const QString& fileName, const QString& section);
    // Logon from name=value parameters (no tunnel). Raises "Can not via cmd login database " +
    // database + ". " + cause; errors while applying the settings pass unchanged.
    virtual bool LogonFromParams(const QStringList& params);
    // The Connect button: applies the option, connects (through the tunnel when asked), and on
    // success remembers the logon in the user settings and logs its description. Raises the
    // cause's message followed by the form's error hint.
    bool ConnectFromOption(const QString& errorHint = QString());
    // The two halves of ConnectFromOption, so that a window can open the connection on a
    // worker thread (nothing else may touch this side meanwhile) and remember the logon on its
    // own thread afterwards. OpenFromOption raises like ConnectFromOption; RememberLogon does
    // nothing unless the connection is open.
    void OpenFromOption(const QString& errorHint = QString());
    void RememberLogon();

    void LogOff();
    bool IsConnected() const;
    QString GetConnectionName() const;
    // The alive check before a conversion: the dialect's test query, and a reopen when the
    // connection is gone. A reopen failure goes to the reporter; returns whether it is open.
    bool EnsureConnected(const ErrorReporter& report = ErrorReporter());

private:
    // Copies the option's settings into the connection and the tunnel.
    void ApplyOption();
    // A logon read without a password takes its side's from the environment
    // (TARNWELL_SOURCE_PASSWORD, TARNWELL_TARGET_PASSWORD), which no other user can read, unlike
    // the command line.
    void TakePasswordFromEnvironment();
    // Starts the tunnel when the option asks for one and points the connection at it.
    void StartTunnel();
    bool QueryAlive();

    QString dbType_;
    QString role_;
    std::unique_ptr<access::Connection> connection_;
    std::unique_ptr<TSSHConnection> tunnel_;
    std::unique_ptr<TDBLogonOption> option_;
};

} // namespace tarnwell
