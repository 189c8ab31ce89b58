#pragma once

namespace tarnwell {

// Registers the engine's classes that the session object factory makes by name: the convert
// session, its executor and the log outputer. Runs once; later calls do nothing.
void RegisterEngineClasses();

} // namespace tarnwell
