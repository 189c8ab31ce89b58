/*
 * Implements one side's database object tree as a lazily filled Qt item model, and the panel that
 * drives it. The model stores each node's kind in the index's internal id, so parent() and data()
 * recover a node's place from the id and row alone. Table details are read through a callback only
 * when a table node is first expanded. TDBObjectView binds the model to a factory's dictionary and
 * SQL executor, refreshes it on schema changes, and runs the pop-up menu's commands, turning
 * thrown errors into message boxes. Bind must come before the commands have any effect; Clear
 * undoes it.
 */
#include "ui/main/DBObjectView.h"

#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfo.h"
#include "db/UniSqlExecutor.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/ErrorBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTreeView>

namespace tarnwell {

namespace {

// Node kinds as internal ids of the model's indexes; 0 stays free for "no node".
quintptr IdOf(DBObjectTreeModel::Node node) {
    // The enum's values are the ids: Root 1 through View 5 all lie below kDetailBase, so NodeOf
    // can cast a small id straight back to its kind.
    return static_cast<quintptr>(node);
}

// A detail line carries the row of its table after this base.
constexpr quintptr kDetailBase = 0x100;

// Folder captions, returned by data() for both the display and the tool tip role.
const QString kTables = QStringLiteral("Tables");
const QString kViews = QStringLiteral("Views");

// A catalog name as the dialect's quoting must receive it to name exactly that object: a name
// that itself begins and ends with a double quote would otherwise be taken for one already
// quoted, and the statement would name another object.
QString ExactName(const QString& name) {
    // Only a name wrapped in double quotes is changed: "a" with its quotes becomes """a""", each
    // inner quote doubled and the whole wrapped once more; a lone quote or any other name is
    // returned as it is.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        return QLatin1Char('"') +
               QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    }
    return name;
}

} // namespace

// The model

DBObjectTreeModel::DBObjectTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void DBObjectTreeModel::SetRoot(const QString& caption) {
    // Clears only the shown lists; the unfiltered lists and the cached details stay until
    // SetObjects or Clear replaces them.
    beginResetModel();
    hasRoot_ = true;
    rootCaption_ = caption;
    tables_.clear();
    views_.clear();
    endResetModel();
}

void DBObjectTreeModel::SetRootCaption(const QString& caption) {
    rootCaption_ = caption;
    const QModelIndex root = RootIndex();
    // Without a root there is no index to report; only the display role is announced as changed,
    // the icon stays.
    if (root.isValid()) {
        Q_EMIT dataChanged(root, root, {Qt::DisplayRole});
    }
}

void DBObjectTreeModel::SetObjects(const QStringList& tables, const QStringList& views) {
    // Names that arrive before SetRoot are dropped, not kept for later.
    if (!hasRoot_) {
        return;
    }
    allTables_ = tables;
    allViews_ = views;
    // Read afresh when a table is opened again.
    details_.clear();
    ApplyFilter();
}

void DBObjectTreeModel::SetFilter(const QString& text) {
    // Compares the trimmed text, so "  ab " after "ab" changes nothing and causes no reset.
    if (text.trimmed() == filter_) {
        return;
    }
    filter_ = text.trimmed();
    // Without a root the filter is only stored; SetObjects applies it later.
    if (hasRoot_) {
        ApplyFilter();
    }
}

void DBObjectTreeModel::ApplyFilter() {
    const auto passing = [this](const QStringList& names) {
        if (filter_.isEmpty()) {
            return names;
        }
        QStringList kept;
        for (const QString& name : names) {
            // Substring match ignoring case: the filter "ord" keeps both "Orders" and "RECORD".
            if (name.contains(filter_, Qt::CaseInsensitive)) {
                kept.append(name);
            }
        }
        return kept;
    };
    // One reset for the whole list: the view lays out only what it shows.
    beginResetModel();
    tables_ = passing(allTables_);
    views_ = passing(allViews_);
    endResetModel();
}

void DBObjectTreeModel::Clear() {
    // Unlike SetRoot, this also drops the unfiltered lists and the read details; the filter text
    // itself is kept.
    beginResetModel();
    hasRoot_ = false;
    rootCaption_.clear();
    tables_.clear();
    views_.clear();
    allTables_.clear();
    allViews_.clear();
    details_.clear();
    endResetModel();
}

