/*
 * The item-map step of a table-set transfer: a grid with one row per source item, the destination
 * table it loads into, and a button per row that opens that row's column map. Three column
 * controllers share the grid. The source column fills the rows from the source set's choice. The
 * dest column offers the destination schema's table names followed by kToBeCreated, and matches
 * rows to them by name. The fields column keeps one map text per source item in the item map's
 * FieldsMaps and edits it in a Map Fields dialog run by a TTableFieldMapController.
 * TNToNItemMapController makes the three columns, gives each the same options, and runs fill,
 * match, then auto-map whenever the source or the destination changes.
 */
#include "ui/wizard/ItemMapController.h"

#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableCreator.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/ErrorBox.h"
#include "ui/wizard/FieldMapController.h"
#include "ui/wizard/MapFieldsDlg.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardObjectFactory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace tarnwell {

namespace {

// The marker item meaning the row's table does not exist yet; it is kept as the last entry of
// every destination list.
const QString kToBeCreated = TItemMapItem::ToBeCreated();

// Enabled and selectable but not editable; the include box adds ItemIsUserCheckable on top of
// these flags.
QTableWidgetItem* ReadOnlyItem(const QString& text = QString()) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A flat "..." button that only raises when hovered; the hint doubles as its tooltip.
QToolButton* EllipsisButton(const char* name, const QString& hint) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// The row of the grid whose cell widget of the column is, or holds, the widget; -1 when none.
int RowOfWidget(const QTableWidget* grid, int column, const QWidget* widget) {
    // The click handlers capture the widget, not a row number, and look the row up at click time,
    // so they still answer with the right row. isAncestorOf also finds a button nested inside a
    // cell's container widget, as in the source column.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QWidget* cell = grid->cellWidget(row, column);
        if (cell != nullptr && (cell == widget || cell->isAncestorOf(widget))) {
            return row;
        }
    }
    return -1;
}

// The name among the names equal to the text, else the one equal ignoring case; empty when none.
QString FindName(const QStringList& names, const QString& text) {
    // Empty text never matches, even when the list holds an empty name.
    if (text.isEmpty()) {
        return QString();
    }
    // An exact match wins over a case-blind one. With names {"Orders", "ORDERS"}, text "ORDERS"
    // gives "ORDERS", while "orders" gives "Orders", the first case-blind hit.
    if (names.contains(text)) {
        return text;
    }
    for (const QString& name : names) {
        if (name.compare(text, Qt::CaseInsensitive) == 0) {
            return name;
        }
    }
    return QString();
}

// A block of the wrong kind, or a null block, raises InvalidCastError instead of handing back a
// null pointer to dereference.
template <class T> T* Typed(TDataConvertModel* block) {
    auto* typed = dynamic_cast<T*>(block);
    if (typed == nullptr) {
        throw InvalidCastError();
    }
    return typed;
}

} // namespace

// --- views ---

TItemGridView::TItemGridView(TItemMapUIPackage& package) : grid_(package.grdTables) {}

int TItemGridView::RowCount() const {
    return grid_->rowCount();
}

bool TItemGridView::Included(int row) const {
    const QTableWidgetItem* item = grid_->item(row, kInclude);
    // A row with no include item counts as excluded.
    return item != nullptr && item->checkState() == Qt::Checked;
}

void TItemGridView::SetIncluded(int row, bool included) {
    if (QTableWidgetItem* item = grid_->item(row, kInclude)) {
        item->setCheckState(included ? Qt::Checked : Qt::Unchecked);
    }
}

QString TItemGridView::SourceItem(int row) const {
    const QTableWidgetItem* item = grid_->item(row, kSource);
    return item != nullptr ? item->text() : QString();
}

// Makes the destination cell current and highlights the row, so a refusal points at the row it is
// about.
void TItemGridView::Select(int row) {
    grid_->setCurrentCell(row, kDest);
    grid_->selectRow(row);
}

