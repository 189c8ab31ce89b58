#pragma once

namespace tarnwell {

class TSessionObjectFactory;
class TDBObjectFactory;
class TDBConvertObjectFactory;
class TConvertTypeOptions;

// The process-wide values the application object publishes for the other subsystems. The
// pointers are not owned here; the application object owns the factories.
struct GlobalValues {
    TSessionObjectFactory* SessionObjectFactory = nullptr;
    bool DBTransfer = false;
    TDBObjectFactory* SourceDBObjectFactory = nullptr;
    TDBObjectFactory* TargetDBObjectFactory = nullptr;
    TDBConvertObjectFactory* SourceConvertObjectFactory = nullptr;
    TDBConvertObjectFactory* TargetConvertObjectFactory = nullptr;
    TConvertTypeOptions* CurrentConvertTypeOptions = nullptr;
};

GlobalValues& GlobalStore();

} // namespace tarnwell
