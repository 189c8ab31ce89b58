/*
 * Builds the widgets of the wizard's step dialogs. The base dialog lays out a step list on the
 * left, a page area on the right and a Back, Next and Cancel row below, and each step subclass
 * fills the page through PageLayout(). Widgets get object names as they are made, and the code
 * that drives the steps finds them by those names; this file does the same for the summary text
 * and for the convert buttons. Every way of closing, whether Cancel, Escape or the window's close
 * button, goes through closeEvent and its optional CloseQuery check. The convert dialogs swap Next
 * and Cancel for their own buttons, which BeforeConvert and AfterConvert toggle.
 */
#include "ui/WizardDlg.h"

#include "session/TaskSession.h"
#include "ui/SqlHighlighter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

// Sets the object name and returns the same pointer, so a widget can be made, named and placed in
// one expression; findChild relies on these names.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
    return Named(new QLabel(text, parent), name);
}

// Keeps the width at about 20 characters plus an icon, instead of growing to fit the longest item.
QComboBox* Combo(const char* name, QWidget* parent, bool editable = false) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(20);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// Gives every data grid at least 120 pixels of height.
QTableWidget* Grid(const char* name, QWidget* parent) {
    auto* grid = Named(new QTableWidget(parent), name);
    grid->setMinimumHeight(120);
    return grid;
}

QToolButton* ToolButton(const QString& text, const QString& hint, const char* name,
                        QWidget* parent) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// --- base ---

TWizardDlg::TWizardDlg(const QString& name, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    auto* outer = new QHBoxLayout(this);
    // Display only: no focus and no selection, because SetSteps colours the current step itself.
    steps_ = Named(new QListWidget(this), "lstSteps");
    steps_->setFocusPolicy(Qt::NoFocus);
    steps_->setSelectionMode(QAbstractItemView::NoSelection);
    steps_->setFixedWidth(140);
    outer->addWidget(steps_);
    auto* right = new QVBoxLayout;
    // Stretch 1 lets the page column take all the width beyond the fixed 140-pixel step list.
    outer->addLayout(right, 1);
    page_ = new QVBoxLayout;
    right->addLayout(page_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    back_ = Named(new QPushButton(QStringLiteral("Back"), this), "btnBack");
    next_ = Named(new QPushButton(QStringLiteral("Next"), this), "btnNext");
    cancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    // Makes Enter advance to the next step.
    next_->setDefault(true);
    next_->setAutoDefault(true);
    buttons_->addWidget(back_);
    buttons_->addWidget(next_);
    buttons_->addWidget(cancel_);
    right->addLayout(buttons_);
    connect(back_, &QPushButton::clicked, this, &TWizardDlg::BackPressed);
    connect(next_, &QPushButton::clicked, this, &TWizardDlg::NextPressed);
    // Goes through close(), not reject(), so that Cancel also reaches closeEvent and its close
    // question.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 480);
}

// Rebuilds the list, with each item showing the title and subtitle on two lines. Only the item at
// index gets bold text and the highlight colours, and its title becomes the window title. For
// example, two steps with index 1 make the second item bold and give the window that step's title.
// An index outside the range highlights no item and leaves the window title as it was.
void TWizardDlg::SetSteps(const QList<QPair<QString, QString>>& steps, int index) {
    steps_->clear();
    for (int i = 0; i < steps.size(); ++i) {
        auto* item = new QListWidgetItem(steps[i].first + QLatin1Char('\n') + steps[i].second);
        QFont font = item->font();
        font.setBold(i == index);
        item->setFont(font);
        item->setForeground(i == index ? palette().highlightedText() : palette().text());
        item->setBackground(i == index ? palette().highlight() : palette().base());
        steps_->addItem(item);
    }
    if (index >= 0 && index < steps.size()) {
        setWindowTitle(steps[index].first);
    }
}

void TWizardDlg::reject() {
    // Escape closes like the close button, through the close question.
    close();
}

// CloseQuery is optional. When it is set and returns false, the close is ignored and FormClosed is
// not emitted. Otherwise the result is always Rejected, whatever button led here, and FormClosed
// follows the accept.
void TWizardDlg::closeEvent(QCloseEvent* event) {
    if (CloseQuery && !CloseQuery()) {
        event->ignore();
        return;
    }
    setResult(QDialog::Rejected);
    event->accept();
    Q_EMIT FormClosed();
}

// --- source steps ---

TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg(QStringLiteral("OpenTableDlg"), parent) {
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Schema"), "lblSourceSchema", this), 0, 0);
    grid->addWidget(Combo("cbbSourceSchema", this), 0, 1);
    grid->addWidget(Named(new QCheckBox(QStringLiteral("Show Views"), this), "chkShowViews"), 0, 2);
    grid->addWidget(Label(QStringLiteral("Table"), "lblSourceTable", this), 1, 0);
    grid->addWidget(Combo("cbbSourceTable", this), 1, 1);
    grid->addWidget(
        Named(new QPushButton(QStringLiteral("Show Data"), this), "btnShowSourceTableData"), 1, 2);
    // Only the combo column stretches, so labels and buttons keep their own width.
    grid->setColumnStretch(1, 1);
    PageLayout()->addLayout(grid);
    // Stretch 1 gives the data grid all the height left over.
    PageLayout()->addWidget(Grid("grdData", this), 1);
    PageLayout()->addWidget(
        Label(QStringLiteral("Max show 10 records in this grid"), "lblMaxRecords", this));
}

TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg(QStringLiteral("OpenQueryDlg"), parent) {
    auto* tools = new QHBoxLayout;
    tools->addWidget(Label(QStringLiteral("Sql"), "lblSql", this));
    tools->addStretch(1);
    tools->addWidget(ToolButton(QStringLiteral("Run"), QStringLiteral("Run"), "btnRun", this));
    // Made without a parent; it is reparented when this layout is added to the dialog's page.
    tools->addWidget(Named(new QPushButton(QStringLiteral("Show Data"), this), "btnGetFields"));
    PageLayout()->addLayout(tools);
    auto* editor = Named(new QPlainTextEdit(this), "edtSql");
    // Made for the editor's document and not kept in a variable here.
    new SqlHighlighter(editor->document());
    PageLayout()->addWidget(editor, 1);
    PageLayout()->addWidget(Grid("grdData", this), 1);
    PageLayout()->addWidget(
        Label(QStringLiteral("Max show 10 records in this grid"), "lblMaxRecords", this));
}

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectSourceDBSchemaDlg"), parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(Label(QStringLiteral("Schema"), "lblSourceSchema", this));
    row->addWidget(Combo("cbbSourceSchema", this), 1);
    row->addWidget(Named(new QCheckBox(QStringLiteral("Show Views"), this), "chkShowViews"));
    PageLayout()->addLayout(row);
    auto* grid = Grid("grdTableList", this);
    // Two columns, a check column and the table name; the row header is hidden and the last column
    // stretches.
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Table")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    PageLayout()->addWidget(grid, 1);
    // Called after the grid is added, so the Select All and Select None row lands beneath it.
    AddSelectButtons();
    // The first step of a set wizard has no way back.
    BackButton()->hide();
}

