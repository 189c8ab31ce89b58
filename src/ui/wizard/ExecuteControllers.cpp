/*
 * Binds four wizard areas to their option blocks: the row-selection choice, the errors-to-allow
 * and log-file settings, the sample preview grid, and the convert run. Each controller's InitUI
 * looks up its UI package by name and wires the widgets; LoadOptions then copies its block into
 * the widgets and SaveOptions copies them back, so InitUI must come first. The execute controller
 * forwards its ConvertRunner's signals to the progress widgets and calls the virtual BindBatch
 * last, which the item subclass uses to add per-item results and batch progress. The preview keeps
 * destination field names in grid row 0 and sample rows below, with row numbers in column 0.
 */
#include "ui/wizard/ExecuteControllers.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "engine/ConvertSession.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/DestOptions.h"
#include "session/SourceOptions.h"
#include "ui/wizard/ConvertRunner.h"

#include <cmath>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>

namespace tarnwell {

namespace {

// A cell that was never given an item reads as an empty string, so callers can read unfilled grid
// cells without a null check.
QString CellText(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// An existing item is reused so its flags stay as they are; a new item gets no editable flag, so
// the user cannot type into cells this file fills.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, column)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
}

} // namespace

// --- rows selection ---

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package)
    : package_(package) {
    // Setup runs with events off, and the signal connections are made only after EnableEvents, so
    // the initial index and ranges raise no change.
    DisableEvents();
    // Items are added only when the form left the combo empty; index 0 is "All" and every later
    // index counts as a partial load.
    if (package_.cbbConvertRows->count() == 0) {
        package_.cbbConvertRows->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    }
    package_.cbbConvertRows->setCurrentIndex(0);
    // QSpinBox allows 0 to 99 by default, so the upper bound is raised to the int maximum for
    // large row counts.
    package_.edtConvertRows->setRange(0, std::numeric_limits<int>::max());
    package_.edtSkipRows->setRange(0, std::numeric_limits<int>::max());
    package_.lblSkipRows->setText(QStringLiteral("Skip Rows"));
    ShowRowControls();
    EnableEvents();
    // An index change both toggles the row controls and reports the change under the combo.
    connect(package_.cbbConvertRows, &QComboBox::currentIndexChanged, this, [this] {
        ShowRowControls();
        DoChange(package_.cbbConvertRows);
    });
    // Each lambda captures its own spin box, so DoChange names the control that changed.
    for (QSpinBox* spin : {package_.edtConvertRows, package_.edtSkipRows}) {
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { DoChange(spin); });
    }
}

void TConvertRowsSelectView::ShowRowControls() {
    // With the two default items only "Part" (index 1) shows the count, skip spin box and its
    // label.
    const bool part = package_.cbbConvertRows->currentIndex() > 0;
    package_.edtConvertRows->setVisible(part);
    package_.edtSkipRows->setVisible(part);
    package_.lblSkipRows->setVisible(part);
}

void TConvertRowsSelectController::InitUI() {
    SetView(std::make_unique<TConvertRowsSelectView>(
        PackageAs<TConvertRowsSelectUIPackage>(QStringLiteral("TConvertRowsSelectUIPackage"))));
}

void TConvertRowsSelectController::LoadOptions() {
    // View() must hold the TConvertRowsSelectView that InitUI created.
    auto& view = static_cast<TConvertRowsSelectView&>(*View());
    auto& block = OptionsAs<TConvertRowsSelectOptions>();
    TConvertRowsSelectUIPackage& package = view.Package();
    view.DisableEvents();
    // MatchFixedString compares without case, so a stored "part" still selects "Part"; an unknown
    // type leaves the current index unchanged.
    const int index = package.cbbConvertRows->findText(block.LoadRowsType, Qt::MatchFixedString);
    if (index >= 0) {
        package.cbbConvertRows->setCurrentIndex(index);
    }
    // Visibility follows the block's IsPart() and is set directly here, since events are off while
    // loading.
    const bool part = block.IsPart();
    package.edtConvertRows->setVisible(part);
    package.edtSkipRows->setVisible(part);
    package.lblSkipRows->setVisible(part);
    package.edtConvertRows->setValue(block.LoadRows);
    package.edtSkipRows->setValue(block.SkipRows);
    view.EnableEvents();
}

