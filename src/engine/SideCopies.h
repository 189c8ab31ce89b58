#pragma once

#include "io/DBConvertObjectFactory.h"
#include "session/SessionSides.h"

#include <memory>

namespace tarnwell {

class TDBObjectFactory;

// The database sides of a run again, over connections of their own opened with the same
// settings: work that runs on another thread beside the run never shares a connection with it.
// Sides that are one database side stay one side in the copy.
class SideCopies {
public:
    // Opens the copies; raises the logon's message when one cannot be opened.
    explicit SideCopies(const SessionSides& sides);
    ~SideCopies();
    SideCopies(const SideCopies&) = delete;
    SideCopies& operator=(const SideCopies&) = delete;

    const SessionSides& Sides() const { return sides_; }

private:
    std::unique_ptr<TDBObjectFactory> source_;
    std::unique_ptr<TDBObjectFactory> target_;
    TDBConvertObjectFactory sourceConvert_;
    SessionSides sides_;
};

} // namespace tarnwell
