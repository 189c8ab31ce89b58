/*
 * Builds the destination pages. A schema view lists the schemas and shows the tables of the chosen
 * one. A table view offers the tables, the load types and the update keys. TTableDestController
 * owns a schema subcontroller and a table subcontroller over the same TTableDestOptions block, and
 * pushes each schema change into the table view before reporting the edit upward.
 * T1ItemDestSetController creates its destination controller through the factory on the first
 * SetOptions and forwards source changes and viewing to it. CreateDestTableFromSource turns the
 * source into typed columns for the create-table dialog, and the table controller then selects the
 * created name.
 */
#include "ui/wizard/DestControllers.h"

#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableInfoMapper.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/ErrorBox.h"
#include "ui/wizard/SourceControllers.h"
#include "ui/wizard/WizardObjectFactory.h"

#include <optional>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>

namespace tarnwell {

namespace {

// A null side yields a null dictionary, which callers treat as nothing to list.
TDBDictionary* DictionaryOf(TDBObjectFactory* side) {
    return side != nullptr ? side->GetDictionary() : nullptr;
}

// column=type of the destination for each column, by the field type the source reads it as.
QStringList FieldTypeColumns(TSourceOptions& source, const QString& destDBType) {
    TTableCreateHelper helper;
    source.FillTableStruct();
    TTableStruct& structure = source.TableStruct();
    // Without chosen columns the structure takes the origin column names, so every field has a
    // name to map.
    if (source.Columns.isEmpty()) {
        structure.SetFieldNames(source.OriginColumnNames);
    }
    helper.MapColumns(structure.GetFieldTypeNames(), destDBType);
    return helper.Result();
}

} // namespace

QString CreateDestTableFromSource(QWidget* parent, TDBObjectFactory* target, const QString& schema,
                                  TSourceOptions* source) {
    // A missing target or source returns empty, as a cancelled dialog does.
    if (target == nullptr || source == nullptr) {
        return QString();
    }
    // The name is checked before any database work or dialog, so an unset source fails with a
    // message instead of an unnamed table.
    const QString name = source->DefaultDestTableName.trimmed();
    if (name.isEmpty()) {
        throw Exception(QStringLiteral("Choose the source before creating its table."));
    }
    std::optional<CreatedTable> created;
    // A table source is described from its own dictionary. A query source is described from its
    // result columns. Any other source is typed only by the field kinds it reads.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(source)) {
        // The source dictionary reads the description, and the destination dictionary lets the
        // mapper translate types between the two database kinds.
        TTableInfoMapper mapper(table->SourceFactory()->GetDictionary());
        mapper.SetDestDictionary(target->GetDictionary());
        const std::unique_ptr<TTableInfo> mapped =
            mapper.Map(table->SourceDBType(), table->SchemaName(), name, schema,
                       target->GetDBType(), table->TableName());
        created = CreateTableFromDescription(*target, *mapped, parent);
    } else if (auto* query = dynamic_cast<TQuerySourceOptions*>(source)) {
        // The query's columns with their own types, mapped like a table's columns, so that a
        // numeric(10,2) stays a number of that size.
        TTableInfo info = query->DescribeColumns();
        info.SetSchema(schema);
        info.SetTableName(name);
        TTableInfoMapper mapper;
        mapper.SetDestDictionary(target->GetDictionary());
        mapper.MapDescription(info, query->SourceFactory()->GetDBType(), target->GetDBType());
        // A column the database gave no type (an expression) is typed by its value kind; the
        // query is opened again for that only when such a column is there.
        std::optional<QStringList> byFieldType;
        // Only columns left untyped are filled. The field-kind list is built at most once, and
        // only when the first such column appears.
        for (const QString& column : info.Columns()) {
            if (!info.TypeOf(column).isEmpty()) {
                continue;
            }
            if (!byFieldType) {
                byFieldType = FieldTypeColumns(*source, target->GetDBType());
            }
            for (const QString& entry : *byFieldType) {
                // Entries look like "total=FLOAT". The name must match exactly. The type is
                // everything after the first '=', and a column with no entry stays untyped.
                if (entry.section(QLatin1Char('='), 0, 0) == column) {
                    info.Types().SetValue(column, entry.section(QLatin1Char('='), 1));
                    break;
                }
            }
        }
        created = CreateTableFromDescription(*target, info, parent);
    } else {
        created = CreateTableFromColumns(*target, schema, name,
                                         FieldTypeColumns(*source, target->GetDBType()), parent);
    }
    // An empty optional means the user cancelled.
    return created ? created->TableName : QString();
}

