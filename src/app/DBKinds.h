#pragma once

namespace tarnwell {

// Completes the table of database kinds with the classes of the floors above the database floor
// (table creators, readers, writers, date parsers). Runs once at program start; later calls do
// nothing.
void RegisterDatabaseKinds();

} // namespace tarnwell
