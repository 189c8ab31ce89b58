#pragma once

#include "engine/GridDataConverter.h"
#include "engine/Outputer.h"
#include "engine/SideCopies.h"

#include <memory>
#include <QString>

namespace tarnwell {

class TConvertSession;
class TickClock;

// What one of the items that run side by side needs for itself: the session again over
// connections of its own, with its own option blocks, dictionaries and type maps, a record loop
// and an outputer on the run's log file. Lanes share nothing but the log.
class ItemLane {
public:
    // The session's copy is read from sessionCopy, a file the session wrote.
    ItemLane(const TConvertSession& session, const QString& sessionCopy, const QString& logFile,
             const TickClock& clock);
    ~ItemLane();
    ItemLane(const ItemLane&) = delete;
    ItemLane& operator=(const ItemLane&) = delete;

    TConvertSession& Session() { return *session_; }
    TGridDataConverter& Converter() { return converter_; }
    TConvertOutputer& Outputer() { return outputer_; }
    // Callable from another thread: the item running ends after its current row.
    void Stop() { converter_.Stop(); }

private:
    SideCopies sides_;
    std::unique_ptr<TConvertSession> session_;
    TGridDataConverter converter_;
    TLogConvertOutputer outputer_;
};

} // namespace tarnwell
