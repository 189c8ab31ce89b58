#pragma once

namespace tarnwell {

// Adds the table creator of each database kind ("TableCreator") to the table of kinds. Run once
// at program start, before a table is created.
void AddSchemaKindClasses();

} // namespace tarnwell