DBObjectTreeModel::Node DBObjectTreeModel::NodeOf(const QModelIndex& index) const {
    // An index of another model is treated as no node, the same as the invalid top-level parent.
    if (!index.isValid() || index.model() != this) {
        return Node::None;
    }
    // Any id at or above the base is a detail line, whatever table row it carries.
    if (index.internalId() >= kDetailBase) {
        return Node::Detail;
    }
    return static_cast<Node>(index.internalId());
}

QModelIndex DBObjectTreeModel::RootIndex() const {
    // The single root always sits in row 0 of the invisible top level.
    return hasRoot_ ? createIndex(0, 0, IdOf(Node::Root)) : QModelIndex();
}

QModelIndex DBObjectTreeModel::FolderIndex(Node folder) const {
    if (!hasRoot_ || (folder != Node::Tables && folder != Node::Views)) {
        return {};
    }
    // Tables is row 0 and Views row 1 under the root, matching what index() builds.
    return createIndex(folder == Node::Tables ? 0 : 1, 0, IdOf(folder));
}

QModelIndex DBObjectTreeModel::ObjectIndex(Node kind, const QString& name) const {
    // Only the Table and View kinds have a name list; any other kind gives an invalid index.
    const QStringList* names =
        kind == Node::Table ? &tables_ : (kind == Node::View ? &views_ : nullptr);
    if (!hasRoot_ || names == nullptr) {
        return {};
    }
    // Searches the filtered list case-sensitively, so a name hidden by the filter is not found;
    // the first exact match wins.
    const qsizetype row = names->indexOf(name);
    return row < 0 ? QModelIndex() : createIndex(static_cast<int>(row), 0, IdOf(kind));
}

QModelIndex DBObjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Bounds come from rowCount, which gives 0 without a root, so an empty model makes no index at
    // all.
    if (column != 0 || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    switch (NodeOf(parent)) {
    case Node::None:
        // At the top level the only row is the root, since rowCount gives 1 there.
        return createIndex(row, 0, IdOf(Node::Root));
    case Node::Root:
        return createIndex(row, 0, IdOf(row == 0 ? Node::Tables : Node::Views));
    case Node::Tables:
        return createIndex(row, 0, IdOf(Node::Table));
    case Node::Views:
        return createIndex(row, 0, IdOf(Node::View));
    case Node::Table:
        // A detail's id stores its table's row: the third line under table row 5 gets row 2 and id
        // kDetailBase + 5.
        return createIndex(row, 0, kDetailBase + static_cast<quintptr>(parent.row()));
    // Views and detail lines have no children.
    case Node::View:
    case Node::Detail:
        break;
    }
    return {};
}

QModelIndex DBObjectTreeModel::parent(const QModelIndex& child) const {
    switch (NodeOf(child)) {
    case Node::Tables:
    case Node::Views:
        return RootIndex();
    case Node::Table:
        return FolderIndex(Node::Tables);
    case Node::View:
        return FolderIndex(Node::Views);
    case Node::Detail:
        // Reverses index(): a detail with id kDetailBase + 5 leads back to table row 5 under
        // Tables.
        return createIndex(static_cast<int>(child.internalId() - kDetailBase), 0,
                           IdOf(Node::Table));
    case Node::None:
    case Node::Root:
        break;
    }
    return {};
}

int DBObjectTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, and nothing exists without a root.
    if (!hasRoot_ || parent.column() > 0) {
        return 0;
    }
    switch (NodeOf(parent)) {
    case Node::None:
        return 1;
    case Node::Root:
        return 2;
    case Node::Tables:
        return static_cast<int>(tables_.size());
    case Node::Views:
        return static_cast<int>(views_.size());
    case Node::Table:
        // A table's row count is the number of cached detail lines, 0 until fetchMore has read
        // them; value() gives an empty list for an unread table or an out-of-range row.
        return static_cast<int>(details_.value(tables_.value(parent.row())).size());
    case Node::View:
    case Node::Detail:
        break;
    }
    return 0;
}

int DBObjectTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