void TConvertRowsSelectController::SaveOptions() {
    auto& view = static_cast<TConvertRowsSelectView&>(*View());
    auto& block = OptionsAs<TConvertRowsSelectOptions>();
    TConvertRowsSelectUIPackage& package = view.Package();
    block.LoadRowsType = package.cbbConvertRows->currentText();
    // "All" always saves 0 rows whatever the spin box holds; the skip count is saved for either
    // choice.
    block.LoadRows =
        block.LoadRowsType == QLatin1String("All") ? 0 : package.edtConvertRows->value();
    block.SkipRows = package.edtSkipRows->value();
}

// --- miscellaneous ---

QString TConvertMiscController::DefaultLogFile() {
    // The folder text and the eight-digit day stamp are joined directly, with no separator added
    // here.
    return GetAppDataFolder(QStringLiteral("Tarnwell")) +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

// An empty name is accepted without touching the file system; the QFile closes when it goes out of
// scope.
bool TConvertMiscController::CheckLogFile(QWidget* parent, QLineEdit* edit) {
    const QString name = edit->text();
    if (name.isEmpty()) {
        return true;
    }
    // Appending creates a missing file and leaves an existing log as it is.
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return true;
    }
    // The error text is read before the edit is cleared, since clearing runs more code through the
    // textChanged connection.
    const QString error = file.errorString();
    // Clearing fires textChanged, which calls CheckLogFile again with an empty name; that call
    // returns true, so the chain stops there.
    edit->clear();
    QMessageBox::warning(parent, QStringLiteral("Tarnwell"),
                         QStringLiteral("Can not create log file \"") + name +
                             QStringLiteral("\": ") + error +
                             QStringLiteral(", please select another file."));
    return false;
}

// package_ is kept for LoadOptions and SaveOptions, which dereference it without checking.
void TConvertMiscController::InitUI() {
    package_ = &PackageAs<TConvertMiscUIPackage>(QStringLiteral("TConvertMiscUIPackage"));
    package_->edtErrorsToAllow->setRange(0, std::numeric_limits<int>::max());
    QLineEdit* edit = package_->edtLogFile;
    // Read-only, so only the dialog or code sets the name.
    edit->setReadOnly(true);
    edit->setText(DefaultLogFile());
    // The default is checked at once; if it cannot be created the user is warned and the edit is
    // left empty.
    CheckLogFile(edit->window(), edit);
    // The button beside the edit, when the form has one, chooses another file.
    if (auto* browse = edit->window()->findChild<QAbstractButton*>(QStringLiteral("btnLogFile"))) {
        QObject::connect(browse, &QAbstractButton::clicked, edit, [edit] {
            // Overwrite confirmation is off because an existing log is appended to, not replaced.
            const QString chosen = QFileDialog::getSaveFileName(
                edit->window(), QStringLiteral("Log File"), edit->text(),
                QStringLiteral("Log File (*.log);;All Files (*)"), nullptr,
                QFileDialog::DontConfirmOverwrite);
            // A cancelled dialog returns an empty name, which leaves the current file in place.
            if (!chosen.isEmpty()) {
                edit->setText(chosen);
            }
        });
    }
    // Connected after the first check so the default is not checked twice; from here on every
    // change, including setText in LoadOptions, is checked.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit] { CheckLogFile(edit->window(), edit); });
}

void TConvertMiscController::LoadOptions() {
    auto& block = OptionsAs<TConvertMiscOptions>();
    package_->edtErrorsToAllow->setValue(block.ErrorsToAllow);
    package_->edtLogFile->setText(block.LogFile);
    // The verify box is optional; without it the block's Verify value is left as it was.
    if (package_->chkVerify != nullptr) {
        package_->chkVerify->setChecked(block.Verify);
    }
}

