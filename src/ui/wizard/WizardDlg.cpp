/*
 * Builds the pages of a step-by-step conversion wizard as Qt dialogs that share one base: a step
 * list on the left, a page layout that each subclass fills, and a Back/Next/Cancel button row
 * below. Most widgets get object names, and the convert page later finds its own buttons, grids
 * and labels by those names with findChild. Escape and Cancel both go through close(), where an
 * optional CloseQuery callback can refuse the close; FormClosed is emitted only once closing is
 * accepted. The summary pages combine the session's own description with plan lines read from the
 * destination options. The convert pages show progress and a per-item results grid: BeforeConvert
 * and AfterConvert switch buttons around a run, while AddResult and ShowOutcome fill in results
 * between them.
 */
#include "ui/wizard/WizardDlg.h"

#include "base/AppPaths.h"
#include "base/AppSettings.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "engine/ConvertSession.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceOptions.h"
#include "session/TableSourceOptions.h"
#include "session/TaskSession.h"
#include "ui/ElidedLabel.h"
#include "ui/sql/SqlHighlighter.h"
#include "ui/wizard/SourceControllers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

// The results grid's last column.
constexpr int kVerificationColumn = 6;

// Sets the object name and returns the same pointer with its own type, so one expression can
// create, name and place a widget. The findChild lookups further down depend on these names.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
    return Named(new QLabel(text, parent), name);
}

// A status line whose text may be any length (an SQL text, a path): cut to the room it has.
QLabel* StatusLabel(const char* name, QWidget* parent) {
    return Named(new ElidedLabel(QString(), parent), name);
}

// The width comes from room for 20 characters plus an icon, not from the longest item, so long
// schema or table lists do not widen the dialog. The summary page later lowers this to 6.
QComboBox* Combo(const char* name, QWidget* parent, bool editable = false) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(20);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// A minimum height of 120 keeps a few rows visible when the page is short; the results grid on the
// convert page lowers it to 80.
QTableWidget* Grid(const char* name, QWidget* parent) {
    auto* grid = Named(new QTableWidget(parent), name);
    grid->setMinimumHeight(120);
    return grid;
}

// The hint becomes the tooltip, which is where the longer wording ("Create New Table" for "New")
// is shown.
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
    // The subclass passes its own dialog name here, for example "OpenTableDlg", so each page can
    // be told apart by object name.
    setObjectName(name);
    auto* outer = new QHBoxLayout(this);
    steps_ = Named(new QListWidget(this), "lstSteps");
    // The step list only shows progress: it takes no focus and no selection, so keyboard input
    // stays on the page, and its width is fixed at 140.
    steps_->setFocusPolicy(Qt::NoFocus);
    steps_->setSelectionMode(QAbstractItemView::NoSelection);
    steps_->setFixedWidth(140);
    outer->addWidget(steps_);
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);
    // page_ is the area subclasses fill through PageLayout(); its stretch of 1 gives it all the
    // spare height above the buttons.
    page_ = new QVBoxLayout;
    right->addLayout(page_, 1);
    buttons_ = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right; subclasses add more buttons at the end
    // of this row through ButtonRow().
    buttons_->addStretch(1);
    back_ = Named(new QPushButton(QStringLiteral("Back"), this), "btnBack");
    next_ = Named(new QPushButton(QStringLiteral("Next"), this), "btnNext");
    cancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    // With Next as the default button, Enter moves the wizard forward.
    next_->setDefault(true);
    next_->setAutoDefault(true);
    buttons_->addWidget(back_);
    buttons_->addWidget(next_);
    buttons_->addWidget(cancel_);
    right->addLayout(buttons_);
    connect(back_, &QPushButton::clicked, this, &TWizardDlg::BackPressed);
    connect(next_, &QPushButton::clicked, this, &TWizardDlg::NextPressed);
    // Cancel calls close(), not reject(), so it passes through closeEvent and CloseQuery just like
    // the window's close button.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    // This is only a starting size; showEvent shrinks it when the screen has less room.
    resize(720, 480);
}

