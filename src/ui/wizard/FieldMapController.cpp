/*
 * Edits how source columns map to destination table fields: one grid row per source column, with
 * an include check, a destination field combo, a date or number format combo and a NULLIF text.
 * TFieldMapView reads and writes single cells and validates the grid, while
 * TTableFieldMapController fills the rows from the source block, fills the combos from the table
 * destination, maps by name where it can, and moves the map to and from the source's Columns and
 * the destination's field infos. A source or destination change rebuilds every row and then tries
 * the automatic map. The map can also be saved and restored as one text line of fields joined by
 * ';' and rows joined by '|'.
 */
#include "ui/wizard/FieldMapController.h"

#include "base/Exception.h"
#include "formats/DateFormatParser.h"
#include "io/DateFormatMatcher.h"
#include "io/TableStruct.h"
#include "session/DestOptions.h"
#include "session/ItemMapText.h"
#include "session/SourceOptions.h"
#include "ui/wizard/UIPackage.h"

#include <algorithm>
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

namespace tarnwell {

namespace {

// The NULLIF value of a fresh row: the text "NULL" loads as NULL.
const QString kNullText = QStringLiteral("NULL");

// A missing item reads as an empty string.
QString ItemText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The one destination name that equals the text ignoring case; empty when none or several do,
// so an ambiguous name stays unmapped and visible.
QString UniqueMatch(const QStringList& names, const QString& text) {
    // An exact match wins even when other names differ only in case; e.g. names {"Id", "ID"} map
    // "ID" to "ID" but map "id" to nothing.
    if (names.contains(text)) {
        return text;
    }
    QString found;
    for (const QString& name : names) {
        if (name.compare(text, Qt::CaseInsensitive) == 0) {
            if (!found.isEmpty()) {
                return QString();
            }
            found = name;
        }
    }
    return found;
}

} // namespace

// --- view ---

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package)
    : package_(package), grid_(package.grdFields) {
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Include"), QStringLiteral("File Column"), QStringLiteral("Table Field"),
         QStringLiteral("Date/Number Format"), QStringLiteral("NULLIF")});
    grid_->verticalHeader()->hide();
    QHeaderView* header = grid_->horizontalHeader();
    // The names share what is left; the other columns keep their headings whole.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kSource, QHeaderView::Stretch);
    header->setSectionResizeMode(kDest, QHeaderView::Stretch);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the include check and the NULLIF text raise a change from item edits; the combos report
    // through their own signals, and the source name cannot be edited.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kInclude || item->column() == kNullIf) {
            DoChange(grid_);
        }
    });
    // Either button may be missing from the form.
    for (QAbstractButton* button : {package_.btnSelectAll, package_.btnSelectNone}) {
        if (button != nullptr) {
            const bool all = button == package_.btnSelectAll;
            connect(button, &QAbstractButton::clicked, this, [this, all] {
                SelectAll(all);
                DoChange(grid_);
            });
        }
    }
    // Hides the format column until a destination supplies format names.
    SetDateFormatNames({});
}

int TFieldMapView::RowCount() const {
    return grid_->rowCount();
}

// Existing rows keep their cells; a row counts as new when it has no include item, and only then
// gets its items.
void TFieldMapView::SetRowCount(int rows) {
    DisableEvents();
    grid_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        if (grid_->item(row, kInclude) == nullptr) {
            auto* include = new QTableWidgetItem;
            include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // New rows start included; the NULLIF item keeps the default flags, so it is the one
            // editable text cell.
            include->setCheckState(Qt::Checked);
            grid_->setItem(row, kInclude, include);
            auto* source = new QTableWidgetItem;
            source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(row, kSource, source);
            grid_->setItem(row, kNullIf, new QTableWidgetItem);
        }
        if (DestCombo(row) == nullptr) {
            auto* dest = new QComboBox;
            // Entry 0 is the empty choice, which DestField reads as unmapped.
            dest->addItem(QString());
            dest->addItems(destItems_);
            // activated fires only on a user pick, not on setCurrentIndex from code; the combo
            // does not know its row, so the rows are searched for it.
            connect(dest, &QComboBox::activated, this, [this, dest] {
                for (int r = 0; r < RowCount(); ++r) {
                    if (DestCombo(r) == dest) {
                        if (OnDestPicked) {
                            OnDestPicked(r);
                        }
                        DoChange(grid_);
                    }
                }
            });
            grid_->setCellWidget(row, kDest, dest);
            auto* format = new QComboBox;
            // Editable, so a format not in the list can be typed.
            format->setEditable(true);
            format->addItem(QString());
            format->addItems(formatNames_);
            connect(format, &QComboBox::currentTextChanged, this, [this] { DoChange(grid_); });
            grid_->setCellWidget(row, kDateFormat, format);
        }
    }
    EnableEvents();
}