TTableItemMapSourceColumnView::TTableItemMapSourceColumnView(TItemMapUIPackage& package)
    : TItemGridView(package) {
    QTableWidget* grid = Grid();
    // No cell is edited in place; the choosers and buttons are cell widgets placed over the items.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns as wide as their names and choosers: a narrow window scrolls the grid rather than
    // cutting them.
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // The choice was made on the source-set step: every listed item takes part.
    grid->setColumnHidden(kInclude, true);
    // Either button may be absent from the package.
    for (QAbstractButton* button : {package.btnSelectAll, package.btnSelectNone}) {
        if (button != nullptr) {
            button->hide();
        }
    }
}

void TTableItemMapSourceColumnView::SetItems(const QStringList& names) {
    QTableWidget* grid = Grid();
    DisableEvents();
    // Emptying the grid first drops every old item and cell widget. The dest and fields columns
    // therefore find no chooser or button in the new rows and make fresh ones through MakeChooser
    // and MakeButtons.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* include = ReadOnlyItem();
        // Each row starts included.
        include->setFlags(include->flags() | Qt::ItemIsUserCheckable);
        include->setCheckState(Qt::Checked);
        grid->setItem(row, kInclude, include);
        // SourceItem reads this item, so it must hold the plain name even though the cell widget
        // covers it.
        grid->setItem(row, kSource, ReadOnlyItem(names.at(row)));
        // The item under the destination chooser holds the text that RecordedDest reads; it starts
        // empty.
        grid->setItem(row, kDest, ReadOnlyItem());
        grid->setItem(row, kResult, ReadOnlyItem());
        grid->setItem(row, kRows, ReadOnlyItem());

        // The name with a button showing the table's rows; the item beneath keeps the name.
        auto* cell = new QWidget;
        cell->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(new QLabel(names.at(row)), 1);
        QToolButton* view = EllipsisButton("btnViewSource", QStringLiteral("View Data"));
        layout->addWidget(view);
        // The lambda keeps the button and finds its row when clicked; a click on a button that is
        // no longer in the grid does nothing.
        connect(view, &QToolButton::clicked, this, [this, grid, view] {
            const int at = RowOfWidget(grid, kSource, view);
            if (at >= 0 && OnViewData) {
                OnViewData(at);
            }
        });
        grid->setCellWidget(row, kSource, cell);
    }
    // The result and rows columns are hidden on this step even though their items exist.
    grid->setColumnHidden(kResult, true);
    grid->setColumnHidden(kRows, true);
    EnableEvents();
}

// Matches ignoring case, and unchecks every row whose name is not listed: with names {"orders"}, a
// row "Orders" is checked and a row "Items" is unchecked.
void TTableItemMapSourceColumnView::CheckItems(const QStringList& names) {
    for (int row = 0; row < RowCount(); ++row) {
        SetIncluded(row, names.contains(SourceItem(row), Qt::CaseInsensitive));
    }
}

QStringList TTableItemMapSourceColumnView::CheckedItems() const {
    QStringList names;
    for (int row = 0; row < RowCount(); ++row) {
        if (Included(row)) {
            names.append(SourceItem(row));
        }
    }
    return names;
}

// With the include column hidden, this refuses only when there are no rows or CheckItems has
// unchecked all of them.
bool TTableItemMapSourceColumnView::Validate() {
    if (CheckedItems().isEmpty()) {
        Refuse(Grid(), QStringLiteral("please select items"));
        return false;
    }
    return true;
}

TTableItemMapDestColumnView::TTableItemMapDestColumnView(TItemMapUIPackage& package)
    : TItemGridView(package) {
    // The rows column opens the data of the row's table once a run has filled it.
    connect(Grid(), &QTableWidget::cellActivated, this, [this](int row, int column) {
        // Only the rows column reacts; activation of any other column is ignored.
        if (column == kRows && OnViewData) {
            OnViewData(row);
        }
    });
}