bool DBObjectTreeModel::hasChildren(const QModelIndex& parent) const {
    // The folders are marked as having children even while they are empty.
    const Node node = NodeOf(parent);
    if (node == Node::Tables || node == Node::Views || node == Node::Root) {
        return true;
    }
    // A table not opened yet may have columns to show.
    if (node == Node::Table && canFetchMore(parent)) {
        return true;
    }
    return rowCount(parent) > 0;
}

bool DBObjectTreeModel::canFetchMore(const QModelIndex& parent) const {
    // Fetching happens at most once per table name and only with a reader set; any entry in
    // details_, even an empty one, ends it.
    return NodeOf(parent) == Node::Table && detailReader_ &&
           !details_.contains(tables_.value(parent.row()));
}

void DBObjectTreeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    const QString table = tables_.value(parent.row());
    // The reader runs synchronously, inside the model call, before any row is announced.
    const QStringList lines = detailReader_(table);
    // An empty result is still cached so the table is not read again, but no rows are announced,
    // since beginInsertRows needs a non-empty range.
    if (lines.isEmpty()) {
        details_.insert(table, lines);
        return;
    }
    // The cache entry goes in between begin and end, so rowCount reports the new lines exactly
    // when the view is told of them.
    beginInsertRows(parent, 0, static_cast<int>(lines.size()) - 1);
    details_.insert(table, lines);
    endInsertRows();
}

QVariant DBObjectTreeModel::data(const QModelIndex& index, int role) const {
    const Node node = NodeOf(index);
    if (node == Node::None) {
        return {};
    }
    // Tool tips repeat the display text, so a long name can be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (node) {
        case Node::Root:
            return rootCaption_;
        case Node::Tables:
            return kTables;
        case Node::Views:
            return kViews;
        case Node::Table:
            return tables_.value(index.row());
        case Node::View:
            return views_.value(index.row());
        case Node::Detail:
            // Finds the table by the row held in the id, then the line by the detail's own row.
            return details_.value(tables_.value(static_cast<int>(index.internalId() - kDetailBase)))
                .value(index.row());
        case Node::None:
            break;
        }
    }
    if (role == Qt::DecorationRole) {
        // Icons are indexed by kind minus one: Root 0, Tables 1, Views 2, Table 3, View 4; Detail
        // falls past the five images and gets an empty icon.
        return images_.value(static_cast<int>(node) - 1);
    }
    return {};
}

// The view

TDBObjectView::TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaChooser,
                             QMenu* popupMenu, const QString& sideWord, QObject* parent)
    : QObject(parent), tree_(tree), schemaLabel_(schemaLabel), schemaChooser_(schemaChooser),
      popupMenu_(popupMenu), sideWord_(sideWord), model_(new DBObjectTreeModel(this)),
      structureDialog_(std::make_unique<TCreateTableDlg>(tree)) {
    // The one structure dialog is created here and reused for every table ViewTableStruct shows.
    structureDialog_->SetViewOnly();
    QStyle* style = tree_->style();
    // Five icons in the order data() expects: root, Tables, Views, a table, a view.
    model_->SetImages(
        {style->standardIcon(QStyle::SP_DriveHDIcon), style->standardIcon(QStyle::SP_DirIcon),
         style->standardIcon(QStyle::SP_DirLinkIcon), style->standardIcon(QStyle::SP_FileIcon),
         style->standardIcon(QStyle::SP_FileLinkIcon)});
    // The model reads details through the view, which holds the dictionary and the chosen schema.
    model_->SetDetailReader([this](const QString& table) { return TableDetails(table); });
    // Opening a table reads its details at once, also before the tree has laid itself out.
    connect(tree_, &QTreeView::expanded, model_, [this](const QModelIndex& index) {
        if (model_->canFetchMore(index)) {
            model_->fetchMore(index);
        }
    });
    // The model is set before selectionModel() is used below, since the tree makes its selection
    // model for the model it is given.
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both signals are watched because the current index and the selection can change apart, and
    // GetSelectedTable checks both.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDBObjectView::SelectionChanged);
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TDBObjectView::SelectionChanged);
    connect(tree_, &QTreeView::doubleClicked, this, &TDBObjectView::ViewTableDataRequested);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The node under the pointer is the one the menu is about.
        const QModelIndex at = tree_->indexAt(pos);
        if (at.isValid()) {
            tree_->setCurrentIndex(at);
        }
        // The menu also opens over empty space; the current node then stays as it was.
        popupMenu_->popup(tree_->viewport()->mapToGlobal(pos));
    });
    schemaChooser_->setEditable(false);
    // Programmatic fills are wrapped in QSignalBlocker, so this reacts to the user's choices and
    // other unblocked changes only.
    connect(schemaChooser_, &QComboBox::currentIndexChanged, this, &TDBObjectView::SchemaChanged);
    // The items are added before Clear, so Clear can disable them.
    AddMenuItems();
    Clear();
}