// --- destination schema ---

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package, TDBObjectFactory* side)
    : package_(package), side_(side) {
    // Without schemas both controls are hidden, and Schema() then returns empty.
    const bool schemas = SideHasSchemas(side);
    package_.lblDestSchema->setVisible(schemas);
    package_.cbbDestSchema->setVisible(schemas);
    if (TDBDictionary* dictionary = DictionaryOf(side); schemas && dictionary != nullptr) {
        QComboBox* combo = package_.cbbDestSchema;
        combo->addItems(dictionary->GetSchemas());
        // The match ignores case. An unknown current schema falls back to the first item, or to -1
        // when the list is empty.
        const int current = combo->findText(dictionary->GetCurrentSchema(), Qt::MatchFixedString);
        combo->setCurrentIndex(current >= 0 ? current : (combo->count() > 0 ? 0 : -1));
    }
    // The step opens with the tables of the schema shown, not only after a change of schema.
    FillTableGrid();
    // The grid is refilled even while events are disabled, because DoChange alone returns early.
    // Selecting a schema from code still shows its tables.
    connect(package_.cbbDestSchema, &QComboBox::currentTextChanged, this, [this] {
        FillTableGrid();
        DoChange(package_.cbbDestSchema);
    });
}

void TDestSchemaView::FillTableGrid() {
    QTableWidget* grid = package_.grdTableList;
    TDBDictionary* dictionary = DictionaryOf(side_);
    if (grid == nullptr || dictionary == nullptr) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList tables = dictionary->GetTables(Schema());
    // One row per table, with the name in column 0.
    grid->setRowCount(static_cast<int>(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(tables[i]));
    }
    QApplication::restoreOverrideCursor();
}

void TDestSchemaView::SelectSchema(const QString& schema) {
    const int index = package_.cbbDestSchema->findText(schema, Qt::MatchFixedString);
    if (index >= 0) {
        package_.cbbDestSchema->setCurrentIndex(index);
    }
}

QString TDestSchemaView::Schema() const {
    // Visibility is judged relative to the window, so the check holds before the window is shown.
    return package_.cbbDestSchema->isVisibleTo(package_.cbbDestSchema->window())
               ? package_.cbbDestSchema->currentText()
               : QString();
}

// --- destination table ---

TDestTableView::TDestTableView(TDestTableUIPackage& package, TDBObjectFactory* side)
    : package_(package), side_(side) {
    package_.btnNewTable->setToolTip(QStringLiteral("Create New Table"));
    package_.btnRefreshTables->setToolTip(QStringLiteral("Refresh Tables"));
    // The list is rebuilt in a fixed order with Append at index 0, which SelectLoad falls back to.
    package_.cbbLoadType->clear();
    for (const LoadType type :
         {LoadType::Append, LoadType::Replace, LoadType::Update, LoadType::Upsert}) {
        package_.cbbLoadType->addItem(LoadTypeName(type));
    }
    package_.cbbLoadType->setCurrentIndex(0);
    package_.lblUpdateKey->setText(QStringLiteral("Update Key"));
    // The combo is editable so that several key columns can be typed.
    package_.cbbUpdateKey->setEditable(true);
    package_.cbbUpdateKey->setToolTip(
        QStringLiteral("Key column, or several separated by commas (region,id)"));
    // The view starts in the dictionary's current schema, or with an empty one when the side has
    // no schemas.
    if (SideHasSchemas(side_) && DictionaryOf(side_) != nullptr) {
        schema_ = DictionaryOf(side_)->GetCurrentSchema();
    }
    FillTables();
    ShowUpdateKey();
    connect(package_.cbbDestTable, &QComboBox::currentTextChanged, this, [this] {
        // While events are disabled the keys are not refilled here. SelectTable refills them
        // itself, and FillTables must not wipe them.
        if (!EventsDisabled()) {
            FillUpdateKeys();
        }
        DoChange(package_.cbbDestTable);
    });
    connect(package_.cbbLoadType, &QComboBox::currentTextChanged, this, [this] {
        ShowUpdateKey();
        DoChange(package_.cbbLoadType);
    });
    connect(package_.cbbUpdateKey, &QComboBox::currentTextChanged, this,
            [this] { DoChange(package_.cbbUpdateKey); });
    connect(package_.btnRefreshTables, &QAbstractButton::clicked, this, [this] {
        // The button does nothing while the view is being filled by code.
        if (!EventsDisabled()) {
            RefreshTables();
        }
    });
    for (QAbstractButton* button : {package_.btnShowTableData, package_.btnShowTableCount}) {
        // These buttons may be absent from the package.
        if (button == nullptr) {
            continue;
        }
        const bool count = button == package_.btnShowTableCount;
        connect(button, &QAbstractButton::clicked, this, [this, count] {
            // The query uses the view's own schema_, which may differ from the schema combo until
            // SetSchema has run.
            const QString table = Table().trimmed();
            TDBDictionary* dictionary = DictionaryOf(side_);
            if (table.isEmpty() || dictionary == nullptr) {
                return;
            }
            try {
                ShowSideData(package_.cbbDestTable->window(), side_,
                             count ? dictionary->GetCountSql(schema_, table)
                                   : dictionary->GetSelectAllSql(schema_, table));
            } catch (const std::exception& e) {
                ShowError(package_.cbbDestTable->window(), e);
            }
        });
    }
}

