#pragma once

#include "session/GlobalStore.h"

namespace tarnwell {

class TConvertSessionObjectFactory;
class TDBConvertObjectFactory;
class TDBObjectFactory;

// The session object factory and the two database sides a wizard, or one of its runs, makes
// its option blocks for.
struct WizardSides {
    TConvertSessionObjectFactory* SessionFactory = nullptr;
    TDBObjectFactory* Source = nullptr;
    TDBObjectFactory* Target = nullptr;
    TDBConvertObjectFactory* SourceConvert = nullptr;
    TDBConvertObjectFactory* TargetConvert = nullptr;
};

// Option blocks made by name find their database sides in the global store. While a wizard
// makes or loads its blocks, the store holds the wizard's sides; the previous values come back
// when the scope ends. Used on the window's thread only.
class GlobalSidesScope {
public:
    explicit GlobalSidesScope(const WizardSides& sides);
    ~GlobalSidesScope();
    GlobalSidesScope(const GlobalSidesScope&) = delete;
    GlobalSidesScope& operator=(const GlobalSidesScope&) = delete;

private:
    GlobalValues saved_;
};

} // namespace tarnwell
