#pragma once

#include "session/SessionSides.h"

namespace tarnwell {

class TConvertSessionObjectFactory;
class TDBConvertObjectFactory;
class TDBObjectFactory;

// The session object factory and the two database sides a wizard, or one of its runs, makes
// its session for.
struct WizardSides {
    TConvertSessionObjectFactory* SessionFactory = nullptr;
    TDBObjectFactory* Source = nullptr;
    TDBObjectFactory* Target = nullptr;
    TDBConvertObjectFactory* SourceConvert = nullptr;
    TDBConvertObjectFactory* TargetConvert = nullptr;

    // The sides the session's option blocks are made for.
    SessionSides ForSession() const {
        return {.Source = Source, .SourceConvert = SourceConvert, .Target = Target};
    }
};

} // namespace tarnwell
