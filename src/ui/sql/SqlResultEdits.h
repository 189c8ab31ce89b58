#pragma once

#include "access/FieldType.h"

#include <map>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tarnwell {

class TDBHelper;
class TTableInfo;

namespace access {
class Param;
}

// The one table a plain "select ... from table [where ...] [order by ...]" reads. Anything
// more (joins, several tables, grouping, set operators, a sub-query in the from part) gives
// nothing: its rows cannot be written back to one row of one table.
struct SqlSourceTable {
    QString Schema; // empty when the statement names none
    QString Table;
};
std::optional<SqlSourceTable> SingleSourceTable(const QString& sql);

// Where edited rows of a result go back: a table and, per result column, the table's column
// it shows. KeyColumns are the result columns holding the table's key, which find each row.
struct SqlEditTarget {
    QString Schema;
    QString Table;
    QStringList TableColumns; // one per result column
    QList<int> KeyColumns;
};

// The edit target for a result with these column names over the table described by info, or
// the reason why its rows cannot be edited. The key is the primary key, else a one-column
// unique index; every key column must be among the result's columns, and every result column
// must be a column of the table (a computed or renamed column has no place to go).
struct SqlEditTargetOrReason {
    std::optional<SqlEditTarget> Target;
    QString Reason;
};
SqlEditTargetOrReason FindEditTarget(const SqlSourceTable& source, const QStringList& resultColumns,
                                     const TTableInfo& info, const QStringList& uniqueColumns);

// One edited row: its values as read, and the new values of the changed columns (a null
// QVariant stands for NULL).
struct SqlRowEdit {
    QVariantList Original;
    std::map<int, QVariant> Changed;
};

// The update statement of one edited row, with the parameters p0, p1 ... for the changed
// values in column order, then k0, k1 ... for the key values. Every name is quoted by the
// dialect; no value is ever part of the text.
QString RowUpdateSql(const TDBHelper& helper, const SqlEditTarget& target, const SqlRowEdit& edit);

// Sets a parameter from a grid value of a column of the given type: numbers as numbers (an
// exact decimal stays text), binary as bytes, dates and text as text, a null value as NULL.
// Raises "Invalid number \"...\" for column ..." for a number column whose text is no number.
void BindGridValue(access::Param& param, TFieldType type, const QVariant& value,
                   const QString& column);

// Number columns (right-aligned, bound as numbers) and binary columns (held as bytes) of a
// result grid.
bool IsGridNumberType(TFieldType type);
bool IsGridBinaryType(TFieldType type);
// True when a grid cell of this type can be edited as text.
bool IsEditableType(TFieldType type);
// True for character types, where an emptied cell is the empty text rather than NULL.
bool IsTextType(TFieldType type);

} // namespace tarnwell