void TDestTableView::FillTables() {
    TDBDictionary* dictionary = DictionaryOf(side_);
    if (dictionary == nullptr) {
        return;
    }
    QComboBox* combo = package_.cbbDestTable;
    // The typed or selected text survives the refill. If "orders" is not in the new list, the
    // index is -1 and "orders" is put back as text.
    const QString kept = combo->currentText();
    // Clearing the combo fires currentTextChanged, and this keeps that from counting as a user
    // edit. The counter nests inside a caller's own disable.
    DisableEvents();
    combo->clear();
    combo->addItems(dictionary->GetTables(schema_));
    const int index = combo->findText(kept, Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    if (index < 0) {
        combo->setEditText(kept);
    }
    EnableEvents();
}

void TDestTableView::RefreshTables() {
    FillTables();
}

void TDestTableView::SetSchema(const QString& schema) {
    // An unchanged schema skips the database query.
    if (schema == schema_) {
        return;
    }
    schema_ = schema;
    FillTables();
}

void TDestTableView::SelectTable(const QString& table) {
    QComboBox* combo = package_.cbbDestTable;
    const int index = combo->findText(table, Qt::MatchFixedString);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        // Index -1 with the name as text keeps a table that does not exist yet, such as one about
        // to be created.
        combo->setCurrentIndex(-1);
        combo->setEditText(table);
    }
    // The keys are refilled unconditionally, unlike in the signal handler, so loading a session
    // still gets its key list.
    FillUpdateKeys();
}

bool TDestTableView::SelectListedTable(const QString& table) {
    // An empty or unlisted name leaves the current selection unchanged.
    if (table.isEmpty() || package_.cbbDestTable->findText(table, Qt::MatchFixedString) < 0) {
        return false;
    }
    SelectTable(table);
    return true;
}

void TDestTableView::FillUpdateKeys() {
    QComboBox* combo = package_.cbbUpdateKey;
    DisableEvents();
    combo->clear();
    // The text is cleared, so LoadOptions must set the key after SelectTable.
    combo->setEditText(QString());
    const QString table = Table().trimmed();
    TDBDictionary* dictionary = DictionaryOf(side_);
    if (!table.isEmpty() && dictionary != nullptr) {
        try {
            // The list order is unique-index columns, then keys of several columns joined as
            // "region,id", then the remaining fields. Duplicates are dropped ignoring case.
            QStringList keys = dictionary->GetUniqueIndexColumns(schema_, table);
            // Keys of several columns as the key text names them, after the single ones.
            for (const QStringList& unique : dictionary->GetUniqueKeys(schema_, table)) {
                const QString key = unique.join(QLatin1Char(','));
                if (unique.size() > 1 && !keys.contains(key, Qt::CaseInsensitive)) {
                    keys.append(key);
                }
            }
            for (const QString& field : dictionary->GetFieldNames(schema_, table)) {
                if (!keys.contains(field, Qt::CaseInsensitive)) {
                    keys.append(field);
                }
            }
            combo->addItems(keys);
            // No key is preselected, so the user chooses one.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        } catch (const std::exception&) {
            // A typed name of no table has no keys to offer.
        }
    }
    EnableEvents();
}

void TDestTableView::SelectLoad(std::optional<LoadType> load) {
    // No load type, or one whose name is not listed, selects index 0 (Append).
    const int index =
        load ? package_.cbbLoadType->findText(LoadTypeName(*load), Qt::MatchFixedString) : -1;
    package_.cbbLoadType->setCurrentIndex(index >= 0 ? index : 0);
    ShowUpdateKey();
}

