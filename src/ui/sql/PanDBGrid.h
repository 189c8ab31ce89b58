#pragma once

#include <QTableView>

namespace tarnwell {

class SqlResultModel;
class TTextViewerDlg;

// The result grid: record numbers in the row header and four selection modes that decide what
// Copy puts on the clipboard: a column (its title clicked), a row (its number clicked), a cell,
// or everything (the corner clicked). Cells change only where the model allows it.
class TPanDBGrid : public QTableView {
    Q_OBJECT

public:
    enum class SelectMode { Cell, Row, Column, All };

    explicit TPanDBGrid(QWidget* parent = nullptr);

    void SetResultModel(SqlResultModel* model);
    SelectMode Mode() const { return mode_; }

    // The text Copy gives for the current mode; empty when there are no records. Column and
    // all copies take every record held.
    QString CopyText() const;
    // CopyText onto the clipboard as Unicode text; nothing when it is empty.
    void Copy();
    // Ends the typing in a cell, handing the typed text to the model.
    void CommitEditing();
    // Puts the clipboard's text into the current cell, when it may change.
    void Paste();
    // Narrows every column wider than 200 to 200.
    void NarrowColumns();

private:
    void ShowCell(const QModelIndex& index);

    SqlResultModel* model_ = nullptr;
    SelectMode mode_ = SelectMode::Cell;
    int modeSection_ = 0;
    TTextViewerDlg* viewer_ = nullptr;
};

} // namespace tarnwell
