/*
 * Binds each wizard area package to the controls of a dialog, looked up by object name and checked
 * for type. FindWidget does the lookup and checking, and each package's BindControls assigns its
 * own pointers through it. Composite packages pass the same form on to their parts, so every name
 * they need must exist on that one form. TConvertUIPackage binds all eight areas. BindControls has
 * to run before a controller reads any pointer; until then the pointers stay at their null
 * defaults.
 */
#include "ui/wizard/UIPackage.h"

#include "base/Exception.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

namespace tarnwell {

// findChild searches all descendants, not only direct children. A null form yields no widget, so a
// required name then raises with an empty form name.
QWidget* TUIPackage::FindWidget(QWidget* form, const QString& name, bool required,
                                const char* expectedClass) {
    QWidget* widget = form != nullptr ? form->findChild<QWidget*>(name) : nullptr;
    if (widget == nullptr) {
        // An optional control that is absent returns null, and the caller keeps a null pointer for
        // it.
        if (required) {
            throw Exception(QStringLiteral("Can not find '") + name + QStringLiteral("' in '") +
                            (form != nullptr ? form->objectName() : QString()) + QLatin1Char('\''));
        }
        return nullptr;
    }
    // Runs even for optional controls, so a control that is present but of the wrong type always
    // throws. inherits accepts subclasses: a QPushButton named btnRun passes the QAbstractButton
    // check.
    if (!widget->inherits(expectedClass)) {
        throw InternalError(QStringLiteral("Cast Error: ") + name + QStringLiteral(" to ") +
                            QLatin1String(expectedClass) + QStringLiteral(", Real type: ") +
                            QLatin1String(widget->metaObject()->className()));
    }
    return widget;
}

// All three are required, and a throw on a later name leaves the earlier fields already assigned.
void TSourceSchemaUIPackage::BindControls(QWidget* form) {
    lblSourceSchema = Find<QLabel>(form, QStringLiteral("lblSourceSchema"));
    cbbSourceSchema = Find<QComboBox>(form, QStringLiteral("cbbSourceSchema"));
    chkShowViews = Find<QCheckBox>(form, QStringLiteral("chkShowViews"));
}

void TSourceTableUIPackage::BindControls(QWidget* form) {
    lblSourceTable = Find<QLabel>(form, QStringLiteral("lblSourceTable"));
    cbbSourceTable = Find<QComboBox>(form, QStringLiteral("cbbSourceTable"));
    // Optional, so a schema-and-table form without a data button still binds.
    btnShowSourceTableData =
        Find<QAbstractButton>(form, QStringLiteral("btnShowSourceTableData"), false);
}

void TSourceQueryUIPackage::BindControls(QWidget* form) {
    edtSql = Find<QPlainTextEdit>(form, QStringLiteral("edtSql"));
    btnGetFields = Find<QAbstractButton>(form, QStringLiteral("btnGetFields"), false);
    btnRun = Find<QAbstractButton>(form, QStringLiteral("btnRun"), false);
}

void TTableSourceUIPackage::BindControls(QWidget* form) {
    // Both parts read from the same form, so it must carry the schema and the table names.
    Schema.BindControls(form);
    Table.BindControls(form);
}

void TShowDataSourceUIPackage::BindControls(QWidget* form) {
    // The origin area is bound before the grid, so a missing required origin control throws before
    // grdData is looked up.
    origin_->BindControls(form);
    grdData = Find<QTableWidget>(form, QStringLiteral("grdData"), false);
}

void TDestSchemaUIPackage::BindControls(QWidget* form) {
    lblDestSchema = Find<QLabel>(form, QStringLiteral("lblDestSchema"));
    cbbDestSchema = Find<QComboBox>(form, QStringLiteral("cbbDestSchema"));
    // The table list is optional, while the schema label and combo box are required.
    grdTableList = Find<QTableWidget>(form, QStringLiteral("grdTableList"), false);
}

void TDestTableUIPackage::BindControls(QWidget* form) {
    cbbDestTable = Find<QComboBox>(form, QStringLiteral("cbbDestTable"));
    btnNewTable = Find<QAbstractButton>(form, QStringLiteral("btnNewTable"));
    btnRefreshTables = Find<QAbstractButton>(form, QStringLiteral("btnRefreshTables"));
    cbbLoadType = Find<QComboBox>(form, QStringLiteral("cbbLoadType"));
    lblUpdateKey = Find<QLabel>(form, QStringLiteral("lblUpdateKey"));
    cbbUpdateKey = Find<QComboBox>(form, QStringLiteral("cbbUpdateKey"));
    // Only the two display buttons are optional; every other control of the destination table is
    // required.
    btnShowTableData = Find<QAbstractButton>(form, QStringLiteral("btnShowTableData"), false);
    btnShowTableCount = Find<QAbstractButton>(form, QStringLiteral("btnShowTableCount"), false);
}

void TTableDestUIPackage::BindControls(QWidget* form) {
    Schema.BindControls(form);
    Table.BindControls(form);
}

void TSourceItemsUIPackage::BindControls(QWidget* form) {
    grdTableList = Find<QTableWidget>(form, QStringLiteral("grdTableList"), false);
    grdCollectionList = Find<QTableWidget>(form, QStringLiteral("grdCollectionList"), false);
    // The two grids are optional, but both selection buttons must exist.
    btnSelectAll = Find<QAbstractButton>(form, QStringLiteral("btnSelectAll"));
    btnSelectNone = Find<QAbstractButton>(form, QStringLiteral("btnSelectNone"));
}

void TSchemaChoiceUIPackage::BindControls(QWidget* form) {
    Schema.BindControls(form);
    Items.BindControls(form);
}

void TNItemSourceSetUIPackage::BindControls(QWidget* form) {
    choice_->BindControls(form);
}

void TDestBatchDBUIPackage::BindControls(QWidget* form) {
    // Required, so any form bound by a batch destination must have this group box.
    rgConvertType = Find<QGroupBox>(form, QStringLiteral("rgConvertType"));
}

void TSchemaContainUIPackage::BindControls(QWidget* form) {
    Schema.BindControls(form);
    Batch.BindControls(form);
}

void TFieldMapUIPackage::BindControls(QWidget* form) {
    // Every control here is optional, so this part never throws for a missing name.
    cbMapColumns = Find<QCheckBox>(form, QStringLiteral("cbMapColumns"), false);
    grdFields = Find<QTableWidget>(form, QStringLiteral("grdFields"), false);
    btnSelectAll = Find<QAbstractButton>(form, QStringLiteral("btnSelectAll"), false);
    btnSelectNone = Find<QAbstractButton>(form, QStringLiteral("btnSelectNone"), false);
}

void TItemMapUIPackage::BindControls(QWidget* form) {
    // All required: a form that binds the item map must have the grid and both buttons.
    grdTables = Find<QTableWidget>(form, QStringLiteral("grdTables"));
    btnSelectAll = Find<QAbstractButton>(form, QStringLiteral("btnSelectAll"));
    btnSelectNone = Find<QAbstractButton>(form, QStringLiteral("btnSelectNone"));
}

void TGridPreviewUIPackage::BindControls(QWidget* form) {
    grdPreview = Find<QTableWidget>(form, QStringLiteral("grdPreview"));
}

void TConvertRowsSelectUIPackage::BindControls(QWidget* form) {
    cbbConvertRows = Find<QComboBox>(form, QStringLiteral("cbbConvertRows"));
    edtConvertRows = Find<QSpinBox>(form, QStringLiteral("edtConvertRows"));
    edtSkipRows = Find<QSpinBox>(form, QStringLiteral("edtSkipRows"));
    lblSkipRows = Find<QLabel>(form, QStringLiteral("lblSkipRows"));
}

void TConvertMiscUIPackage::BindControls(QWidget* form) {
    edtErrorsToAllow = Find<QSpinBox>(form, QStringLiteral("edtErrorsToAllow"));
    edtLogFile = Find<QLineEdit>(form, QStringLiteral("edtLogFile"));
    chkVerify = Find<QCheckBox>(form, QStringLiteral("chkVerify"), false);
}

void TOutputUIPackage::BindControls(QWidget* form) {
    pbConvert = Find<QProgressBar>(form, QStringLiteral("pbConvert"));
    lblMessage = Find<QLabel>(form, QStringLiteral("lblMessage"));
    lblNotify = Find<QLabel>(form, QStringLiteral("lblNotify"));
    lblPercent = Find<QLabel>(form, QStringLiteral("lblPercent"));
    memOutput = Find<QPlainTextEdit>(form, QStringLiteral("memOutput"));
}

void TProgressBatchOutputUIPackage::BindControls(QWidget* form) {
    pbBatch = Find<QProgressBar>(form, QStringLiteral("pbBatch"));
    lblBatchMessage = Find<QLabel>(form, QStringLiteral("lblBatchMessage"));
    lblBatchNotify = Find<QLabel>(form, QStringLiteral("lblBatchNotify"));
    lblBatchPercent = Find<QLabel>(form, QStringLiteral("lblBatchPercent"));
}

// Output is bound first, so its five required controls are checked before btnView.
void TConvertExecuteUIPackage::BindControls(QWidget* form) {
    Output.BindControls(form);
    btnView = Find<QAbstractButton>(form, QStringLiteral("btnView"));
}

void TNItemConvertExecuteUIPackage::BindControls(QWidget* form) {
    // The shared output controls and btnView are bound first and stay required in both layouts.
    TConvertExecuteUIPackage::BindControls(form);
    grdTables = Find<QTableWidget>(form, QStringLiteral("grdTables"), false);
    // The batch progress controls are bound, and required, only when the form has no item grid.
    // With a grid, they all stay null.
    if (grdTables == nullptr) {
        BatchProgress.BindControls(form);
    }
}

// Takes ownership of the six variable areas. The rows selection and miscellaneous areas are
// members built in, so every conversion has them.
TConvertUIPackage::TConvertUIPackage(std::unique_ptr<TUIPackage> source,
                                     std::unique_ptr<TUIPackage> dest,
                                     std::unique_ptr<TUIPackage> itemMap,
                                     std::unique_ptr<TUIPackage> fieldMap,
                                     std::unique_ptr<TUIPackage> preview,
                                     std::unique_ptr<TUIPackage> execute)
    : source_(std::move(source)), dest_(std::move(dest)), itemMap_(std::move(itemMap)),
      fieldMap_(std::move(fieldMap)), preview_(std::move(preview)), execute_(std::move(execute)) {}

void TConvertUIPackage::BindControls(QWidget* form) {
    for (TUIPackage* part :
         {source_.get(), dest_.get(), itemMap_.get(), fieldMap_.get(), preview_.get(),
          static_cast<TUIPackage*>(&rows_), execute_.get(), static_cast<TUIPackage*>(&misc_)}) {
        // Parts bind in list order, and a throw stops the loop, so the parts after the failing one
        // stay unbound.
        part->BindControls(form);
    }
}

} // namespace tarnwell