bool TFieldMapView::Included(int row) const {
    const QTableWidgetItem* item = grid_->item(row, kInclude);
    return item != nullptr && item->checkState() == Qt::Checked;
}

void TFieldMapView::SetIncluded(int row, bool included) {
    // The row must already exist through SetRowCount, as the item is dereferenced unchecked.
    grid_->item(row, kInclude)->setCheckState(included ? Qt::Checked : Qt::Unchecked);
}

QString TFieldMapView::SourceName(int row) const {
    return ItemText(grid_, row, kSource);
}

void TFieldMapView::SetSourceName(int row, const QString& name) {
    grid_->item(row, kSource)->setText(name);
}

QComboBox* TFieldMapView::DestCombo(int row) const {
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, kDest));
}

QComboBox* TFieldMapView::FormatCombo(int row) const {
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, kDateFormat));
}

QString TFieldMapView::DestField(int row) const {
    return DestCombo(row)->currentText();
}

void TFieldMapView::SetDestField(int row, const QString& name) {
    const int index = DestCombo(row)->findText(name, Qt::MatchFixedString);
    // A case-insensitive find lets the combo show the table's spelling; an unknown or empty name
    // selects the empty entry.
    DestCombo(row)->setCurrentIndex(index < 0 || name.isEmpty() ? 0 : index);
}

QString TFieldMapView::DateFormat(int row) const {
    // Surrounding spaces of a typed format are dropped.
    return FormatCombo(row)->currentText().trimmed();
}

void TFieldMapView::SetDateFormat(int row, const QString& format) {
    // On an editable combo this sets the text even when it is not among the items.
    FormatCombo(row)->setCurrentText(format);
}

QString TFieldMapView::NullIf(int row) const {
    return ItemText(grid_, row, kNullIf);
}

void TFieldMapView::SetNullIf(int row, const QString& value) {
    grid_->item(row, kNullIf)->setText(value);
}

void TFieldMapView::ClearRow(int row) {
    SetDestField(row, QString());
    SetDateFormat(row, QString());
    SetNullIf(row, QString());
}

// Each combo is rebuilt with its signals blocked and its choice re-selected by name; a choice the
// new list lacks falls back to the empty entry.
void TFieldMapView::SetDestItems(const QStringList& names) {
    destItems_ = names;
    for (int row = 0; row < RowCount(); ++row) {
        QComboBox* combo = DestCombo(row);
        const QString current = combo->currentText();
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(QString());
        combo->addItems(names);
        SetDestField(row, current);
    }
}

void TFieldMapView::SetDateFormatNames(const QStringList& names) {
    formatNames_ = names;
    // No format names means no format column.
    grid_->setColumnHidden(kDateFormat, names.isEmpty());
    for (int row = 0; row < RowCount(); ++row) {
        QComboBox* combo = FormatCombo(row);
        const QString current = combo->currentText();
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(QString());
        combo->addItems(names);
        // setCurrentText keeps a typed format even when the new list lacks it.
        combo->setCurrentText(current);
    }
}

void TFieldMapView::SelectAll(bool included) {
    for (int row = 0; row < RowCount(); ++row) {
        SetIncluded(row, included);
    }
}

void TFieldMapView::UseMapFieldsHeaders() {
    grid_->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Source Field"),
                                      QStringLiteral("Destination Field"),
                                      QStringLiteral("Date Format"), QStringLiteral("NULLIF")});
    // This layout has no NULLIF column.
    grid_->setColumnHidden(kNullIf, true);
}

