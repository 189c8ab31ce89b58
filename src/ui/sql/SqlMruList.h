#pragma once

#include "session/RecentFileList.h"

#include <functional>
#include <QString>

class QMenu;

namespace tarnwell {

// The SQL files used last, kept in the user settings under
// "Software\Bramlock\Tarnwell\SqlFileList" (at most 10, most recent first).
class TSqlMruList {
public:
    TSqlMruList();

    QStringList Items() const { return list_.Items(); }
    void Add(const QString& file) { list_.Add(file); }

    // Replaces the menu's entries by one per file; choosing one moves the file to the top and
    // hands it to open (which opens it in a query window). An empty list gives a disabled
    // entry.
    void FillMenu(QMenu* menu, const std::function<void(const QString&)>& open);

private:
    RecentFileList list_;
};

} // namespace tarnwell