// Rebuilds the list from (title, hint) pairs and marks step index as current with bold text and
// highlight colours; earlier steps get a tick. Example with three steps and index 1: step 0 gets a
// tick and a true done flag, step 1 is bold and highlighted, step 2 is plain with a blank icon. If
// index is at or past the end, every step is ticked and none is highlighted.
void TWizardDlg::SetSteps(const QList<QPair<QString, QString>>& steps, int index) {
    steps_->clear();
    const QIcon done = style()->standardIcon(QStyle::SP_DialogApplyButton);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    const QIcon none(blank);
    for (int i = 0; i < steps.size(); ++i) {
        auto* item = new QListWidgetItem(steps[i].first);
        item->setToolTip(steps[i].second);
        QFont font = item->font();
        font.setBold(i == index);
        item->setFont(font);
        item->setForeground(i == index ? palette().highlightedText() : palette().text());
        item->setBackground(i == index ? palette().highlight() : palette().base());
        // The steps already done carry a tick; the others a blank of the same width.
        item->setIcon(i < index ? done : none);
        // Qt::UserRole holds a bool telling whether the step is done, the same test as the tick.
        item->setData(Qt::UserRole, i < index);
        steps_->addItem(item);
    }
    // The icon size matches the 16x16 blank pixmap, so ticked and unticked titles line up.
    steps_->setIconSize(QSize(16, 16));
    // The window title follows the current step only when index is a valid position; otherwise the
    // title is left unchanged.
    if (index >= 0 && index < steps.size()) {
        setWindowTitle(steps[index].first);
    }
}

// Checks the widgets in the order given to SetFirstInputs and returns the first one that is
// visible within this dialog and enabled, so a page can list fallbacks. On the convert page Stop
// is disabled until a run starts, so Close gets the focus. Null entries are skipped, and nullptr
// comes back when no widget qualifies.
QWidget* TWizardDlg::FirstInput() const {
    for (QWidget* input : firstInputs_) {
        if (input != nullptr && input->isVisibleTo(this) && input->isEnabled()) {
            return input;
        }
    }
    return nullptr;
}

void TWizardDlg::showEvent(QShowEvent* event) {
    // Only shows the program itself asks for are handled, not spontaneous ones from the window
    // system. The dialog is limited to the screen's available area; for example, 720x480 on a
    // 1024x400 area becomes 720x400.
    if (QScreen* screen = this->screen(); screen != nullptr && !event->spontaneous()) {
        const QRect room = screen->availableGeometry();
        setMaximumSize(room.size());
        if (width() > room.width() || height() > room.height()) {
            resize(std::min(width(), room.width()), std::min(height(), room.height()));
        }
    }
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, so it goes to a widget that is
    // already visible.
    if (QWidget* first = FirstInput()) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

void TWizardDlg::reject() {
    // Escape closes like the close button, through the close question.
    close();
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
    // CloseQuery is optional; when it is set and returns false, the event is ignored and
    // FormClosed is not emitted.
    if (CloseQuery && !CloseQuery()) {
        event->ignore();
        return;
    }
    // The result is Rejected on every accepted close, whichever button or key started it.
    setResult(QDialog::Rejected);
    event->accept();
    Q_EMIT FormClosed();
}

// --- source steps ---

TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg(QStringLiteral("OpenTableDlg"), parent) {
    // Row 0 holds the schema and the views check box, row 1 the table and its Show Data button;
    // column 1 stretches, so the combos take the extra width.
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Schema"), "lblSourceSchema", this), 0, 0);
    grid->addWidget(Combo("cbbSourceSchema", this), 0, 1);
    grid->addWidget(Named(new QCheckBox(QStringLiteral("Show Views"), this), "chkShowViews"), 0, 2);
    grid->addWidget(Label(QStringLiteral("Table"), "lblSourceTable", this), 1, 0);
    auto* table = Combo("cbbSourceTable", this);
    grid->addWidget(table, 1, 1);
    grid->addWidget(
        Named(new QPushButton(QStringLiteral("Show Data"), this), "btnShowSourceTableData"), 1, 2);
    grid->setColumnStretch(1, 1);
    PageLayout()->addLayout(grid);
    // The data grid takes the spare height under the choice rows.
    PageLayout()->addWidget(Grid("grdData", this), 1);
    PageLayout()->addWidget(
        Label(QStringLiteral("Max show 10 records in this grid"), "lblMaxRecords", this));
    // The first focus goes to the table combo, not the schema combo above it.
    SetFirstInputs({table});
}

// A tool row above the editor holds the Run and Show Data buttons; the editor and the data grid
// share the page height equally.
TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg(QStringLiteral("OpenQueryDlg"), parent) {
    auto* tools = new QHBoxLayout;
    tools->addWidget(Label(QStringLiteral("Sql"), "lblSql", this));
    tools->addStretch(1);
    tools->addWidget(ToolButton(QStringLiteral("Run"), QStringLiteral("Run"), "btnRun", this));
    tools->addWidget(Named(new QPushButton(QStringLiteral("Show Data"), this), "btnGetFields"));
    PageLayout()->addLayout(tools);
    auto* editor = Named(new QPlainTextEdit(this), "edtSql");
    // Only the editor's document is passed in; the returned highlighter is not stored.
    new SqlHighlighter(editor->document());
    PageLayout()->addWidget(editor, 1);
    PageLayout()->addWidget(Grid("grdData", this), 1);
    PageLayout()->addWidget(
        Label(QStringLiteral("Max show 10 records in this grid"), "lblMaxRecords", this));
    SetFirstInputs({editor});
}

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectSourceDBSchemaDlg"), parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(Label(QStringLiteral("Schema"), "lblSourceSchema", this));
    row->addWidget(Combo("cbbSourceSchema", this), 1);
    row->addWidget(Named(new QCheckBox(QStringLiteral("Show Views"), this), "chkShowViews"));
    PageLayout()->addLayout(row);
    // Two columns, Include and Table; the table column takes the remaining width, and row numbers
    // are hidden.
    auto* grid = Grid("grdTableList", this);
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Table")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    PageLayout()->addWidget(grid, 1);
    // The select buttons are added after the grid, so they sit below it.
    AddSelectButtons();
    // The first step of a set wizard has no way back.
    BackButton()->hide();
    SetFirstInputs({grid});
}