// --- target steps ---

TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(QStringLiteral("SetTableDlg"), parent) {
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Schema"), "lblDestSchema", this), 0, 0);
    grid->addWidget(Combo("cbbDestSchema", this), 0, 1);
    grid->addWidget(Label(QStringLiteral("Table"), "lblDestTable", this), 1, 0);
    grid->addWidget(Combo("cbbDestTable", this), 1, 1);
    auto* tableTools = new QHBoxLayout;
    tableTools->addWidget(
        ToolButton(QStringLiteral("New"), QStringLiteral("Create New Table"), "btnNewTable", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Refresh"), QStringLiteral("Refresh Tables"),
                                     "btnRefreshTables", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Data"), QStringLiteral("Show Table Data"),
                                     "btnShowTableData", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Count"), QStringLiteral("Show Table Count"),
                                     "btnShowTableCount", this));
    grid->addLayout(tableTools, 1, 2);
    grid->addWidget(Label(QStringLiteral("Load Type"), "lblLoadType", this), 2, 0);
    grid->addWidget(Combo("cbbLoadType", this), 2, 1);
    grid->addWidget(Label(QStringLiteral("Update Key"), "lblUpdateKey", this), 3, 0);
    // The third argument makes this combo editable, so a key can be typed as well as picked.
    grid->addWidget(Combo("cbbUpdateKey", this, true), 3, 1);
    grid->setColumnStretch(1, 1);
    PageLayout()->addLayout(grid);
    // The column map's page goes into this box.
    auto* columns = Named(new QGroupBox(QStringLiteral("Columns Map"), this), "grpColumnsMap");
    auto* mapLayout = new QVBoxLayout(columns);
    mapLayout->addWidget(Grid("grdFields", columns), 1);
    auto* choose = new QHBoxLayout;
    choose->addWidget(
        Named(new QPushButton(QStringLiteral("Select All"), columns), "btnSelectAll"));
    choose->addWidget(
        Named(new QPushButton(QStringLiteral("Select None"), columns), "btnSelectNone"));
    choose->addStretch(1);
    mapLayout->addLayout(choose);
    // Kept so the box can be reached later without a lookup by name.
    columnsMap_ = columns;
    PageLayout()->addWidget(columns, 1);
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectDestDBSchemaDlg"), parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(Label(QStringLiteral("Schema"), "lblDestSchema", this));
    row->addWidget(Combo("cbbDestSchema", this), 1);
    PageLayout()->addLayout(row);
    auto* grid = Grid("grdTableList", this);
    grid->setColumnCount(1);
    grid->setHorizontalHeaderLabels({QStringLiteral("Table")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // The table list cannot be edited in place.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageLayout()->addWidget(grid, 1);
    PageLayout()->addWidget(Label(QStringLiteral("Import Type"), "lblSaveType", this));
    auto* types = Named(new QGroupBox(this), "rgConvertType");
    auto* typesLayout = new QHBoxLayout(types);
    for (const QString& type :
         {QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Struct Only")}) {
        auto* radio = new QRadioButton(type, types);
        // Replace starts out checked; the three buttons share one group box and so exclude each
        // other.
        radio->setChecked(type == QLatin1String("Replace"));
        typesLayout->addWidget(radio);
    }
    typesLayout->addStretch(1);
    PageLayout()->addWidget(types);
}

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg(QStringLiteral("ItemMapDlg"), parent) {
    auto* grid = Grid("grdTables", this);
    // Six columns; the row header is hidden.
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Source Item"),
                                     QStringLiteral("Destination Item"), QStringLiteral("Fields"),
                                     QStringLiteral("Result"), QStringLiteral("Rows")});
    grid->verticalHeader()->hide();
    PageLayout()->addWidget(grid, 1);
    AddSelectButtons();
}

// --- summary ---

TSummaryDlg::TSummaryDlg(const QString& name, QWidget* parent) : TWizardDlg(name, parent) {
    auto* summary = Named(new QPlainTextEdit(this), "memSummary");
    summary->setReadOnly(true);
    summary->setMaximumHeight(90);
    PageLayout()->addWidget(summary);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Convert Rows"), "lblConvertRows", this), 0, 0);
    auto* rows = Combo("cbbConvertRows", this);
    // Overrides the 20-character minimum set by Combo, since the items are only All and Part.
    rows->setMinimumContentsLength(6);
    rows->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    grid->addWidget(rows, 0, 1);
    grid->addWidget(Named(new QSpinBox(this), "edtConvertRows"), 0, 2);
    grid->addWidget(Label(QStringLiteral("Skip Rows"), "lblSkipRows", this), 0, 3);
    grid->addWidget(Named(new QSpinBox(this), "edtSkipRows"), 0, 4);
    grid->addWidget(Label(QStringLiteral("Errors To Allow"), "lblErrorsToAllow", this), 1, 0);
    grid->addWidget(Named(new QSpinBox(this), "edtErrorsToAllow"), 1, 1);
    // The empty sixth column absorbs the spare width, so the controls stay packed on the left.
    grid->setColumnStretch(5, 1);
    PageLayout()->addLayout(grid);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Label(QStringLiteral("Log File"), "lblLogFile", this));
    logRow->addWidget(Named(new QLineEdit(this), "edtLogFile"), 1);
    logRow->addWidget(
        ToolButton(QStringLiteral("..."), QStringLiteral("Choose Log File"), "btnLogFile", this));
    PageLayout()->addLayout(logRow);
}

