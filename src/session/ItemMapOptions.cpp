/*
 * Pairs the source items of a session with their destination items and prepares each pair before
 * its rows are converted. The N-to-1 map marks the first and last item so that one writer serves
 * them all. The N-to-N map keeps one list of item rows that its source and destination sides both
 * point into. For each included row, ConfigItem prepares the source item, resolves and checks the
 * destination table name, creates the table if it is missing, points the destination set at it,
 * and then applies or stores the column map. SetSourceSet and SetDestSet must come first, and Bind
 * must run before a table can be created.
 */
#include "session/ItemMapOptions.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/MyIniFile.h"
#include "base/TextHelpers.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "schema/CreateDestTableCommand.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"

#include <algorithm>

namespace tarnwell {

bool TItemMapOptions::SameAs(const TDataConvertModel& other) const {
    SameClass<TItemMapOptions>(other);
    return true;
}

int TItemMapOptions::ItemCount() const {
    // Without a source set there are no items.
    return sourceSet_ != nullptr ? sourceSet_->ItemCount() : 0;
}

void TNTo1ItemMapOptions::ConfigItem(int index) {
    SourceSet()->PrepareItem(index);
    TDestOptions& dest = DestSet()->Dest();
    dest.InSet = true;
    // With three items, index 0 is first and index 2 is last; a single item is both.
    dest.IsFirstItem = index == 0;
    dest.IsLastItem = index == ItemCount() - 1;
}

void TTableItemMapSourceColumnOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    QString names;
    // The keys are tried in this order, and the first non-empty value gives the list.
    for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
        names = ini.ReadString(section, QLatin1String(key), QString());
        if (!names.isEmpty()) {
            break;
        }
    }
    // Every listed table is included with an empty destination; the destination side then reads
    // TableMaps into this same list.
    items_->clear();
    for (const QString& name : FromCommaText(names)) {
        items_->append({true, name, QString()});
    }
}

bool TTableItemMapSourceColumnOptions::SameAs(const TDataConvertModel& other) const {
    // The selected items are compared through the shared list in TNToNItemMapOptions::SameAs.
    SameClass<TTableItemMapSourceColumnOptions>(other);
    return true;
}

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions(QList<TItemMapItem>* items)
    : items_(items), createHelper_(std::make_unique<TTableCreateHelper>()) {}

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

void TTableItemMapDestColumnOptions::Bind(TDBObjectFactory* destFactory) {
    // The factory must be non-null; until Bind runs, command_ is null and a missing table cannot
    // be created.
    destFactory_ = destFactory;
    command_ = std::make_unique<TCreateDestTableCommand>(destFactory->GetSqlExecutor(),
                                                         destFactory->GetDBType());
    command_->SetDestDictionary(destFactory->GetDictionary());
}

const OptionFields<TTableItemMapDestColumnOptions>& TTableItemMapDestColumnOptions::Fields() {
    using Block = TTableItemMapDestColumnOptions;
    using Stored = OptionFields<Block>::Stored;
    // TableMaps has no comparer because the owning map compares the shared list; FieldsMaps
    // compares the stored maps.
    static const auto fields =
        OptionFields<Block>()
            .Custom(
                QStringLiteral("TableMaps"),
                [](const Block& b) { return WriteTableMapsText(*b.items_); },
                [](Block& b, const Stored& s) {
                    *b.items_ = ReadTableMapsText(s.value_or(QString()));
                },
                nullptr)
            .Custom(
                QStringLiteral("FieldsMaps"),
                [](const Block& b) { return WriteFieldsMapsText(b.maps_); },
                [](Block& b, const Stored& s) {
                    b.maps_ = ReadFieldsMapsText(s.value_or(QString()));
                },
                [](const Block& a, const Block& b) { return a.maps_ == b.maps_; });
    return fields;
}