// --- target steps ---

TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(QStringLiteral("SetTableDlg"), parent) {
    // Four rows: schema, table with its tool buttons, load type, and an editable update-key combo,
    // so a key name can be typed in as well as picked.
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Schema"), "lblDestSchema", this), 0, 0);
    grid->addWidget(Combo("cbbDestSchema", this), 0, 1);
    grid->addWidget(Label(QStringLiteral("Table"), "lblDestTable", this), 1, 0);
    auto* table = Combo("cbbDestTable", this);
    grid->addWidget(table, 1, 1);
    auto* tableTools = new QHBoxLayout;
    tableTools->addWidget(
        ToolButton(QStringLiteral("New"), QStringLiteral("Create New Table"), "btnNewTable", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Refresh"), QStringLiteral("Refresh Tables"),
                                     "btnRefreshTables", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Data"), QStringLiteral("Show Table Data"),
                                     "btnShowTableData", this));
    tableTools->addWidget(ToolButton(QStringLiteral("Count"), QStringLiteral("Show Table Count"),
                                     "btnShowTableCount", this));
    // The four tool buttons share column 2 of the table row, to the right of the table combo.
    grid->addLayout(tableTools, 1, 2);
    grid->addWidget(Label(QStringLiteral("Load Type"), "lblLoadType", this), 2, 0);
    grid->addWidget(Combo("cbbLoadType", this), 2, 1);
    grid->addWidget(Label(QStringLiteral("Update Key"), "lblUpdateKey", this), 3, 0);
    grid->addWidget(Combo("cbbUpdateKey", this, true), 3, 1);
    grid->setColumnStretch(1, 1);
    PageLayout()->addLayout(grid);
    // The column map's page goes into this box.
    auto* columns = Named(new QGroupBox(QStringLiteral("Columns Map"), this), "grpColumnsMap");
    // The fields grid and its select buttons have the group box as parent, so they belong to the
    // group box rather than directly to the dialog.
    auto* mapLayout = new QVBoxLayout(columns);
    mapLayout->addWidget(Grid("grdFields", columns), 1);
    auto* choose = new QHBoxLayout;
    choose->addWidget(
        Named(new QPushButton(QStringLiteral("Select All"), columns), "btnSelectAll"));
    choose->addWidget(
        Named(new QPushButton(QStringLiteral("Select None"), columns), "btnSelectNone"));
    choose->addStretch(1);
    mapLayout->addLayout(choose);
    // The group box is kept in columnsMap_ as well as being added to the page.
    columnsMap_ = columns;
    PageLayout()->addWidget(columns, 1);
    SetFirstInputs({table});
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectDestDBSchemaDlg"), parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(Label(QStringLiteral("Schema"), "lblDestSchema", this));
    auto* schema = Combo("cbbDestSchema", this);
    row->addWidget(schema, 1);
    PageLayout()->addLayout(row);
    auto* grid = Grid("grdTableList", this);
    grid->setColumnCount(1);
    grid->setHorizontalHeaderLabels({QStringLiteral("Table")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // The table list is read-only here, unlike the source schema page's grid, which has an Include
    // column.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageLayout()->addWidget(grid, 1);
    PageLayout()->addWidget(Label(QStringLiteral("Import Type"), "lblSaveType", this));
    auto* types = Named(new QGroupBox(this), "rgConvertType");
    auto* typesLayout = new QHBoxLayout(types);
    // The schema combo comes first in the focus list, and the three radio buttons follow as
    // fallbacks.
    QList<QWidget*> inputs{schema};
    // The radio buttons have no object names; they appear in the order Replace, Append, Struct
    // Only, and Replace is checked at the start.
    for (const QString& type :
         {QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Struct Only")}) {
        auto* radio = new QRadioButton(type, types);
        radio->setChecked(type == QLatin1String("Replace"));
        typesLayout->addWidget(radio);
        inputs.append(radio);
    }
    typesLayout->addStretch(1);
    PageLayout()->addWidget(types);
    SetFirstInputs(inputs);
}

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg(QStringLiteral("ItemMapDlg"), parent) {
    auto* grid = Grid("grdTables", this);
    // Six columns, from the Include column through the row count.
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Source Item"),
                                     QStringLiteral("Destination Item"), QStringLiteral("Fields"),
                                     QStringLiteral("Result"), QStringLiteral("Rows")});
    grid->verticalHeader()->hide();
    PageLayout()->addWidget(grid, 1);
    AddSelectButtons();
    SetFirstInputs({grid});
}

// --- summary ---

TSummaryDlg::TSummaryDlg(const QString& name, QWidget* parent) : TWizardDlg(name, parent) {
    // The summary text is read-only and capped at 150 pixels high, so the settings below it stay
    // in view.
    auto* summary = Named(new QPlainTextEdit(this), "memSummary");
    summary->setReadOnly(true);
    summary->setMaximumHeight(150);
    PageLayout()->addWidget(summary);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Convert Rows"), "lblConvertRows", this), 0, 0);
    auto* rows = Combo("cbbConvertRows", this);
    rows->setMinimumContentsLength(6);
    // The convert-rows combo offers only All or Part, with the count entered in the spin box next
    // to it.
    rows->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    grid->addWidget(rows, 0, 1);
    // These spin boxes keep QSpinBox's default range of 0 to 99 here.
    grid->addWidget(Named(new QSpinBox(this), "edtConvertRows"), 0, 2);
    grid->addWidget(Label(QStringLiteral("Skip Rows"), "lblSkipRows", this), 0, 3);
    grid->addWidget(Named(new QSpinBox(this), "edtSkipRows"), 0, 4);
    grid->addWidget(Label(QStringLiteral("Errors To Allow"), "lblErrorsToAllow", this), 1, 0);
    grid->addWidget(Named(new QSpinBox(this), "edtErrorsToAllow"), 1, 1);
    // The check box spans columns 2 to 4 of row 1, under the skip-rows fields.
    grid->addWidget(
        Named(new QCheckBox(QStringLiteral("Verify the copy after loading"), this), "chkVerify"), 1,
        2, 1, 3);
    // Column 5 is empty and takes all the spare width, so the fields stay packed on the left.
    grid->setColumnStretch(5, 1);
    PageLayout()->addLayout(grid);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Label(QStringLiteral("Log File"), "lblLogFile", this));
    logRow->addWidget(Named(new QLineEdit(this), "edtLogFile"), 1);
    logRow->addWidget(
        ToolButton(QStringLiteral("..."), QStringLiteral("Choose Log File"), "btnLogFile", this));
    PageLayout()->addLayout(logRow);
    // Next starts writing into the target here.
    NextButton()->setText(QStringLiteral("Start"));
    SetFirstInputs({rows});
}