void TFieldMapView::Select(int row) {
    grid_->setCurrentCell(row, kDest);
    grid_->selectRow(row);
}

// Checks in order: at least one row included, every included row mapped, and no two included rows
// on one field, so a blank field is never reported as a duplicate.
bool TFieldMapView::Validate() {
    int included = 0;
    for (int row = 0; row < RowCount(); ++row) {
        included += Included(row) ? 1 : 0;
    }
    if (included == 0) {
        Refuse(grid_, QStringLiteral("please select table fields."));
        return false;
    }
    for (int row = 0; row < RowCount(); ++row) {
        if (Included(row) && DestField(row).isEmpty()) {
            Select(row);
            Refuse(grid_, QStringLiteral("please config field #") + QString::number(row + 1));
            return false;
        }
    }
    for (int i = 0; i < RowCount(); ++i) {
        for (int j = i + 1; j < RowCount(); ++j) {
            // The later row of a pair is selected and named; e.g. rows 2 and 5 on one field report
            // "field #5 should not same as field #2".
            if (Included(i) && Included(j) && DestField(i) == DestField(j)) {
                Select(j);
                Refuse(grid_, QStringLiteral("field #") + QString::number(j + 1) +
                                  QStringLiteral(" should not same as field #") +
                                  QString::number(i + 1) + QStringLiteral(" please change it."));
                return false;
            }
        }
    }
    return true;
}

// --- controller ---

TFieldMapView* TTableFieldMapController::MapView() const {
    // Null until InitUI sets a view, which it skips for a package without a field grid.
    return static_cast<TFieldMapView*>(View());
}

TTableDestOptions* TTableFieldMapController::Dest() const {
    // Null when the options block is not a table destination.
    return dynamic_cast<TTableDestOptions*>(Options());
}

void TTableFieldMapController::InitUI() {
    auto& package = PackageAs<TFieldMapUIPackage>(QStringLiteral("TFieldMapUIPackage"));
    if (package.grdFields == nullptr) {
        // Every other method checks MapView() for null, or is reached only after such a check.
        return; // a step without a column map keeps the blocks' lists
    }
    SetView(std::make_unique<TFieldMapView>(package));
    // A user pick of a field replaces the row's format with the one detected for it, or with an
    // empty one.
    MapView()->OnDestPicked = [this](int row) {
        TFieldMapView* view = MapView();
        view->SetDateFormat(row, SuggestDateFormat(view->DestField(row), row));
    };
}

// Rebuilds every row: all included, named from the source, unmapped, with NULLIF "NULL".
void TTableFieldMapController::FillSourceRows() {
    TSourceOptions* source = Source();
    TFieldMapView* view = MapView();
    if (source == nullptr) {
        view->SetRowCount(0);
        return;
    }
    // The source is loaded only while it knows no columns; a std::exception from the load leaves
    // zero rows.
    if (source->OriginColumnCount() == 0) {
        try {
            source->AfterLoad();
        } catch (const std::exception&) {
            // No source chosen yet: no rows.
        }
    }
    view->DisableEvents();
    view->SetRowCount(source->OriginColumnCount());
    for (int row = 0; row < view->RowCount(); ++row) {
        view->SetIncluded(row, true);
        // at() requires OriginColumnNames to hold at least OriginColumnCount names.
        view->SetSourceName(row, source->OriginColumnNames.at(row));
        view->ClearRow(row);
        view->SetNullIf(row, kNullText);
    }
    view->EnableEvents();
}

void TTableFieldMapController::FillDestItems() {
    TTableDestOptions* dest = Dest();
    TFieldMapView* view = MapView();
    if (dest == nullptr) {
        return;
    }
    try {
        // Reloaded on every call; a failed load still offers whatever AllFieldNames returns.
        dest->AfterLoad();
    } catch (const std::exception&) {
        // No destination table yet: nothing to offer.
    }
    view->SetDestItems(dest->AllFieldNames());
    const TDateFormatMatcher& matcher = dest->DateFormatMatcher();
    const TDateFormatParser* parser = matcher.DateFormatParser();
    // Format names are offered only with matching enabled and a parser present; otherwise the list
    // is empty and the column hidden.
    view->SetDateFormatNames(matcher.IsMatchEnabled() && parser != nullptr ? parser->FormatChoices()
                                                                           : QStringList());
}

