#pragma once

#include "base/NameValueList.h"
#include "session/DataConvertModel.h"
#include "session/ItemMapText.h"
#include "session/OptionFields.h"

#include <memory>
#include <QList>

namespace tarnwell {

class TCreateDestTableCommand;
class TDBObjectFactory;
class TDestSetOptions;
class TSourceSetOptions;
class TTableCreateHelper;

// How a session expands into convert items: how many there are, and, before each, pointing the
// source and destination blocks at the item. The set blocks are the session's, not owned.
class TItemMapOptions : public TDataConvertModel {
public:
    // Stores nothing by default.
    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    void LoadFromIni(const TMyIniFile& /*ini*/, const QString& /*section*/) override {}
    bool SameAs(const TDataConvertModel& other) const override;

    virtual void SetSourceSet(TSourceSetOptions* set) { sourceSet_ = set; }
    virtual void SetDestSet(TDestSetOptions* set) { destSet_ = set; }
    TSourceSetOptions* SourceSet() const { return sourceSet_; }
    TDestSetOptions* DestSet() const { return destSet_; }

    // The source set's items.
    virtual int ItemCount() const;
    virtual void ConfigItem(int /*index*/) {}
    virtual void AfterConvertItem(int /*index*/) {}

private:
    TSourceSetOptions* sourceSet_ = nullptr;
    TDestSetOptions* destSet_ = nullptr;
};

class T1To1ItemMapOptions : public TItemMapOptions {
public:
    QString ClassName() const override { return QStringLiteral("T1To1ItemMapOptions"); }
};

// Many source tables into one destination: the destination block learns whether the item is
// the first or the last of the set, so one writer serves them all.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    QString ClassName() const override { return QStringLiteral("TNTo1ItemMapOptions"); }
    void ConfigItem(int index) override;
};

// The source side of the N-to-N item list: reads the chosen names into the list. Writes nothing.
class TTableItemMapSourceColumnOptions : public TDataConvertModel {
public:
    explicit TTableItemMapSourceColumnOptions(QList<TItemMapItem>* items) : items_(items) {}
    QString ClassName() const override {
        return QStringLiteral("TTableItemMapSourceColumnOptions");
    }

    void SetSourceSet(TSourceSetOptions* set) { sourceSet_ = set; }
    void SetDestSet(TDestSetOptions* set) { destSet_ = set; }

    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    // "SelectedItems", else "SelectedTables", else "Tables": included items without destination.
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

private:
    QList<TItemMapItem>* items_;
    TSourceSetOptions* sourceSet_ = nullptr;
    TDestSetOptions* destSet_ = nullptr;
};

// The destination side of the N-to-N item list: the items ("TableMaps"), the column mapping of
// each source item ("FieldsMaps"), and the creation of missing destination tables.
class TTableItemMapDestColumnOptions : public OptionBlock<TTableItemMapDestColumnOptions> {
public:
    explicit TTableItemMapDestColumnOptions(QList<TItemMapItem>* items);
    ~TTableItemMapDestColumnOptions() override;
    QString ClassName() const override { return QStringLiteral("TTableItemMapDestColumnOptions"); }

    void SetSourceSet(TSourceSetOptions* set) { sourceSet_ = set; }
    void SetDestSet(TDestSetOptions* set) { destSet_ = set; }
    // The destination side (not owned), on which missing tables are created.
    void Bind(TDBObjectFactory* destFactory);

    // source item name = mapping text.
    NameValueList& FieldsMaps() { return maps_; }
    const NameValueList& FieldsMaps() const { return maps_; }
    // The current item's destination table was created for it.
    bool TableCreated() const { return tableCreated_; }

    // "TableMaps" (the shared item list, compared by the item map that owns it) and "FieldsMaps".
    static const OptionFields<TTableItemMapDestColumnOptions>& Fields();

    // A new table gets the mapping of all its columns, which is stored under the source item;
    // otherwise the stored mapping is applied. An item whose destination was to be created and
    // which has no stored mapping loads all source columns into the columns of the same names.
    virtual void StoreOrApplyFieldsMap(const QString& sourceItem, bool toBeCreated);
    // Creates the destination table when the contain block's schema lacks it; returns the name
    // of the table to load.
    virtual QString PrepareDestTable(const QString& destItem);
    // Builds the indexes of a table created for the item, now that its rows are loaded.
    virtual void FinishItem();
    // The table an item's destination name stands for (SafeTableName of the contain block),
    // refused when the destination would cut the name or when another item of the session
    // (otherItems, destination names as stored) names the same table: nothing is created for
    // such an item, and no item loads the rows of another into one table.
    QString CheckedDestName(const QString& destItem, const QStringList& otherItems) const;
    virtual QString DestItemName(int position) const { return items_->at(position).DestItem; }

private:
    QList<TItemMapItem>* items_;
    TSourceSetOptions* sourceSet_ = nullptr;
    TDestSetOptions* destSet_ = nullptr;
    NameValueList maps_;
    bool tableCreated_ = false;
    TDBObjectFactory* destFactory_ = nullptr;
    std::unique_ptr<TTableCreateHelper> createHelper_;
    std::unique_ptr<TCreateDestTableCommand> command_;
    TFieldsMapStringTranslator translator_;
};

// Each chosen source table into its own destination table.
class TNToNItemMapOptions : public TItemMapOptions {
public:
    TNToNItemMapOptions();
    ~TNToNItemMapOptions() override;
    QString ClassName() const override { return QStringLiteral("TNToNItemMapOptions"); }

    QList<TItemMapItem>& Items() { return items_; }
    const QList<TItemMapItem>& Items() const { return items_; }
    TTableItemMapSourceColumnOptions& SourceSide() const { return *sourceSide_; }
    TTableItemMapDestColumnOptions& DestSide() const { return *destSide_; }

    // The source side reads the chosen names, then the destination side the stored list.
    void SaveToIni(TMyIniFile& ini, const QString& section) const override;
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    // Equal items in order and equal mappings per item.
    bool SameAs(const TDataConvertModel& other) const override;

    void SetSourceSet(TSourceSetOptions* set) override;
    void SetDestSet(TDestSetOptions* set) override;
    // The included items.
    int ItemCount() const override;
    void ConfigItem(int index) override;
    void AfterConvertItem(int index) override;

    // The list position of the index-th included item; raises
    // "TNToNItemMapOptions.GetOriginIndex(<index>)" when there are fewer.
    int GetOriginIndex(int index) const;

private:
    QList<TItemMapItem> items_;
    std::unique_ptr<TTableItemMapSourceColumnOptions> sourceSide_;
    std::unique_ptr<TTableItemMapDestColumnOptions> destSide_;
};

} // namespace tarnwell
