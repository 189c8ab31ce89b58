#pragma once

#include "db/access/FieldType.h"

#include <QString>

namespace tarnwell {

// Field type groups that readers, writers and table creation treat alike.
bool IsBinaryLobType(TFieldType type);
// The binary large objects and ftBytes.
bool IsBinaryType(TFieldType type);
// ftSmallint, ftInteger, ftWord and ftAutoInc: the integers bound in 32 bits.
bool IsIntegerType(TFieldType type);
bool IsTextLobType(TFieldType type);
// The character types: strings, fixed and wide ones, and the text large objects.
bool IsCharacterType(TFieldType type);
bool IsLobType(TFieldType type);
bool IsDateTimeType(TFieldType type);
// ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle are not in this group.
bool IsNumberType(TFieldType type);

// True when a type text contains "varchar", "(" and ")".
bool IsVarcharTypeText(const QString& typeText);
// Exactly "null" or "(null)", case-sensitive.
bool IsNullWord(const QString& text);
// The empty text, "-", "--" and "N/A" in any case.
bool IsEmptyToken(const QString& text);

// The parameter name of a column: blanks and punctuation to "_", line breaks removed, the part
// before the first "/", "p_" in front, cut to 28 characters, "_0" appended.
QString ColumnParamName(const QString& column);

// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#", "#ss#" (any case) by the current date and
// time; a text without "#" is returned as it is.
QString ReplaceDatePlaceholders(const QString& text);

// Milliseconds as "hh:mm:ss"; the seconds are rounded and not carried into the minutes.
QString ElapsedTimeText(qint64 milliseconds);
// From elapsed time x and progress a of b: x / (a / b) - x; 0 when a or b is 0.
double RemainingTimeEstimate(double elapsed, double done, double total);

// "My" to "Mysql", "Ora" to "Oracle", "PG" to "Postgres", "Sql" to "MsSql", "Mdb" to "Access".
QString LongKindName(const QString& shortName);

} // namespace tarnwell