void TConvertMiscController::SaveOptions() {
    auto& block = OptionsAs<TConvertMiscOptions>();
    block.ErrorsToAllow = package_->edtErrorsToAllow->value();
    block.LogFile = package_->edtLogFile->text();
    if (package_->chkVerify != nullptr) {
        block.Verify = package_->chkVerify->isChecked();
    }
}

// --- preview ---

void TGridPreviewController::SetBlocks(TSourceOptions* source, TDestOptions* dest) {
    // The blocks are not owned; while either stays null the fill methods return at once.
    source_ = source;
    dest_ = dest;
}

void TGridPreviewController::InitUI() {
    grid_ = PackageAs<TGridPreviewUIPackage>(QStringLiteral("TGridPreviewUIPackage")).grdPreview;
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The preview is display-only; SetCell items also lack the editable flag.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Reset();
}

// clear() removes every item, including the field names in row 0; the 2x2 grid is the empty
// preview.
void TGridPreviewController::Reset() {
    grid_->clear();
    grid_->setColumnCount(2);
    grid_->setRowCount(2);
    grid_->setColumnWidth(1, 64);
}

// Row 0 holds destination field names and column 0 the sample numbers, so sample i lands in grid
// row i+1 and source column j in grid column j+1.
void TGridPreviewController::FillData() {
    if (grid_ == nullptr || source_ == nullptr) {
        return;
    }
    // Row 0's names are saved before Reset wipes them, then restored once the column count matches
    // the source.
    QStringList header;
    for (int c = 1; c < grid_->columnCount(); ++c) {
        header.append(CellText(grid_, 0, c));
    }
    Reset();
    if (source_->OriginColumnCount() == 0) {
        return;
    }
    // One column per source column plus the row-number column, e.g. 4 source columns give 5 grid
    // columns.
    grid_->setColumnCount(source_->OriginColumnCount() + 1);
    // Saved names past the new column count are dropped.
    for (int c = 0; c < header.size() && c + 1 < grid_->columnCount(); ++c) {
        SetCell(grid_, 0, c + 1, header[c]);
    }
    for (int i = 0; i < source_->SampleRowList.size(); ++i) {
        // The grid grows one row per sample, e.g. 3 samples end with 4 rows counting the name row.
        grid_->setRowCount(i + 2);
        grid_->setColumnWidth(0, 20);
        SetCell(grid_, i + 1, 0, QString::number(i + 1));
        const QStringList& row = source_->SampleRowList[i];
        for (int j = 0; j < row.size(); ++j) {
            SetCell(grid_, i + 1, j + 1, row[j]);
        }
    }
    FitWidths();
}

// The column count is only ever raised here, never lowered.
void TGridPreviewController::FillHeader() {
    if (grid_ == nullptr || source_ == nullptr || dest_ == nullptr) {
        return;
    }
    const int columns = source_->OriginColumnCount();
    if (grid_->columnCount() < columns + 1) {
        grid_->setColumnCount(columns + 1);
    }
    // Columns lists the chosen source column indexes as decimal text, in destination field order:
    // the position of "2" in the list is the index of the field that column 2 loads into.
    const QStringList chosen = source_->Columns;
    // With equal counts an unchosen column falls back to the field of the same index; e.g. Columns
    // {"2","0"} over 3 columns names column 0 with field 1, column 1 with field 1 and column 2
    // with field 0.
    if (dest_->FieldCount() == columns) {
        for (int c = 0; c < columns; ++c) {
            const qsizetype at = chosen.indexOf(QString::number(c));
            SetCell(grid_, 0, c + 1, dest_->FieldName(at >= 0 ? at : c));
        }
    } else if (dest_->FieldCount() > 0 && columns > 0) {
        for (int i = 0; i < columns; ++i) {
            const qsizetype at = chosen.indexOf(QString::number(i));
            SetCell(grid_, 0, i + 1, at >= 0 ? dest_->FieldName(at) : QString());
        }
    }
    FitWidths();
}

