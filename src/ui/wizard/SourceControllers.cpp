/*
 * Implements the source side of the wizard: helpers to open files, show data and fill a sample
 * grid; the schema, table and query views; and the controllers that bind them to source blocks.
 * Composite controllers create their sub-controllers in the constructor or on the first
 * SetOptions, and hand the block down in SetOptions. InitUIForSubControllers then initializes each
 * sub-controller with its part of the UI package and chains its OnChange upward. When the
 * WizardHooks functions are set, they replace the desktop, show-data and query actions; when
 * unset, the built-in behaviour runs.
 */
#include "ui/wizard/SourceControllers.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"
#include "ui/sql/ViewDataForm.h"
#include "ui/wizard/WizardObjectFactory.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrl>

namespace tarnwell {

namespace {

TDBDictionary* DictionaryOf(TDBObjectFactory* side) {
    // A null side gives a null dictionary, so callers need to test only one pointer.
    return side != nullptr ? side->GetDictionary() : nullptr;
}

// Selects the item of the text in a combo box; false when the box does not hold it.
bool SelectItem(QComboBox* combo, const QString& text) {
    // MatchFixedString matches case-insensitively, so "dbo" finds "DBO". When there is no match,
    // the current item is left as it was.
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

} // namespace

WizardWindowHooks& WizardHooks() {
    // The function-local static is built on first use and shared by every caller in the process.
    static WizardWindowHooks hooks;
    return hooks;
}

void OpenWithDesktop(QWidget* parent, const QString& file) {
    // A set OpenFile hook replaces the desktop open entirely; the warning appears only when the
    // system cannot open the file.
    if (WizardHooks().OpenFile) {
        WizardHooks().OpenFile(parent, file);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        QMessageBox::warning(parent, QStringLiteral("Tarnwell"),
                             QStringLiteral("Cannot open \"") + file + QStringLiteral("\"."));
    }
}

void ShowSideData(QWidget* parent, TDBObjectFactory* side, const QString& sql) {
    if (WizardHooks().ShowData) {
        WizardHooks().ShowData(parent, side, sql);
        return;
    }
    // Without a ShowData hook, a form that exists only for the length of this call runs the SQL
    // against the side's factory.
    TViewDataForm form(parent);
    form.SetFactory(side);
    form.ShowData(sql);
}

bool SideHasSchemas(TDBObjectFactory* factory) {
    if (factory == nullptr) {
        return false;
    }
    // The provider name is compared in lower case. Access, SQLite and DBF count as having no
    // schemas; every other name counts as having them.
    const QString provider = ProviderNameOf(factory->GetDBType()).toLower();
    return provider != QLatin1String("access") && provider != QLatin1String("sqlite") &&
           provider != QLatin1String("dbf");
}

void FillSampleGrid(QTableWidget* grid, const QStringList& names, const QList<QStringList>& rows) {
    if (grid == nullptr) {
        return;
    }
    grid->clear();
    // Row 0 holds the field names and column 0 holds row numbers, so each size is one larger than
    // the data, with a minimum of 2. For example, 3 names and no rows give 4 columns and 2 rows.
    grid->setColumnCount(std::max(2, static_cast<int>(names.size()) + 1));
    grid->setRowCount(std::max(2, static_cast<int>(rows.size()) + 1));
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Every column starts at 64 px. Each name column is then set to the font's pixel size
        // times the name's length, and FitColumn sees each value in that column.
        grid->setColumnWidth(c, 64);
    }
    for (int j = 0; j < names.size(); ++j) {
        grid->setItem(0, j + 1, new QTableWidgetItem(names[j]));
        grid->setColumnWidth(j + 1, QFontInfo(grid->font()).pixelSize() *
                                        static_cast<int>(names[j].size()));
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
        for (int j = 0; j < rows[i].size(); ++j) {
            grid->setItem(i + 1, j + 1, new QTableWidgetItem(rows[i][j]));
            FitColumn(grid, j + 1, rows[i][j]);
        }
    }
}

// --- source schema ---

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package, TDBObjectFactory* side)
    : package_(package) {
    const bool schemas = SideHasSchemas(side);
    // For a side without schemas the label and combo are hidden, so Schema() returns empty.
    package_.lblSourceSchema->setVisible(schemas);
    package_.cbbSourceSchema->setVisible(schemas);
    if (TDBDictionary* dictionary = DictionaryOf(side); schemas && dictionary != nullptr) {
        package_.cbbSourceSchema->addItems(dictionary->GetSchemas());
        // The combo is filled before its signal is connected, so the initial fill and selection
        // raise no change.
        SelectItem(package_.cbbSourceSchema, dictionary->GetCurrentSchema());
    }
    connect(package_.cbbSourceSchema, &QComboBox::currentTextChanged, this,
            [this] { DoChange(package_.cbbSourceSchema); });
    connect(package_.chkShowViews, &QCheckBox::toggled, this,
            [this] { DoChange(package_.chkShowViews); });
}