// Finds the summary box by the name given in the constructor and turns CRLF line ends into LF,
// e.g. "a\r\nb" becomes "a\nb".
void TSummaryDlg::ShowSummary(const TTaskSession& session) {
    findChild<QPlainTextEdit*>(QStringLiteral("memSummary"))
        ->setPlainText(session.Describe().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("SimpleSummaryDlg"), parent) {
    // Pushes the summary controls to the top of the page.
    PageLayout()->addStretch(1);
}

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("PreviewSummaryDlg"), parent) {
    // The preview grid takes the height below the summary controls.
    PageLayout()->addWidget(Grid("grdPreview", this), 1);
}

// --- convert ---

TConvertDlg::TConvertDlg(const QString& name, QWidget* parent) : TWizardDlg(name, parent) {
    // Rows 0 to 2 hold the notice, the bar with its percent label, and the message, with the
    // notice and message spanning both columns. TOutputAllDlg adds rows 3 to 5 to the same grid.
    progress_ = new QGridLayout;
    progress_->addWidget(Label(QString(), "lblNotify", this), 0, 0, 1, 2);
    auto* bar = Named(new QProgressBar(this), "pbConvert");
    // The percent label beside the bar says it.
    bar->setTextVisible(false);
    progress_->addWidget(bar, 1, 0);
    progress_->addWidget(Label(QString(), "lblPercent", this), 1, 1);
    progress_->addWidget(Label(QString(), "lblMessage", this), 2, 0, 1, 2);
    progress_->setColumnStretch(0, 1);
    PageLayout()->addLayout(progress_);
    PageLayout()->addWidget(Label(QStringLiteral("Output"), "lblOutput", this));
    auto* output = Named(new QPlainTextEdit(this), "memOutput");
    output->setReadOnly(true);
    PageLayout()->addWidget(output, 1);
    // Back stays visible; Next and Cancel give way to the convert buttons added below.
    NextButton()->hide();
    CancelButton()->hide();
    auto* stop = Named(new QPushButton(QStringLiteral("Stop"), this), "btnStop");
    auto* close = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    close->setToolTip(QStringLiteral("Close wizard and see import results"));
    auto* save = Named(new QPushButton(QStringLiteral("Save Session"), this), "btnSaveConfig");
    auto* view = Named(new QPushButton(QStringLiteral("View"), this), "btnView");
    // Stop waits for BeforeConvert and View waits for AfterConvert to turn them on.
    stop->setEnabled(false);
    view->setEnabled(false);
    for (QPushButton* button : {stop, close, save, view}) {
        // They never become the default button, so Enter does not press them.
        button->setAutoDefault(false);
        ButtonRow()->addWidget(button);
    }
    connect(stop, &QPushButton::clicked, this, &TConvertDlg::StopPressed);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(save, &QPushButton::clicked, this, &TConvertDlg::SaveSessionPressed);
    connect(view, &QPushButton::clicked, this, &TConvertDlg::ViewPressed);
}