void TTableItemMapDestColumnView::MakeChooser(int row) {
    // Idempotent: a row that already has a chooser keeps it along with its choice.
    if (qobject_cast<QComboBox*>(Grid()->cellWidget(row, kDest)) != nullptr) {
        return;
    }
    auto* chooser = new QComboBox;
    chooser->setObjectName(QStringLiteral("cbbDestItem"));
    chooser->addItems(items_);
    // A new chooser starts with nothing chosen, so DestItem returns empty until a name is set.
    chooser->setCurrentIndex(-1);
    // activated fires only on a user pick, never on setCurrentIndex, so the programmatic choices
    // below never call OnDestPicked. OnDestPicked runs before DoChange.
    connect(chooser, &QComboBox::activated, this, [this, chooser] {
        const int at = RowOfWidget(Grid(), kDest, chooser);
        if (at >= 0 && OnDestPicked) {
            OnDestPicked(at);
        }
        DoChange(chooser);
    });
    Grid()->setCellWidget(row, kDest, chooser);
}

// Every row's choice is carried over by its text. MatchFixedString makes findText ignore case, and
// text missing from the new list gives -1, which empties that row.
void TTableItemMapDestColumnView::SetDestItems(const QStringList& names) {
    items_ = names;
    for (int row = 0; row < RowCount(); ++row) {
        MakeChooser(row);
        auto* chooser = qobject_cast<QComboBox*>(Grid()->cellWidget(row, kDest));
        const QString current = chooser->currentText();
        // Keeps clear() and addItems from emitting index changes while the list is being swapped.
        const QSignalBlocker blocker(chooser);
        chooser->clear();
        chooser->addItems(items_);
        chooser->setCurrentIndex(chooser->findText(current, Qt::MatchFixedString));
    }
}

QString TTableItemMapDestColumnView::DestItem(int row) const {
    const auto* chooser = qobject_cast<QComboBox*>(Grid()->cellWidget(row, kDest));
    return chooser != nullptr ? chooser->currentText() : QString();
}

void TTableItemMapDestColumnView::SetDestItem(int row, const QString& name) {
    MakeChooser(row);
    auto* chooser = qobject_cast<QComboBox*>(Grid()->cellWidget(row, kDest));
    const QSignalBlocker blocker(chooser);
    // An empty name clears the choice and leaves the lists untouched.
    if (name.isEmpty()) {
        chooser->setCurrentIndex(-1);
        return;
    }
    // A name missing from the list is added to every row's chooser, so all lists stay identical.
    // With items {A, B, kToBeCreated} and name C, at is 2, which gives {A, B, C, kToBeCreated}.
    if (FindName(items_, name).isEmpty()) {
        // A new name goes before "To Be Created", which stays last.
        const qsizetype at =
            items_.isEmpty() || items_.last() != kToBeCreated ? items_.size() : items_.size() - 1;
        items_.insert(at, name);
        for (int r = 0; r < RowCount(); ++r) {
            if (auto* other = qobject_cast<QComboBox*>(Grid()->cellWidget(r, kDest))) {
                const QSignalBlocker otherBlocker(other);
                other->insertItem(static_cast<int>(at), name);
            }
        }
    }
    // FindName returns the list's own spelling of the name, so the chosen text keeps the list's
    // case rather than the caller's.
    chooser->setCurrentIndex(chooser->findText(FindName(items_, name), Qt::MatchFixedString));
}

// Reads the item under the chooser, not the chooser's current choice.
QString TTableItemMapDestColumnView::RecordedDest(int row) const {
    const QTableWidgetItem* item = Grid()->item(row, kDest);
    return item != nullptr ? item->text() : QString();
}

// Excluded rows are skipped. The first included row without a destination is selected and named
// with a 1-based number; with no included row at all, the step is refused.
bool TTableItemMapDestColumnView::Validate() {
    bool any = false;
    for (int row = 0; row < RowCount(); ++row) {
        if (!Included(row)) {
            continue;
        }
        any = true;
        if (DestItem(row).isEmpty()) {
            Select(row);
            Refuse(Grid(), QStringLiteral("please config dest table #") + QString::number(row + 1));
            return false;
        }
    }
    if (!any) {
        Refuse(Grid(), QStringLiteral("please select tables"));
        return false;
    }
    return true;
}

TTableItemMapFieldsColumnView::TTableItemMapFieldsColumnView(TItemMapUIPackage& package)
    : TItemGridView(package) {}

