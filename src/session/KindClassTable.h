#pragma once

#include <functional>
#include <memory>
#include <QHash>
#include <QString>
#include <utility>

namespace tarnwell {

// "TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: " + the class name.
[[noreturn]] void ThrowUnknownClass(const QString& className);
// "TConvertSessionObjectFactory.Get" + side + "TypeClass " + failure + " Error " + side +
// "Type/ClassType: " + kind + "/" + role, the side being "Source" or "Dest" and the failure
// "TryGetValue False" or "Result Empty".
[[noreturn]] void ThrowRowLookup(const QString& side, const QString& failure, const QString& kind,
                                 const QString& role);

// The classes of one family that can be made by name, each by its creator with the arguments.
template <class T, class... Args> class ClassCreators {
public:
    using Creator = std::function<std::unique_ptr<T>(Args...)>;

    void Add(const QString& className, Creator creator) {
        creators_.insert(className, std::move(creator));
    }
    bool Contains(const QString& className) const { return creators_.contains(className); }
    // Raises the unknown-class error for a class without creator.
    std::unique_ptr<T> Create(const QString& className, Args... args) const {
        const auto found = creators_.constFind(className);
        if (found == creators_.constEnd()) {
            ThrowUnknownClass(className);
        }
        return found.value()(std::forward<Args>(args)...);
    }

private:
    QHash<QString, Creator> creators_;
};

// One role of one side as data: which class serves each kind, and the classes the rows name.
// A creator is given the kind it makes the object for.
template <class T, class... Args> class KindClassTable {
public:
    KindClassTable(QString side, QString role) : side_(std::move(side)), role_(std::move(role)) {}

    const QString& Role() const { return role_; }
    void AddRow(const QString& kind, const QString& className) { rows_.insert(kind, className); }
    void AddClass(const QString& className,
                  typename ClassCreators<T, const QString&, Args...>::Creator creator) {
        classes_.Add(className, std::move(creator));
    }

    // The row's class name; "Csv" and "Tsv" are looked up as "Txt". Raises the row lookup
    // errors when there is no row or its class name is empty.
    QString ClassName(const QString& kind) const {
        const QString looked = LookupKind(kind);
        if (!rows_.contains(looked)) {
            ThrowRowLookup(side_, QStringLiteral("TryGetValue False"), kind, role_);
        }
        const QString className = rows_.value(looked);
        if (className.isEmpty()) {
            ThrowRowLookup(side_, QStringLiteral("Result Empty"), kind, role_);
        }
        return className;
    }

    // A new object of the row's class. A class that the row names but that has no creator here
    // is a failed lookup of the row.
    std::unique_ptr<T> Create(const QString& kind, Args... args) const {
        const QString className = ClassName(kind);
        if (!classes_.Contains(className)) {
            ThrowRowLookup(side_, QStringLiteral("TryGetValue False"), kind, role_);
        }
        return classes_.Create(className, kind, std::forward<Args>(args)...);
    }

private:
    static QString LookupKind(const QString& kind) {
        return kind == QLatin1String("Csv") || kind == QLatin1String("Tsv") ? QStringLiteral("Txt")
                                                                            : kind;
    }

    QString side_;
    QString role_;
    QHash<QString, QString> rows_;
    ClassCreators<T, const QString&, Args...> classes_;
};

} // namespace tarnwell
