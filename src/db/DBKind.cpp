/*
 * Keeps the process-wide list of database kinds, built on first use from DatabaseFloorKinds,
 * registering each kind's classes in ClassRegistry under the names QualifiedClassName builds.
 * Lookups try an exact name or class kind, then a lower-cased type text containing a kind's match
 * text. Add replaces a same-named kind in place or appends it; AddClass registers one class and
 * records it on the kind it finds.
 */
#include "db/DBKind.h"

#include "db/DBObjectFactory.h"

namespace tarnwell {

namespace {

void RegisterClasses(const DBKind& kind) {
    for (const auto& [key, create] : kind.classes) {
        ClassRegistry::Register(QualifiedClassName(kind.classKind, key), create);
    }
}

std::deque<DBKind>& Table() {
    // A function-local static is built once, on the first call of any lookup or Add.
    static std::deque<DBKind> kinds = [] {
        std::deque<DBKind> floorKinds;
        for (DBKind& kind : DatabaseFloorKinds()) {
            RegisterClasses(kind);
            floorKinds.push_back(std::move(kind));
        }
        return floorKinds;
    }();
    return kinds;
}

DBKind* FindIn(std::deque<DBKind>& kinds, const QString& dbType) {
    for (DBKind& kind : kinds) {
        // The exact pass covers every kind before any substring test, so an exact match wins over
        // an earlier kind's match text.
        if (kind.name == dbType || kind.classKind == dbType) {
            return &kind;
        }
    }
    const QString lower = dbType.toLower();
    for (DBKind& kind : kinds) {
        // An empty match text is skipped, since every text contains it.
        if (!kind.matchText.isEmpty() && lower.contains(kind.matchText)) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

QString QualifiedClassName(const QString& classKind, const QString& key) {
    const QString name = classKind + key;
    // Class kind X and key DBDictionary give UXDBDictionary.TXDBDictionary.
    return QLatin1Char('U') + name + QStringLiteral(".T") + name;
}

const std::deque<DBKind>& DBKinds::All() {
    return Table();
}

const DBKind* DBKinds::Find(const QString& dbType) {
    return FindIn(Table(), dbType);
}

const DBKind* DBKinds::FindByName(const QString& name) {
    for (const DBKind& kind : Table()) {
        if (kind.name == name) {
            return &kind;
        }
    }
    return nullptr;
}

void DBKinds::Add(DBKind kind) {
    // Classes are registered before the list changes; a same-named kind takes the old one's place
    // and order.
    RegisterClasses(kind);
    std::deque<DBKind>& kinds = Table();
    for (DBKind& known : kinds) {
        if (known.name == kind.name) {
            known = std::move(kind);
            return;
        }
    }
    kinds.push_back(std::move(kind));
}

void DBKinds::AddClass(const QString& dbType, const QString& key, ClassRegistry::TCreator create) {
    // Registration happens even when no kind matches; then nothing else is recorded.
    ClassRegistry::Register(KindClassName(dbType, key), create);
    DBKind* kind = FindIn(Table(), dbType);
    if (kind == nullptr) {
        return;
    }
    for (auto& [known, creator] : kind->classes) {
        if (known == key) {
            creator = std::move(create);
            return;
        }
    }
    kind->classes.emplace_back(key, std::move(create));
}

} // namespace tarnwell