// Adds a button only to rows that lack one, so it can run again after SetItems has rebuilt the
// rows.
void TTableItemMapFieldsColumnView::MakeButtons() {
    QTableWidget* grid = Grid();
    for (int row = 0; row < RowCount(); ++row) {
        if (grid->cellWidget(row, kFields) != nullptr) {
            continue;
        }
        QToolButton* button = EllipsisButton("btnMapFields", QStringLiteral("Map Fields"));
        connect(button, &QToolButton::clicked, this, [this, grid, button] {
            const int at = RowOfWidget(grid, kFields, button);
            if (at >= 0 && OnClicked) {
                OnClicked(at);
            }
        });
        grid->setCellWidget(row, kFields, button);
    }
}

// --- column controllers ---

TNToNItemMapOptions& TItemMapColumnController::ItemMap() const {
    return OptionsAs<TNToNItemMapOptions>();
}

TNItemSourceSetOptions& TItemMapColumnController::SourceSet() const {
    // Typed throws when the item map's sets are not of the N-item kinds.
    return *Typed<TNItemSourceSetOptions>(ItemMap().SourceSet());
}

TNItemDestSetOptions& TItemMapColumnController::DestSet() const {
    return *Typed<TNItemDestSetOptions>(ItemMap().DestSet());
}

TSchemaContainOptions& TItemMapColumnController::Contain() const {
    // Both conversions throw when the destination set holds another kind of container.
    return *Typed<TSchemaContainOptions>(&DestSet().Contain());
}

TTableItemMapSourceColumnView* TTableItemMapSourceColumnController::ColumnView() const {
    return static_cast<TTableItemMapSourceColumnView*>(View());
}

void TTableItemMapSourceColumnController::InitUI() {
    auto& package = PackageAs<TItemMapUIPackage>(QStringLiteral("TItemMapUIPackage"));
    SetView(std::make_unique<TTableItemMapSourceColumnView>(package));
    // The grid is captured here so that errors can be shown over its window.
    ColumnView()->OnViewData = [this, grid = package.grdTables](int row) {
        try {
            ItemSource& source = SourceSet().Source();
            TDBObjectFactory* side = source.SourceFactory();
            // A source with no factory has no data to show, so the click does nothing.
            if (side == nullptr) {
                return;
            }
            // The table of the chosen schema, not one of the same name elsewhere.
            ShowSideData(grid->window(), side,
                         side->GetDictionary()->GetSelectAllSql(source.SchemaName(),
                                                                ColumnView()->SourceItem(row)));
        } catch (const std::exception& e) {
            // Errors are shown to the user instead of leaving the click handler.
            ShowError(grid->window(), e);
        }
    };
}

void TTableItemMapSourceColumnController::FillRows() {
    ColumnView()->SetItems(SourceSet().Choice().Items());
}

// The first load builds the rows from the saved map; later loads keep the existing rows and only
// recheck them by the saved names.
void TTableItemMapSourceColumnController::LoadOptions() {
    QStringList names;
    for (const TItemMapItem& item : ItemMap().Items()) {
        names.append(item.SourceItem);
    }
    if (ColumnView()->RowCount() == 0) {
        ColumnView()->SetItems(names);
    } else {
        ColumnView()->CheckItems(names);
    }
}

// Stores only the checked names, each with no destination. The dest column's SaveOptions rebuilds
// the same list from every row with its choice, so whichever of the two runs last decides what is
// kept.
void TTableItemMapSourceColumnController::SaveOptions() {
    QList<TItemMapItem>& items = ItemMap().Items();
    items.clear();
    for (const QString& name : ColumnView()->CheckedItems()) {
        items.append({true, name, QString()});
    }
}

TTableItemMapDestColumnView* TTableItemMapDestColumnController::ColumnView() const {
    return static_cast<TTableItemMapDestColumnView*>(View());
}

