#pragma once

#include "ui/sql/SqlRunner.h"

#include <functional>
#include <map>
#include <QAbstractTableModel>

namespace tarnwell {

// The rows of a result as a table for the grid. Rows come in blocks: the first with the run,
// the next ones when the view scrolls to the end (fetchMore asks the window's worker for them).
// At most kMaxHeldRows are ever held, so a huge result never fills the memory.
class SqlResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kMaxHeldRows = 100000;
    // Asked for the next block; the rows come back through AppendRows.
    using FetchRequest = std::function<void()>;

    explicit SqlResultModel(QObject* parent = nullptr);

    void SetFetchRequest(FetchRequest request) { fetchRequest_ = std::move(request); }
    void SetResult(const SqlResultColumns& columns, SqlRows rows, bool eof);
    void AppendRows(SqlRows rows, bool eof);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The shown text of a cell: binary values of ftVarBytes and ftBytes fields as upper-case
    // hexadecimal digits, NULL as empty.
    QString CellText(int row, int column) const;
    TFieldType ColumnType(int column) const { return columns_.Types.value(column, ftUnknown); }
    const QStringList& ColumnNames() const { return columns_.Names; }
    // True when the held rows are the whole result.
    bool AtEnd() const { return eof_; }

    // Edits are kept aside (cached) until they are posted or cancelled. Only a result whose
    // rows can be written back is editable, and never its binary columns.
    void SetEditable(bool editable) { editable_ = editable; }
    bool Editable() const { return editable_; }
    bool HasEdits() const { return !edits_.empty(); }
    // The edited rows with their values as read.
    std::vector<SqlRowEdit> Edits() const;
    // After a post: the edited values become the rows' values.
    void AcceptEdits();
    // Cancel: the rows show their values as read again.
    void DiscardEdits();

Q_SIGNALS:
    void EditsChanged();

private:
    SqlResultColumns columns_;
    SqlRows rows_;
    bool eof_ = true;
    bool fetching_ = false;
    bool editable_ = false;
    // row -> column -> new value (null for NULL)
    std::map<int, std::map<int, QVariant>> edits_;
    FetchRequest fetchRequest_;
};

} // namespace tarnwell