void TSourceSchemaView::SelectSchema(const QString& schema) {
    // Nothing is selected when the name is empty or the combo is not visible.
    if (schema.isEmpty() || !package_.cbbSourceSchema->isVisible()) {
        return;
    }
    if (!SelectItem(package_.cbbSourceSchema, schema)) {
        // A saved schema the combo lacks leaves the current selection in place and warns instead
        // of failing.
        QMessageBox::warning(package_.cbbSourceSchema->window(), QStringLiteral("Tarnwell"),
                             QStringLiteral("Source DB Schema: \"") + schema +
                                 QStringLiteral("\" not exists."));
    }
}

QString TSourceSchemaView::Schema() const {
    // isVisibleTo the window tests only whether the combo was hidden, not whether the window is on
    // screen, so a side without schemas gives an empty schema even before the page shows.
    return package_.cbbSourceSchema->isVisibleTo(package_.cbbSourceSchema->window())
               ? package_.cbbSourceSchema->currentText()
               : QString();
}

bool TSourceSchemaView::ShowViews() const {
    return package_.chkShowViews->isChecked();
}

void TSourceSchemaView::SetShowViews(bool showViews) {
    package_.chkShowViews->setChecked(showViews);
}

bool TSourceSchemaView::Validate() {
    QComboBox* combo = package_.cbbSourceSchema;
    // The schema is refused only when the combo is shown, has entries and its text is empty; a
    // dictionary that listed no schemas passes with an empty name.
    if (combo->isVisibleTo(combo->window()) && combo->count() > 0 &&
        combo->currentText().isEmpty()) {
        Refuse(combo, QStringLiteral("choice or input schema name"));
        return false;
    }
    return true;
}

// --- source table ---

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package, TDBObjectFactory* side)
    : package_(package), side_(side) {
    connect(package_.cbbSourceTable, &QComboBox::currentTextChanged, this,
            [this] { DoChange(package_.cbbSourceTable); });
}

void TSourceTableView::FillTables() {
    TDBDictionary* dictionary = DictionaryOf(side_);
    if (dictionary == nullptr) {
        return;
    }
    QComboBox* combo = package_.cbbSourceTable;
    // The current text is kept so it stays selected after the refill if the new list still has it;
    // otherwise findText returns -1 and the selection is cleared.
    const QString kept = combo->currentText();
    QString schema = schema_;
    if (schema.isEmpty() && SideHasSchemas(side_)) {
        schema = dictionary->GetCurrentSchema();
    }
    QStringList names = dictionary->GetTables(schema);
    if (showViews_) {
        names += dictionary->GetViews(schema);
    }
    // Events are off so that clear, addItems and setCurrentIndex do not report changes the user
    // did not make.
    DisableEvents();
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(combo->findText(kept, Qt::MatchFixedString));
    EnableEvents();
    // filled_ lets SetSchema skip querying the dictionary again for the same schema and flag, and
    // tells SelectTable whether a first fill is still due.
    filled_ = true;
}

void TSourceTableView::SetSchema(const QString& schema, bool showViews) {
    // For example, calling SetSchema("dbo", false) twice queries the dictionary once; changing the
    // views flag forces a refill.
    if (filled_ && schema == schema_ && showViews == showViews_) {
        return;
    }
    schema_ = schema;
    showViews_ = showViews;
    FillTables();
}

void TSourceTableView::SelectTable(const QString& table) {
    if (!filled_) {
        FillTables();
    }
    if (table.isEmpty()) {
        // An empty name clears the selection instead of keeping the text the refill preserved.
        package_.cbbSourceTable->setCurrentIndex(-1);
        return;
    }
    if (!SelectItem(package_.cbbSourceTable, table)) {
        package_.cbbSourceTable->setCurrentIndex(-1);
        QMessageBox::warning(package_.cbbSourceTable->window(), QStringLiteral("Tarnwell"),
                             QStringLiteral("Source DB Table: \"") + table +
                                 QStringLiteral("\" not exists."));
    }
}

QString TSourceTableView::Table() const {
    return package_.cbbSourceTable->currentText();
}

bool TSourceTableView::Validate() {
    // The name is trimmed, so a name made only of spaces is refused.
    if (Table().trimmed().isEmpty()) {
        Refuse(package_.cbbSourceTable, QStringLiteral("choice or input table name"));
        return false;
    }
    return true;
}

// --- source query ---