void TTableItemMapDestColumnController::InitUI() {
    auto& package = PackageAs<TItemMapUIPackage>(QStringLiteral("TItemMapUIPackage"));
    SetView(std::make_unique<TTableItemMapDestColumnView>(package));
    // The execution page writes into these columns.
    package.ColumnConfig = TItemMapColumnConfig{TItemGridView::kSource, TItemGridView::kDest,
                                                TItemGridView::kResult, TItemGridView::kRows};
    ColumnView()->OnViewData = [this, grid = package.grdTables](int row) {
        const QString table = ColumnView()->DestItem(row);
        // A missing table, or one still to be created, has no data to show.
        if (table.isEmpty() || table == kToBeCreated) {
            return;
        }
        try {
            TDBObjectFactory* side = Contain().Factory();
            if (side != nullptr) {
                ShowSideData(
                    grid->window(), side,
                    side->GetDictionary()->GetSelectAllSql(Contain().Schema.SchemaName, table));
            }
        } catch (const std::exception& e) {
            ShowError(grid->window(), e);
        }
    };
}

// AfterLoad runs before the names are read, so the list reflects the schema as it is now;
// kToBeCreated always ends the list.
void TTableItemMapDestColumnController::ReloadItems() {
    Contain().AfterLoad();
    QStringList names = Contain().TableNames();
    names.append(kToBeCreated);
    ColumnView()->SetDestItems(names);
}

// Strips the folder and the extension before matching: "C:\data\orders.csv" becomes "orders". With
// dot > 0, a name such as ".cfg" keeps its leading dot. The result is never empty; it falls back
// to kToBeCreated.
QString TTableItemMapDestColumnController::MatchOf(const QString& sourceItem) const {
    QString name = sourceItem;
    const qsizetype folder =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(folder + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        name = name.left(dot);
    }
    const QStringList& items = ColumnView()->DestItems();
    QString found = FindName(items, name);
    // This fallback needs a destination factory; without one, an unmatched name becomes
    // kToBeCreated.
    if (found.isEmpty() && Contain().Factory() != nullptr) {
        // The name the destination would give the table it creates for the item.
        const std::unique_ptr<TTableCreator> creator =
            CreateTableCreator(Contain().Factory()->GetDBType());
        found = FindName(items, creator->CleanTableName(name));
    }
    return found.isEmpty() || found == kToBeCreated ? kToBeCreated : found;
}

// Includes every row and overwrites any earlier choice with the match, loading the destination
// list first when it is still empty.
void TTableItemMapDestColumnController::MatchItems() {
    TTableItemMapDestColumnView* view = ColumnView();
    if (view->DestItems().isEmpty()) {
        ReloadItems();
    }
    view->DisableEvents();
    for (int row = 0; row < view->RowCount(); ++row) {
        view->SetIncluded(row, true);
        view->SetDestItem(row, MatchOf(view->SourceItem(row)));
    }
    view->EnableEvents();
}

// Saved items are matched to rows ignoring case, and rows missing from the saved map are
// unchecked. A saved table that the list no longer holds becomes kToBeCreated instead of being
// added to the list, which SetDestItem would otherwise do.
void TTableItemMapDestColumnController::LoadOptions() {
    TTableItemMapDestColumnView* view = ColumnView();
    if (view->DestItems().isEmpty()) {
        ReloadItems();
    }
    const QList<TItemMapItem>& items = ItemMap().Items();
    view->DisableEvents();
    for (int row = 0; row < view->RowCount(); ++row) {
        const QString source = view->SourceItem(row);
        const auto item = std::find_if(items.begin(), items.end(), [&source](const auto& i) {
            return i.SourceItem.compare(source, Qt::CaseInsensitive) == 0;
        });
        if (item == items.end()) {
            view->SetIncluded(row, false);
            continue;
        }
        view->SetIncluded(row, item->Included);
        QString dest = item->DestItem;
        // Looks for a table named like the raw source item. Unlike MatchOf, this keeps any folder
        // or extension, so "orders.csv" finds only a table named "orders.csv".
        if (dest.compare(kToBeCreated, Qt::CaseInsensitive) == 0) {
            // A table made for the item by an earlier run is now its destination.
            const QString made = FindName(view->DestItems(), source);
            dest = made.isEmpty() ? kToBeCreated : made;
        }
        const QString found = FindName(view->DestItems(), dest);
        view->SetDestItem(row, found.isEmpty() ? kToBeCreated : found);
    }
    view->EnableEvents();
}

