#pragma once

#include "base/Exception.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

// The root of every class that is created by name.
class TObject {
public:
    virtual ~TObject() = default;
};

// Maps unit-qualified class names ("UOracleDBHelper.TOracleDBHelper") to creation functions,
// so that per-kind classes are found by a naming rule instead of being named by callers.
class ClassRegistry {
public:
    using TCreator = std::function<std::unique_ptr<TObject>()>;

    static void Register(const QString& qualifiedName, TCreator creator);
    static bool IsRegistered(const QString& qualifiedName);
    // Every registered qualified name, sorted.
    static QStringList RegisteredNames();

    // A new instance of the class; logs and raises "Can not find class type: " + name when
    // nothing is registered under it.
    static std::unique_ptr<TObject> CreateObject(const QString& qualifiedName);

    // A new instance that must be a T; raises "Cast Error: " + staticTypeName + " to " +
    // expectedName + ", Real type: " + the class name when it is not.
    template <class T>
    static std::unique_ptr<T> Create(const QString& qualifiedName, const QString& expectedName,
                                     const QString& staticTypeName = QStringLiteral("TObject")) {
        std::unique_ptr<TObject> object = CreateObject(qualifiedName);
        if (auto* typed = dynamic_cast<T*>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        throw InternalError(QStringLiteral("Cast Error: ") + staticTypeName +
                            QStringLiteral(" to ") + expectedName +
                            QStringLiteral(", Real type: ") + ClassNameOf(qualifiedName));
    }

    // "UOracleDBHelper.TOracleDBHelper" gives "TOracleDBHelper".
    static QString ClassNameOf(const QString& qualifiedName);
};

// Registers T under its qualified name with a plain creation function.
template <class T> void RegisterClass(const QString& qualifiedName) {
    ClassRegistry::Register(qualifiedName, [] { return std::make_unique<T>(); });
}

} // namespace tarnwell
