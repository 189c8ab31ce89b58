#pragma once

#include "session/DestOptions.h"
#include "session/DestSchemaOptions.h"
#include "session/OptionFields.h"

#include <memory>

namespace tarnwell {

class TDBObjectFactory;

// The load type of every table of a "Tables To Tables" session, stored as its text. Files made
// elsewhere store "0" for "Replace" and "1" for "Append", and read so.
class TDestBatchDBOptions : public OptionBlock<TDestBatchDBOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TDestBatchDBOptions"); }

    // Not chosen: the tables are appended to.
    std::optional<LoadType> Load;

    static const OptionFields<TDestBatchDBOptions>& Fields();
};

// The destination of the current item: its name and the name proposed by the source block.
struct TReferableItems {
    QString DestItemName;
    QString ProposedName;
};

// Where the destination items of an N-item destination set lie.
class TDestSetContainOptions : public TDataConvertModel {
public:
    // No keys of its own.
    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    void LoadFromIni(const TMyIniFile& /*ini*/, const QString& /*section*/) override {}
    bool SameAs(const TDataConvertModel& other) const override {
        SameClass<TDestSetContainOptions>(other);
        return true;
    }

    // Points the destination block at the item.
    virtual void ApplyItem(TDestOptions& dest, const TReferableItems& items) const = 0;
    virtual bool TableIsMissing(const QString& name) const = 0;
    virtual QString SchemaTitle() const = 0;
    // Every backslash and slash replaced by "_".
    virtual QString SafeTableName(const QString& name) const;
};

// The tables of one destination schema, all loaded with one load type.
class TSchemaContainOptions : public OptionBlock<TSchemaContainOptions, TDestSetContainOptions> {
public:
    explicit TSchemaContainOptions(TDBObjectFactory* factory = nullptr) : factory_(factory) {}
    QString ClassName() const override { return QStringLiteral("TSchemaContainOptions"); }

    TDestSchemaOptions Schema;
    TDestBatchDBOptions Batch;

    void Bind(TDBObjectFactory* factory) { factory_ = factory; }
    TDBObjectFactory* Factory() const { return factory_; }
    // The tables of the schema as last read.
    const QStringList& TableNames() const { return tableNames_; }

    // Reads the schema's table list afresh from the destination dictionary.
    void AfterLoad() override;

    // The destination block (a table destination) gets the schema, the item's table and the
    // load type, loses its field lists and fills its structure.
    void ApplyItem(TDestOptions& dest, const TReferableItems& items) const override;
    // The name is not in the table list (case ignored).
    bool TableIsMissing(const QString& name) const override;
    QString SchemaTitle() const override;

    static const OptionFields<TSchemaContainOptions>& Fields();

private:
    TDBObjectFactory* factory_;
    QStringList tableNames_;
};

// Owns the one destination block of a session.
class TDestSetOptions : public TDataConvertModel {
public:
    TDestSetOptions(QString destKind, std::unique_ptr<TDestOptions> dest);
    ~TDestSetOptions() override;

    const QString& DestKind() const { return kind_; }
    TDestOptions& Dest() const { return *dest_; }

    virtual void ApplyItem(const TReferableItems& items) = 0;
    virtual QString SetTitle() const = 0;

private:
    QString kind_;
    std::unique_ptr<TDestOptions> dest_;
};

// The destination set of a 1-to-1 or N-to-1 session: its one destination block.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
    using TDestSetOptions::TDestSetOptions;
    QString ClassName() const override { return QStringLiteral("T1ItemDestSetOptions"); }

    void SaveToIni(TMyIniFile& ini, const QString& section) const override;
    // The destination block loads, then fills its structure.
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void AfterLoad() override { Dest().AfterLoad(); }

    void ApplyItem(const TReferableItems& /*items*/) override {}
    QString SetTitle() const override { return Dest().DestTitle(); }
};

// The destination set of an N-to-N session: the contain block is stored, the destination block
// is pointed at each item's table.
class TNItemDestSetOptions : public TDestSetOptions {
public:
    TNItemDestSetOptions(QString destKind, std::unique_ptr<TDestOptions> dest,
                         std::unique_ptr<TDestSetContainOptions> contain);
    QString ClassName() const override { return QStringLiteral("TNItemDestSetOptions"); }

    TDestSetContainOptions& Contain() const { return *contain_; }

    void SaveToIni(TMyIniFile& ini, const QString& section) const override;
    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Refreshes the contain block's table list.
    void AfterLoad() override { contain_->AfterLoad(); }

    void ApplyItem(const TReferableItems& items) override;
    QString SetTitle() const override { return contain_->SchemaTitle(); }

private:
    std::unique_ptr<TDestSetContainOptions> contain_;
};

} // namespace tarnwell
