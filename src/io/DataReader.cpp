#include "io/DataReader.h"

#include <algorithm>
#include <vector>

namespace tarnwell {

QString TDataReader::GetPositionDesc() const {
    return QStringLiteral(" Row ") + QString::number(GetIndex());
}

access::CellView TDataReader::Cell(int column) const {
    throw Exception(
        QStringLiteral("Column %1 of %2 is read as text only").arg(column + 1).arg(ClassName()));
}

QString TDataReader::GetDebugDesc() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           GetDesc();
}

QList<QStringList> ReadSampleRows(TDataReader& reader, QStringList* names, int rows, int maxRows) {
    reader.OpenFirst(maxRows);
    // The reader stays open only while it is read here.
    struct Closer {
        TDataReader& reader;
        ~Closer() { reader.Close(); }
    } closer{reader};
    const int columns = reader.GetFieldCount();
    if (names != nullptr) {
        names->clear();
        for (int i = 0; i < columns; ++i) {
            names->append(reader.GetFieldName(i));
        }
    }
    // A count that failed (-1) leaves the end to the reader.
    const int count = reader.GetRecordCount();
    const int total = count < 0 ? maxRows : std::min(count, maxRows);
    // Rows are read on while a column has shown fewer than `rows` values: one odd value among
    // them does not decide the column alone.
    std::vector<int> values(static_cast<std::size_t>(columns), 0);
    int wanting = columns;
    QList<QStringList> samples;
    QStringList row;
    for (int at = 0; at < total && reader.HasNext() && (at < rows || wanting > 0); ++at) {
        row.clear();
        row.reserve(columns);
        bool wanted = false;
        for (int i = 0; i < columns; ++i) {
            row.append(reader.GetValue(i));
            int& shown = values[static_cast<std::size_t>(i)];
            if (shown < rows && !row.back().isEmpty()) {
                wanted = true;
                if (++shown == rows) {
                    --wanting;
                }
            }
        }
        if (at < rows || wanted) {
            samples.append(row);
        }
        if (at + 1 < total) {
            reader.Next();
        }
    }
    return samples;
}

} // namespace tarnwell
