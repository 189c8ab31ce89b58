/*
 * Checks a table design in the order of the form and returns the first fault, with the place and
 * row where the window puts the cursor. The table's name comes first, then the column rows from
 * top to bottom, then the index rows. The creator's kind judges each name and says which types are
 * large objects. The column names gathered while walking the rows are what the index rows are
 * checked against, so every column is checked before any index.
 */
#include "schema/TableDesignValidator.h"

#include "schema/TableCreator.h"

#include <QStringList>

namespace tarnwell {

namespace {

// Rows arrive as qsizetype and are narrowed to the fault's int; the table-level faults pass -1.
TDesignFault Fault(TDesignFault::Place where, qsizetype row, const QString& message) {
    return TDesignFault{where, static_cast<int>(row), message};
}

} // namespace

std::optional<TDesignFault> FirstDesignFault(const TTableCreator& creator, const QString& tableName,
                                             const QList<TDesignColumn>& columns,
                                             const QList<TDesignIndex>& indexes) {
    using Place = TDesignFault::Place;
    // An empty name is caught before the kind's rule, so the message asks for input rather than
    // quoting a rule.
    if (tableName.isEmpty()) {
        return Fault(Place::TableName, -1, QStringLiteral("Please input Table Name"));
    }
    if (const QString message = creator.ValidateTableName(tableName); !message.isEmpty()) {
        return Fault(Place::TableName, -1, message);
    }
    if (columns.isEmpty()) {
        return Fault(Place::NoColumns, -1, QStringLiteral("No Field, Please add"));
    }
    const QStringList& lobTypes = creator.LobTypes();
    QStringList names;
    for (qsizetype row = 0; row < columns.size(); ++row) {
        const TDesignColumn& column = columns[row];
        // Messages count rows from 1 while the fault's row counts from 0: the third row reports 3
        // and carries row 2.
        const QString r = QString::number(row + 1);
        if (column.Name.isEmpty()) {
            return Fault(Place::ColumnName, row,
                         QStringLiteral("Please input Field Name, Row: ") + r);
        }
        if (const QString message = creator.ValidateFieldName(column.Name); !message.isEmpty()) {
            return Fault(Place::ColumnName, row, message + QStringLiteral(" Row: ") + r);
        }
        if (column.Type.isEmpty()) {
            return Fault(Place::ColumnType, row,
                         QStringLiteral("Please select Data Type, Row: ") + r);
        }
        // The type is looked up among the kind's large-object types without regard to letter case,
        // so "CLOB" and "clob" are refused alike.
        if (column.PrimaryKey && lobTypes.contains(column.Type, Qt::CaseInsensitive)) {
            return Fault(Place::ColumnKey, row,
                         QStringLiteral("can not set primary key to data type ") + column.Type);
        }
        // Names that differ only in letter case are one name to the databases' catalogs (and
        // to the table creator, which would rename the second one without a word).
        for (qsizetype k = 0; k < names.size(); ++k) {
            if (names[k].compare(column.Name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            const QString at = QStringLiteral("\" at row ") + QString::number(k + 1);
            // An identical spelling gives a message naming it once; a spelling that differs only
            // in case names both, e.g. "Id" at row 1 and "ID" at row 3.
            if (names[k] == column.Name) {
                return Fault(Place::ColumnName, row,
                             QStringLiteral("Duplicate column name \"") + column.Name + at +
                                 QStringLiteral(" and row ") + r);
            }
            return Fault(Place::ColumnName, row,
                         QStringLiteral("Duplicate column name \"") + names[k] + at +
                             QStringLiteral(" and \"") + column.Name +
                             QStringLiteral("\" at row ") + r);
        }
        // Only names that passed every check are kept, so a later duplicate is reported against
        // the first row that used the name.
        names.append(column.Name);
    }
    QStringList indexNames;
    for (qsizetype row = 0; row < indexes.size(); ++row) {
        const TDesignIndex& index = indexes[row];
        const QString r = QString::number(row + 1);
        if (index.Name.isEmpty()) {
            return Fault(Place::IndexName, row,
                         QStringLiteral("Please input Index Name, Row: ") + r);
        }
        if (const QString message = creator.ValidateIndexName(index.Name); !message.isEmpty()) {
            return Fault(Place::IndexName, row, message + QStringLiteral(" Row: ") + r);
        }
        if (index.Columns.isEmpty()) {
            return Fault(Place::IndexColumns, row,
                         QStringLiteral("Please input Columns, Row: ") + r);
        }
        // An index on a column the table does not have would fail after the table is made,
        // leaving a table without the index the user asked for.
        for (const QString& column : index.Columns.split(QLatin1Char(','))) {
            // Each comma-separated entry is trimmed and matched without regard to case, so "id,
            // Name" fits columns ID and NAME; an empty entry, as in "a,,b", matches no column and
            // is reported.
            if (!names.contains(column.trimmed(), Qt::CaseInsensitive)) {
                return Fault(Place::IndexColumns, row,
                             QStringLiteral("Column \"") + column.trimmed() +
                                 QStringLiteral("\" is not a column of the table, Row: ") + r);
            }
        }
        // The earlier row in the message comes from the position in the kept list of index names.
        for (qsizetype k = 0; k < indexNames.size(); ++k) {
            if (indexNames[k].compare(index.Name, Qt::CaseInsensitive) == 0) {
                return Fault(Place::IndexName, row,
                             QStringLiteral("Duplicate index name \"") + index.Name +
                                 QStringLiteral("\" at row ") + QString::number(k + 1) +
                                 QStringLiteral(" and row ") + r);
            }
        }
        indexNames.append(index.Name);
    }
    return std::nullopt;
}

} // namespace tarnwell
