/*
 * Implements the out-of-line parts of the forwarding readers: a debug description that chains to
 * the inner reader, a column filter that turns its own column numbers into inner ones, the row
 * count of a row window, and an adapter that keeps one column filter alive at a time. The column
 * filter converts its map to numbers once in the constructor, and every row access then looks them
 * up by position.
 */
#include "io/FilterDataReader.h"

#include "base/TextHelpers.h"

#include <algorithm>

namespace tarnwell {

// The inner reader's description follows on its own line, so nested filters list each layer down
// to the source.
QString TFilterDataReader::GetDebugDesc() const {
    return QStringLiteral("FilterDataReader class ") + ClassName() + QStringLiteral("\r\n ") +
           inner_->GetDebugDesc();
}

TPartColumnDataReader::TPartColumnDataReader(TDataReader* inner, const QStringList* columnMap)
    : TFilterDataReader(inner), map_(columnMap) {
    columns_.reserve(columnMap->size());
    for (const QString& entry : *columnMap) {
        columns_.push_back(ReadIntegerText(entry));
    }
}

int TPartColumnDataReader::InnerColumn(int column) const {
    const std::optional<int>& inner = columns_.at(column);
    // An entry that did not convert is parsed again here, so a bad map entry fails on first
    // access, not when the filter is made.
    return inner ? *inner : StrToInt(map_->at(column)); // raises the conversion error
}

QString TPartColumnDataReader::GetFieldName(int column) const {
    const int inner = InnerColumn(column);
    return inner == -1 ? QString() : Inner()->GetFieldName(inner);
}

QString TPartColumnDataReader::GetValue(int column) const {
    const int inner = InnerColumn(column);
    return inner == -1 ? QString() : Inner()->GetValue(inner);
}

QString TPartColumnDataReader::FilteredValue(int column) const {
    const int inner = InnerColumn(column);
    return inner == -1 ? QString() : Inner()->FilteredValue(inner);
}

bool TPartColumnDataReader::IsNull(int column) const {
    const int inner = InnerColumn(column);
    // A column with inner index -1 reports false, even though its value is an empty text.
    return inner != -1 && Inner()->IsNull(inner);
}

TFieldType TPartColumnDataReader::CellType(int column) const {
    const std::optional<int>& inner = columns_.at(column);
    // Reads the stored number directly instead of calling InnerColumn, so an entry that is no
    // integer yields ftUnknown rather than raising.
    return inner && *inner != -1 ? Inner()->CellType(*inner) : ftUnknown;
}

access::CellView TPartColumnDataReader::Cell(int column) const {
    return Inner()->Cell(InnerColumn(column));
}

int TPartRowDataReader::GetRecordCount() {
    // Example: 100 inner rows, start 11, limit 20 gives 90, capped to 20; with 15 inner rows it
    // gives 5; a start past the end goes negative and becomes 0.
    const int count = Inner()->GetRecordCount() - (start_ - 1);
    return std::max(0, count >= limit_ ? limit_ : count);
}

TPartColumnDataReader* TPartColumnDataReaderAdapter::Wrap(TDataReader* reader,
                                                          const QStringList* columnMap) {
    // The previous filter is destroyed before the new one is made, so a pointer returned by an
    // earlier Wrap is invalid afterwards.
    filter_.reset();
    filter_ = std::make_unique<TPartColumnDataReader>(reader, columnMap);
    return filter_.get();
}

} // namespace tarnwell
