/*
 * Loads, saves and compares the source side of a session: the chosen item names with their older
 * keys, the schema choice that points a table source at each chosen table, and the one-item and
 * N-item sets that own the one source block. An N-item set writes its choice and its source block
 * into the same section. On load it points the block at the first item and reads its sample.
 * Before each item runs, PrepareItem points the block at that item and reads again.
 */
#include "session/SourceSetOptions.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "base/MyIniFile.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "session/ItemMapText.h"
#include "session/SourceOptions.h"

namespace tarnwell {

const OptionFields<TSourceItemsOptions>& TSourceItemsOptions::Fields() {
    static const auto fields =
        OptionFields<TSourceItemsOptions>()
            .CommaList(QStringLiteral("SelectedItems"), &TSourceItemsOptions::Items)
            .Legacy(QStringLiteral("Tables"))
            .Legacy(QStringLiteral("Collections"));
    return fields;
}

void TSourceItemsOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    OptionBlock::LoadFromIni(ini, section);
    // The TableMaps fallback is read only when no item came from the stored keys, so a file with
    // both keeps SelectedItems.
    if (!Items.isEmpty()) {
        return;
    }
    // The oldest files name the chosen tables only in the included entries of "TableMaps".
    const QString maps = ini.ReadString(section, QStringLiteral("TableMaps"), QString());
    if (maps.trimmed().isEmpty()) {
        return;
    }
    // Included entries keep their map order; excluded ones are dropped.
    for (const TItemMapItem& item : ReadTableMapsText(maps)) {
        if (item.Included) {
            Items.append(item.SourceItem);
        }
    }
}

const OptionFields<TSchemaChoiceOptions>& TSchemaChoiceOptions::Fields() {
    static const auto fields = OptionFields<TSchemaChoiceOptions>()
                                   .Part(&TSchemaChoiceOptions::Schema)
                                   .Part(&TSchemaChoiceOptions::Chosen);
    return fields;
}

QString TSchemaChoiceOptions::FirstItem() const {
    if (Chosen.Items.isEmpty()) {
        throw Exception(QStringLiteral("TSchemaChoiceOptions.FirstItem, no source item chosen"));
    }
    return Chosen.Items.first();
}

void TSchemaChoiceOptions::ApplyItem(ItemSource& source, int i) const {
    // The kind is checked before the index. With three items, i = 3 raises
    // "TSchemaChoiceOptions.ApplyItem(3)".
    if (!source.IsTableSource()) {
        throw InvalidCastError();
    }
    if (i < 0 || i >= Chosen.Items.size()) {
        throw Exception(QStringLiteral("TSchemaChoiceOptions.ApplyItem(%1)").arg(i));
    }
    // Every item gets the one schema of the choice; only the table name changes between items.
    source.SetSchemaName(Schema.SchemaName);
    source.SetTableName(Chosen.Items.at(i));
}

int TSchemaChoiceOptions::IndexOfItem(const QString& name) const {
    // On duplicate names the earliest position wins.
    for (qsizetype i = 0; i < Chosen.Items.size(); ++i) {
        if (Chosen.Items[i].compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString TSchemaChoiceOptions::SchemaTitle() const {
    // With an empty schema and no factory the title is the empty schema name.
    if (!Schema.SchemaName.isEmpty() || Factory == nullptr) {
        return Schema.SchemaName;
    }
    return Factory->GetDictionary()->GetDatabaseName();
}

TSourceSetOptions::TSourceSetOptions(QString sourceKind, std::unique_ptr<ItemSource> source)
    : kind_(std::move(sourceKind)), source_(std::move(source)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

void T1ItemSourceSetOptions::SaveToIni(TMyIniFile& ini, const QString& section) const {
    // The one-item set has no keys of its own: the block writes straight into the set's section.
    Source().Block().SaveToIni(ini, section);
}

void T1ItemSourceSetOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    Source().Block().LoadFromIni(ini, section);
    Source().Block().AfterLoad();
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    // Only the two source blocks are compared.
    return Source().Block().SameAs(SameClass<T1ItemSourceSetOptions>(other).Source().Block());
}

void T1ItemSourceSetOptions::AfterLoad() {
    Source().Block().AfterLoad();
}

TNItemSourceSetOptions::TNItemSourceSetOptions(QString sourceKind, QString setType,
                                               std::unique_ptr<ItemSource> source,
                                               std::unique_ptr<TSourceSetChoiceOptions> choice)
    : TSourceSetOptions(std::move(sourceKind), std::move(source)), setType_(std::move(setType)),
      choice_(std::move(choice)) {
    // The block learns its set type here, before any load.
    Source().SetSetType(setType_);
}

void TNItemSourceSetOptions::SaveToIni(TMyIniFile& ini, const QString& section) const {
    choice_->SaveToIni(ini, section);
    Source().Block().SaveToIni(ini, section);
}

void TNItemSourceSetOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    choice_->LoadFromIni(ini, section);
    // An N-to-N set always loads the block; an N-to-1 set loads it only when the file holds
    // "MapColumns".
    if (setType_ != SetTypeNTo1() || ini.ValueExists(section, QStringLiteral("MapColumns"))) {
        Source().Block().LoadFromIni(ini, section);
    }
    // This call is outside the try, so a set with no chosen item fails the whole load.
    Source().SetSourceObjectName(choice_->FirstItem());
    try {
        Source().Block().AfterLoad();
    } catch (const std::exception& e) {
        // Every item is read again when it runs, and a first table that cannot be read fails
        // its own item there; the other items of the set still run.
        TLog::GetLogger().Debug(QStringLiteral("TNItemSourceSetOptions.LoadFromFile ") +
                                ExceptionMessage(e));
    }
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto& typed = SameClass<TNItemSourceSetOptions>(other);
    // Both the choice and the block must match for the sets to be the same.
    return choice_->SameAs(*typed.choice_) && Source().Block().SameAs(typed.Source().Block());
}

void TNItemSourceSetOptions::PrepareItem(int i) {
    // The table must be set before AfterLoad, so that the names and sample rows read are those of
    // item i. Cleared columns make PrepareConvert select every column of each new table.
    choice_->ApplyItem(Source(), i);
    if (setType_ == SetTypeNToN() && !Source().MapColumns()) {
        Source().ClearColumns();
    }
    Source().Block().AfterLoad();
}

} // namespace tarnwell