QString TTableItemMapDestColumnOptions::PrepareDestTable(const QString& destItem) {
    QString finalName = destItem;
    // Reset for each item so that StoreOrApplyFieldsMap and FinishItem act only on a table made
    // for this item.
    tableCreated_ = false;
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(destSet_);
    if (destSet == nullptr) {
        throw InvalidCastError();
    }
    auto* contain = dynamic_cast<TSchemaContainOptions*>(&destSet->Contain());
    if (contain == nullptr) {
        throw InvalidCastError();
    }
    // Re-reading the table list makes tables created for earlier items count as present.
    contain->AfterLoad();
    if (!contain->TableIsMissing(destItem)) {
        return finalName;
    }
    // Set before the create calls, so it stays set when one of them throws.
    tableCreated_ = true;
    if (command_ == nullptr) {
        throw Exception(
            QStringLiteral("TTableItemMapDestColumnOptions.PrepareDestTable, no destination"));
    }
    const QString destSchema = contain->Schema.SchemaName;
    const QString destKind = destFactory_->GetDBType();
    ItemSource& source = sourceSet_->Source();
    // A table source copies its source table's definition through the source dictionary; any other
    // source has its chosen column types mapped to the destination kind.
    if (source.IsTableSource()) {
        command_->SetSourceDictionary(source.SourceFactory()->GetDictionary());
        finalName =
            command_->CreateFromSourceTable(source.SourceDBType(), source.SchemaName(), destItem,
                                            destSchema, destKind, source.TableName());
    } else {
        createHelper_->MapColumns(source.SelectedFieldTypes(), destKind);
        finalName = command_->CreateFromColumns(destSchema, destItem, createHelper_->Result());
    }
    // The created table's name can differ from the one asked for; ConfigItem keeps the returned
    // name.
    return finalName;
}

QString TTableItemMapDestColumnOptions::CheckedDestName(const QString& destItem,
                                                        const QStringList& otherItems) const {
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(destSet_);
    if (destSet == nullptr) {
        throw InvalidCastError();
    }
    const TDestSetContainOptions& contain = destSet->Contain();
    // Cleaned and trimmed, so "a/b " becomes "a_b".
    const QString name = contain.SafeTableName(destItem).trimmed();
    if (destFactory_ != nullptr) {
        const access::Connection* connection = destFactory_->GetConnection();
        // The length rule comes from the destination dictionary; the server version is passed only
        // while connected, and otherwise empty text is passed.
        const QString error = destFactory_->GetDictionary()->DBHelper().NameLengthError(
            QStringLiteral("destination table name"), name,
            connection != nullptr && connection->Connected() ? connection->ServerVersion()
                                                             : QString());
        if (!error.isEmpty()) {
            throw Exception(error);
        }
    }
    // Every other item whose cleaned name matches is collected, so that the message names all of
    // them.
    QStringList sameTable;
    for (const QString& other : otherItems) {
        // Names that differ only in case are one table where the destination folds them.
        if (contain.SafeTableName(other).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            sameTable.append(other);
        }
    }
    if (!sameTable.isEmpty()) {
        throw Exception(QStringLiteral("The destination table ") + name +
                        QStringLiteral(" is also the destination of another item of this session "
                                       "(") +
                        sameTable.join(QStringLiteral(", ")) +
                        QStringLiteral("); each item needs a table of its own."));
    }
    return name;
}

void TTableItemMapDestColumnOptions::StoreOrApplyFieldsMap(const QString& sourceItem,
                                                           bool toBeCreated) {
    ItemSource& source = sourceSet_->Source();
    TDestOptions& dest = destSet_->Dest();
    // A table made for this item takes every source column. The default field infos give one field
    // per destination column, and the generated map is stored under the source item so that a save
    // keeps it.
    if (tableCreated_) {
        source.SelectAllColumns();
        dest.ClearFieldInfos();
        dest.SetDefaultFieldInfos();
        maps_.SetValue(sourceItem, translator_.MapText(source, dest));
        return;
    }
    // Reaching this point means the table already existed, since tableCreated_ is false.
    if (toBeCreated && !maps_.Contains(sourceItem)) {
        // A table made by an earlier run of this session: every source column into the column
        // of the same name.
        source.SelectAllColumns();
        dest.ClearFieldInfos();
        dest.AddDefaultFieldInfos(source.OriginColumnNames());
        return;
    }
    if (!maps_.Contains(sourceItem)) {
        // Without a map the columns cannot be paired; an empty map is no answer either.
        throw Exception(QStringLiteral("No column map is stored for the table \"") + sourceItem +
                        QStringLiteral("\" and its existing destination table: map its columns "
                                       "(\"Map Fields\") and save the session, or name its "
                                       "destination \"") +
                        TItemMapItem::ToBeCreated() +
                        QStringLiteral("\" to load the columns of the same names."));
    }
    // The stored map pairs the source columns with the destination fields.
    translator_.Apply(maps_.Value(sourceItem), source, dest);
}