// Writes every row, unchecked ones and rows without a destination included, in grid order.
void TTableItemMapDestColumnController::SaveOptions() {
    const TTableItemMapDestColumnView* view = ColumnView();
    QList<TItemMapItem>& items = ItemMap().Items();
    items.clear();
    for (int row = 0; row < view->RowCount(); ++row) {
        items.append({view->Included(row), view->SourceItem(row), view->DestItem(row)});
    }
}

// For included rows still marked kToBeCreated, adopts the table name that the run left in the item
// under the chooser; SetDestItem adds that name to every list when it is new.
void TTableItemMapDestColumnController::AfterConvert() {
    TTableItemMapDestColumnView* view = ColumnView();
    view->DisableEvents();
    for (int row = 0; row < view->RowCount(); ++row) {
        const QString made = view->RecordedDest(row);
        if (view->Included(row) && view->DestItem(row) == kToBeCreated && !made.isEmpty() &&
            made != kToBeCreated) {
            view->SetDestItem(row, made);
        }
    }
    view->EnableEvents();
}

TTableItemMapFiledsConfigColumnController::TTableItemMapFiledsConfigColumnController()
    : TItemMapColumnController(QStringLiteral("TTableItemMapFiledsConfigColumnController")) {}

TTableItemMapFiledsConfigColumnController::~TTableItemMapFiledsConfigColumnController() = default;

// Errors raised while editing a row are shown over the step's window instead of escaping the
// click.
void TTableItemMapFiledsConfigColumnController::InitUI() {
    auto& package = PackageAs<TItemMapUIPackage>(QStringLiteral("TItemMapUIPackage"));
    buttons_ = std::make_unique<TTableItemMapFieldsColumnView>(package);
    buttons_->OnClicked = [this, grid = package.grdTables](int row) {
        try {
            EditRow(row);
        } catch (const std::exception& e) {
            ShowError(grid->window(), e);
        }
    };
}

// The dialog, its package and the map controller are made on first use and then kept. The map
// controller is bound to the source set's block and the destination set's dest, so ApplyRow must
// prepare a row's item in those sets before the map is filled.
TTableFieldMapController& TTableItemMapFiledsConfigColumnController::Map() {
    if (map_ == nullptr) {
        // Over the item-map step's window; the controllers go before the wizard's dialogs, so
        // the dialog is this controller's own.
        dialog_ = std::make_unique<TMapFieldsDlg>(
            Package() != nullptr ? PackageAs<TItemMapUIPackage>(QStringLiteral("TItemMapUIPackage"))
                                       .grdTables->window()
                                 : nullptr);
        mapPackage_ = std::make_unique<TFieldMapUIPackage>();
        mapPackage_->BindControls(dialog_.get());
        map_ = std::make_unique<TTableFieldMapController>();
        map_->SetBlocks(&SourceSet().Source().Block(), &DestSet().Dest());
        map_->Init(mapPackage_.get());
        static_cast<TFieldMapView*>(map_->View())->UseMapFieldsHeaders();
        // The dialog closes on OK only when the column map validates.
        dialog_->Accepting = [this] {
            return map_->Validate();
        };
    }
    return *map_;
}

// True only for a chosen table that already exists; an empty row or kToBeCreated gives false.
bool TTableItemMapFiledsConfigColumnController::HasTable(int row) const {
    const QString dest = dest_->ColumnView()->DestItem(row);
    return !dest.isEmpty() && dest != kToBeCreated;
}

void TTableItemMapFiledsConfigColumnController::ApplyRow(int row) {
    const QString source = buttons_->SourceItem(row);
    // The item must be among the source set's chosen items; otherwise this throws before either
    // set is touched.
    const int position = SourceSet().Choice().IndexOfItem(source);
    if (position < 0) {
        throw Exception(QStringLiteral("The source item is not chosen: ") + source);
    }
    SourceSet().PrepareItem(position);
    const QString dest = dest_->ColumnView()->DestItem(row);
    DestSet().ApplyItem({dest, dest});
}

