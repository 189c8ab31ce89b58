/*
 * Holds a statement's result rows for a grid: SetResult replaces everything, AppendRows adds a
 * fetched batch, and Clear empties it with eof set. Qt's views call canFetchMore when they need
 * more rows. fetchMore then marks a fetch as running and calls fetchRequest_, whose batch comes
 * back through AppendRows, which clears the mark. Cells show as plain text, byte columns in hex.
 */
#include "ui/SqlResultModel.h"

namespace tarnwell {

namespace {

// Column kinds listed here are right-aligned in the grid; all others are left-aligned.
bool IsNumber(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle:
        return true;
    default:
        return false;
    }
}

} // namespace

SqlResultModel::SqlResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SqlResultModel::SetResult(const SqlResultColumns& columns, SqlRows rows, bool eof) {
    beginResetModel();
    columns_ = columns;
    rows_ = std::move(rows);
    eof_ = eof;
    fetching_ = false;
    endResetModel();
}

void SqlResultModel::AppendRows(SqlRows rows, bool eof) {
    fetching_ = false;
    eof_ = eof;
    // An empty batch still records eof and ends the fetch, so an empty last batch stops further
    // requests.
    if (rows.empty()) {
        return;
    }
    const auto first = static_cast<int>(rows_.size());
    // Appending 3 rows to 5 announces rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (QVariantList& row : rows) {
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

void SqlResultModel::Clear() {
    SetResult(SqlResultColumns(), SqlRows(), true);
}

int SqlResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SqlResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.Names.size());
}

QString SqlResultModel::CellText(int row, int column) const {
    const QVariant& value = rows_[static_cast<std::size_t>(row)][column];
    if (value.isNull()) {
        return QString();
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const TFieldType type = ColumnType(column);
        if (type == ftVarBytes || type == ftBytes) {
            // Two upper-case hex digits per byte; any other byte array shows only as "(BLOB)".
            return QString::fromLatin1(value.toByteArray().toHex().toUpper());
        }
        return QStringLiteral("(BLOB)");
    }
    return value.toString();
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: {
        QString text = CellText(index.row(), index.column());
        // A grid cell shows one line; the text viewer shows the whole value.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        // "a\nb" shows as "a...".
        if (lineEnd >= 0) {
            text = text.left(lineEnd) + QStringLiteral("...");
        }
        return text;
    }
    case Qt::TextAlignmentRole:
        return IsNumber(ColumnType(index.column())) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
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
        // value() returns an empty variant for a section past the last name.
        return columns_.Names.value(section);
    }
    // The record number.
    return section + 1;
}

bool SqlResultModel::canFetchMore(const QModelIndex& parent) const {
    // No fetch without a request callback, while one is running, or once kMaxHeldRows rows are
    // held.
    return !parent.isValid() && !eof_ && !fetching_ && fetchRequest_ &&
           static_cast<int>(rows_.size()) < kMaxHeldRows;
}

void SqlResultModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        fetching_ = true;
        fetchRequest_();
    }
}

} // namespace tarnwell