// Looks the buttons up by their object names; AfterConvert undoes exactly these changes, so the
// two calls go in pairs around a conversion.
void TConvertDlg::BeforeConvert() {
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"}) {
        findChild<QPushButton*>(QLatin1String(name))->setEnabled(false);
    }
    findChild<QPushButton*>(QStringLiteral("btnStop"))->setEnabled(true);
}

void TConvertDlg::AfterConvert() {
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"}) {
        findChild<QPushButton*>(QLatin1String(name))->setEnabled(true);
    }
    findChild<QPushButton*>(QStringLiteral("btnStop"))->setEnabled(false);
}

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(QStringLiteral("OutputDlg"), parent) {}

TOutputAllDlg::TOutputAllDlg(QWidget* parent)
    : TConvertDlg(QStringLiteral("OutputAllDlg"), parent) {
    // Extends the base progress grid below its row 2 with a second notice, bar and message for the
    // whole batch.
    QGridLayout* grid = ProgressGrid();
    grid->addWidget(Label(QString(), "lblBatchNotify", this), 3, 0, 1, 2);
    auto* bar = Named(new QProgressBar(this), "pbBatch");
    bar->setTextVisible(false);
    grid->addWidget(bar, 4, 0);
    grid->addWidget(Label(QString(), "lblBatchPercent", this), 4, 1);
    grid->addWidget(Label(QString(), "lblBatchMessage", this), 5, 0, 1, 2);
}

// Adds to the end of the page, so the row lands under whatever the caller placed before this call.
void TWizardDlg::AddSelectButtons() {
    auto* choose = new QHBoxLayout;
    choose->addWidget(Named(new QPushButton(QStringLiteral("Select All"), this), "btnSelectAll"));
    choose->addWidget(Named(new QPushButton(QStringLiteral("Select None"), this), "btnSelectNone"));
    choose->addStretch(1);
    PageLayout()->addLayout(choose);
}

} // namespace tarnwell