TSourceQueryView::TSourceQueryView(TSourceQueryUIPackage& package, TDBObjectFactory* side)
    : package_(package) {
    // Typing does not count as a change; "Show Data" does.
    if (package_.btnGetFields != nullptr) {
        // Only Get Fields raises a change, so dependents reread the query only when asked.
        connect(package_.btnGetFields, &QAbstractButton::clicked, this,
                [this] { DoChange(package_.btnGetFields); });
    }
    if (package_.btnRun != nullptr) {
        // side is the factory given at construction. Blank SQL does nothing; otherwise the
        // RunQuery hook runs if set, and ShowSideData runs if not.
        connect(package_.btnRun, &QAbstractButton::clicked, this, [this, side] {
            const QString sql = package_.edtSql->toPlainText().trimmed();
            if (sql.isEmpty()) {
                return;
            }
            if (WizardHooks().RunQuery) {
                WizardHooks().RunQuery(package_.edtSql->window(), side, sql);
            } else {
                ShowSideData(package_.edtSql->window(), side, sql);
            }
        });
    }
}

bool TSourceQueryView::Validate() {
    if (package_.edtSql->toPlainText().trimmed().isEmpty()) {
        Refuse(package_.edtSql, QStringLiteral("Please input query."));
        return false;
    }
    return true;
}

// --- controllers ---

TSourceOptions& TSourceController::Source() const {
    return OptionsAs<TSourceOptions>();
}

void TSourceSchemaController::InitUI() {
    auto& package = PackageAs<TSourceSchemaUIPackage>(QStringLiteral("TSourceSchemaUIPackage"));
    SetView(std::make_unique<TSourceSchemaView>(package,
                                                OptionsAs<TTableSourceOptions>().SourceFactory()));
}

void TSourceSchemaController::LoadOptions() {
    auto& block = OptionsAs<TTableSourceOptions>();
    // Events are off while the schema and flag are restored, so the parent does not refill its
    // table list in the middle of a load.
    SchemaView().DisableEvents();
    SchemaView().SelectSchema(block.SchemaName());
    SchemaView().SetShowViews(block.ShowViews());
    SchemaView().EnableEvents();
}

void TSourceSchemaController::SaveOptions() {
    auto& block = OptionsAs<TTableSourceOptions>();
    block.SetSchemaName(SchemaView().Schema());
    block.SetShowViews(SchemaView().ShowViews());
}

void TSourceTableController::InitUI() {
    auto& package = PackageAs<TSourceTableUIPackage>(QStringLiteral("TSourceTableUIPackage"));
    auto& block = OptionsAs<TTableSourceOptions>();
    SetView(std::make_unique<TSourceTableView>(package, block.SourceFactory()));
    if (package.btnShowSourceTableData != nullptr) {
        // The lambda holds block and package by reference and uses View() as its context, so the
        // connection ends with the view. Clicking with no table or no dictionary does nothing. The
        // query uses the block's saved schema, not the one currently shown.
        QObject::connect(package.btnShowSourceTableData, &QAbstractButton::clicked, View(),
                         [this, &block, &package] {
                             const QString table = TableView().Table().trimmed();
                             TDBDictionary* dictionary = DictionaryOf(block.SourceFactory());
                             if (table.isEmpty() || dictionary == nullptr) {
                                 return;
                             }
                             ShowSideData(package.cbbSourceTable->window(), block.SourceFactory(),
                                          dictionary->GetSelectAllSql(block.SchemaName(), table));
                         });
    }
}

void TSourceTableController::LoadOptions() {
    auto& block = OptionsAs<TTableSourceOptions>();
    TableView().DisableEvents();
    // The table list is first filled for the block's schema, and the table is then chosen from it;
    // neither step raises a change.
    TableView().SetSchema(block.SchemaName(), block.ShowViews());
    TableView().SelectTable(block.TableName());
    TableView().EnableEvents();
}

void TSourceTableController::SaveOptions() {
    auto& block = OptionsAs<TTableSourceOptions>();
    block.SetTableName(TableView().Table());
    // ShowViews is saved from the table view, which holds the flag its list was last filled with.
    block.SetShowViews(TableView().ShowViews());
}

TTableSourceController::TTableSourceController()
    : schema_(static_cast<TSourceSchemaController*>(
          &AddSubController(std::make_unique<TSourceSchemaController>()))),
      table_(static_cast<TSourceTableController*>(
          &AddSubController(std::make_unique<TSourceTableController>()))) {}

void TTableSourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    auto& block = OptionsAs<TTableSourceOptions>();
    // Both sub-controllers share one block, which holds the schema and the table name together.
    schema_->SetOptions(&block);
    table_->SetOptions(&block);
}