namespace {

// What the load type will do to the table, in words.
QString LoadTypeText(LoadType load, const QString& table) {
    // Each load type gets its own sentence. Append leaves the switch and uses the shared return at
    // the end, which also covers any value the switch does not list. Example: Replace with
    // "ORDERS" gives "Load type: Replace: existing rows of ORDERS will be deleted before the
    // copy."
    switch (load) {
    case LoadType::Replace:
        return QStringLiteral("Load type: Replace: existing rows of ") + table +
               QStringLiteral(" will be deleted before the copy.");
    case LoadType::Update:
        return QStringLiteral("Load type: Update: rows of ") + table +
               QStringLiteral(" with the same key are changed; no row is added.");
    case LoadType::Upsert:
        return QStringLiteral("Load type: Upsert: rows of ") + table +
               QStringLiteral(" with the same key are changed, the others added.");
    case LoadType::StructOnly:
        return QStringLiteral("Load type: Struct Only: ") + table +
               QStringLiteral(" is created; no row is copied.");
    case LoadType::Append:
        break;
    }
    return QStringLiteral("Load type: Append: rows are added to ") + table + QLatin1Char('.');
}

// A table source's rows as its database's statistics count them, read without counting.
std::optional<qint64> EstimatedSourceRows(const TSourceOptions& source) {
    // Only table sources can give an estimate. A query source, a missing factory or dictionary, or
    // an empty table name gives nullopt, and EstimatedRowCount's own result is passed on
    // unchanged.
    const auto* table = dynamic_cast<const TTableSourceOptions*>(&source);
    if (table == nullptr || table->SourceFactory() == nullptr ||
        table->SourceFactory()->GetDictionary() == nullptr || table->TableName().isEmpty()) {
        return std::nullopt;
    }
    return table->SourceFactory()->GetDictionary()->EstimatedRowCount(table->SchemaName(),
                                                                      table->TableName());
}

// The lines that say what the run will do, after the source and the destination.
QStringList PlanLines(const TConvertSession& session) {
    QStringList lines;
    // There are two cases. A set destination with schema-contain options (many tables) gets one
    // general load line. Otherwise, a single table destination gets its load, key, column and row
    // lines. If neither matches, only the two closing lines are written.
    auto* set = dynamic_cast<TNItemDestSetOptions*>(&session.DestSet());
    auto* contain =
        set != nullptr ? dynamic_cast<TSchemaContainOptions*>(&set->Contain()) : nullptr;
    if (contain != nullptr) {
        // A load type that was never set is described as Append.
        lines.append(LoadTypeText(contain->Batch.Load.value_or(LoadType::Append),
                                  QStringLiteral("each target table")));
    } else if (auto* dest = dynamic_cast<TTableDestOptions*>(&session.DestSet().Dest())) {
        const QString table = dest->TableName().trimmed();
        lines.append(LoadTypeText(dest->LoadToRun(), table));
        // The key line is added only for load types that NeedsUpdateKey reports as needing one.
        if (NeedsUpdateKey(dest->LoadToRun())) {
            lines.append(QStringLiteral("Key: ") + dest->UpdateKey());
        }
        const TSourceOptions& source = session.CurrentSource();
        // Source and destination names are paired by position, and only when both lists have the
        // same length. For example, [ID, NAME] and [CUST_ID, CUST_NAME] give "Columns: ID ->
        // CUST_ID, NAME -> CUST_NAME". A length mismatch or an empty destination list leaves the
        // line out.
        if (!dest->DestFieldNames.isEmpty() &&
            dest->DestFieldNames.size() == source.SelectedColumnNames.size()) {
            QStringList pairs;
            for (qsizetype i = 0; i < dest->DestFieldNames.size(); ++i) {
                pairs.append(source.SelectedColumnNames[i] + QStringLiteral(" -> ") +
                             dest->DestFieldNames[i]);
            }
            lines.append(QStringLiteral("Columns: ") + pairs.join(QStringLiteral(", ")));
        }
        // The row line appears only when the statistics give a number.
        if (const std::optional<qint64> rows = EstimatedSourceRows(source)) {
            lines.append(QStringLiteral("Source rows: about ") + QString::number(*rows) +
                         QStringLiteral(" (the database's statistics)"));
        }
    }
    // These two lines are added in both cases, and also when neither destination case matched.
    lines.append(QStringLiteral("Refused rows go to a bad-row file in: ") + BadFileFolder());
    lines.append(QStringLiteral("Rows are committed every ") +
                 QString::number(AppSettings::CommitRows()) + QStringLiteral(" rows."));
    return lines;
}

} // namespace