void TDestTableView::SetUpdateKey(const QString& key) {
    package_.cbbUpdateKey->setEditText(key);
}

void TDestTableView::ShowUpdateKey() {
    const std::optional<LoadType> load = Load();
    // The label and combo show only for load types that need a key.
    const bool keyed = load && NeedsUpdateKey(*load);
    package_.lblUpdateKey->setVisible(keyed);
    package_.cbbUpdateKey->setVisible(keyed);
}

QString TDestTableView::Table() const {
    return package_.cbbDestTable->currentText();
}

std::optional<LoadType> TDestTableView::Load() const {
    // Unrecognised text gives an empty optional, which Validate refuses.
    return LoadTypeOfName(package_.cbbLoadType->currentText());
}

QString TDestTableView::UpdateKey() const {
    return package_.cbbUpdateKey->currentText();
}

bool TDestTableView::Validate() {
    // The checks run in screen order, and the first failing control gets the focus.
    if (Table().trimmed().isEmpty()) {
        Refuse(package_.cbbDestTable, QStringLiteral("select table name"));
        return false;
    }
    const std::optional<LoadType> load = Load();
    if (!load) {
        Refuse(package_.cbbLoadType, QStringLiteral("select load type"));
        return false;
    }
    if (NeedsUpdateKey(*load) && UpdateKey().trimmed().isEmpty()) {
        Refuse(package_.cbbUpdateKey, QStringLiteral("select update key"));
        return false;
    }
    return true;
}

// --- controllers ---

void TDestSchemaController::InitUI() {
    // A package of another class throws a cast error. The view gets the block's factory, so it
    // lists that database's schemas.
    auto& package = PackageAs<TDestSchemaUIPackage>(QStringLiteral("TDestSchemaUIPackage"));
    SetView(std::make_unique<TDestSchemaView>(package, OptionsAs<TTableDestOptions>().Factory()));
}

void TDestSchemaController::LoadOptions() {
    // The saved schema is selected without reporting an edit, but the table grid is still
    // refilled.
    SchemaView().DisableEvents();
    SchemaView().SelectSchema(OptionsAs<TTableDestOptions>().SchemaName());
    SchemaView().EnableEvents();
}

void TDestSchemaController::SaveOptions() {
    // A hidden schema combo saves an empty schema name.
    OptionsAs<TTableDestOptions>().SetSchemaName(SchemaView().Schema());
}

void TDestTableController::InitUI() {
    auto& package = PackageAs<TDestTableUIPackage>(QStringLiteral("TDestTableUIPackage"));
    SetView(std::make_unique<TDestTableView>(package, OptionsAs<TTableDestOptions>().Factory()));
    // The view is the connection's context object, so the connection ends with the view. Clicks
    // while the view is being filled are ignored.
    QObject::connect(package.btnNewTable, &QAbstractButton::clicked, View(), [this] {
        if (!TableView().EventsDisabled()) {
            NewTable();
        }
    });
}

void TDestTableController::NewTable() {
    TDestTableView& view = TableView();
    QWidget* parent = view.Package().cbbDestTable->window();
    QString created;
    try {
        // With no source set, this returns empty and nothing changes.
        created = CreateDestTableFromSource(parent, view.Side(), view.Schema(), source_);
    } catch (const std::exception& e) {
        ShowError(parent, e);
        return;
    }
    if (created.isEmpty()) {
        return;
    }
    // Refreshing and selecting run silently. After events are enabled again, one DoChange reports
    // the new table so the controller saves it; before that it would be dropped.
    view.DisableEvents();
    view.RefreshTables();
    view.SelectTable(created);
    view.EnableEvents();
    view.DoChange(view.Package().btnNewTable);
}

void TDestTableController::LoadOptions() {
    auto& block = OptionsAs<TTableDestOptions>();
    TableView().DisableEvents();
    // The schema comes first because it refills the table list. The table comes before the key
    // because SelectTable clears the key. The load type, set before the key, decides whether the
    // key is shown.
    TableView().SetSchema(block.SchemaName());
    TableView().SelectTable(block.TableName());
    TableView().SelectLoad(block.Load());
    TableView().SetUpdateKey(block.UpdateKey());
    TableView().EnableEvents();
}

