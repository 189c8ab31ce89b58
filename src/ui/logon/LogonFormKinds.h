#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace tarnwell {

class TDBLogon;
class TDBLogonForm;

// The window's part of each database kind: its logon form. The kinds the window offers are
// those that have one, in the order of this table.
class LogonFormKinds {
public:
    using Creator = std::unique_ptr<TDBLogonForm> (*)(TDBLogon& logon, QWidget* parent);
    struct Entry {
        // The kind's name in the table of kinds ("PostgreSQL").
        QString kind;
        Creator create = nullptr;
    };

    static const std::vector<Entry>& All();
    // The entry of the kind a kind text names ("Postgres" finds "PostgreSQL"); null when the
    // kind has no logon form.
    static const Entry* Find(const QString& dbType);
    // The names of the kinds that have a logon form.
    static QStringList Kinds();
};

} // namespace tarnwell