void TGridPreviewController::HideColumns() {
    // An empty Columns list means every column is used, so nothing is hidden.
    if (grid_ == nullptr || source_ == nullptr || source_->Columns.isEmpty()) {
        return;
    }
    for (int i = 0; i < source_->OriginColumnCount(); ++i) {
        if (!source_->Columns.contains(QString::number(i))) {
            // A zero width hides the column while keeping its cells and index.
            grid_->setColumnWidth(i + 1, 0);
        }
    }
}

// Calls FitColumn once per cell, row 0 included; column 0 keeps the fixed width FillData gives it.
void TGridPreviewController::FitWidths() {
    for (int r = 0; r < grid_->rowCount(); ++r) {
        for (int c = 1; c < grid_->columnCount(); ++c) {
            FitColumn(grid_, c, CellText(grid_, r, c));
        }
    }
}

void TGridPreviewController::LoadOptions() {
    // FillData keeps whatever row 0 holds, so the first FillHeader supplies the names it keeps;
    // the second sets them again on the final grid, and HideColumns runs after every FitWidths
    // call of the sequence.
    FillHeader();
    FillData();
    FillHeader();
    HideColumns();
}

void TGridPreviewController::FieldMapChanged() {
    // The sample rows stay; only the field names and hidden columns follow the new map.
    FillHeader();
    HideColumns();
}

// --- execute ---

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : runner_(std::make_unique<ConvertRunner>()) {}

// Defined here, where ConvertRunner is a complete type, as std::unique_ptr needs to delete it.
TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::InitUI() {
    auto& package = PackageAs<TConvertExecuteUIPackage>(QStringLiteral("TConvertExecuteUIPackage"));
    TOutputUIPackage& output = package.Output;
    QProgressBar* bar = output.pbConvert;
    QLabel* status = output.lblNotify;
    QLabel* percent = output.lblPercent;
    QLabel* message = output.lblMessage;
    QPlainTextEdit* memo = output.memOutput;
    message->setStyleSheet(QStringLiteral("color: blue"));
    ConvertRunner* runner = runner_.get();
    // Each connection uses the target widget as its context, so it ends when that widget is
    // destroyed, and a signal emitted from another thread is delivered in the widget's thread.
    QObject::connect(runner, &ConvertRunner::BarChanged, bar, [bar](int maximum, int position) {
        bar->setMaximum(maximum);
        // std::clamp needs its lower bound not above the upper, hence max(maximum, 0); e.g.
        // maximum -1 with position 5 gives clamp(5, 0, 0) = 0.
        bar->setValue(std::clamp(position, 0, std::max(maximum, 0)));
    });
    QObject::connect(runner, &ConvertRunner::StatusChanged, status, [status](const QString& text) {
        status->setText(text);
        status->setToolTip(text);
    });
    QObject::connect(runner, &ConvertRunner::PercentChanged, percent, &QLabel::setText);
    QObject::connect(runner, &ConvertRunner::MessageChanged, message,
                     [message](const QString& text) {
                         message->setText(text);
                         message->setToolTip(text);
                     });
    QObject::connect(runner, &ConvertRunner::LineAdded, memo, &QPlainTextEdit::appendPlainText);
    QObject::connect(runner, &ConvertRunner::OutputCleared, memo, &QPlainTextEdit::clear);
    // A failed connection is both logged in the output and shown in a modal box.
    QObject::connect(runner, &ConvertRunner::ConnectFailed, memo, [memo](const QString& text) {
        memo->appendPlainText(text);
        QMessageBox::critical(memo->window(), QStringLiteral("Tarnwell"), text);
    });
    // OnFinished is optional and read when the run ends, so it may be set after InitUI.
    QObject::connect(runner, &ConvertRunner::Finished, runner, [this](bool ok) {
        if (OnFinished) {
            OnFinished(ok);
        }
    });
    // The hook runs after the base connections; the base class binds nothing.
    BindBatch();
}