// Puts the source set back on its first item after one row's item was prepared; an empty set is
// left as it is.
void TTableItemMapFiledsConfigColumnController::RestoreFirstItem() {
    if (SourceSet().ItemCount() > 0) {
        SourceSet().PrepareItem(0);
    }
}

void TTableItemMapFiledsConfigColumnController::EditRow(int row) {
    TTableItemMapDestColumnView* dest = dest_->ColumnView();
    // Rows without an existing table cannot be mapped; the row is selected and the user is told to
    // choose a table first.
    if (!HasTable(row)) {
        dest->Select(row);
        TDataConvertView::Refuse(
            nullptr, QStringLiteral("You need choice a destination item before config fields."));
        return;
    }
    const QString source = buttons_->SourceItem(row);
    NameValueList& maps = ItemMap().DestSide().FieldsMaps();
    // The map controller is made before ApplyRow runs, and ApplyRow runs before either fill, so
    // the map is built from this row's prepared item.
    TTableFieldMapController& map = Map();
    ApplyRow(row);
    if (maps.Contains(source)) {
        // A saved map is applied over a fresh fill; otherwise DestChanged maps the columns by
        // name.
        map.ApplyMappingText(maps.Value(source));
    } else {
        map.DestChanged();
    }
    dialog_->setWindowTitle(QStringLiteral("Map Fields: ") + source + QStringLiteral(" -> ") +
                            dest->DestItem(row));
    const bool accepted = dialog_->exec() == QDialog::Accepted;
    // Only OK stores the map; Cancel leaves the saved text as it was.
    if (accepted) {
        maps.SetValue(source, map.MappingText());
    }
    // Runs whether or not the dialog was accepted.
    RestoreFirstItem();
}

// Returns true only when it prepared a row's item, which tells the caller that RestoreFirstItem is
// needed.
bool TTableItemMapFiledsConfigColumnController::MapRow(int row, bool onlyMissing) {
    NameValueList& maps = ItemMap().DestSide().FieldsMaps();
    const QString source = buttons_->SourceItem(row);
    if (!HasTable(row)) {
        // A table still to be created loads every column into its namesake, never the map of a
        // table chosen before.
        if (!onlyMissing) {
            // On a full run, a row without a table gets empty map text; when only missing maps are
            // wanted, its saved map is kept.
            maps.SetValue(source, QString());
        }
        return false;
    }
    // When only missing maps are wanted, an existing map, edited or not, is left alone.
    if (onlyMissing && maps.Contains(source)) {
        return false;
    }
    ApplyRow(row);
    Map().DestChanged();
    maps.SetValue(source, Map().MappingText());
    return true;
}

void TTableItemMapFiledsConfigColumnController::AutoMapRows(bool onlyMissing) {
    // Buttons come first, for rows added since the last rebuild.
    buttons_->MakeButtons();
    bool applied = false;
    for (int row = 0; row < buttons_->RowCount(); ++row) {
        // MapRow sits before the ||, so short-circuiting can never skip a row.
        applied = MapRow(row, onlyMissing) || applied;
    }
    if (applied) {
        RestoreFirstItem();
    }
}

void TTableItemMapFiledsConfigColumnController::AutoMapRow(int row) {
    // A newly picked table replaces the row's map whatever it was before.
    if (MapRow(row, false)) {
        RestoreFirstItem();
    }
}

// Loading fills only the rows that have no saved map, so the user's edits survive.
void TTableItemMapFiledsConfigColumnController::LoadOptions() {
    AutoMapRows(true);
}

