#pragma once

#include "ui/dialogs/CreateTableDlg.h"
#include "UiTestHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace tarnwell::test {

// Types a text into a grid cell as a user would: F2 opens the cell's editor, the old text is
// replaced, Return commits it.
inline void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
    ShowPageOf(grid);
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = grid->indexWidget(grid->model()->index(row, column));
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    // A type is typed into the line of its drop-down.
    QWidget* line = editor;
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && combo->lineEdit()) {
        line = combo->lineEdit();
    }
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Presses the dialog's button once the handler that asks for it has returned: a dialog the
// press opens is then answered by the next handler of the same driver.
inline void PressLater(QWidget* dialog, const QString& button) {
    auto* target = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(target, nullptr) << button.toStdString();
    QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
}

// Toggles a check box cell with the space bar.
inline void ToggleCell(QTableWidget* grid, int row, int column) {
    ShowPageOf(grid);
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_Space);
}

inline bool CellTicked(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr && item->checkState() == Qt::Checked;
}

inline QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// One column of a design: name, type, default and the three boxes.
struct DesignColumn {
    DesignColumn(QString name_, QString type_ = {}, QString defaultValue_ = {},
                 bool notNull_ = false, bool primaryKey_ = false)
        : name(std::move(name_)), type(std::move(type_)), defaultValue(std::move(defaultValue_)),
          notNull(notNull_), primaryKey(primaryKey_) {}
    QString name;
    QString type;
    QString defaultValue;
    bool notNull;
    bool primaryKey;
};

struct DesignIndex {
    QString name;
    QString columns;
    QString kind; // "UNIQUE" or "NON_UNIQUE"
};

// Fills the dialog as a user would: the name, then each column and index through the insert
// buttons and the cells.
inline void FillDesign(QWidget* dialog, const QString& table, const QList<DesignColumn>& columns,
                       const QList<DesignIndex>& indexes = {}) {
    Enter(dialog, QStringLiteral("edtTableName"), table);
    auto* grid = Control<QTableWidget>(dialog, QStringLiteral("grdColumns"));
    for (const DesignColumn& column : columns) {
        QTest::mouseClick(Control<QToolButton>(dialog, QStringLiteral("btnInsertColumn")),
                          Qt::LeftButton);
        const int row = grid->currentRow();
        TypeIntoCell(grid, row, TCreateTableDlg::ColFieldName, column.name);
        if (!column.type.isEmpty()) {
            TypeIntoCell(grid, row, TCreateTableDlg::ColDataType, column.type);
        }
        if (!column.defaultValue.isEmpty()) {
            TypeIntoCell(grid, row, TCreateTableDlg::ColDefault, column.defaultValue);
        }
        if (column.notNull) {
            ToggleCell(grid, row, TCreateTableDlg::ColNotNull);
        }
        if (column.primaryKey) {
            ToggleCell(grid, row, TCreateTableDlg::ColPK);
        }
    }
    auto* indexGrid = Control<QTableWidget>(dialog, QStringLiteral("grdIndexes"));
    for (const DesignIndex& index : indexes) {
        QTest::mouseClick(Control<QToolButton>(dialog, QStringLiteral("btnInsertIndex")),
                          Qt::LeftButton);
        const int row = indexGrid->currentRow();
        TypeIntoCell(indexGrid, row, TCreateTableDlg::ColIndexName, index.name);
        TypeIntoCell(indexGrid, row, TCreateTableDlg::ColIndexColumns, index.columns);
        if (!index.kind.isEmpty()) {
            // The kind is a fixed list: typing picks the item that begins so.
            indexGrid->setFocus();
            indexGrid->setCurrentCell(row, TCreateTableDlg::ColIndexType);
            QTest::keyClick(indexGrid, Qt::Key_F2);
            auto* combo = qobject_cast<QComboBox*>(indexGrid->indexWidget(
                indexGrid->model()->index(row, TCreateTableDlg::ColIndexType)));
            ASSERT_NE(combo, nullptr);
            QTest::keyClicks(combo, index.kind.left(1));
            EXPECT_EQ(combo->currentText(), index.kind);
            QTest::keyClick(combo, Qt::Key_Return);
            QApplication::processEvents();
        }
    }
}

} // namespace tarnwell::test
