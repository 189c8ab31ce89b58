/*
 * Stores the batch load type and the schema contain block of a destination set, and routes saving,
 * loading and comparing for each kind of destination set. A 1-item set stores its one destination
 * block directly. An N-item set stores only its contain block, and for each item has it point the
 * destination block at that item's table. The contain block's table list comes from the
 * destination dictionary and is refreshed by AfterLoad before TableIsMissing is asked.
 */
#include "session/DestSetOptions.h"

#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"

namespace tarnwell {

const OptionFields<TDestBatchDBOptions>& TDestBatchDBOptions::Fields() {
    // An unchosen load type is written as empty text, which reads back as unchosen.
    static const auto fields = OptionFields<TDestBatchDBOptions>().Custom(
        QStringLiteral("LoadType"),
        [](const TDestBatchDBOptions& b) { return b.Load ? LoadTypeName(*b.Load) : QString(); },
        [](TDestBatchDBOptions& b, const OptionFields<TDestBatchDBOptions>::Stored& s) {
            const QString text = s.value_or(QString());
            // The numbers are checked before the names, so "0" and "1" never reach LoadTypeOfName.
            if (text == QStringLiteral("0")) {
                b.Load = LoadType::Replace;
            } else if (text == QStringLiteral("1")) {
                b.Load = LoadType::Append;
            } else if (text.isEmpty()) {
                b.Load.reset();
            } else if (const std::optional<LoadType> named = LoadTypeOfName(text)) {
                b.Load = named;
            } else {
                TDestTableOptions::RefuseLoadType(
                    text, QStringLiteral("Append, Replace, Update, Upsert, Struct Only (or 0 for "
                                         "Replace, 1 for Append)"));
            }
        },
        [](const TDestBatchDBOptions& a, const TDestBatchDBOptions& b) {
            return a.Load == b.Load;
        });
    return fields;
}

QString TDestSetContainOptions::SafeTableName(const QString& name) const {
    // Works on a copy, so the argument is left as it was; "a/b\c" becomes "a_b_c".
    QString safe = name;
    return safe.replace(u'\\', u'_').replace(u'/', u'_');
}

const OptionFields<TSchemaContainOptions>& TSchemaContainOptions::Fields() {
    static const auto fields = OptionFields<TSchemaContainOptions>()
                                   .Part(&TSchemaContainOptions::Schema)
                                   .Part(&TSchemaContainOptions::Batch);
    return fields;
}

void TSchemaContainOptions::AfterLoad() {
    // Cleared first, so without a factory the list stays empty and every name counts as missing.
    tableNames_.clear();
    if (factory_ != nullptr) {
        tableNames_ = factory_->GetDictionary()->GetTables(Schema.SchemaName);
    }
}

void TSchemaContainOptions::ApplyItem(TDestOptions& dest, const TReferableItems& items) const {
    // Only a table destination can take a schema and table name; any other block throws.
    auto* table = dynamic_cast<TTableDestOptions*>(&dest);
    if (table == nullptr) {
        throw InvalidCastError();
    }
    table->SetSchemaName(Schema.SchemaName);
    table->SetTableName(SafeTableName(items.DestItemName));
    table->SetLoad(Batch.Load);
    // Drops the previous item's field lists before the structure is filled for the new table.
    table->ClearFieldInfos();
    table->AfterLoad();
}

bool TSchemaContainOptions::TableIsMissing(const QString& name) const {
    return !tableNames_.contains(name, Qt::CaseInsensitive);
}

QString TSchemaContainOptions::SchemaTitle() const {
    // An empty schema name with a bound factory falls back to the database name.
    if (!Schema.SchemaName.isEmpty() || factory_ == nullptr) {
        return Schema.SchemaName;
    }
    return factory_->GetDictionary()->GetDatabaseName();
}

TDestSetOptions::TDestSetOptions(QString destKind, std::unique_ptr<TDestOptions> dest)
    : kind_(std::move(destKind)), dest_(std::move(dest)) {}

TDestSetOptions::~TDestSetOptions() = default;

void T1ItemDestSetOptions::SaveToIni(TMyIniFile& ini, const QString& section) const {
    Dest().SaveToIni(ini, section);
}

void T1ItemDestSetOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    // AfterLoad follows so that the structure matches the table just read.
    Dest().LoadFromIni(ini, section);
    Dest().AfterLoad();
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    return Dest().SameAs(SameClass<T1ItemDestSetOptions>(other).Dest());
}

TNItemDestSetOptions::TNItemDestSetOptions(QString destKind, std::unique_ptr<TDestOptions> dest,
                                           std::unique_ptr<TDestSetContainOptions> contain)
    : TDestSetOptions(std::move(destKind), std::move(dest)), contain_(std::move(contain)) {}

void TNItemDestSetOptions::SaveToIni(TMyIniFile& ini, const QString& section) const {
    // The destination block itself is not stored; ApplyItem points it at each item's table at run
    // time.
    contain_->SaveToIni(ini, section);
}

void TNItemDestSetOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    contain_->LoadFromIni(ini, section);
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    return contain_->SameAs(*SameClass<TNItemDestSetOptions>(other).contain_);
}

void TNItemDestSetOptions::ApplyItem(const TReferableItems& items) {
    contain_->ApplyItem(Dest(), items);
    Dest().AfterLoad();
}

} // namespace tarnwell
