#pragma once

#include <optional>
#include <QString>

namespace tarnwell {

// The field type of a column or parameter. Names and ordinals are fixed: readers, writers, type
// maps and stored descriptions speak of types by these names, so never reorder or renumber.
enum TFieldType {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
    ftOraTimeStamp = 40,
    ftOraInterval = 41,
    ftLongWord = 42,
    ftShortint = 43,
    ftByte = 44,
    ftExtended = 45,
    ftConnection = 46,
    ftParams = 47,
    ftStream = 48,
    ftTimeStampOffset = 49,
    ftObject = 50,
    ftSingle = 51,
};

inline constexpr int FieldTypeCount = ftSingle + 1;

// "ftString" for ftString; the empty text for a value outside the enumeration.
QString FieldTypeName(TFieldType type);

// The type named by a text such as "ftString", letters compared without regard to case; nothing
// when the text names no type.
std::optional<TFieldType> FieldTypeFromName(const QString& name);

// Field type groups that readers, writers and table creation treat alike.
bool IsBinaryLobType(TFieldType type);
// The binary large objects and ftBytes.
bool IsBinaryType(TFieldType type);
// ftSmallint, ftInteger, ftWord and ftAutoInc: the integers bound in 32 bits.
bool IsIntegerType(TFieldType type);
bool IsTextLobType(TFieldType type);
// The character types: strings, fixed and wide ones, and the text large objects.
bool IsCharacterType(TFieldType type);
// The binary and the text large objects.
bool IsLobType(TFieldType type);
bool IsDateTimeType(TFieldType type);
// ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle are not in this group.
bool IsNumberType(TFieldType type);

} // namespace tarnwell