void TTableItemMapDestColumnOptions::FinishItem() {
    // Indexes are built only for a table made for this item.
    if (tableCreated_ && command_ != nullptr) {
        command_->CreateIndexes();
    }
}

TNToNItemMapOptions::TNToNItemMapOptions()
    : sourceSide_(std::make_unique<TTableItemMapSourceColumnOptions>(&items_)),
      destSide_(std::make_unique<TTableItemMapDestColumnOptions>(&items_)) {}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SaveToIni(TMyIniFile& ini, const QString& section) const {
    // Both sides write into the same section, source side first.
    sourceSide_->SaveToIni(ini, section);
    destSide_->SaveToIni(ini, section);
}

void TNToNItemMapOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    sourceSide_->LoadFromIni(ini, section);
    destSide_->LoadFromIni(ini, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto& typed = SameClass<TNToNItemMapOptions>(other);
    // The source side's SameAs is always true, so the rows and the destination side's column maps
    // decide.
    return items_ == typed.items_ && destSide_->SameAs(*typed.destSide_);
}

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* set) {
    TItemMapOptions::SetSourceSet(set);
    // Each side gets the same set, so all three see one source set.
    sourceSide_->SetSourceSet(set);
    destSide_->SetSourceSet(set);
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* set) {
    TItemMapOptions::SetDestSet(set);
    sourceSide_->SetDestSet(set);
    destSide_->SetDestSet(set);
}

int TNToNItemMapOptions::ItemCount() const {
    // Only included rows count: five rows with three included give 3.
    return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                          [](const TItemMapItem& i) { return i.Included; }));
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    int included = -1;
    for (qsizetype b = 0; b < items_.size(); ++b) {
        // For rows included as yes, no, yes, index 1 finds b = 2: row 0 raises included to 0, row
        // 1 is skipped, and row 2 raises it to 1.
        if (items_[b].Included && ++included == index) {
            return static_cast<int>(b);
        }
    }
    // An index past the included rows throws.
    throw Exception(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(%1)").arg(index));
}

void TNToNItemMapOptions::ConfigItem(int index) {
    const int b = GetOriginIndex(index);
    const QString sourceItem = items_[b].SourceItem;
    QString destItem = items_[b].DestItem;
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(SourceSet());
    if (sourceSet == nullptr) {
        throw InvalidCastError();
    }
    // This is the position among the chosen source items, which can differ from the row index b.
    const int position = sourceSet->Choice().IndexOfItem(sourceItem);
    if (position < 0) {
        throw Exception(
            QStringLiteral("TNToNItemMapOptions.ConfigItem, source item is not chosen: ") +
            sourceItem);
    }
    sourceSet->PrepareItem(position);
    // The placeholder matches in any case and is replaced by the name the source choice proposes
    // for a new item.
    const bool toBeCreated =
        destItem.compare(TItemMapItem::ToBeCreated(), Qt::CaseInsensitive) == 0;
    if (toBeCreated) {
        destItem = sourceSet->Choice().NameForNewItem(sourceItem);
    }
    QStringList otherItems;
    // The other rows' placeholders are resolved the same way, so the clash check compares final
    // names.
    for (qsizetype c = 0; c < items_.size(); ++c) {
        if (c == b || !items_[c].Included) {
            continue;
        }
        const QString other = items_[c].DestItem;
        otherItems.append(other.compare(TItemMapItem::ToBeCreated(), Qt::CaseInsensitive) == 0
                              ? sourceSet->Choice().NameForNewItem(items_[c].SourceItem)
                              : other);
    }
    destItem = destSide_->CheckedDestName(destItem, otherItems);
    // A table that cannot be created is reported; filling the structure then names the
    // missing table for the item.
    try {
        destItem = destSide_->PrepareDestTable(destItem);
    } catch (const std::exception& e) {
        TLog::GetLogger().Error(ExceptionMessage(e));
    }
    // The resolved name replaces the placeholder in the list, so TableMaps stores it on the next
    // save.
    items_[b].DestItem = destItem;
    // The destination set gets the table name and the source's default destination table name.
    DestSet()->ApplyItem({destItem, sourceSet->Source().DefaultDestTableName()});
    // Runs after ApplyItem, so the column map works on a destination pointed at this item's table.
    destSide_->StoreOrApplyFieldsMap(sourceItem, toBeCreated);
}

void TNToNItemMapOptions::AfterConvertItem(int /*index*/) {
    // Called after each item's rows; only a table made for that item gets indexes.
    destSide_->FinishItem();
}

} // namespace tarnwell
