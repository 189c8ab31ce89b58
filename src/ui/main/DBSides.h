#pragma once

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBObjectFactory;
enum class LogonSide;

// The two database sides a window works on, and the change of a side's database kind. The
// program's sides belong to the application object; a window made without one (the gallery,
// the tests) gets sides of its own.
class DBSides {
public:
    virtual ~DBSides() = default;

    virtual TDBObjectFactory* Factory(LogonSide side) const = 0;
    // Makes the side anew for another kind; the side must not be connected. Whoever holds the
    // side's old factory, logon or connection must let go of them first.
    virtual void ChangeDBType(LogonSide side, const QString& dbType) = 0;

    // The kinds a user can choose in the window: those with a logon form.
    static const QStringList& WindowDBTypes();
    // The kind the user last chose for a side in the logon dialog ("SourceDBType" or
    // "TargetDBType" of the product's key); empty when none was chosen.
    static QString RememberedDBType(LogonSide side);
    static void RememberDBType(LogonSide side, const QString& dbType);
};

// The sides of the application object.
class AppDBSides final : public DBSides {
public:
    TDBObjectFactory* Factory(LogonSide side) const override;
    void ChangeDBType(LogonSide side, const QString& dbType) override;
};

// Two sides owned here.
class OwnedDBSides final : public DBSides {
public:
    OwnedDBSides(const QString& sourceDBType, const QString& targetDBType);
    ~OwnedDBSides() override;

    TDBObjectFactory* Factory(LogonSide side) const override;
    void ChangeDBType(LogonSide side, const QString& dbType) override;

private:
    std::unique_ptr<TDBObjectFactory> source_;
    std::unique_ptr<TDBObjectFactory> target_;
};

} // namespace tarnwell
