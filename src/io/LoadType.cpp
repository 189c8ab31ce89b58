/*
 * Converts load types to and from their display names and stored numbers. A name is matched by
 * scanning the table and comparing it, ignoring letter case, with LoadTypeName, so a new type
 * needs both a switch case and a table entry.
 */
#include "io/LoadType.h"

#include <array>

namespace tarnwell {

namespace {

// In the order of the stored numbers.
constexpr std::array<LoadType, 5> kLoadTypes = {
    LoadType::Append, LoadType::Replace, LoadType::Update, LoadType::Upsert, LoadType::StructOnly};

} // namespace

QString LoadTypeName(LoadType type) {
    switch (type) {
    case LoadType::Append:
        return QStringLiteral("Append");
    case LoadType::Replace:
        return QStringLiteral("Replace");
    case LoadType::Update:
        return QStringLiteral("Update");
    case LoadType::Upsert:
        return QStringLiteral("Upsert");
    case LoadType::StructOnly:
        return QStringLiteral("Struct Only");
    }
    // Reached only for a value outside the enumerators; the empty text never matches a table name.
    return QString();
}

std::optional<LoadType> LoadTypeOfName(QStringView name) {
    for (const LoadType type : kLoadTypes) {
        if (name.compare(LoadTypeName(type), Qt::CaseInsensitive) == 0) {
            return type;
        }
    }
    return std::nullopt;
}

int LoadTypeNumber(LoadType type) {
    // The stored number is the enumerator's position, so the table's order must follow the enum
    // for LoadTypeOfNumber to undo this.
    return static_cast<int>(type);
}

std::optional<LoadType> LoadTypeOfNumber(int number) {
    // Example: -1 or 5 gives nothing; 4 gives StructOnly.
    if (number < 0 || number >= static_cast<int>(kLoadTypes.size())) {
        return std::nullopt;
    }
    return kLoadTypes[static_cast<std::size_t>(number)];
}

bool NeedsUpdateKey(LoadType type) {
    return type == LoadType::Update || type == LoadType::Upsert;
}

} // namespace tarnwell
