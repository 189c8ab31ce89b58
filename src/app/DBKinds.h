#pragma once

namespace tarnwell {

// Registers the per-kind classes of "Oracle", "DB2", "SQLite" and "PostgreSQL" with the class
// registry. Runs once at program start; later calls do nothing.
void RegisterDatabaseKinds();

} // namespace tarnwell