void TSummaryDlg::ShowSummary(const TTaskSession& session) {
    // Describe gives the source and destination; a convert session also gets a blank line and the
    // plan lines.
    QString text = session.Describe();
    if (const auto* convert = dynamic_cast<const TConvertSession*>(&session)) {
        // The plan lines are collected in a local list and appended only if building them
        // finishes, so an exception drops all of them and leaves the Describe text alone.
        try {
            text += QStringLiteral("\r\n\r\n") + PlanLines(*convert).join(QStringLiteral("\r\n"));
        } catch (const std::exception&) {
            // A session that cannot say more still shows where it reads and writes.
        }
    }
    // Lines are joined with CRLF and then turned into LF for the text box; CRLFs coming from
    // Describe are changed as well.
    findChild<QPlainTextEdit*>(QStringLiteral("memSummary"))
        ->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("SimpleSummaryDlg"), parent) {
    // The stretch keeps the summary and settings at the top of a page with nothing below them.
    PageLayout()->addStretch(1);
}

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("PreviewSummaryDlg"), parent) {
    // The preview grid takes the spare height below the settings.
    PageLayout()->addWidget(Grid("grdPreview", this), 1);
}

// --- convert ---

TConvertDlg::TConvertDlg(const QString& name, QWidget* parent) : TWizardDlg(name, parent) {
    // progress_ has row 0 for the notice, row 1 for the bar and percent label, and row 2 for the
    // message. TOutputAllDlg adds rows 3 to 5 through ProgressGrid().
    progress_ = new QGridLayout;
    progress_->addWidget(StatusLabel("lblNotify", this), 0, 0, 1, 2);
    auto* bar = Named(new QProgressBar(this), "pbConvert");
    // The percent label beside the bar says it.
    bar->setTextVisible(false);
    progress_->addWidget(bar, 1, 0);
    progress_->addWidget(Label(QString(), "lblPercent", this), 1, 1);
    progress_->addWidget(StatusLabel("lblMessage", this), 2, 0, 1, 2);
    progress_->setColumnStretch(0, 1);
    PageLayout()->addLayout(progress_);

    // What each item did, filled as the items end.
    auto* results = Grid("grdResults", this);
    // Seven columns, so kVerificationColumn (6) is the last one.
    results->setColumnCount(7);
    results->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Result"),
                                        QStringLiteral("Loaded"), QStringLiteral("Refused"),
                                        QStringLiteral("Skipped"), QStringLiteral("Destination"),
                                        QStringLiteral("Verification")});
    results->verticalHeader()->hide();
    results->horizontalHeader()->setStretchLastSection(true);
    results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results->setSelectionBehavior(QAbstractItemView::SelectRows);
    results->setMinimumHeight(80);
    // Verification is shown once an item of the run tells one.
    results->setColumnHidden(kVerificationColumn, true);
    // The grid stays hidden until AddResult shows it, so a run with no results shows no empty
    // table.
    results->hide();
    PageLayout()->addWidget(results, 1);
    auto* outcome = Named(new QLabel(this), "lblResult");
    outcome->setWordWrap(true);
    outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long first error wraps; it never widens the dialog.
    outcome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    outcome->hide();
    PageLayout()->addWidget(outcome);
    auto* files = new QHBoxLayout;
    auto* openLog = Named(new QPushButton(QStringLiteral("Open Log"), this), "btnOpenLog");
    auto* openBad =
        Named(new QPushButton(QStringLiteral("Open Bad-Row File"), this), "btnOpenBadFile");
    // These buttons are not auto-default, so Enter never opens a file; they start disabled because
    // no file exists yet.
    for (QPushButton* button : {openLog, openBad}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
        files->addWidget(button);
    }
    files->addStretch(1);
    PageLayout()->addLayout(files);
    // Both are enabled only while their file exists.
    connect(openLog, &QPushButton::clicked, this, [this] { OpenWithDesktop(this, logFile_); });
    // The lambdas read logFile_ and badFile_ at click time, so they open the paths stored by
    // AddResult and ShowOutcome.
    connect(openBad, &QPushButton::clicked, this, [this] { OpenWithDesktop(this, badFile_); });

    PageLayout()->addWidget(Label(QStringLiteral("Output"), "lblOutput", this));
    auto* output = Named(new QPlainTextEdit(this), "memOutput");
    output->setReadOnly(true);
    PageLayout()->addWidget(output, 2);
    // Next and Cancel are hidden; Stop and Close take their place after them in the base button
    // row, and Back stays visible.
    NextButton()->hide();
    CancelButton()->hide();
    auto* stop = Named(new QPushButton(QStringLiteral("Stop"), this), "btnStop");
    auto* close = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    close->setToolTip(QStringLiteral("Close wizard and see import results"));
    auto* save = Named(new QPushButton(QStringLiteral("Save Session"), this), "btnSaveConfig");
    auto* view = Named(new QPushButton(QStringLiteral("View"), this), "btnView");
    stop->setEnabled(false);
    view->setEnabled(false);
    for (QPushButton* button : {stop, close, save, view}) {
        button->setAutoDefault(false);
        ButtonRow()->addWidget(button);
    }
    connect(stop, &QPushButton::clicked, this, &TConvertDlg::StopPressed);
    // Close goes through close(), so CloseQuery is asked here as well.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(save, &QPushButton::clicked, this, &TConvertDlg::SaveSessionPressed);
    connect(view, &QPushButton::clicked, this, &TConvertDlg::ViewPressed);
    // Stop is disabled at this point, so FirstInput gives the focus to Close.
    SetFirstInputs({stop, close});
}

