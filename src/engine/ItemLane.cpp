/*
 * Builds one lane from a session copy over its own sides, with a converter and a log outputer tied
 * to that copy.
 */
#include "engine/ItemLane.h"

#include "engine/ConvertSession.h"

namespace tarnwell {

ItemLane::ItemLane(const TConvertSession& session, const QString& sessionCopy,
                   const QString& logFile, const TickClock& clock)
    : sides_(session.Sides()), session_(session.CopyFor(sides_.Sides(), sessionCopy)),
      converter_(clock) {
    converter_.SetItem(&session_->Item());
    session_->Item().StartRun();
    outputer_.SetLogFile(logFile);
    outputer_.SetStatus(&converter_.Status());
    // Attach needs the status set just before, or it raises.
    outputer_.Attach();
}

ItemLane::~ItemLane() = default;

} // namespace tarnwell
