/*
 * Holds a result's columns and rows for a grid, with cell edits kept in a separate row-to-column
 * map until AcceptEdits writes them into the rows or DiscardEdits drops them. SetResult replaces
 * everything and AppendRows adds later blocks; fetchMore calls the fetch request and sets
 * fetching_, so the view cannot ask again until AppendRows clears it. Display and edit text both
 * come from CellText, which prefers a pending edit over the value as read.
 */
#include "ui/sql/SqlResultModel.h"

#include <QBrush>
#include <QColor>

namespace tarnwell {

SqlResultModel::SqlResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SqlResultModel::SetResult(const SqlResultColumns& columns, SqlRows rows, bool eof) {
    // A new result drops pending edits and turns editing off, so the caller must call SetEditable
    // again for each result. EditsChanged fires after the reset, and only when edits were dropped.
    beginResetModel();
    const bool hadEdits = !edits_.empty();
    edits_.clear();
    editable_ = false;
    columns_ = columns;
    rows_ = std::move(rows);
    eof_ = eof;
    fetching_ = false;
    endResetModel();
    if (hadEdits) {
        Q_EMIT EditsChanged();
    }
}

void SqlResultModel::AppendRows(SqlRows rows, bool eof) {
    // Cleared before the empty check, so an empty block still ends the fetch and records eof.
    fetching_ = false;
    eof_ = eof;
    if (rows.empty()) {
        return;
    }
    // Example: with 200 rows held, a block of 100 is inserted as rows 200 to 299.
    const auto first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (QVariantList& row : rows) {
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

void SqlResultModel::Clear() {
    // eof is true, so the empty model never asks for more rows.
    SetResult(SqlResultColumns(), SqlRows(), true);
}

int SqlResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SqlResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.Names.size());
}

QString SqlResultModel::CellText(int row, int column) const {
    // A pending edit wins over the value as read; a NULL edit gives empty text.
    const auto edited = edits_.find(row);
    if (edited != edits_.end()) {
        const auto cell = edited->second.find(column);
        if (cell != edited->second.end()) {
            return cell->second.toString();
        }
    }
    const QVariant& value = rows_[static_cast<std::size_t>(row)][column];
    if (value.isNull()) {
        return QString();
    }
    // Byte arrays come from binary columns; only ftVarBytes and ftBytes show their bytes, so bytes
    // 0x0a 0xff show as "0AFF", and other binary values show "(BLOB)".
    if (value.typeId() == QMetaType::QByteArray) {
        const TFieldType type = ColumnType(column);
        if (type == ftVarBytes || type == ftBytes) {
            return QString::fromLatin1(value.toByteArray().toHex().toUpper());
        }
        return QStringLiteral("(BLOB)");
    }
    return value.toString();
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const {
    // Guards against indexes outside the held rows and columns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: {
        QString text = CellText(index.row(), index.column());
        // A grid cell shows one line; the text viewer shows the whole value.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        // A value "a\nb" shows as "a...". EditRole returns the full text, so an editor opened on
        // the cell keeps all lines.
        if (lineEnd >= 0) {
            text = text.left(lineEnd) + QStringLiteral("...");
        }
        return text;
    }
    case Qt::EditRole:
        return CellText(index.row(), index.column());
    case Qt::BackgroundRole: {
        const auto edited = edits_.find(index.row());
        // Tinted only while the cell has a pending edit; an edit set back to the value as read is
        // removed and loses the tint.
        if (edited != edits_.end() && edited->second.count(index.column()) != 0) {
            return QBrush(QColor(255, 244, 196)); // not posted yet
        }
        return QVariant();
    }
    case Qt::TextAlignmentRole:
        // Numbers right-aligned, all else left, both centred vertically.
        return IsGridNumberType(ColumnType(index.column()))
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant SqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    if (orientation == Qt::Horizontal) {
        // value() gives an empty header for a section outside the column list.
        return columns_.Names.value(section);
    }
    // The record number.
    return section + 1;
}

Qt::ItemFlags SqlResultModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Needs an editable result, a valid index and an editable column type; binary and unknown
    // columns stay read-only.
    if (editable_ && index.isValid() && IsEditableType(ColumnType(index.column()))) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool SqlResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Checked through flags, so a caller that goes around the view cannot edit a read-only cell
    // either.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    const int row = index.row();
    const int column = index.column();
    const QString text = value.toString();
    // The comparison below is with the value as read, not with an earlier pending edit.
    const QVariant& original = rows_[static_cast<std::size_t>(row)][column];
    // An emptied cell of a column that is not text means NULL.
    const QVariant newValue =
        text.isEmpty() && !IsTextType(ColumnType(column)) ? QVariant() : QVariant(text);
    // operator[] creates the row's entry; it is erased again when it ends up empty, so edits_
    // never keeps a row without changes.
    auto& rowEdits = edits_[row];
    // The same null-ness and the same text count as no change: typing 5 back into a cell read as 5
    // removes its edit.
    if (newValue.isNull() == original.isNull() && newValue.toString() == original.toString()) {
        rowEdits.erase(column); // back to the value as read
        if (rowEdits.empty()) {
            edits_.erase(row);
        }
    } else {
        rowEdits[column] = newValue;
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT EditsChanged();
    return true;
}

std::vector<SqlRowEdit> SqlResultModel::Edits() const {
    std::vector<SqlRowEdit> edits;
    edits.reserve(edits_.size());
    for (const auto& [row, columns] : edits_) {
        // Each entry pairs the row as read with that row's changes; ApplyEdits takes the key
        // values from Original.
        edits.push_back({rows_[static_cast<std::size_t>(row)], columns});
    }
    return edits;
}

void SqlResultModel::AcceptEdits() {
    for (const auto& [row, columns] : edits_) {
        for (const auto& [column, value] : columns) {
            // Written into the rows first, so the repaint DiscardEdits triggers shows the new
            // values.
            rows_[static_cast<std::size_t>(row)][column] = value;
        }
    }
    DiscardEdits();
}

void SqlResultModel::DiscardEdits() {
    // The early return also avoids an index(-1, -1) on an empty model.
    if (edits_.empty()) {
        return;
    }
    edits_.clear();
    // Edits may lie anywhere, so the whole grid is repainted.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT EditsChanged();
}

bool SqlResultModel::canFetchMore(const QModelIndex& parent) const {
    // Also needs a fetch request to be set; once kMaxHeldRows rows are held, scrolling asks for no
    // more even when the result goes on.
    return !parent.isValid() && !eof_ && !fetching_ && fetchRequest_ &&
           static_cast<int>(rows_.size()) < kMaxHeldRows;
}

void SqlResultModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        // Set before the call, so further requests of the view are refused until AppendRows brings
        // the block.
        fetching_ = true;
        fetchRequest_();
    }
}

} // namespace tarnwell
