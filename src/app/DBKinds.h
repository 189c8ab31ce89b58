#pragma once

namespace tarnwell {

// Registers the per-kind classes of "Oracle", "DB2" and "SQLite" with the class registry.
// Runs once at program start; later calls do nothing.
void RegisterDatabaseKinds();

} // namespace tarnwell
