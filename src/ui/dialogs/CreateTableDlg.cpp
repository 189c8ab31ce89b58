/*
 * Designs a table in two grids, columns and indexes, under a schema choice and a table name, and
 * can switch to a read-only view of the SQL the table creator generates. The dialog gets its type
 * list, hidden columns, name cleaning and SQL from a TTableCreator it does not own.
 * CollectTableInfo turns the widgets into a TTableInfo, which is lent to the creator only while
 * SQL is built or run and is detached again afterwards. OK validates through FirstDesignFault,
 * moves focus to the faulty place, creates the table and then its indexes, reports in the message
 * form, and closes only when the table was created. TCreateTableCommand wraps the dialog, and the
 * free functions at the end build a creator for one database side and return the schema and name
 * of a created table.
 */
#include "ui/dialogs/CreateTableDlg.h"

#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfo.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"
#include "schema/TableDesignValidator.h"
#include "ui/ErrorBox.h"
#include "ui/sql/SqlHighlighter.h"
#include "ui/sql/SqlMessageForm.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

// The two index kinds offered in the index grid; CollectTableInfo stores any kind other than an
// exact kUnique as kNonUnique.
const QString kUnique = QStringLiteral("UNIQUE");
const QString kNonUnique = QStringLiteral("NON_UNIQUE");

