#pragma once

namespace tarnwell {

class TSessionObjectFactory;
class TDBObjectFactory;
class TDBConvertObjectFactory;
class TConvertTypeOptions;

// The process-wide values the application object publishes for the other subsystems. The
// pointers are not owned here; the application object owns the factories. The store sits with
// the session model because the option blocks, made by name without arguments, find their
// database sides here.
struct GlobalValues {
    TSessionObjectFactory* SessionObjectFactory = nullptr;
    bool DBTransfer = false;
    TDBObjectFactory* SourceDBObjectFactory = nullptr;
    TDBObjectFactory* TargetDBObjectFactory = nullptr;
    TDBConvertObjectFactory* SourceConvertObjectFactory = nullptr;
    TDBConvertObjectFactory* TargetConvertObjectFactory = nullptr;
    TConvertTypeOptions* CurrentConvertTypeOptions = nullptr;
    // Loading a session puts it on its kind's recent list; unattended runs leave the window's
    // lists alone.
    bool KeepsRecentLists = true;
};

GlobalValues& GlobalStore();

} // namespace tarnwell
