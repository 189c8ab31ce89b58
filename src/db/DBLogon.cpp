/*
 * Opens one database side through a logon option created for its kind, an SSH tunnel and a
 * connection. Each route follows the same order: load the settings, fill a missing password from
 * the environment, copy the settings into connection and tunnel, start the tunnel when asked, then
 * open. Failures are rethrown with a message naming the route, except in EnsureConnected, which
 * hands them to a reporter.
 */
#include "db/DBLogon.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/Query.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/SSHConnection.h"

namespace tarnwell {

// dbType_ is declared first, so it is already moved in when the connection and the option are
// built from it.
TDBLogon::TDBLogon(QString dbType, LogonSide side)
    : dbType_(std::move(dbType)), connection_(TDBObjectFactory::CreateConnection(dbType_)),
      tunnel_(std::make_unique<TSSHConnection>()),
      option_(TDBObjectFactory::CreateByKey<TDBLogonOption>(
          dbType_, QStringLiteral("DBLogonOption"), QStringLiteral("TDBLogonOption"))) {
    // The side is set before any load, because TakePasswordFromEnvironment picks its variable by
    // it.
    option_->SetSide(side);
    option_->InitConnection(*connection_);
}

TDBLogon::~TDBLogon() {
    // The option goes first, then the tunnel is stopped, then the connection is closed.
    option_.reset();
    // The tunnel stops before the connection closes.
    tunnel_->Disconnect();
    tunnel_.reset();
    connection_->Close();
}

void TDBLogon::SetServerKeyConfirm(SshServerKeyConfirm confirm) {
    tunnel_->SetServerKeyConfirm(std::move(confirm));
}

void TDBLogon::ApplyOption() {
    SshSettings settings;
    option_->ApplyToConnections(*connection_, settings);
    tunnel_->SetHost(settings.Host);
    tunnel_->SetPort(settings.Port);
    tunnel_->SetUserName(settings.UserName);
    tunnel_->SetPassword(settings.Password);
}

void TDBLogon::TakePasswordFromEnvironment() {
    // A loaded password wins, and side None has no variable. An unset variable leaves the password
    // empty.
    if (!option_->Password().isEmpty() || option_->Side() == LogonSide::None) {
        return;
    }
    const char* name = option_->Side() == LogonSide::Source ? "TARNWELL_SOURCE_PASSWORD"
                                                            : "TARNWELL_TARGET_PASSWORD";
    option_->SetPassword(qEnvironmentVariable(name));
}

void TDBLogon::StartTunnel() {
    if (!option_->UseSSH()) {
        return;
    }
    // The destination port is read from the connection before PointAtTunnel redirects it to the
    // tunnel's local port, which is read after Connect.
    tunnel_->SetDestinationPort(option_->TunnelDestinationPort(*connection_));
    tunnel_->Connect();
    option_->PointAtTunnel(*connection_, tunnel_->LocalPort());
}

bool TDBLogon::LogonFromIni(const QString& fileName, const QString& section) {
    option_->LoadFromIni(fileName, section);
    TakePasswordFromEnvironment();
    ApplyOption();
    // Built after ApplyOption, so it names the database just loaded. For database sales, a tunnel
    // failure reads "Can not via ini login database sales. At SSH connect: " plus the cause.
    const QString head = QStringLiteral("Can not via ini login database ") +
                         connection_->Database() + QStringLiteral(". ");
    try {
        StartTunnel();
    } catch (const std::exception& e) {
        access::ThrowWithMessage(e,
                                 head + QStringLiteral("At SSH connect: ") + ExceptionMessage(e));
    }
    try {
        connection_->Open();
    } catch (const std::exception& e) {
        access::ThrowWithMessage(e, head + ExceptionMessage(e));
    }
    // Reached only when Open did not throw; the result still comes from the connection's own
    // state.
    option_->AfterConnect(*connection_);
    return connection_->Connected();
}

bool TDBLogon::LogonFromParams(const QStringList& params) {
    option_->LoadFromParams(params);
    TakePasswordFromEnvironment();
    ApplyOption();
    // Only Open is wrapped, so errors from loading or applying pass unchanged. No tunnel is
    // started on this route.
    try {
        connection_->Open();
    } catch (const std::exception& e) {
        access::ThrowWithMessage(e, QStringLiteral("Can not via cmd login database ") +
                                        connection_->Database() + QStringLiteral(". ") +
                                        ExceptionMessage(e));
    }
    option_->AfterConnect(*connection_);
    return connection_->Connected();
}

bool TDBLogon::ConnectFromOption(const QString& errorHint) {
    // OpenFromOption throws on failure, so a logon is remembered only after a successful open.
    OpenFromOption(errorHint);
    RememberLogon();
    return connection_->Connected();
}

void TDBLogon::OpenFromOption(const QString& errorHint) {
    try {
        ApplyOption();
        StartTunnel();
        connection_->Open();
    } catch (const std::exception& e) {
        access::ThrowWithMessage(e, ExceptionMessage(e) + errorHint);
    }
}

void TDBLogon::RememberLogon() {
    if (!connection_->Connected()) {
        return;
    }
    const QString name = option_->GetConnectionName(*connection_);
    option_->SaveToRegistry(name);
    option_->WriteLastLogon(name, role_);
    TLog::GetLogger().Debug(option_->GetDescription());
}

void TDBLogon::LogOff() {
    connection_->Close();
    tunnel_->Disconnect();
}

bool TDBLogon::IsConnected() const {
    return connection_->Connected();
}

QString TDBLogon::GetConnectionName() const {
    return option_->GetConnectionName(*connection_);
}

bool TDBLogon::QueryAlive() {
    const QString test = TDBObjectFactory::CreateDBHelper(dbType_)->GetTestQuery();
    // Without a test query the connection's own flag decides. Otherwise any exception from the
    // query counts as a lost link.
    if (test.isEmpty()) {
        return connection_->Connected();
    }
    if (!connection_->Connected()) {
        return false;
    }
    try {
        access::Query query(connection_.get());
        query.SetSQL(test);
        query.Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDBLogon::EnsureConnected(const ErrorReporter& report) {
    if (QueryAlive()) {
        return true;
    }
    try {
        // The link is gone although the connection may still count itself open.
        connection_->Close();
        // The tunnel is rebuilt only when SSH is used and it has dropped; a live tunnel is kept.
        if (option_->UseSSH() && !tunnel_->Connected()) {
            ApplyOption();
            StartTunnel();
        }
        connection_->Open();
    } catch (const std::exception& e) {
        // Reopen failures are never rethrown; without a reporter they are dropped and false is
        // returned.
        if (report) {
            report(ExceptionMessage(e));
        }
    }
    return connection_->Connected();
}

} // namespace tarnwell