bool TConvertSessionExecuteController::Execute() {
    // Throws instead of returning false: SetSession and SetSides with a session factory must both
    // have been called.
    if (session_ == nullptr || sides_.SessionFactory == nullptr) {
        throw Exception(QStringLiteral("TConvertSessionExecuteController: no session to run"));
    }
    // The log file comes from the session's misc block, and IsBatch selects the item run for the
    // subclass.
    return runner_->Start(*sides_.SessionFactory, *session_, sides_.Session.Source,
                          sides_.Session.Target, session_->Misc().LogFile, IsBatch());
}

void TConvertSessionExecuteController::Stop() {
    runner_->Stop();
}

bool TConvertSessionExecuteController::IsRunning() const {
    return runner_->IsRunning();
}

void TConvertSessionExecuteController::Wait() {
    runner_->Wait();
}

// The item grid and the batch progress are bound independently; either may be missing from the
// package.
void TNItemConvertSessionExecuteController::BindBatch() {
    auto& package =
        PackageAs<TNItemConvertExecuteUIPackage>(QStringLiteral("TNItemConvertExecuteUIPackage"));
    ConvertRunner* runner = &Runner();
    if (QTableWidget* grid = package.grdTables) {
        // The item grid of the item-map page shows each item's result and rows; the table name
        // the run used goes beneath the destination chooser, for the page to take up afterwards.
        const TItemMapColumnConfig columns = package.GridColumns;
        QObject::connect(runner, &ConvertRunner::BatchItemChanged, grid,
                         [grid, columns](const QString& source, const QString& state, int rows,
                                         const QString& dest) {
                             // Only the first row whose source name matches without case is
                             // updated; a name with no row is ignored.
                             for (int r = 0; r < grid->rowCount(); ++r) {
                                 if (CellText(grid, r, columns.SourceColumn)
                                         .compare(source, Qt::CaseInsensitive) != 0) {
                                     continue;
                                 }
                                 // The result and row-count columns appear on the first update of
                                 // a run.
                                 grid->setColumnHidden(columns.ResultColumn, false);
                                 grid->setColumnHidden(columns.RowsColumn, false);
                                 // An empty state, a negative row count or an empty destination
                                 // leaves that cell as it was, so one signal can update just one
                                 // field.
                                 if (!state.isEmpty()) {
                                     SetCell(grid, r, columns.ResultColumn, state);
                                 }
                                 if (rows >= 0) {
                                     SetCell(grid, r, columns.RowsColumn, QString::number(rows));
                                 }
                                 if (!dest.isEmpty()) {
                                     SetCell(grid, r, columns.DestColumn, dest);
                                 }
                                 return;
                             }
                         });
        // A new run starts with no results of the last one.
        QObject::connect(runner, &ConvertRunner::OutputCleared, grid, [grid, columns] {
            // Only items that exist are cleared, and only the three result columns; the source
            // names stay and the columns remain visible.
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int column : {columns.ResultColumn, columns.RowsColumn, columns.DestColumn}) {
                    if (QTableWidgetItem* item = grid->item(r, column)) {
                        item->setText(QString());
                    }
                }
            }
        });
    }
    TProgressBatchOutputUIPackage& batch = package.BatchProgress;
    // Without a batch bar no batch signals are bound; when the bar exists, its labels are used
    // without null checks.
    if (batch.pbBatch == nullptr) {
        return;
    }
    QProgressBar* bar = batch.pbBatch;
    QLabel* status = batch.lblBatchNotify;
    QLabel* message = batch.lblBatchMessage;
    message->setStyleSheet(QStringLiteral("color: blue"));
    QObject::connect(runner, &ConvertRunner::BatchBarChanged, bar,
                     [bar](int maximum, int position) {
                         bar->setMaximum(maximum);
                         bar->setValue(std::clamp(position, 0, std::max(maximum, 0)));
                     });
    // Unlike the run's status, the batch labels get no tooltip.
    QObject::connect(runner, &ConvertRunner::BatchStatusChanged, status, &QLabel::setText);
    QObject::connect(runner, &ConvertRunner::BatchPercentChanged, batch.lblBatchPercent,
                     &QLabel::setText);
    QObject::connect(runner, &ConvertRunner::BatchMessageChanged, message, &QLabel::setText);
}

} // namespace tarnwell