// The findChild results are used without a null check, so these names must match the ones the
// constructor creates. Back, Close, Save and View stay disabled for the whole run, and only Stop
// is available.
void TConvertDlg::BeforeConvert() {
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"}) {
        findChild<QPushButton*>(QLatin1String(name))->setEnabled(false);
    }
    findChild<QPushButton*>(QStringLiteral("btnStop"))->setEnabled(true);
    findChild<QPushButton*>(QStringLiteral("btnStop"))->setFocus(Qt::OtherFocusReason);
    // Nothing of the last run stays.
    auto* results = findChild<QTableWidget*>(QStringLiteral("grdResults"));
    results->setRowCount(0);
    results->setColumnHidden(kVerificationColumn, true);
    results->hide();
    findChild<QLabel*>(QStringLiteral("lblResult"))->hide();
    for (const char* name : {"btnOpenLog", "btnOpenBadFile"}) {
        findChild<QPushButton*>(QLatin1String(name))->setEnabled(false);
    }
    auto* bar = findChild<QProgressBar*>(QStringLiteral("pbConvert"));
    // This undoes the "Stopped" state that ShowOutcome may have left on the bar from the last run.
    bar->setTextVisible(false);
    bar->setFormat(QStringLiteral("%p%"));
    bar->setEnabled(true);
    // Clearing the paths lets AddResult store the first bad-row file of this run.
    logFile_.clear();
    badFile_.clear();
}

