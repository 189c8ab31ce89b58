#pragma once

#include <optional>
#include <QList>
#include <QString>

namespace tarnwell {

class TTableCreator;

// One column of a table design as the user typed it.
struct TDesignColumn {
    QString Name;
    QString Type;
    bool PrimaryKey = false;
};

// One index of a table design: its name and its columns, separated by commas.
struct TDesignIndex {
    QString Name;
    QString Columns;
};

// What is wrong with a table design, and where: the window puts the cursor there.
struct TDesignFault {
    enum class Place {
        TableName,
        NoColumns,
        ColumnName,
        ColumnType,
        ColumnKey,
        IndexName,
        IndexColumns
    };
    Place Where = Place::TableName;
    // The row of the column or index (from 0); -1 for the table's name and an empty table.
    int Row = -1;
    QString Message;
};

// The rules a table design must keep before its statements are made: a name the kind accepts,
// at least one column, every column named (once, letter case aside) and typed, no key on a
// large-object type, every index named (once) and on columns of the table. The first fault in
// the order of the form; nothing when the design is sound. The creator's kind decides which
// names and types it accepts.
std::optional<TDesignFault> FirstDesignFault(const TTableCreator& creator, const QString& tableName,
                                             const QList<TDesignColumn>& columns,
                                             const QList<TDesignIndex>& indexes);

} // namespace tarnwell
