#pragma once

#include "db/LogonOption.h"

namespace tarnwell {

// The logon of an SQLite database file. Source and target may both be SQLite files, so the
// command line names the file by the side first.
class TSqliteDBLogonOption : public TDBLogonOption {
public:
    bool Validate() override;
    // "source_database" or "target_database" by the side, then "sqlite_database", then
    // "database".
    void LoadFromParams(const QStringList& params) override;
    QList<LogonParam> CmdLineParams() const override;
    // The database by the side's parameter name, "sqlite_database" without a side.
    QString GetCmdLineText() const override;

    void LoadFromConnection(const access::Connection& connection) override;
    void ApplyToConnection(access::Connection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("SQLite"); }

    // The database file.
    const QString& Database() const { return database_; }
    void SetDatabase(const QString& database) { database_ = database; }

protected:
    void LoadValues(const LogonValues& values) override;
    void SaveValues(LogonValues& values) const override;

private:
    // The parameter that names the file on this side alone; null without a side.
    const LogonParam* SideParam() const;

    QString database_;
};

} // namespace tarnwell
