#pragma once

#include "db/LogonOption.h"

namespace tarnwell {

// The logon of an SQLite database file. Source and target may both be SQLite files, so the
// command line names the file by the side first.
class TSqliteDBLogonOption : public TDBLogonOption {
public:
    TSqliteDBLogonOption();
    // Stored: Username (a file needs none; kept all the same, so nothing is lost), Database.
    // Parameters: "source_database" or "target_database" by the side, then "sqlite_database",
    // then "database"; written back by the side's name, "sqlite_database" without a side.
    static const LogonLayout& Layout();

    bool Validate() override;

    void LoadFromConnection(const access::Connection& connection) override;
    void ApplyToConnection(access::Connection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("SQLite"); }

    // The database file.
    const QString& Database() const;
    void SetDatabase(const QString& database);
};

} // namespace tarnwell
