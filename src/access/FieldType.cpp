/*
 * Maps each field type to its name and back through one table indexed by ordinal, and sorts types
 * into the families that readers, writers and table creation test for. The name table must hold
 * exactly FieldTypeCount entries in enumeration order, so FieldTypeName and FieldTypeFromName stay
 * inverse to each other. The group predicates are plain comparisons and overlap on purpose:
 * IsBinaryType builds on IsBinaryLobType, while IsCharacterType and IsLobType build on
 * IsTextLobType.
 */
#include "access/FieldType.h"

#include <array>

namespace tarnwell {

namespace {

// Indexed by ordinal.
constexpr std::array<const char16_t*, FieldTypeCount> names = {
    u"ftUnknown",      u"ftString",      u"ftSmallint", u"ftInteger",       u"ftWord",
    u"ftBoolean",      u"ftFloat",       u"ftCurrency", u"ftBCD",           u"ftDate",
    u"ftTime",         u"ftDateTime",    u"ftBytes",    u"ftVarBytes",      u"ftAutoInc",
    u"ftBlob",         u"ftMemo",        u"ftGraphic",  u"ftFmtMemo",       u"ftParadoxOle",
    u"ftDBaseOle",     u"ftTypedBinary", u"ftCursor",   u"ftFixedChar",     u"ftWideString",
    u"ftLargeint",     u"ftADT",         u"ftArray",    u"ftReference",     u"ftDataSet",
    u"ftOraBlob",      u"ftOraClob",     u"ftVariant",  u"ftInterface",     u"ftIDispatch",
    u"ftGuid",         u"ftTimeStamp",   u"ftFMTBcd",   u"ftFixedWideChar", u"ftWideMemo",
    u"ftOraTimeStamp", u"ftOraInterval", u"ftLongWord", u"ftShortint",      u"ftByte",
    u"ftExtended",     u"ftConnection",  u"ftParams",   u"ftStream",        u"ftTimeStampOffset",
    u"ftObject",       u"ftSingle",
};

} // namespace

QString FieldTypeName(TFieldType type) {
    // A TFieldType can hold any int after a cast, so the ordinal is range-checked before it
    // indexes the table; for example, 52 or -1 gives the empty text.
    const int ordinal = static_cast<int>(type);
    if (ordinal < 0 || ordinal >= FieldTypeCount) {
        return {};
    }
    // The entries are zero-terminated UTF-16 literals, so ftDate (ordinal 9) yields "ftDate".
    return QString::fromUtf16(names[static_cast<std::size_t>(ordinal)]);
}

std::optional<TFieldType> FieldTypeFromName(const QString& name) {
    // A linear scan over all names where the first match wins; because case is ignored, "FTSTRING"
    // and "ftstring" both give ftString.
    for (int ordinal = 0; ordinal < FieldTypeCount; ++ordinal) {
        if (name.compare(QStringView(names[static_cast<std::size_t>(ordinal)]),
                         Qt::CaseInsensitive) == 0) {
            return static_cast<TFieldType>(ordinal);
        }
    }
    return std::nullopt;
}

bool IsBinaryLobType(TFieldType type) {
    // ftVarBytes counts as a binary large object here, while ftBytes joins only in IsBinaryType.
    return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

bool IsBinaryType(TFieldType type) {
    return type == ftBytes || IsBinaryLobType(type);
}

bool IsIntegerType(TFieldType type) {
    // ftLargeint and ftShortint are left out, though IsNumberType includes both.
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

bool IsTextLobType(TFieldType type) {
    return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

bool IsCharacterType(TFieldType type) {
    // ftGuid and ftBoolean are not character types, even where drivers deliver them as text.
    return type == ftString || type == ftWideString || type == ftFixedChar ||
           type == ftFixedWideChar || IsTextLobType(type);
}

bool IsLobType(TFieldType type) {
    return IsBinaryLobType(type) || IsTextLobType(type);
}

bool IsDateTimeType(TFieldType type) {
    // ftOraTimeStamp is not in this group.
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftTimeStampOffset;
}

bool IsNumberType(TFieldType type) {
    // Unlike IsIntegerType, this group includes the 64-bit ftLargeint and ftShortint.
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

} // namespace tarnwell
