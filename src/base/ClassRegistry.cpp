/*
 * Keeps one process-wide table from qualified class names to creator functions. Register fills the
 * table, CreateObject looks a name up and runs its creator, and the header's Create casts the
 * result. A name must be registered before CreateObject asks for it, or the lookup logs and
 * raises.
 */
#include "base/ClassRegistry.h"

#include "base/Logger.h"

#include <QHash>

namespace tarnwell {

namespace {

// A function-local static is built on its first call, so registrations that run from static
// initializers of other files find the table ready.
QHash<QString, ClassRegistry::TCreator>& Creators() {
    static QHash<QString, ClassRegistry::TCreator> creators;
    return creators;
}

} // namespace

void ClassRegistry::Register(const QString& qualifiedName, TCreator creator) {
    // insert replaces the creator of a name that is registered twice, so the last registration
    // wins.
    Creators().insert(qualifiedName, std::move(creator));
}

bool ClassRegistry::IsRegistered(const QString& qualifiedName) {
    return Creators().contains(qualifiedName);
}

QStringList ClassRegistry::RegisteredNames() {
    // QHash keys come in no fixed order, hence the sort.
    QStringList names = Creators().keys();
    names.sort();
    return names;
}

std::unique_ptr<TObject> ClassRegistry::CreateObject(const QString& qualifiedName) {
    const auto found = Creators().constFind(qualifiedName);
    if (found == Creators().constEnd()) {
        const QString message = QStringLiteral("Can not find class type: ") + qualifiedName;
        TLog::GetLogger().Error(message);
        throw Exception(message);
    }
    return found.value()();
}

QString ClassRegistry::ClassNameOf(const QString& qualifiedName) {
    const qsizetype dot = qualifiedName.lastIndexOf(QLatin1Char('.'));
    // No dot gives the whole name back, and "A.B.C" gives "C".
    return dot < 0 ? qualifiedName : qualifiedName.mid(dot + 1);
}

} // namespace tarnwell