void TDestTableController::SaveOptions() {
    auto& block = OptionsAs<TTableDestOptions>();
    // The table text is saved as typed, without trimming. The schema is saved by the schema
    // controller.
    block.SetTableName(TableView().Table());
    block.SetLoad(TableView().Load());
    block.SetUpdateKey(TableView().UpdateKey());
}

// Adding the subcontrollers in the constructor fixes their order in subs_: the schema is loaded
// and saved before the table.
TTableDestController::TTableDestController()
    : schema_(static_cast<TDestSchemaController*>(
          &AddSubController(std::make_unique<TDestSchemaController>()))),
      table_(static_cast<TDestTableController*>(
          &AddSubController(std::make_unique<TDestTableController>()))) {}

void TTableDestController::SetOptions(TDataConvertModel* options) {
    // The parent and both subcontrollers share one block.
    TDestController::SetOptions(options);
    schema_->SetOptions(options);
    table_->SetOptions(options);
}

void TTableDestController::InitUIForSubControllers() {
    auto& package = PackageAs<TTableDestUIPackage>(QStringLiteral("TTableDestUIPackage"));
    // Each subcontroller gets its part of this controller's package.
    schema_->Init(&package.Schema);
    table_->Init(&package.Table);
    table_->SetSourceOptions(SourceOptions());
    // The table view starts in the schema shown by the schema view.
    table_->TableView().SetSchema(schema_->SchemaView().Schema());
    // A schema edit first has the schema controller save the schema name. This handler then moves
    // the table view to that schema before the edit goes up, so the table list matches.
    schema_->OnChange = [this](QObject* sender) {
        table_->TableView().SetSchema(schema_->SchemaView().Schema());
        ViewChanged(sender);
    };
    table_->OnChange = [this](QObject* sender) {
        ViewChanged(sender);
    };
}

void TTableDestController::SourceChanged() {
    TSourceOptions* source = SourceOptions();
    if (source == nullptr) {
        return;
    }
    // The table controller gets the new source block, so that "Create New Table" describes it.
    table_->SetSourceOptions(source);
    TDestTableView& view = table_->TableView();
    view.DisableEvents();
    // The proposed name is selected only when the schema already has that table.
    view.SelectListedTable(source->DefaultDestTableName);
    view.EnableEvents();
    // A change is reported whenever the combo has text, even when that text remains from an
    // earlier selection.
    if (!view.Table().isEmpty()) {
        view.DoChange(view.Package().cbbDestTable);
    }
}

void TTableDestController::ViewDestination(QWidget* parent) {
    auto& block = OptionsAs<TTableDestOptions>();
    TDBDictionary* dictionary = DictionaryOf(block.Factory());
    // Nothing is shown without a dictionary or a table name.
    if (dictionary == nullptr || block.TableName().trimmed().isEmpty()) {
        return;
    }
    // The data comes from the block, so it shows the destination as last saved from the view.
    ShowSideData(parent, block.Factory(),
                 dictionary->GetSelectAllSql(block.SchemaName(), block.TableName().trimmed()));
}

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestSetController::SetOptions(options);
    auto& set = OptionsAs<TDestSetOptions>();
    // The destination controller is made once. Later calls only bind it to the set's current
    // Dest() block.
    if (dest_ == nullptr) {
        std::unique_ptr<TDestController> dest = windows_->NewDestController(kind_);
        dest_ = dest.get();
        AddSubController(std::move(dest));
    }
    dest_->SetOptions(&set.Dest());
}

void T1ItemDestSetController::SetSourceSet(TDataConvertModel* sourceSet) {
    TDestSetController::SetSourceSet(sourceSet);
    // Only a TSourceSetOptions hands its block on, and only once SetOptions has created the
    // destination controller.
    if (auto* set = dynamic_cast<TSourceSetOptions*>(sourceSet); set != nullptr && dest_) {
        dest_->SetSourceOptions(&set->Source().Block());
    }
}

void T1ItemDestSetController::InitUIForSubControllers() {
    // The destination controller gets this controller's whole package. Its edits go straight to
    // this owner's OnChange, so this controller's SaveOptions and the block's AfterLoad are not
    // called for them.
    dest_->Init(Package());
    dest_->OnChange = [this](QObject* sender) {
        if (OnChange) {
            OnChange(sender);
        }
    };
}

void T1ItemDestSetController::SourceChanged() {
    // dest_ exists only after SetOptions, so that call must come first.
    dest_->SourceChanged();
}

void T1ItemDestSetController::ViewDestination(QWidget* parent) {
    dest_->ViewDestination(parent);
}

} // namespace tarnwell
