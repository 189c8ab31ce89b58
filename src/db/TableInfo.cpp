/*
 * Holds the metadata of one table: its column list and name-keyed value lists for types, flags,
 * defaults and index columns. Flags are stored as text from BoolFlagText and read back through
 * Flag. FieldInfo gathers one column's entries into a TFieldInfo.
 */
#include "db/TableInfo.h"

#include "base/TextHelpers.h"

namespace tarnwell {

TTableInfo::TTableInfo(QString schema, QString tableName)
    : schema_(std::move(schema)), tableName_(std::move(tableName)) {}

// Compared without regard to case, so "ID" finds "id"; returns -1 when no column matches.
qsizetype TTableInfo::IndexOfColumn(const QString& column) const {
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TTableInfo::SetNotNull(const QString& column, bool notNull) {
    notNull_.SetValue(column, BoolFlagText(notNull));
}

void TTableInfo::SetPrimaryKey(const QString& column, bool primaryKey) {
    primaryKey_.SetValue(column, BoolFlagText(primaryKey));
}

void TTableInfo::SetIdentity(const QString& column, bool identity) {
    identity_.SetValue(column, BoolFlagText(identity));
}

void TTableInfo::AddIndexColumn(const QString& index, const QString& column) {
    const QString columns = indexColumns_.Value(index);
    // Columns are joined in call order: adding a, then b, to one index gives "a,b".
    indexColumns_.SetValue(index, columns.isEmpty() ? column : columns + QLatin1Char(',') + column);
}

TFieldInfo TTableInfo::FieldInfo(const QString& column) const {
    TFieldInfo field;
    field.SetName(column);
    field.SetType(TypeOf(column));
    field.SetNotNull(IsNotNull(column));
    field.SetPrimaryKey(IsPrimaryKey(column));
    field.SetIdentity(IsIdentity(column));
    field.SetDefaultValue(DefaultOf(column));
    return field;
}

bool TTableInfo::Flag(const NameValueList& list, const QString& column) {
    // Passes false as the default to ReadBoolText for the column's stored text.
    return ReadBoolText(list.Value(column), false);
}

} // namespace tarnwell