QString TTableFieldMapController::SuggestDateFormat(const QString& field, int row) const {
    const TTableDestOptions* dest = Dest();
    if (dest == nullptr || Source() == nullptr || field.isEmpty()) {
        return QString();
    }
    const TDateFormatMatcher& matcher = dest->DateFormatMatcher();
    if (!matcher.IsMatchEnabled() || !matcher.IsDateField(field) ||
        matcher.DateFormatParser() == nullptr) {
        return QString();
    }
    // The grid row is the source column index, so detection reads that column of the sample rows.
    return matcher.DetectFromSamples(Source()->SampleRowList, row);
}

void TTableFieldMapController::AutoMapIfPossible() {
    TFieldMapView* view = MapView();
    const QStringList& names = view->DestItems();
    if (names.isEmpty() || view->RowCount() == 0 || Source() == nullptr ||
        Source()->OriginColumnCount() < view->RowCount()) {
        return;
    }
    view->DisableEvents();
    for (int row = 0; row < view->RowCount(); ++row) {
        // Every row is cleared first, NULLIF included, so an unmatched row ends with no field and
        // an empty NULLIF.
        view->ClearRow(row);
        const QString source = view->SourceName(row).trimmed();
        QString dest = UniqueMatch(names, source);
        if (dest.isEmpty()) {
            // The second try replaces '.', ':' and '\' with '_', e.g. "order.id" becomes
            // "order_id".
            QString flat = source;
            flat.replace(QLatin1Char('.'), QLatin1Char('_'))
                .replace(QLatin1Char(':'), QLatin1Char('_'))
                .replace(QLatin1Char('\\'), QLatin1Char('_'));
            dest = UniqueMatch(names, flat);
        }
        // Last try by position, only when the table has exactly one field per row; e.g. 3 rows and
        // fields {A, B, C} give an unmatched row 1 field B.
        if (dest.isEmpty() && names.size() == view->RowCount()) {
            dest = names.at(row);
        }
        if (!dest.isEmpty()) {
            view->SetDestField(row, dest);
            view->SetNullIf(row, kNullText);
            view->SetDateFormat(row, SuggestDateFormat(dest, row));
        }
    }
    view->EnableEvents();
}

// Rebuilding the rows drops the old map; the destination items stay.
void TTableFieldMapController::SourceChanged() {
    if (MapView() == nullptr) {
        return;
    }
    FillSourceRows();
    AutoMapIfPossible();
}

// The rows are rebuilt too, so no mapping from the old table survives.
void TTableFieldMapController::DestChanged() {
    if (MapView() == nullptr) {
        return;
    }
    FillSourceRows();
    FillDestItems();
    AutoMapIfPossible();
}

void TTableFieldMapController::SaveOptions() {
    TFieldMapView* view = MapView();
    TSourceOptions* source = Source();
    TTableDestOptions* dest = Dest();
    if (view == nullptr || source == nullptr || dest == nullptr) {
        return;
    }
    // Columns is rebuilt from the included rows, with the grid row as the source column index.
    source->MapColumns = true;
    source->ClearColumns();
    dest->ClearFieldInfos();
    for (int row = 0; row < view->RowCount(); ++row) {
        if (!view->Included(row)) {
            continue;
        }
        source->AddColumn(row, view->SourceName(row));
        // One field info per included row, in row order, so the n-th chosen column loads into the
        // n-th field.
        dest->AddFieldInfo({view->DestField(row), view->DateFormat(row), view->NullIf(row), false});
    }
}

