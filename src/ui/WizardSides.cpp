/*
 * While alive, points the global factory slots at a wizard's sides; the destructor restores the
 * values saved at construction, except the current convert type options, which keep their value at
 * scope end.
 */
#include "ui/WizardSides.h"

#include "session/ConvertSessionObjectFactory.h"

namespace tarnwell {

GlobalSidesScope::GlobalSidesScope(const WizardSides& sides) : saved_(GlobalStore()) {
    GlobalValues& store = GlobalStore();
    store.SessionObjectFactory = sides.SessionFactory;
    store.SourceDBObjectFactory = sides.Source;
    store.TargetDBObjectFactory = sides.Target;
    store.SourceConvertObjectFactory = sides.SourceConvert;
    store.TargetConvertObjectFactory = sides.TargetConvert;
}

GlobalSidesScope::~GlobalSidesScope() {
    GlobalValues& store = GlobalStore();
    const GlobalValues now = store;
    store = saved_;
    // The current convert type is the wizard's own business, not the scope's.
    store.CurrentConvertTypeOptions = now.CurrentConvertTypeOptions;
}

} // namespace tarnwell
