#pragma once

#include "base/ClassRegistry.h"
#include "db/LogonLayout.h"

#include <deque>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

// One database kind as the program knows it: its names, its logon fields, and the creators of
// its classes. The per-kind classes are still created by their qualified names
// ("UPostgresDBHelper.TPostgresDBHelper"); a kind's descriptor is where they get registered.
struct DBKind {
    // The text users, session files and the window give ("PostgreSQL").
    QString name;
    // The class kind in class names ("Postgres").
    QString classKind;
    // A kind text containing this lower-case text names the kind whatever else it holds
    // ("Microsoft SQL Server" is "SQL Server"); empty: only the class kind itself.
    QString matchText;
    // The provider name handed to the connection ("PostgreSQL").
    QString provider;
    // The remembered logons lie under "Software\Bramlock\" + listName + "List".
    QString listName;
    // The fields of its logon: stored values and command-line parameters. Null for a kind that
    // is known by name only.
    const LogonLayout* logon = nullptr;
    // The kind's classes by key ("DBLogonOption", "DBHelper", "DBDictionary"); higher floors add
    // theirs with DBKinds::AddClass.
    std::vector<std::pair<QString, ClassRegistry::TCreator>> classes{};
};

// "U" + K + S + ".T" + K + S for the class kind K and the key S.
QString QualifiedClassName(const QString& classKind, const QString& key);

// A creator for DBKind::classes.
template <class T> ClassRegistry::TCreator NewOf() {
    return [] {
        return std::make_unique<T>();
    };
}

// The table of database kinds. The kinds of the database floor are in it from the first use;
// every other floor adds the classes of its own to them when the program starts.
class DBKinds {
public:
    // Every kind, in the order they were added.
    static const std::deque<DBKind>& All();
    // The kind a kind text names: one whose name or class kind equals the text, else the first
    // whose match text the lower-cased text contains; null when none.
    static const DBKind* Find(const QString& dbType);
    // The kind named exactly so (its name, not its class kind); null when none.
    static const DBKind* FindByName(const QString& name);
    // Adds a kind and registers its classes; a kind of the same name is replaced. Kinds found
    // earlier stay where they are.
    static void Add(DBKind kind);
    // Registers a class of a kind under its qualified name (the kind's class kind and the key).
    static void AddClass(const QString& dbType, const QString& key, ClassRegistry::TCreator create);
    template <class T> static void AddClass(const QString& dbType, const QString& key) {
        AddClass(dbType, key, NewOf<T>());
    }
};

// The database floor's kinds, as DBKinds starts with them.
std::vector<DBKind> DatabaseFloorKinds();

} // namespace tarnwell
