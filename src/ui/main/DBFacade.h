#pragma once

#include <QString>

namespace tarnwell {

class DBSides;
class TDBObjectFactory;
enum class LogonSide;

// One database side as the main window sees it: connected or not, logging off, and how the
// side names its connection.
class TDBFacade {
public:
    TDBFacade(DBSides& sides, LogonSide side) : sides_(sides), side_(side) {}

    TDBObjectFactory* Factory() const;
    bool IsConnected() const;
    // Logs the side off; true when it is no longer connected.
    bool LogOff();
    // The dictionary's name of the connection.
    QString ConnectionName() const;
    // The provider name of the side's kind ("Oracle", "SQLite" ...).
    QString ProviderName() const;
    // "Source" or "Target".
    QString SideWord() const;

private:
    DBSides& sides_;
    LogonSide side_;
};

} // namespace tarnwell
