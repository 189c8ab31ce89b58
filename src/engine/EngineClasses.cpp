/*
 * Registers three engine classes with the session object factory under their class names, each
 * with a lambda that builds the object from the factory's arguments. Registration happens inside a
 * function-local static's initialiser, so it runs on the first call only.
 */
#include "engine/EngineClasses.h"

#include "base/Exception.h"
#include "engine/ConvertSession.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "session/ConvertSessionObjectFactory.h"

namespace tarnwell {

void RegisterEngineClasses() {
    // C++ initialises a function-local static once, even when several threads make the first call
    // together.
    static const bool registered = [] {
        TConvertSessionObjectFactory::RegisterClassWithArgs(
            QStringLiteral("TConvertSession"),
            [](const TSessionClassArgs& args) -> std::unique_ptr<TObject> {
                // The session's constructor takes the factory and the options by reference, so a
                // missing one is refused here.
                if (args.Factory == nullptr || args.Options == nullptr) {
                    throw Exception(QStringLiteral(
                        "TConvertSession: no session object factory or convert type options"));
                }
                return std::make_unique<TConvertSession>(*args.Factory, *args.Options, args.Sides);
            });
        TConvertSessionObjectFactory::RegisterClassWithArgs(
            QStringLiteral("TConvertSessionExecutor"),
            [](const TSessionClassArgs&) -> std::unique_ptr<TObject> {
                return std::make_unique<TConvertSessionExecutor>();
            });
        TConvertSessionObjectFactory::RegisterClassWithArgs(
            QStringLiteral("TLogConvertOutputer"),
            [](const TSessionClassArgs& args) -> std::unique_ptr<TObject> {
                auto outputer = std::make_unique<TLogConvertOutputer>();
                // The outputer's log file comes from the arguments' file name.
                outputer->SetLogFile(args.FileName);
                return outputer;
            });
        return true;
    }();
    (void)registered;
}

} // namespace tarnwell
