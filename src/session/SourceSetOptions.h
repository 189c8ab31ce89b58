#pragma once

#include "session/ItemSource.h"
#include "session/OptionFields.h"
#include "session/SourceSchemaOptions.h"

#include <memory>

namespace tarnwell {

// The chosen source item names, in order ("SelectedItems"). Older files name them under
// "Tables" or "Collections", or only in the included entries of "TableMaps".
class TSourceItemsOptions : public OptionBlock<TSourceItemsOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TSourceItemsOptions"); }

    QStringList Items;

    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;

    static const OptionFields<TSourceItemsOptions>& Fields();
};

// How an N-item source set chooses its items.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    // No keys of its own.
    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    void LoadFromIni(const TMyIniFile& /*ini*/, const QString& /*section*/) override {}
    bool SameAs(const TDataConvertModel& other) const override {
        SameClass<TSourceSetChoiceOptions>(other);
        return true;
    }

    virtual QString FirstItem() const = 0;
    virtual int ItemCount() const = 0;
    // Points the source block at chosen item i.
    virtual void ApplyItem(ItemSource& source, int i) const = 0;
    // Position among the chosen names (case ignored); -1 when absent.
    virtual int IndexOfItem(const QString& name) const = 0;
    virtual QStringList Items() const = 0;
    virtual QString SchemaTitle() const = 0;
    // The destination name proposed for a source item: the same name.
    virtual QString NameForNewItem(const QString& sourceItem) const { return sourceItem; }
};

// Tables of one source schema.
class TSchemaChoiceOptions : public OptionBlock<TSchemaChoiceOptions, TSourceSetChoiceOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TSchemaChoiceOptions"); }

    TSourceSchemaOptions Schema;
    TSourceItemsOptions Chosen;
    // The source side (not owned), for the title of a choice without schema.
    TDBObjectFactory* Factory = nullptr;

    // Raises "TSchemaChoiceOptions.FirstItem, no source item chosen" when there is none.
    QString FirstItem() const override;
    int ItemCount() const override { return static_cast<int>(Chosen.Items.size()); }
    // The source must be a table source; its schema and table become the choice's.
    void ApplyItem(ItemSource& source, int i) const override;
    int IndexOfItem(const QString& name) const override;
    QStringList Items() const override { return Chosen.Items; }
    // The schema, or the source database's name when there is none.
    QString SchemaTitle() const override;

    static const OptionFields<TSchemaChoiceOptions>& Fields();
};

// Owns the one source block of a session (through its item view) and points it at each item.
class TSourceSetOptions : public TDataConvertModel {
public:
    TSourceSetOptions(QString sourceKind, std::unique_ptr<ItemSource> source);
    ~TSourceSetOptions() override;

    const QString& SourceKind() const { return kind_; }
    ItemSource& Source() const { return *source_; }

    virtual void PrepareItem(int i) = 0;
    virtual int ItemCount() const = 0;
    virtual QString SetTitle() const = 0;

private:
    QString kind_;
    std::unique_ptr<ItemSource> source_;
};

// The source set of a 1-to-1 session: its one source block.
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    using TSourceSetOptions::TSourceSetOptions;
    QString ClassName() const override { return QStringLiteral("T1ItemSourceSetOptions"); }

    void SaveToIni(TMyIniFile& ini, const QString& section) const override;
    // The source block loads, then reads its names and sample rows.
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void AfterLoad() override;

    void PrepareItem(int /*i*/) override {}
    int ItemCount() const override { return 1; }
    QString SetTitle() const override { return Source().SourceTitle(); }
};

// The source set of an N-to-1 or N-to-N session: the chosen tables of a schema, read one after
// the other through the one source block.
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    static QString SetTypeNTo1() { return QStringLiteral("SetTypeNTo1"); }
    static QString SetTypeNToN() { return QStringLiteral("SetTypeNToN"); }

    // The set type is copied into the source block.
    TNItemSourceSetOptions(QString sourceKind, QString setType, std::unique_ptr<ItemSource> source,
                           std::unique_ptr<TSourceSetChoiceOptions> choice);
    QString ClassName() const override { return QStringLiteral("TNItemSourceSetOptions"); }

    const QString& SetType() const { return setType_; }
    TSourceSetChoiceOptions& Choice() const { return *choice_; }

    // The choice block, then the source block.
    void SaveToIni(TMyIniFile& ini, const QString& section) const override;
    // The choice block; the source block of an N-to-1 session only when the file has its
    // "MapColumns" key (older ones keep a fresh block); then the source block is pointed at the
    // first item and reads its sample.
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void AfterLoad() override { choice_->AfterLoad(); }

    // Points the source block at item i. An N-to-N item reads all its columns unless the user
    // mapped them; an N-to-1 item keeps the column choice, so every table is read alike.
    void PrepareItem(int i) override;
    int ItemCount() const override { return choice_->ItemCount(); }
    QString SetTitle() const override { return choice_->SchemaTitle(); }

private:
    QString setType_;
    std::unique_ptr<TSourceSetChoiceOptions> choice_;
};

} // namespace tarnwell
