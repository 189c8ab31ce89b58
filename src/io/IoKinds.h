#pragma once

namespace tarnwell {

// Adds the writer ("Writer"), the date parser ("DateFormatParser") and, where a kind has one of
// its own, the reader ("Reader") of each database kind to the table of kinds. Run once at
// program start, before a conversion is made.
void AddIoKindClasses();

} // namespace tarnwell