TDBObjectView::~TDBObjectView() = default;

QWidget* TDBObjectView::Window() const {
    return tree_->window();
}

void TDBObjectView::AddMenuItems() {
    // Guards against a second call adding the five actions again.
    if (!actions_.isEmpty()) {
        return;
    }
    struct Item {
        const char* name;
        const char* caption;
        const char* hint;
    };
    static const Item items[] = {
        {"pmiRefresh", "Refresh", "Refresh Object Tree"},
        {"pmiCreateTable", "Create Table", "Create New Table"},
        {"pmiDropTable", "Drop Table", "Drop Table"},
        {"pmiViewTableStruct", "View Table Struct", "View Table Struct"},
        {"pmiViewTableData", "View Table Data", "View Table Data"},
    };
    for (const Item& item : items) {
        auto* action = new QAction(QString::fromLatin1(item.caption), popupMenu_);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setToolTip(QString::fromLatin1(item.hint));
        action->setStatusTip(QString::fromLatin1(item.hint));
        actions_.append(action);
    }
    // The five items go above any actions the menu already has, with a separator between; on an
    // empty menu they are appended and no separator is added.
    QAction* first = popupMenu_->actions().value(0);
    popupMenu_->insertActions(first, actions_);
    if (first != nullptr) {
        popupMenu_->insertSeparator(first);
    }
    // Refresh throws catalog errors; they are shown here instead of being left to escape the
    // signal.
    connect(RefreshAction(), &QAction::triggered, this, [this] {
        try {
            Refresh();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    connect(CreateTableAction(), &QAction::triggered, this, &TDBObjectView::CreateTable);
    connect(DropTableAction(), &QAction::triggered, this, &TDBObjectView::DropTable);
    connect(ViewStructAction(), &QAction::triggered, this, &TDBObjectView::ViewTableStruct);
    connect(ViewDataAction(), &QAction::triggered, this, &TDBObjectView::ViewTableDataRequested);
}

// The factory must be non-null, since it is dereferenced at once.
void TDBObjectView::Bind(TDBObjectFactory* factory) {
    factory_ = factory;
    dictionary_ = factory->GetDictionary();
    executor_ = std::make_unique<TUniSqlExecutor>(factory->GetConnection());
    // Schemas are filled before the root is set, so Refresh reads the tables of the chosen schema.
    FillSchemas();
    model_->SetRoot(dictionary_->GetDatabaseName());
    // A Refresh error propagates to the caller before the loop runs, so the actions stay disabled
    // as Clear left them.
    Refresh();
    for (QAction* action : actions_) {
        action->setEnabled(true);
    }
    SelectionChanged();
}

void TDBObjectView::Clear() {
    {
        // Blocked so that emptying the chooser does not run SchemaChanged against the old
        // dictionary.
        const QSignalBlocker block(schemaChooser_);
        schemaChooser_->clear();
    }
    schemaChooser_->setEnabled(false);
    model_->Clear();
    for (QAction* action : actions_) {
        action->setEnabled(false);
    }
    factory_ = nullptr;
    dictionary_ = nullptr;
    // The pointers go last; slots that run later see dictionary_ null and return.
    executor_.reset();
}

void TDBObjectView::FillSchemas() {
    // Blocked for the whole fill, so adding items and setting the index do not run SchemaChanged.
    const QSignalBlocker block(schemaChooser_);
    schemaChooser_->clear();
    const bool shown = dictionary_->HasSchemas();
    schemaLabel_->setVisible(shown);
    schemaChooser_->setVisible(shown);
    if (shown) {
        schemaChooser_->addItems(dictionary_->GetSchemas());
        // findText gives -1 when the current schema is not in the list, leaving nothing chosen and
        // the chosen schema empty.
        schemaChooser_->setCurrentIndex(
            schemaChooser_->findText(dictionary_->GetCurrentSchema(), Qt::MatchExactly));
        schemaChooser_->setEnabled(true);
    }
    // The dictionary is told the chosen schema even when none is shown, in which case it is empty.
    dictionary_->SetSelectedSchema(GetSelectedSchema());
}

void TDBObjectView::Refresh() {
    // Does nothing before Bind or after Clear.
    if (dictionary_ == nullptr || !model_->HasRoot()) {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every exit, including when GetTables or GetViews throws.
    struct CursorBack {
        ~CursorBack() { QGuiApplication::restoreOverrideCursor(); }
    } cursorBack;
    const QString schema = GetSelectedSchema();
    const QStringList tables = dictionary_->GetTables(schema);
    const QStringList views = dictionary_->GetViews(schema);
    // New objects also empty the details cache, so a table opened again reads its columns afresh.
    model_->SetObjects(tables, views);
    // The model reset collapses the tree, so the root and folders are opened again.
    ExpandFolders();
    tree_->scrollToTop();
    // The reset drops the selection, so the action states are worked out again.
    SelectionChanged();
}

void TDBObjectView::SetFilter(const QString& text) {
    model_->SetFilter(text);
    // The filter's reset collapses the tree and drops the selection just as Refresh's does.
    ExpandFolders();
    SelectionChanged();
}

void TDBObjectView::ExpandFolders() {
    // The tables themselves stay closed: opening one reads its columns and indexes.
    tree_->expand(model_->RootIndex());
    tree_->expand(model_->FolderIndex(DBObjectTreeModel::Node::Tables));
    tree_->expand(model_->FolderIndex(DBObjectTreeModel::Node::Views));
}

QStringList TDBObjectView::TableDetails(const QString& table) const {
    // Without a dictionary a table shows no details.
    if (dictionary_ == nullptr) {
        return {};
    }
    QStringList lines;
    try {
        const TTableInfo info = dictionary_->GetTableInfo(GetSelectedSchema(), table);
        for (const QString& column : info.Columns()) {
            // One line per column, such as "ID: INTEGER".
            lines.append(column + QStringLiteral(": ") + info.TypeOf(column));
        }
        const NameValueList& indexes = info.IndexColumns();
        // Index lines follow all the column lines, each as "Index " plus the index name, a colon
        // and the value IndexColumns holds for it.
        for (qsizetype i = 0; i < indexes.Count(); ++i) {
            lines.append(QStringLiteral("Index ") + indexes.Name(i) + QStringLiteral(": ") +
                         indexes.ValueAt(i));
        }
    } catch (const std::exception& e) {
        // A failing read becomes one detail line with the error text, so no exception leaves the
        // model's fetch.
        lines.append(ExceptionMessage(e));
    }
    return lines;
}

QString TDBObjectView::GetSelectedSchema() const {
    // A hidden chooser means no schema, even if it still holds text.
    return schemaChooser_->isHidden() ? QString() : schemaChooser_->currentText();
}

QString TDBObjectView::GetSelectedTable() const {
    const QModelIndex current = tree_->selectionModel()->currentIndex();
    // The current index alone is not enough: it can stay on a row the user has deselected.
    if (model_->NodeOf(current) != DBObjectTreeModel::Node::Table ||
        !tree_->selectionModel()->isSelected(current)) {
        return QString();
    }
    return current.data().toString();
}

QString TDBObjectView::GetSelectedObject() const {
    const QModelIndex current = tree_->selectionModel()->currentIndex();
    const DBObjectTreeModel::Node node = model_->NodeOf(current);
    if ((node != DBObjectTreeModel::Node::Table && node != DBObjectTreeModel::Node::View) ||
        !tree_->selectionModel()->isSelected(current)) {
        return QString();
    }
    return current.data().toString();
}

bool TDBObjectView::SelectObject(DBObjectTreeModel::Node kind, const QString& name) {
    const QModelIndex index = model_->ObjectIndex(kind, name);
    if (!index.isValid()) {
        return false;
    }
    // In single-selection mode making the node current also selects it, so GetSelectedObject then
    // reports it.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    return true;
}

void TDBObjectView::SchemaChanged() {
    if (dictionary_ == nullptr) {
        return;
    }
    // The root shows the schema name from here on, in place of the database name set at Bind.
    model_->SetRootCaption(schemaChooser_->currentText());
    try {
        Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The dictionary is told the schema after the refresh, even when the refresh failed.
    dictionary_->SetSelectedSchema(GetSelectedSchema());
}

void TDBObjectView::SelectionChanged() {
    const QString table = GetSelectedTable();
    const bool bound = dictionary_ != nullptr;
    // Drop and View Struct need a selected table; a view, a folder or a detail line disables them.
    DropTableAction()->setEnabled(bound && !table.isEmpty());
    ViewStructAction()->setEnabled(bound && !table.isEmpty());
    if (bound) {
        // Empty when nothing or no table is selected.
        dictionary_->SetSelectedTable(table);
    }
}

void TDBObjectView::ShowError(const std::exception& e) const {
    OpenMessageBox(Window(), QMessageBox::Critical, ExceptionMessage(e));
}

void TDBObjectView::ShowInfo(const QString& text) const {
    OpenMessageBox(Window(), QMessageBox::Information, text);
}

void TDBObjectView::CreateTable() {
    if (factory_ == nullptr) {
        return;
    }
    try {
        // An error is shown, and the tree is still refreshed below.
        RunNewTableCreator(*factory_, Window());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Whatever the dialog did, the tree shows the database as it is now.
    try {
        Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TDBObjectView::DropTable() {
    const QString table = GetSelectedTable();
    // Also reached when unbound; the same prompt is shown then.
    if (table.isEmpty() || dictionary_ == nullptr) {
        ShowInfo(QStringLiteral("Please select a table."));
        return;
    }
    const QString schema = GetSelectedSchema();
    // The question names exactly what goes: the table, its schema and the side.
    QString question = QStringLiteral("Drop table ") + table;
    if (!schema.isEmpty()) {
        question += QStringLiteral(" in schema ") + schema;
    }
    question += QStringLiteral(" of the ") + sideWord_ + QStringLiteral(" DB (") +
                dictionary_->GetProviderName() + QStringLiteral(")?");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Drop Table"), question,
                    QMessageBox::Ok | QMessageBox::Cancel, Window());
    box.setObjectName(QStringLiteral("DropTableQuestion"));
    // Cancel is the default, so pressing Enter does not drop the table.
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) {
        return;
    }
    try {
        // Both names pass through ExactName before the dictionary builds the statement; a failure
        // stops here and skips the refresh.
        executor_->Execute(dictionary_->GetDropTableSql(ExactName(schema), ExactName(table)));
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    try {
        Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TDBObjectView::ViewTableStruct() {
    const QString table = GetSelectedTable();
    // Checks factory_, which Bind and Clear set and reset together with dictionary_.
    if (table.isEmpty() || factory_ == nullptr) {
        ShowInfo(QStringLiteral("Please select a table."));
        return;
    }
    try {
        const TTableInfo info = dictionary_->GetTableInfo(GetSelectedSchema(), table);
        // The creator lives only for this block; the dialog's pointer to it is reset to null on
        // the normal and the error path alike.
        const std::unique_ptr<TTableCreator> creator = CreateTableCreator(factory_->GetDBType());
        structureDialog_->SetTableCreator(creator.get());
        structureDialog_->SetSchemas(dictionary_);
        structureDialog_->LoadTableInfo(info);
        structureDialog_->ShowForm();
        // Modal: the pointer is reset only after the user closes the dialog.
        structureDialog_->exec();
        structureDialog_->SetTableCreator(nullptr);
    } catch (const std::exception& e) {
        structureDialog_->SetTableCreator(nullptr);
        ShowError(e);
    }
}

} // namespace tarnwell