// This undoes only the button changes from BeforeConvert; the results grid, outcome label and file
// buttons are left to ShowOutcome.
void TConvertDlg::AfterConvert() {
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"}) {
        findChild<QPushButton*>(QLatin1String(name))->setEnabled(true);
    }
    findChild<QPushButton*>(QStringLiteral("btnStop"))->setEnabled(false);
}

void TConvertDlg::AddResult(const RunItemResult& result) {
    auto* grid = findChild<QTableWidget*>(QStringLiteral("grdResults"));
    // A later judgement of an item already shown (its final commit failed) takes its row.
    int row = 0;
    // A result with Index below zero never matches, so it always gets a new row; otherwise the row
    // whose column-0 item holds the same index is reused. Example: with rows for indexes 0 and 1,
    // a result with Index 1 rewrites row 1, while Index 2 adds row 2. Every row added here gets a
    // column-0 item, so item(row, 0) is not null.
    while (row < grid->rowCount() &&
           (result.Index < 0 || grid->item(row, 0)->data(Qt::UserRole).toInt() != result.Index)) {
        ++row;
    }
    if (row == grid->rowCount()) {
        grid->insertRow(row);
    }
    // A failed item shows a blank Loaded cell instead of a count.
    const bool failed = result.State == QLatin1String("Failed");
    const QStringList cells = {result.Source,
                               result.State,
                               failed ? QString() : QString::number(result.Loaded),
                               QString::number(result.Refused),
                               QString::number(result.Skipped),
                               result.Dest,
                               result.Verification};
    // The row tells its first error and its bad-row file on pointing at it.
    QStringList tip;
    if (const QString error = PlainError(result.FirstError); !error.isEmpty()) {
        tip.append(error);
    }
    if (!result.Note.isEmpty()) {
        tip.append(result.Note);
    }
    if (!result.BadFile.isEmpty()) {
        tip.append(QStringLiteral("Bad-row file: ") + result.BadFile);
    }
    const QString toolTip = tip.join(QLatin1Char('\n'));
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // The three count columns (Loaded, Refused, Skipped) are right-aligned so the numbers line
        // up.
        if (column >= 2 && column <= 4) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // Every cell in the row gets the same tooltip, so pointing anywhere on the row shows the
        // error, note and bad-row file.
        item->setToolTip(toolTip);
        grid->setItem(row, column, item);
    }
    // The index is stored after the cells are set, because setItem replaced the column-0 item that
    // held it.
    grid->item(row, 0)->setData(Qt::UserRole, result.Index);
    // The verification column appears once any item reports one, and BeforeConvert hides it again
    // for the next run.
    if (!result.Verification.isEmpty()) {
        grid->setColumnHidden(kVerificationColumn, false);
    }
    // Columns are resized after every result, so a long destination name widens its column right
    // away.
    grid->resizeColumnsToContents();
    grid->show();
    // The first bad-row file of the run is the one the button opens; later ones are shown only in
    // their rows' tooltips.
    if (badFile_.isEmpty() && !result.BadFile.isEmpty()) {
        badFile_ = result.BadFile;
    }
}

