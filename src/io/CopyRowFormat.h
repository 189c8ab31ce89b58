#pragma once

#include "access/FieldType.h"
#include "access/Param.h"

#include <QByteArray>
#include <QStringList>
#include <span>
#include <vector>

namespace tarnwell {

// Writes rows of bound parameters as lines of PostgreSQL's COPY text format. The ODBC driver
// sends each parameter of the row statement as text, untyped, which the column's own input reads;
// here each value is written as the driver writes it (numbers with its digits, a flag as 1 or 0,
// bytes in hex), so the same input reads the same text. Columns whose type could read a value
// otherwise than the statement does are left to the statement.
class CopyRowFormat {
public:
    // Per column the destination field type and the database's own type name (of the base type
    // for a domain; empty for a column COPY must not write). False when a column's values would not
    // arrive by COPY as its statement writes them; the rows then go as statements.
    bool Setup(const std::vector<TFieldType>& fieldTypes, const QStringList& databaseTypes);
    // Appends one line of the row's values: column i's value is row[order[i]]. False, with the
    // data cut back to where it was, when a value has no exact form.
    bool AppendRow(std::span<const access::Param> row, const std::vector<int>& order,
                   QByteArray& data) const;

private:
    // Which values a column takes.
    enum class Column { Text, Integer, Float, Numeric, Boolean, Bytea, TextLob };

    bool AppendValue(const access::Param& param, Column column, QByteArray& data) const;

    std::vector<Column> columns_;
};

} // namespace tarnwell