void TTableSourceController::InitUIForSubControllers() {
    auto& package = PackageAs<TTableSourceUIPackage>(QStringLiteral("TTableSourceUIPackage"));
    schema_->Init(&package.Schema);
    table_->Init(&package.Table);
    // A schema change only refills the table list and is not passed up; only a table change
    // notifies the parent.
    schema_->OnChange = [this](QObject*) {
        SchemaChanged();
    };
    table_->OnChange = [this](QObject* sender) {
        TableChanged(sender);
    };
    // Until the first load the table list follows the schema shown.
    table_->TableView().SetSchema(schema_->SchemaView().Schema(),
                                  schema_->SchemaView().ShowViews());
}

void TTableSourceController::SchemaChanged() {
    table_->TableView().SetSchema(schema_->SchemaView().Schema(),
                                  schema_->SchemaView().ShowViews());
}

void TTableSourceController::TableChanged(QObject* sender) {
    auto& block = OptionsAs<TTableSourceOptions>();
    // The table name is written to the block right away, so listeners see the new table before any
    // SaveOptions.
    block.SetTableName(table_->TableView().Table());
    NotifyChange(sender);
}

void TSourceQueryController::InitUI() {
    SetView(std::make_unique<TSourceQueryView>(
        PackageAs<TSourceQueryUIPackage>(QStringLiteral("TSourceQueryUIPackage")),
        OptionsAs<TQuerySourceOptions>().SourceFactory()));
}

void TSourceQueryController::LoadOptions() {
    auto& view = static_cast<TSourceQueryView&>(*View());
    view.DisableEvents();
    view.Package().edtSql->setPlainText(OptionsAs<TQuerySourceOptions>().Sql());
    view.EnableEvents();
}

void TSourceQueryController::SaveOptions() {
    auto& view = static_cast<TSourceQueryView&>(*View());
    OptionsAs<TQuerySourceOptions>().SetSql(view.Package().edtSql->toPlainText());
}

TQuerySourceController::TQuerySourceController()
    : query_(static_cast<TSourceQueryController*>(
          &AddSubController(std::make_unique<TSourceQueryController>()))) {}

void TQuerySourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    // The query sub-controller receives the whole options block rather than a part of it.
    query_->SetOptions(options);
}

void TQuerySourceController::InitUIForSubControllers() {
    auto& package = PackageAs<TQuerySourceUIPackage>(QStringLiteral("TQuerySourceUIPackage"));
    query_->Init(&package.Query);
    query_->OnChange = [this](QObject* sender) {
        NotifyChange(sender);
    };
}

TShowDataSourceController::TShowDataSourceController(const WizardObjectFactory& windows,
                                                     const QString& originKind) {
    std::unique_ptr<TSourceController> origin = windows.NewSourceController(originKind);
    // The raw pointer is taken before ownership moves into the list of sub-controllers.
    origin_ = origin.get();
    AddSubController(std::move(origin));
}

void TShowDataSourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    origin_->SetOptions(options);
}

void TShowDataSourceController::InitUIForSubControllers() {
    auto& package = PackageAs<TShowDataSourceUIPackage>(QStringLiteral("TShowDataSourceUIPackage"));
    grid_ = package.grdData;
    if (grid_ != nullptr) {
        // The headers are hidden because FillSampleGrid writes its own header row and header
        // column.
        grid_->horizontalHeader()->hide();
        grid_->verticalHeader()->hide();
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    origin_->Init(&package.Origin());
    // The origin's change has already read the new sample; it goes up as it is.
    origin_->OnChange = [this](QObject* sender) {
        // The grid is refilled before the change is forwarded, so listeners see a grid that
        // matches the new sample.
        FillGrid();
        if (OnChange) {
            OnChange(sender);
        }
    };
}

void TShowDataSourceController::LoadOptions() {
    FillGrid();
}

void TShowDataSourceController::FillGrid() {
    if (grid_ == nullptr) {
        return;
    }
    const TSourceOptions& source = Source();
    // The column names and sample rows are read from this controller's block, which was also
    // handed to the origin.
    FillSampleGrid(grid_, source.OriginColumnNames, source.SampleRowList);
}

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    auto& set = OptionsAs<TSourceSetOptions>();
    // The source is created on the first call only; every call rebinds it to the set's single
    // source block.
    if (source_ == nullptr) {
        source_ = &AddSubController(windows_->NewSourceController(kind_));
    }
    source_->SetOptions(&set.Source().Block());
}

void T1ItemSourceSetController::InitUIForSubControllers() {
    // The source is initialized with this controller's whole package, and its changes are
    // forwarded only when OnChange is set.
    source_->Init(Package());
    source_->OnChange = [this](QObject* sender) {
        if (OnChange) {
            OnChange(sender);
        }
    };
}

} // namespace tarnwell