// Empty text hides the outcome label; the text is also set as the tooltip so wrapped or cut text
// can still be read in full.
void TConvertDlg::ShowOutcome(const QString& text, bool stopped, const QString& logFile) {
    auto* outcome = findChild<QLabel*>(QStringLiteral("lblResult"));
    outcome->setText(text);
    outcome->setToolTip(text);
    outcome->setVisible(!text.isEmpty());
    logFile_ = logFile;
    // Each file button is enabled only if its path is set and the file exists when this is called;
    // the check is not repeated later.
    findChild<QPushButton*>(QStringLiteral("btnOpenLog"))
        ->setEnabled(!logFile_.isEmpty() && QFileInfo::exists(logFile_));
    findChild<QPushButton*>(QStringLiteral("btnOpenBadFile"))
        ->setEnabled(!badFile_.isEmpty() && QFileInfo::exists(badFile_));
    // A stopped run shows "Stopped" on a greyed-out bar instead of a percentage.
    if (stopped) {
        auto* bar = findChild<QProgressBar*>(QStringLiteral("pbConvert"));
        bar->setFormat(QStringLiteral("Stopped"));
        bar->setTextVisible(true);
        bar->setEnabled(false);
    }
}

// The single-item convert page adds nothing to the shared convert layout.
TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(QStringLiteral("OutputDlg"), parent) {}

TOutputAllDlg::TOutputAllDlg(QWidget* parent)
    : TConvertDlg(QStringLiteral("OutputAllDlg"), parent) {
    // A second notice, bar, percent label and message go in rows 3 to 5, under the first set.
    QGridLayout* grid = ProgressGrid();
    grid->addWidget(StatusLabel("lblBatchNotify", this), 3, 0, 1, 2);
    auto* bar = Named(new QProgressBar(this), "pbBatch");
    bar->setTextVisible(false);
    grid->addWidget(bar, 4, 0);
    grid->addWidget(Label(QString(), "lblBatchPercent", this), 4, 1);
    grid->addWidget(StatusLabel("lblBatchMessage", this), 5, 0, 1, 2);
}

// The row is added at the current end of the page layout, so where a constructor calls this
// decides where it appears; both callers call it after their grid. The button names match the ones
// in the column map box of TSetTableDlg.
void TWizardDlg::AddSelectButtons() {
    auto* choose = new QHBoxLayout;
    choose->addWidget(Named(new QPushButton(QStringLiteral("Select All"), this), "btnSelectAll"));
    choose->addWidget(Named(new QPushButton(QStringLiteral("Select None"), this), "btnSelectNone"));
    choose->addStretch(1);
    PageLayout()->addLayout(choose);
}

} // namespace tarnwell
