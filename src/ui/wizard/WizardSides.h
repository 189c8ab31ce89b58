#pragma once

#include "session/SessionSides.h"

namespace tarnwell {

class TConvertSessionObjectFactory;

// The session object factory and the database sides a wizard, or one of its runs, makes its
// session for.
struct WizardSides {
    TConvertSessionObjectFactory* SessionFactory = nullptr;
    SessionSides Session;
};

} // namespace tarnwell
