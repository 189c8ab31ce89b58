#pragma once

#include "db/access/FieldType.h"
#include "db/access/Param.h"

#include <QByteArray>
#include <QStringList>
#include <span>
#include <vector>

namespace tarnwell {

// Writes rows of bound parameters as lines of PostgreSQL's COPY text format, so that the server
// reads each value exactly as it reads the same parameter of the row statement: a text goes to
// the column's own input (as the driver sends it, untyped), a number or flag in a form that
// reads back to the same value, bytes in hex. A value whose column would read it otherwise (a
// typed number into a column without a cast of the same effect) has no form here: its block goes
// as row statements instead.
class CopyRowFormat {
public:
    // Per column the destination field type and the database's own type name (of the base type
    // for a domain). False when a column's values would not arrive by COPY as its statement
    // writes them; the rows then go as statements.
    bool Setup(const std::vector<TFieldType>& fieldTypes, const QStringList& databaseTypes);
    // Appends one line of the row's values: column i's value is row[order[i]]. False, with the
    // data cut back to where it was, when a value has no exact form.
    bool AppendRow(std::span<const access::Param> row, const std::vector<int>& order,
                   QByteArray& data) const;

private:
    // What a column of the destination reads a typed number or flag as.
    enum class Column { Text, Integer, Float8, Float4, Numeric, Boolean, Bytea, TextLob };

    bool AppendValue(const access::Param& param, Column column, QByteArray& data) const;

    std::vector<Column> columns_;
};

} // namespace tarnwell