// A boolean text of a description: "-1", "1" and "True" are true; anything else is false.
bool FlagText(const QString& text) {
    // Trimmed first, so " -1" and "TRUE" count as true, while "0", "" and "yes" are false.
    const QString t = text.trimmed();
    return t == QLatin1String("-1") || t == QLatin1String("1") ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The inverse used by CollectTableInfo: true is written as "-1", which FlagText reads back as
// true.
QString FlagValue(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// The cell editor of a column with a choice list: editable for the data types (a type with
// another length is typed in), a fixed list for the index kinds.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList items, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), items_(std::move(items)), editable_(editable) {}

    // Editors created after this call use the new list; an editor already open keeps the items it
    // was built with.
    void SetItems(const QStringList& items) { items_ = items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& /*index*/) const override {
        auto* combo = new QComboBox(parent);
        combo->setEditable(editable_);
        combo->addItems(items_);
        return combo;
    }
    // A text found in the list selects its entry. A text missing from the list is typed in only
    // when the combo is editable, so in the fixed index-kind list an unknown kind leaves the combo
    // on its first item.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data().toString();
        const int found = combo->findText(text);
        if (found >= 0) {
            combo->setCurrentIndex(found);
        } else if (editable_) {
            combo->setEditText(text);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Trimmed, so a typed "varchar(20) " is stored as "varchar(20)"; for the editable type
        // list, currentText is whatever was typed.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed());
    }

private:
    QStringList items_;
    bool editable_;
};

// Starts with no rows and one column per caption. Single-cell selection means DeleteRow acts on
// the current row, and the row height is the font height plus 8 pixels.
QTableWidget* NewGrid(const QString& name, const QStringList& captions, QWidget* parent) {
    auto* grid = new QTableWidget(0, static_cast<int>(captions.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(captions);
    grid->setShowGrid(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QToolButton* NewRowButton(const QString& name, const QString& text, const QString& hint,
                          QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// ShowPages runs after BuildControls because it needs the tab pages built there.
TCreateTableDlg::TCreateTableDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CreateTableDlg"));
    setWindowTitle(QStringLiteral("Create Table"));
    messageForm_ = std::make_unique<TSqlMessageForm>(this);
    BuildControls();
    ShowPages();
}

TCreateTableDlg::~TCreateTableDlg() = default;

// The column constants used with setItemDelegateForColumn, setColumnWidth and later with the cells
// must follow the order of the captions given to NewGrid.
void TCreateTableDlg::BuildControls() {
    pnlDesign_ = new QWidget(this);
    pnlDesign_->setObjectName(QStringLiteral("pnlDesign"));
    lblSchema_ = new QLabel(QStringLiteral("Schema"), pnlDesign_);
    lblSchema_->setObjectName(QStringLiteral("lblSchema"));
    cbbSchema_ = new QComboBox(pnlDesign_);
    cbbSchema_->setObjectName(QStringLiteral("cbbSchema"));
    cbbSchema_->setMinimumContentsLength(16);
    lblSchema_->setBuddy(cbbSchema_);
    auto* lblName = new QLabel(QStringLiteral("Table Name"), pnlDesign_);
    lblName->setObjectName(QStringLiteral("lbl1"));
    edtTableName_ = new QLineEdit(pnlDesign_);
    edtTableName_->setObjectName(QStringLiteral("edtTableName"));
    lblName->setBuddy(edtTableName_);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblSchema_);
    nameRow->addWidget(cbbSchema_);
    nameRow->addSpacing(12);
    nameRow->addWidget(lblName);
    nameRow->addWidget(edtTableName_, 1);

    pcTable_ = new QTabWidget(pnlDesign_);
    pcTable_->setObjectName(QStringLiteral("pcTable"));
    tsColumns_ = new QWidget(pcTable_);
    tsColumns_->setObjectName(QStringLiteral("tsColumns"));
    grdColumns_ = NewGrid(QStringLiteral("grdColumns"),
                          {QStringLiteral("Field Name"), QStringLiteral("Data Type"),
                           QStringLiteral("Default "), QStringLiteral("Not Null"),
                           QStringLiteral("Primary Key"), QStringLiteral("Auto Increament")},
                          tsColumns_);
    // The type delegate starts empty; SetTableCreator fills it with the creator's type list.
    grdColumns_->setItemDelegateForColumn(ColDataType, new ChoiceDelegate({}, true, grdColumns_));
    grdColumns_->setColumnWidth(ColFieldName, 180);
    grdColumns_->setColumnWidth(ColDataType, 150);
    grdColumns_->setColumnWidth(ColDefault, 110);
    // AddColumnRow blocks this grid's signals, so ColumnChanged reacts only to edits made after a
    // row is complete.
    connect(grdColumns_, &QTableWidget::itemChanged, this, &TCreateTableDlg::ColumnChanged);
    tsIndexes_ = new QWidget(pcTable_);
    tsIndexes_->setObjectName(QStringLiteral("tsIndexes"));
    grdIndexes_ = NewGrid(
        QStringLiteral("grdIndexes"),
        {QStringLiteral("Index Name"), QStringLiteral("Columns"), QStringLiteral("Index Type")},
        tsIndexes_);
    // Not editable: an index kind can only be one of the two constants.
    grdIndexes_->setItemDelegateForColumn(
        ColIndexType, new ChoiceDelegate({kUnique, kNonUnique}, false, grdIndexes_));
    grdIndexes_->setColumnWidth(ColIndexName, 200);
    grdIndexes_->setColumnWidth(ColIndexColumns, 260);

    // Lays out one tab with its grid and, beside it, an insert button and a delete button. Both
    // buttons go into rowButtons_, which is how SetViewOnly finds them to hide.
    const auto page = [this](QWidget* tab, QTableWidget* grid, const QString& what,
                             const QString& insertName, const QString& deleteName) {
        auto* insert =
            NewRowButton(insertName, QStringLiteral("+"), QStringLiteral("Insert Column"), tab);
        auto* remove = NewRowButton(deleteName, QStringLiteral("\u2212"),
                                    QStringLiteral("Delete Column"), tab);
        insert->setAccessibleName(QStringLiteral("Insert ") + what);
        remove->setAccessibleName(QStringLiteral("Delete ") + what);
        // Each button captures its own grid, and InsertRow and DeleteRow tell the two tabs apart
        // by comparing it with grdColumns_.
        connect(insert, &QToolButton::clicked, this, [this, grid] { InsertRow(grid); });
        connect(remove, &QToolButton::clicked, this, [this, grid] { DeleteRow(grid); });
        rowButtons_ << insert << remove;
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(insert);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        auto* layout = new QHBoxLayout(tab);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(grid, 1);
        layout->addLayout(buttons);
    };
    page(tsColumns_, grdColumns_, QStringLiteral("Column"), QStringLiteral("btnInsertColumn"),
         QStringLiteral("btnDeleteColumn"));
    page(tsIndexes_, grdIndexes_, QStringLiteral("Index"), QStringLiteral("btnInsertIndex"),
         QStringLiteral("btnDeleteIndex"));
    pcTable_->addTab(tsColumns_, QStringLiteral("Columns"));
    pcTable_->addTab(tsIndexes_, QStringLiteral("Indexes"));

    auto* designLayout = new QVBoxLayout(pnlDesign_);
    designLayout->setContentsMargins(0, 0, 0, 0);
    designLayout->addLayout(nameRow);
    designLayout->addWidget(pcTable_, 1);

    pnlSql_ = new QWidget(this);
    pnlSql_->setObjectName(QStringLiteral("pnlSql"));
    synSql_ = new QPlainTextEdit(pnlSql_);
    synSql_->setObjectName(QStringLiteral("synSql"));
    synSql_->setReadOnly(true);
    synSql_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Courier New is asked for first. If the font actually matched is not fixed-pitch, the
    // system's fixed font is used instead.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    synSql_->setFont(font);
    // The highlighter is parented to the text document, which owns it.
    new SqlHighlighter(synSql_->document());
    auto* sqlLayout = new QVBoxLayout(pnlSql_);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(synSql_);
    // The SQL panel starts hidden, and the button's click handler reads isHidden to pick the other
    // view.
    pnlSql_->hide();

    btnChangeView_ = new QToolButton(this);
    btnChangeView_->setObjectName(QStringLiteral("btnChangeView"));
    btnChangeView_->setText(QStringLiteral("View Form"));
    btnChangeView_->setPopupMode(QToolButton::MenuButtonPopup);
    btnChangeView_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(btnChangeView_);
    menu->setObjectName(QStringLiteral("pmChangeView"));
    QAction* viewSql = menu->addAction(QStringLiteral("View SQL"));
    viewSql->setObjectName(QStringLiteral("pmiViewSQL"));
    QAction* viewForm = menu->addAction(QStringLiteral("View Form"));
    viewForm->setObjectName(QStringLiteral("pmiViewForm"));
    btnChangeView_->setMenu(menu);
    connect(viewSql, &QAction::triggered, this, &TCreateTableDlg::ShowSql);
    connect(viewForm, &QAction::triggered, this, &TCreateTableDlg::ShowForm);
    // The button's own part switches to the other view; its menu names both.
    connect(btnChangeView_, &QToolButton::clicked, this,
            [this] { pnlSql_->isHidden() ? ShowSql() : ShowForm(); });

    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setObjectName(QStringLiteral("OKBtn"));
    okBtn_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // OK goes to the overridden accept, which validates and creates before closing the dialog.
    connect(okBtn_, &QPushButton::clicked, this, &TCreateTableDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TCreateTableDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnChangeView_);
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlDesign_, 1);
    layout->addWidget(pnlSql_, 1);
    layout->addLayout(buttons);
    resize(760, 460);
}

// Ends with the Columns tab current, whichever tab was shown before.
void TCreateTableDlg::ShowPages() {
    pcTable_->setCurrentWidget(tsIndexes_);
    pcTable_->setCurrentWidget(tsColumns_);
}

// Call this before rows are added. AddColumnRow reads viewOnly_ to decide whether check cells are
// user-checkable, so rows added earlier stay tickable. accept then closes without creating
// anything.
void TCreateTableDlg::SetViewOnly() {
    viewOnly_ = true;
    // It shows a table that exists; nothing is created here.
    setWindowTitle(QStringLiteral("Table Structure"));
    for (QToolButton* button : rowButtons_) {
        button->hide();
    }
    // Nothing here is saved, so nothing invites an edit.
    grdColumns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIndexes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edtTableName_->setReadOnly(true);
    cbbSchema_->setEnabled(false);
}

void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
    creator_ = creator;
    // The type list is stored and pushed into the type delegate even for a null creator, which
    // empties it. Column and tab visibility change only for a non-null creator, so the earlier
    // settings stay after a null one.
    typeList_ = creator != nullptr ? creator->TypeList() : QStringList();
    static_cast<ChoiceDelegate*>(grdColumns_->itemDelegateForColumn(ColDataType))
        ->SetItems(typeList_);
    if (creator == nullptr) {
        return;
    }
    grdColumns_->setColumnHidden(ColAutoInc, !creator->SupportsIdentity());
    grdColumns_->setColumnHidden(ColDefault, !creator->SupportsDefaultValue());
    grdColumns_->setColumnHidden(ColNotNull, !creator->SupportsNotNull());
    pcTable_->setTabVisible(pcTable_->indexOf(tsIndexes_), creator->SupportsIndexes());
}

void TCreateTableDlg::SetSchemas(TDBDictionary* dictionary) {
    // With no dictionary, or a database without schemas, the schema controls are hidden, and
    // CollectTableInfo then records an empty schema. The dictionary's selected schema wins, and
    // its current schema is the fallback.
    const bool shown = dictionary != nullptr && dictionary->HasSchemas();
    lblSchema_->setVisible(shown);
    cbbSchema_->setVisible(shown);
    if (!shown) {
        return;
    }
    cbbSchema_->clear();
    cbbSchema_->addItems(dictionary->GetSchemas());
    SelectSchema(dictionary->SelectedSchema().isEmpty() ? dictionary->GetCurrentSchema()
                                                        : dictionary->SelectedSchema());
}

void TCreateTableDlg::SelectSchema(const QString& name) {
    // findText gives -1 for an unknown name, which leaves the combo with no current item, so the
    // schema read later is empty.
    cbbSchema_->setCurrentIndex(cbbSchema_->findText(name, Qt::MatchExactly));
}

void TCreateTableDlg::SetTableName(const QString& name) {
    // The name is cleaned only when a creator is set, so SetTableCreator must come before this
    // call for cleaning to apply.
    edtTableName_->setText(creator_ != nullptr ? creator_->CleanTableName(name) : name);
}

QString TCreateTableDlg::GetTableName() const {
    return edtTableName_->text();
}

// Appends or bumps a three-digit suffix and keeps the result within maxLength. With maxLength 10,
// keep is 6: "Customer" becomes "Custom_001", and "Custom_001" becomes "Custom_002". keep never
// falls below 1.
QString TCreateTableDlg::NextUniqueName(const QString& name, int maxLength) {
    constexpr int kSuffixWidth = 4;
    const int keep = std::max(maxLength - kSuffixWidth, 1);
    const QString head = name.left(keep);
    long long counter = 1;
    // Only a name longer than keep can carry a suffix to bump. A short one such as "Id" with
    // maxLength 255 keeps its whole text, so "Id" becomes "Id_001" and "Id_001" becomes
    // "Id_001_001".
    if (name.size() > keep) {
        const QString rest = name.mid(keep);
        bool ok = false;
        const long long k = rest.mid(1).toLongLong(&ok);
        if (rest.startsWith(QLatin1Char('_')) && ok) {
            counter = k + 1;
        }
    }
    return head + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

// Compares case-insensitively with the names already placed during one fill, so "ID" after "id"
// becomes "ID_001". The loop repeats until the name is free, and the chosen name is appended to
// placed for the next call.
QString TCreateTableDlg::UniqueFieldName(const QString& name, QStringList& placed) const {
    QString result = creator_ != nullptr ? creator_->CleanFieldName(name) : name.trimmed();
    // 255 is the length limit used when no creator is set.
    const int maxLength = creator_ != nullptr ? creator_->MaxFieldNameLength() : 255;
    while (placed.contains(result, Qt::CaseInsensitive)) {
        result = NextUniqueName(result, maxLength);
    }
    placed.append(result);
    return result;
}

void TCreateTableDlg::ClearGrids() {
    grdColumns_->setRowCount(0);
    grdIndexes_->setRowCount(0);
}

void TCreateTableDlg::AddColumnRow(int row, const QString& name, const QString& type,
                                   const QString& value, bool notNull, bool primaryKey,
                                   bool identity) {
    // Blocks itemChanged while the row's items are created, so ColumnChanged does not run on a
    // half-built row; the blocker releases when the function returns.
    const QSignalBlocker block(grdColumns_);
    grdColumns_->insertRow(row);
    grdColumns_->setItem(row, ColFieldName, new QTableWidgetItem(name));
    grdColumns_->setItem(row, ColDataType, new QTableWidgetItem(type));
    grdColumns_->setItem(row, ColDefault, new QTableWidgetItem(value));
    const bool editable = !viewOnly_;
    // In view-only mode check cells lack ItemIsUserCheckable, so they show their state but cannot
    // be toggled.
    const auto box = [&](int column, bool on) {
        auto* item = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable) {
            flags |= Qt::ItemIsUserCheckable;
        }
        item->setFlags(flags);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        grdColumns_->setItem(row, column, item);
    };
    box(ColNotNull, notNull);
    box(ColPK, primaryKey);
    box(ColAutoInc, identity);
}

void TCreateTableDlg::AddIndexRow(int row, const QString& name, const QString& columns,
                                  const QString& kind) {
    grdIndexes_->insertRow(row);
    grdIndexes_->setItem(row, ColIndexName, new QTableWidgetItem(name));
    grdIndexes_->setItem(row, ColIndexColumns, new QTableWidgetItem(columns));
    grdIndexes_->setItem(row, ColIndexType, new QTableWidgetItem(kind));
}

// Each fields_ entry is "name=type" or a bare name, split at the first '='. "Price=decimal(10,2)"
// gives name Price and type decimal(10,2), while "Note" or "Note=" takes the creator's default
// type. The index grid stays empty.
void TCreateTableDlg::FillColumnsFromFields() {
    ClearGrids();
    // The grids are cleared before this check, so an empty list leaves both grids empty, and
    // ShowPages is skipped.
    if (fields_.isEmpty()) {
        return;
    }
    QStringList placed;
    const QString defaultType = creator_ != nullptr ? creator_->DefaultType() : QString();
    for (const QString& entry : fields_) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString type = eq < 0 ? QString() : entry.mid(eq + 1).trimmed();
        AddColumnRow(grdColumns_->rowCount(),
                     UniqueFieldName(eq < 0 ? entry : entry.left(eq), placed),
                     type.isEmpty() ? defaultType : type, QString(), false, false, false);
    }
    ShowPages();
}

// The schema and name are set before the grids. Column flags arrive as text and go through
// FlagText, and names go through UniqueFieldName, so duplicates are renamed.
void TCreateTableDlg::LoadTableInfo(const TTableInfo& info) {
    SelectSchema(info.Schema());
    SetTableName(info.TableName());
    ClearGrids();
    // With no columns, the index list is not loaded either.
    if (info.Columns().isEmpty()) {
        return;
    }
    QStringList placed;
    const QString defaultType = creator_ != nullptr ? creator_->DefaultType() : QString();
    for (const QString& column : info.Columns()) {
        const QString type = info.TypeOf(column).trimmed();
        AddColumnRow(grdColumns_->rowCount(), UniqueFieldName(column, placed),
                     type.isEmpty() ? defaultType : type, info.DefaultOf(column),
                     FlagText(info.NotNull().Value(column)),
                     FlagText(info.PrimaryKey().Value(column)),
                     FlagText(info.Identity().Value(column)));
    }
    const NameValueList& indexes = info.IndexColumns();
    for (qsizetype i = 0; i < indexes.Count(); ++i) {
        const QString name = indexes.Name(i);
        const QString kind = info.IndexKinds().Value(name);
        QString shown;
        // The kind is matched to a constant case-insensitively, so "unique" is shown as UNIQUE;
        // any other kind leaves the cell empty.
        for (const QString& item : {kUnique, kNonUnique}) {
            if (item.compare(kind, Qt::CaseInsensitive) == 0) {
                shown = item;
            }
        }
        // An index's column list goes through the creator's AdjustName when a creator is set.
        AddIndexRow(grdIndexes_->rowCount(), name,
                    creator_ != nullptr ? creator_->AdjustName(indexes.ValueAt(i))
                                        : indexes.ValueAt(i),
                    shown);
    }
    ShowPages();
}

// A cell that was never set has no item and reads as empty text.
QString TCreateTableDlg::CellText(const QTableWidget* grid, int row, int column) const {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text().trimmed() : QString();
}

// A missing item counts as unticked.
bool TCreateTableDlg::CellTicked(const QTableWidget* grid, int row, int column) const {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr && item->checkState() == Qt::Checked;
}

// Builds a new description from the current widgets; each column's type, default and flags are
// stored against its name, and the flags are written as "-1" or "0".
std::unique_ptr<TTableInfo> TCreateTableDlg::CollectTableInfo() const {
    auto info = std::make_unique<TTableInfo>();
    // A hidden schema combo means the database has no schemas, so an empty schema is recorded.
    info->SetSchema(cbbSchema_->isHidden() ? QString() : cbbSchema_->currentText());
    info->SetTableName(edtTableName_->text().trimmed());
    for (int row = 0; row < grdColumns_->rowCount(); ++row) {
        const QString name = CellText(grdColumns_, row, ColFieldName);
        info->Columns().append(name);
        info->Types().SetValue(name, CellText(grdColumns_, row, ColDataType));
        info->Defaults().SetValue(name, CellText(grdColumns_, row, ColDefault));
        info->NotNull().SetValue(name, FlagValue(CellTicked(grdColumns_, row, ColNotNull)));
        info->PrimaryKey().SetValue(name, FlagValue(CellTicked(grdColumns_, row, ColPK)));
        info->Identity().SetValue(name, FlagValue(CellTicked(grdColumns_, row, ColAutoInc)));
    }
    for (int row = 0; row < grdIndexes_->rowCount(); ++row) {
        const QString name = CellText(grdIndexes_, row, ColIndexName);
        info->IndexColumns().SetValue(name, CellText(grdIndexes_, row, ColIndexColumns));
        // Only an exact UNIQUE counts; anything else, including an empty cell, is stored as
        // NON_UNIQUE.
        info->IndexKinds().SetValue(
            name, CellText(grdIndexes_, row, ColIndexType) == kUnique ? kUnique : kNonUnique);
    }
    return info;
}

// Switches to the form and to the grid's tab before selecting the cell, because a widget on a
// hidden panel or tab cannot take focus.
void TCreateTableDlg::FocusCell(QTableWidget* grid, int row, int column) {
    ShowForm();
    pcTable_->setCurrentWidget(grid == grdColumns_ ? tsColumns_ : tsIndexes_);
    grid->setCurrentCell(row, column);
    grid->scrollToItem(grid->item(row, column));
    grid->setFocus();
}

QString TCreateTableDlg::Validate() {
    QList<TDesignColumn> columns;
    // Rows are appended in grid order, so a fault's Row is the grid row that FocusCell goes to.
    for (int row = 0; row < grdColumns_->rowCount(); ++row) {
        columns.append({CellText(grdColumns_, row, ColFieldName),
                        CellText(grdColumns_, row, ColDataType),
                        CellTicked(grdColumns_, row, ColPK)});
    }
    QList<TDesignIndex> indexes;
    for (int row = 0; row < grdIndexes_->rowCount(); ++row) {
        indexes.append({CellText(grdIndexes_, row, ColIndexName),
                        CellText(grdIndexes_, row, ColIndexColumns)});
    }
    // Dereferences creator_, so a creator must be set; accept checks this before calling.
    const std::optional<TDesignFault> fault =
        FirstDesignFault(*creator_, edtTableName_->text().trimmed(), columns, indexes);
    // Empty text tells accept that the design passed.
    if (!fault) {
        return QString();
    }
    using Place = TDesignFault::Place;
    switch (fault->Where) {
    case Place::TableName:
        ShowForm();
        edtTableName_->setFocus();
        break;
    case Place::NoColumns:
        ShowForm();
        pcTable_->setCurrentWidget(tsColumns_);
        grdColumns_->setFocus();
        break;
    case Place::ColumnName:
        FocusCell(grdColumns_, fault->Row, ColFieldName);
        break;
    case Place::ColumnType:
        FocusCell(grdColumns_, fault->Row, ColDataType);
        break;
    case Place::ColumnKey:
        FocusCell(grdColumns_, fault->Row, ColPK);
        break;
    case Place::IndexName:
        FocusCell(grdIndexes_, fault->Row, ColIndexName);
        break;
    case Place::IndexColumns:
        FocusCell(grdIndexes_, fault->Row, ColIndexColumns);
        break;
    }
    return fault->Message;
}

// Regenerates the SQL from the current grids each time this view is shown. Without a creator the
// view is just emptied. A build failure appears as a single "-- " comment line and does not leave
// the dialog.
void TCreateTableDlg::ShowSql() {
    // The button text names the view now shown.
    btnChangeView_->setText(QStringLiteral("View SQL"));
    pnlDesign_->hide();
    pnlSql_->show();
    if (creator_ == nullptr) {
        synSql_->clear();
        return;
    }
    std::unique_ptr<TTableInfo> info = CollectTableInfo();
    creator_->SetTableInfo(info.get());
    try {
        creator_->BuildStatements();
        synSql_->setPlainText(creator_->GetSql());
    } catch (const std::exception& e) {
        synSql_->setPlainText(QStringLiteral("-- ") + ExceptionMessage(e));
    }
    // The description goes now; the creator must not keep pointing at it.
    creator_->SetTableInfo(nullptr);
}

void TCreateTableDlg::ShowForm() {
    btnChangeView_->setText(QStringLiteral("View Form"));
    pnlDesign_->show();
    pnlSql_->hide();
}

// The indexes are run only after the table was created. The description is detached from the
// creator on both the normal path and the exception path; the exception is rethrown to accept, and
// in that case the message form is not shown. created_ holds the result.
bool TCreateTableDlg::CreateTable() {
    std::unique_ptr<TTableInfo> info = CollectTableInfo();
    creator_->SetTableInfo(info.get());
    bool indexesCreated = true;
    QString sql;
    try {
        created_ = creator_->ExecuteTableOnly();
        if (created_) {
            indexesCreated = creator_->ExecuteIndexes();
        }
        sql = creator_->GetSql();
    } catch (...) {
        creator_->SetTableInfo(nullptr);
        throw;
    }
    creator_->SetTableInfo(nullptr);
    if (!created_) {
        messageForm_->SetMessage(QStringLiteral("Table create failed."), false);
    } else if (!indexesCreated) {
        // The table is there, but not every index the design asked for: said, not hidden.
        messageForm_->SetMessage(QStringLiteral("Table created. An index could not be created: "
                                                "see the log."),
                                 true);
    } else {
        messageForm_->SetMessage(QStringLiteral("Table created."), false);
    }
    // The SQL that was run is shown for every outcome that returns normally.
    messageForm_->SetSql(sql);
    messageForm_->exec();
    return created_;
}

void TCreateTableDlg::ShowMessage(const QString& text) {
    OpenMessageBox(this, QMessageBox::Warning, text);
}

// View-only mode just closes. Otherwise created_ is reset first, so a failed attempt leaves
// Created() false, and the dialog closes only once the table exists.
void TCreateTableDlg::accept() {
    if (viewOnly_) {
        QDialog::accept();
        return;
    }
    created_ = false;
    // Without a creator, OK does nothing and the dialog stays open.
    if (creator_ == nullptr) {
        return;
    }
    if (const QString message = Validate(); !message.isEmpty()) {
        ShowMessage(message);
        return;
    }
    try {
        CreateTable();
    } catch (const std::exception& e) {
        // The database's own words; the design stays for correction.
        created_ = false;
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
        return;
    }
    if (created_) {
        QDialog::accept();
    }
}

// Cancel leaves Created() false, even after an earlier run of the same dialog.
void TCreateTableDlg::reject() {
    created_ = false;
    QDialog::reject();
}

void TCreateTableDlg::ColumnChanged(QTableWidgetItem* item) {
    // Unticking "Not Null" unticks the key and auto increment of the row, which need it.
    if (item->column() != ColNotNull || item->checkState() == Qt::Checked) {
        return;
    }
    for (const int column : {ColPK, ColAutoInc}) {
        if (QTableWidgetItem* other = grdColumns_->item(item->row(), column)) {
            other->setCheckState(Qt::Unchecked);
        }
    }
}

// Inserts below the current row, or at the top when no row is current. With 3 rows and row 1
// current, the new row becomes row 2. New column rows take the default type and no flags; new
// index rows start as UNIQUE.
void TCreateTableDlg::InsertRow(QTableWidget* grid) {
    int row = 0;
    if (grid->rowCount() > 0) {
        const int current = std::min(grid->currentRow(), grid->rowCount() - 1);
        row = current < 0 ? 0 : current + 1;
    }
    if (grid == grdColumns_) {
        AddColumnRow(row, QString(), creator_ != nullptr ? creator_->DefaultType() : QString(),
                     QString(), false, false, false);
    } else {
        AddIndexRow(row, QString(), QString(), kUnique);
    }
    // Column 0 is the name cell in both grids.
    grid->setCurrentCell(row, 0);
    grid->setFocus();
}

// An empty grid is ignored silently. Otherwise both a current row and a selected item are needed;
// without them the user is asked to select the row first.
void TCreateTableDlg::DeleteRow(QTableWidget* grid) {
    if (grid->rowCount() == 0) {
        return;
    }
    const int current = std::min(grid->currentRow(), grid->rowCount() - 1);
    if (current < 0 || grid->selectedItems().isEmpty()) {
        ShowMessage(grid == grdColumns_
                        ? QStringLiteral("Please select the COLUMN you want to delete.")
                        : QStringLiteral("Please select the INDEX you want to delete."));
        return;
    }
    grid->removeRow(current);
}

// The command

TCreateTableCommand::TCreateTableCommand(QWidget* parent)
    : dialog_(std::make_unique<TCreateTableDlg>(parent)) {}

TCreateTableCommand::~TCreateTableCommand() = default;

// The creator is kept here for its default type in ShowForColumns and is handed to the dialog.
// Neither object owns it, and the functions below keep it alive across the modal run.
void TCreateTableCommand::SetCreator(TTableCreator* creator) {
    creator_ = creator;
    dialog_->SetTableCreator(creator);
}

// Schemas are loaded, when a dictionary is set, before LoadTableInfo selects the description's
// schema.
bool TCreateTableCommand::ShowForTableInfo(const TTableInfo& info) {
    if (dictionary_ != nullptr) {
        dialog_->SetSchemas(dictionary_);
    }
    dialog_->LoadTableInfo(info);
    dialog_->exec();
    return dialog_->Created();
}

// SetSchemas accepts a null dictionary and then hides the schema controls. With a mapper, its
// finished Result is used as given; otherwise its column names are each typed with the default
// type. Without a mapper, the name is cleared and no columns are filled.
bool TCreateTableCommand::ShowForColumns() {
    dialog_->SetSchemas(dictionary_);
    QStringList fields;
    if (mapper_ != nullptr) {
        if (!mapper_->DestSchema().isEmpty()) {
            dialog_->SelectSchema(mapper_->DestSchema());
        }
        dialog_->SetTableName(mapper_->DestTable());
        if (!mapper_->Result().isEmpty()) {
            fields = mapper_->Result();
        } else {
            const QString defaultType = creator_ != nullptr ? creator_->DefaultType() : QString();
            QStringList names;
            for (qsizetype i = 0; i < mapper_->ColumnNames().size(); ++i) {
                QString name = mapper_->ColumnNames()[i];
                // Blank names become Field_ plus their position, and a repeated name gets _2, _3
                // and so on. "A", "A", "" become "A", "A_2", "Field_2". This check is
                // case-sensitive, while UniqueFieldName later also renames names that differ only
                // in case.
                if (name.isEmpty()) {
                    name = QStringLiteral("Field_") + QString::number(i);
                }
                if (names.contains(name)) {
                    int n = 2;
                    while (names.contains(name + QLatin1Char('_') + QString::number(n))) {
                        ++n;
                    }
                    name += QLatin1Char('_') + QString::number(n);
                }
                names.append(name);
                fields.append(name + QLatin1Char('=') + defaultType);
            }
        }
    } else {
        dialog_->SetTableName(QString());
    }
    dialog_->SetFields(fields);
    dialog_->FillColumnsFromFields();
    dialog_->exec();
    return dialog_->Created();
}

QString TCreateTableCommand::GetTableName() const {
    return dialog_->GetTableName().trimmed();
}

// Builds a full description only to read its schema, which is empty while the schema combo is
// hidden.
QString TCreateTableCommand::GetSchema() const {
    return dialog_->CollectTableInfo()->Schema();
}

namespace {

// Nothing when no table was created; otherwise the schema and name are read from the dialog after
// it has closed.
std::optional<CreatedTable> Outcome(const TCreateTableCommand& command, bool created) {
    if (!created) {
        return std::nullopt;
    }
    return CreatedTable{command.GetSchema(), command.GetTableName()};
}

} // namespace

// Goes through CreateTableFromColumns with no schema, table or columns filled in.
std::optional<CreatedTable> RunNewTableCreator(TDBObjectFactory& side, QWidget* parent) {
    return CreateTableFromColumns(side, QString(), QString(), {}, parent);
}

std::optional<CreatedTable> CreateTableFromDescription(TDBObjectFactory& side,
                                                       const TTableInfo& mapped, QWidget* parent) {
    // The creator lives in this function for the whole modal run; the command and the dialog only
    // borrow it.
    std::unique_ptr<TTableCreator> creator = CreateTableCreator(side.GetDBType());
    creator->SetExecutor(side.GetSqlExecutor());
    TCreateTableCommand command(parent);
    command.SetDictionary(side.GetDictionary());
    command.SetCreator(creator.get());
    const bool created = command.ShowForTableInfo(mapped);
    return Outcome(command, created);
}

std::optional<CreatedTable> CreateTableFromColumns(TDBObjectFactory& side, const QString& schema,
                                                   const QString& table, const QStringList& columns,
                                                   QWidget* parent) {
    std::unique_ptr<TTableCreator> creator = CreateTableCreator(side.GetDBType());
    creator->SetExecutor(side.GetSqlExecutor());
    TTableCreateHelper mapper;
    mapper.SetDestSchema(schema);
    mapper.SetDestTable(table);
    // One entry containing '=' makes the whole list typed. {"Id=int", "Name"} is sent as
    // {"Id=int", "Name=" plus the default type}. Untyped lists go through the mapper, which
    // numbers blank and repeated names.
    bool typed = false;
    for (const QString& entry : columns) {
        typed = typed || entry.contains(QLatin1Char('='));
    }
    TCreateTableCommand command(parent);
    command.SetDictionary(side.GetDictionary());
    command.SetCreator(creator.get());
    if (typed) {
        // Typed entries go to the dialog as they are; bare names among them take the default.
        QStringList fields;
        for (const QString& entry : columns) {
            fields.append(entry.contains(QLatin1Char('='))
                              ? entry
                              : entry + QLatin1Char('=') + creator->DefaultType());
        }
        // This path fills the dialog directly in the same order as ShowForColumns: schemas before
        // the schema choice, then the name, then the fields.
        TCreateTableDlg& dialog = command.Dialog();
        dialog.SetSchemas(side.GetDictionary());
        if (!schema.isEmpty()) {
            dialog.SelectSchema(schema);
        }
        dialog.SetTableName(table);
        dialog.SetFields(fields);
        dialog.FillColumnsFromFields();
        dialog.exec();
        return Outcome(command, dialog.Created());
    }
    // The mapper is local and outlives ShowForColumns, which reads it through the pointer the
    // command holds.
    mapper.ColumnNames() = columns;
    command.SetColumnMapper(&mapper);
    const bool created = command.ShowForColumns();
    return Outcome(command, created);
}

} // namespace tarnwell
