/*
 * Table view over a SqlResultModel whose Copy output depends on the last thing the user pressed. A
 * column title, a row number, a cell or the corner button each set mode_ (plus modeSection_ for
 * titles and numbers), and CopyText reads them to build tab-separated text. Clicking a memo or
 * wide-memo cell opens one reused text viewer with the whole value. Font, Copy and Paste form the
 * right-click menu. CommitEditing and NarrowColumns are called by the owning form.
 */
#include "ui/sql/PanDBGrid.h"

#include "ui/dialogs/TextViewerDlg.h"
#include "ui/sql/SqlResultModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHeaderView>

namespace tarnwell {

namespace {

// Cells are joined by a tab and lines end in CRLF. In All mode, columns A,B with one row 1,2 give
// "A\tB\r\n1\t2\r\n".
const QString kLineEnd = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

} // namespace

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("SqlGrid"));
    // The model decides which cells may change: only those of a result that can be posted.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(30);
    horizontalHeader()->setHighlightSections(true);

    // The mode holds until another title, number, cell or the corner is pressed, so Copy follows
    // the last press, not the highlighted selection.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        mode_ = SelectMode::Column;
        modeSection_ = section;
    });
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        mode_ = SelectMode::Row;
        modeSection_ = section;
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        mode_ = SelectMode::Cell;
        ShowCell(index);
    });
    // The corner button is looked up as a button child of the view; when none is found, All mode
    // cannot be entered by clicking.
    if (auto* corner = findChild<QAbstractButton*>()) {
        connect(corner, &QAbstractButton::clicked, this, [this] { mode_ = SelectMode::All; });
    }

    // The actions added at the end of the constructor become the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* font = new QAction(QStringLiteral("Font"), this);
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, this->font(), this);
        if (ok) {
            setFont(chosen);
        }
    });
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Widget-only shortcuts, so Ctrl+C and Ctrl+V act here only while the grid has focus and leave
    // the SQL editor's own copy and paste alone.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TPanDBGrid::Copy);
    auto* paste = new QAction(QStringLiteral("Paste"), this);
    paste->setObjectName(QStringLiteral("actPaste"));
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, &TPanDBGrid::Paste);
    addActions({font, copy, paste});
}

void TPanDBGrid::SetResultModel(SqlResultModel* model) {
    model_ = model;
    setModel(model);
}

// Only memo and wide-memo columns open the viewer. It is created once with the grid as parent and
// then reused; raise brings it forward when it is already open.
void TPanDBGrid::ShowCell(const QModelIndex& index) {
    if (!model_ || !index.isValid()) {
        return;
    }
    const TFieldType type = model_->ColumnType(index.column());
    if (type != ftMemo && type != ftWideMemo) {
        return;
    }
    if (!viewer_) {
        viewer_ = new TTextViewerDlg(this);
    }
    viewer_->SetText(model_->ColumnNames().value(index.column()),
                     model_->CellText(index.row(), index.column()));
    viewer_->show();
    viewer_->raise();
}

QString TPanDBGrid::CopyText() const {
    if (!model_ || model_->rowCount() == 0) {
        return QString();
    }
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    const auto rowText = [&](int row) {
        QStringList values;
        for (int column = 0; column < columns; ++column) {
            values.append(model_->CellText(row, column));
        }
        return values.join(kTab);
    };
    QString text;
    switch (mode_) {
    case SelectMode::Column:
        // modeSection_ can be left over from an earlier result with more columns: section 5
        // against 3 columns copies nothing.
        if (modeSection_ >= columns) {
            return QString();
        }
        text = model_->ColumnNames().value(modeSection_) + kLineEnd;
        for (int row = 0; row < rows; ++row) {
            text += model_->CellText(row, modeSection_) + kLineEnd;
        }
        return text;
    case SelectMode::Row:
        // A row copy has no title line and no trailing CRLF.
        return modeSection_ < rows ? rowText(modeSection_) : QString();
    case SelectMode::All:
        text = model_->ColumnNames().join(kTab) + kLineEnd;
        for (int row = 0; row < rows; ++row) {
            text += rowText(row) + kLineEnd;
        }
        return text;
    case SelectMode::Cell:
        break;
    }
    // Cell mode copies just the current cell's text.
    const QModelIndex current = currentIndex();
    return current.isValid() ? model_->CellText(current.row(), current.column()) : QString();
}

void TPanDBGrid::Copy() {
    const QString text = CopyText();
    // An empty result leaves the clipboard's previous content in place.
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void TPanDBGrid::CommitEditing() {
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    // Leaving the cell hands the editor's text to the model and closes the editor.
    const QModelIndex current = currentIndex();
    setCurrentIndex(QModelIndex());
    setCurrentIndex(current);
}

void TPanDBGrid::Paste() {
    const QModelIndex current = currentIndex();
    // The whole clipboard text goes into one cell, tabs and line breaks included; the model's
    // setData decides whether the cell accepts it.
    if (model_ && current.isValid()) {
        model_->setData(current, QApplication::clipboard()->text(), Qt::EditRole);
    }
}

// Columns are first fitted to their contents, then capped: 350 pixels becomes 200, while 80 stays
// 80.
void TPanDBGrid::NarrowColumns() {
    resizeColumnsToContents();
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        if (columnWidth(column) > 200) {
            setColumnWidth(column, 200);
        }
    }
}

} // namespace tarnwell