void TTableFieldMapController::LoadOptions() {
    TFieldMapView* view = MapView();
    TSourceOptions* source = Source();
    TTableDestOptions* dest = Dest();
    if (view == nullptr || source == nullptr || dest == nullptr) {
        return;
    }
    // The lists as loaded: filling the rows and items re-reads the database, not the blocks.
    const QStringList columns = source->Columns;
    const QStringList fields = dest->DestFieldNames;
    const NameValueList formats = dest->DateFormats;
    const NameValueList nullIfs = dest->NullIfs;
    FillSourceRows();
    FillDestItems();
    // With no saved fields the map is guessed as for a new source.
    if (fields.isEmpty()) {
        AutoMapIfPossible();
        return;
    }
    view->DisableEvents();
    int mapped = 0;
    for (int row = 0; row < view->RowCount(); ++row) {
        const qsizetype at = columns.indexOf(QString::number(row));
        // With a column list, a row it does not name is excluded.
        if (!columns.isEmpty() && at < 0) {
            view->SetIncluded(row, false);
            view->ClearRow(row);
            continue;
        }
        // With fewer fields than rows the fields go to included rows in order; otherwise a row
        // takes the field at its position in the column list, or in order without one. E.g.
        // Columns {"0","2"}, fields {A, B} and 3 rows give row 0 A, row 1 excluded, row 2 B.
        const qsizetype k = fields.size() < view->RowCount() ? mapped : (at < 0 ? mapped : at);
        view->SetIncluded(row, true);
        // An index past the field list yields an empty name.
        const QString field = fields.value(k);
        // A field the table no longer has stays empty, so the validation names the row.
        view->SetDestField(row, field);
        // Formats and NULLIF values are looked up by field name, not by row.
        view->SetDateFormat(row, formats.Value(field));
        view->SetNullIf(row, nullIfs.Value(field));
        ++mapped;
    }
    view->EnableEvents();
}

QString TTableFieldMapController::MappingText() const {
    const TFieldMapView* view = MapView();
    QStringList entries;
    for (int row = 0; view != nullptr && row < view->RowCount(); ++row) {
        // One entry per row, included or not, as "flag;source;field;format;0" with -1 for included
        // and 0 for excluded; NULLIF is not stored.
        entries.append(QStringList{view->Included(row) ? QStringLiteral("-1") : QStringLiteral("0"),
                                   view->SourceName(row), view->DestField(row),
                                   view->DateFormat(row), QStringLiteral("0")}
                           .join(QLatin1Char(';')));
    }
    return entries.join(QLatin1Char('|'));
}

void TTableFieldMapController::ApplyMappingText(const QString& text) {
    TFieldMapView* view = MapView();
    if (view == nullptr) {
        return;
    }
    // The combos are filled before the entries so that saved field names can be selected.
    FillSourceRows();
    FillDestItems();
    // An empty text still splits into one empty entry, giving a single row with no name.
    const QStringList entries = text.split(QLatin1Char('|'));
    view->DisableEvents();
    // The row count follows the entries, not the source; kept rows retain the "NULL" NULLIF that
    // FillSourceRows set.
    view->SetRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList parts = entries.at(row).split(QLatin1Char(';'));
        // The flag text is read by ReadFlagText.
        view->SetIncluded(row, ReadFlagText(parts.value(0)));
        view->SetSourceName(row, parts.value(1));
        // A field the table no longer has stays empty, so the validation names the row.
        view->SetDestField(row, parts.value(2));
        view->SetDateFormat(row, parts.value(3));
    }
    view->EnableEvents();
}

bool TTableFieldMapController::CheckOptions() {
    TFieldMapView* view = MapView();
    const TTableDestOptions* dest = Dest();
    // Without an update key there is nothing to check.
    if (view == nullptr || dest == nullptr || dest->UpdateKey().trimmed().isEmpty()) {
        return true;
    }
    QStringList mapped;
    for (int row = 0; row < view->RowCount(); ++row) {
        if (view->Included(row)) {
            mapped.append(view->DestField(row));
        }
    }
    // Every column a key of several columns names must be mapped.
    const QStringList keys = TTableStruct::SplitKeyNames(dest->UpdateKey(), mapped);
    // An empty key list fails, as does any key that no included row maps to.
    if (!keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&mapped](const QString& key) {
            return mapped.contains(key);
        })) {
        return true;
    }
    TDataConvertView::Refuse(nullptr,
                             QStringLiteral("Please check Update Key: ") + dest->UpdateKey());
    return false;
}

} // namespace tarnwell
