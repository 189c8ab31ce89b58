/*
 * Holds the table of database kinds that have a logon form, pairing each kind's name with a
 * function that builds that form for a given logon and parent widget. Find and Kinds both walk
 * All, so the table order is the order in which kinds are offered and searched.
 */
#include "ui/logon/LogonFormKinds.h"

#include "db/DBObjectFactory.h"
#include "ui/logon/DB2LogonForm.h"
#include "ui/logon/OracleLogonForm.h"
#include "ui/logon/PostgresLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"

namespace tarnwell {

namespace {

// One instance per form type, so each table entry holds a plain function pointer of the Creator
// type.
template <class Form> std::unique_ptr<TDBLogonForm> NewForm(TDBLogon& logon, QWidget* parent) {
    return std::make_unique<Form>(logon, parent);
}

} // namespace

const std::vector<LogonFormKinds::Entry>& LogonFormKinds::All() {
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const std::vector<Entry> entries = {
        {QStringLiteral("Oracle"), &NewForm<TOracleLogonForm>},
        {QStringLiteral("DB2"), &NewForm<TDB2LogonForm>},
        {QStringLiteral("SQLite"), &NewForm<TSqliteLogonForm>},
        {QStringLiteral("PostgreSQL"), &NewForm<TPostgresLogonForm>},
    };
    return entries;
}

const LogonFormKinds::Entry* LogonFormKinds::Find(const QString& dbType) {
    // Both the searched text and each entry's name go through ClassKindOf, so a match needs only
    // equal results from it, not equal texts; the first match in table order wins.
    const QString classKind = ClassKindOf(dbType);
    for (const Entry& entry : All()) {
        if (ClassKindOf(entry.kind) == classKind) {
            return &entry;
        }
    }
    return nullptr;
}

QStringList LogonFormKinds::Kinds() {
    QStringList kinds;
    for (const Entry& entry : All()) {
        kinds.append(entry.kind);
    }
    return kinds;
}

} // namespace tarnwell