// Checks each included row that has an existing table. The row must have a map, every entry whose
// flag is set needs both a source and a destination field, and no two such entries may share a
// destination. For "-1;id;id;;0|-1;code;id;;0", the second entry is refused because it has the
// same field as entry #1.
bool TTableItemMapFiledsConfigColumnController::CheckOptions() {
    const NameValueList& maps = ItemMap().DestSide().FieldsMaps();
    TTableItemMapDestColumnView* dest = dest_->ColumnView();
    for (int row = 0; row < buttons_->RowCount(); ++row) {
        if (!buttons_->Included(row) || !HasTable(row)) {
            continue;
        }
        const QString source = buttons_->SourceItem(row);
        const QString table = QStringLiteral("please config table #") + QString::number(row + 1) +
                              QLatin1Char(' ') + source;
        auto refuse = [&](const QString& message) {
            dest->Select(row);
            TDataConvertView::Refuse(nullptr, message);
            return false;
        };
        if (!maps.Contains(source)) {
            return refuse(table + QStringLiteral(" fields"));
        }
        const QStringList entries = maps.Value(source).split(QLatin1Char('|'));
        QStringList targets;
        for (int j = 0; j < entries.size(); ++j) {
            const QStringList parts = entries.at(j).split(QLatin1Char(';'));
            if (!ReadFlagText(parts.value(0))) {
                // An empty placeholder keeps targets indexed like the entries, so earlier + 1 is
                // the right field number. Destinations are known to be non-empty, so the
                // placeholder never matches one.
                targets.append(QString());
                continue;
            }
            const QString field = QStringLiteral(" field #") + QString::number(j + 1);
            if (parts.value(1).isEmpty() || parts.value(2).isEmpty()) {
                return refuse(table + field + QLatin1Char(' ') + parts.value(1));
            }
            // Two columns into one field would load one of them silently lost.
            const qsizetype earlier = targets.indexOf(parts.value(2));
            if (earlier >= 0) {
                return refuse(table + field + QStringLiteral(" should not same as field #") +
                              QString::number(earlier + 1) + QStringLiteral(" please change it."));
            }
            targets.append(parts.value(2));
        }
    }
    return true;
}

// --- the item map ---

void TNToNItemMapController::SetOptions(TDataConvertModel* options) {
    // The base class takes the options first, then the column controllers are given the same ones.
    TDataConvertController::SetOptions(options);
    // The columns are made only once, on the first call. The raw pointers stay usable because
    // AddSubController takes ownership of the objects without moving them.
    if (source_ == nullptr) {
        const QString kind = QStringLiteral("TableSet");
        auto source = windows_->NewItemMapSourceColumnController(kind);
        auto dest = windows_->NewItemMapDestColumnController(kind);
        auto fields = windows_->NewItemMapFieldsConfigColumnController(kind);
        source_ = source.get();
        dest_ = dest.get();
        fields_ = fields.get();
        AddSubController(std::move(source));
        AddSubController(std::move(dest));
        AddSubController(std::move(fields));
        // The fields column reads the destination choosers through this link, so it has to be set
        // before any row is mapped or edited.
        fields_->SetDestColumn(dest_);
    }
    for (TDataConvertController* column :
         std::initializer_list<TDataConvertController*>{source_, dest_, fields_}) {
        column->SetOptions(options);
    }
}

void TNToNItemMapController::InitUIForSubControllers() {
    for (TDataConvertController* column :
         std::initializer_list<TDataConvertController*>{source_, dest_, fields_}) {
        // All three columns get the parent's package and so share its grid.
        column->Init(Package());
    }
    // Another table for a row: its old map belongs to the old table.
    QWidget* window =
        PackageAs<TItemMapUIPackage>(QStringLiteral("TItemMapUIPackage")).grdTables->window();
    // Picking a table in a row remaps that row by name; errors are shown instead of escaping the
    // pick.
    dest_->ColumnView()->OnDestPicked = [this, window](int row) {
        try {
            fields_->AutoMapRow(row);
        } catch (const std::exception& e) {
            ShowError(window, e);
        }
    };
}

void TNToNItemMapController::SourceChanged() {
    // The order matters: matching needs the rows, and mapping needs each row's chosen table.
    source_->FillRows();
    dest_->MatchItems();
    fields_->AutoMapRows(false);
}

void TNToNItemMapController::DestChanged() {
    // The destination's table list is reloaded before matching, since a new destination may hold
    // other tables.
    dest_->ReloadItems();
    dest_->MatchItems();
    fields_->AutoMapRows(false);
}

void TNToNItemMapController::AfterConvert() {
    // Made tables are adopted first, so HasTable is true for those rows when the maps are filled.
    dest_->AfterConvert();
    // Tables made by the run get the map of all their columns.
    fields_->AutoMapRows(true);
}

} // namespace tarnwell
