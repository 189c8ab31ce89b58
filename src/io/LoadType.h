#pragma once

#include <optional>
#include <QString>
#include <QStringView>

namespace tarnwell {

// What a load does to its destination table. Texts and stored numbers exist only where a
// session file or the window meets it. The order is that of the stored numbers.
enum class LoadType { Append, Replace, Update, Upsert, StructOnly };

// "Append", "Replace", "Update", "Upsert" or "Struct Only".
QString LoadTypeName(LoadType type);
// The load type of a name, letter case ignored; nothing for any other text.
std::optional<LoadType> LoadTypeOfName(QStringView name);
// The number a session file stores: 0 Append, 1 Replace, 2 Update, 3 Upsert, 4 Struct Only.
int LoadTypeNumber(LoadType type);
// The load type of a stored number; nothing for a number without one.
std::optional<LoadType> LoadTypeOfNumber(int number);
// Update and Upsert find their rows by the update key.
bool NeedsUpdateKey(LoadType type);

} // namespace tarnwell
