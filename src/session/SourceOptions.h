#pragma once

#include "io/FilterDataReader.h"
#include "io/TableStruct.h"
#include "session/OptionFields.h"

#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDataReader;
class TDBObjectFactory;
class TDBConvertObjectFactory;

// Where the rows of one convert item come from, and which of the source's columns are read in
// which order. Holds the source's column names and a few sample rows as last read, the table
// structure and the reader. The source database is none until SetSourceSide names it (the
// session object factory does when it makes the block).
class TSourceOptions : public OptionBlock<TSourceOptions> {
public:
    // Rows read by the sample read.
    static constexpr int kSampleRows = 10;

    TSourceOptions();
    ~TSourceOptions() override;
    TSourceOptions(const TSourceOptions&) = delete;
    TSourceOptions& operator=(const TSourceOptions&) = delete;

    QString ClassName() const override { return QStringLiteral("TSourceOptions"); }

    // "SetType1To1", or "SetTypeNTo1" / "SetTypeNToN" when an N-item set block serves it.
    QString SetType = QStringLiteral("SetType1To1");
    QString SourceName;
    QString DefaultDestTableName;
    bool MapColumns = false;
    // The chosen columns: decimal 0-based indexes into OriginColumnNames, in reading order.
    QStringList Columns;
    // The names of the chosen columns, parallel to Columns.
    QStringList SelectedColumnNames;
    // All column names of the source, in source order, as last read.
    QStringList OriginColumnNames;
    // The first kSampleRows rows and, after them, rows that give a column its first value (see
    // ReadSampleRows), each parallel to OriginColumnNames.
    SampleRows SampleRowList;

    // The database this block reads from; both are kept, not owned. Forgets the reader and the
    // structure made for the previous side.
    void SetSourceSide(TDBObjectFactory* factory, TDBConvertObjectFactory* convertFactory);
    TDBObjectFactory* SourceFactory() const { return factory_; }

    // Reads OriginColumnNames and the sample rows afresh from the source.
    void AfterLoad() override;
    // "Source:" + SourceTitle after the class line.
    QString Describe() const override;

    // The reader the record loop reads (owned by the block): the reader itself when every
    // column is read in source order, otherwise a column-picking reader over it.
    virtual TDataReader* DataReader();
    virtual void ConfigReaderForConvert() = 0;
    virtual void ConfigReaderForSample() { ConfigReaderForConvert(); }
    // Hands the chosen names to the structure as its fields.
    virtual void FillTableStruct();
    // Fits the stored column choice to the source as just read (see PrepareConvert).
    virtual void CheckColumns();
    virtual bool CanMatchByNames() const { return true; }
    virtual void BeforePrepare() {}
    // Position of the name among OriginColumnNames (case ignored); -1 when absent.
    virtual int IndexOfOriginColumn(const QString& name) const;
    virtual void RefreshTableStruct() { FillTableStruct(); }
    virtual QString SourceTitle() const = 0;
    virtual QString SourceObjectName() const = 0;
    virtual void SetSourceObjectName(const QString& name) = 0;

    // Makes the block ready to read: the sample read, the column choice fitted to the source
    // (all columns when there is none), the structure and the reader's SQL.
    void PrepareConvert();
    int SelectedColumnCount() const { return static_cast<int>(Columns.size()); }
    int OriginColumnCount() const { return static_cast<int>(OriginColumnNames.size()); }
    void SelectAllColumns();
    bool AllColumnsInOrder() const;
    // The sample rows as the record loop will read them: the chosen columns in reading order,
    // so that a destination column detects its date format from the column that feeds it.
    SampleRows PickedSampleRows() const;
    // Rebuilds Columns from SelectedColumnNames. A name the source no longer has raises an
    // error naming the column and the source, so that no value lands in another column.
    void RemapColumnsByName();
    // The origin name of each entry of Columns; an entry that is no integer raises the integer
    // conversion error.
    QStringList SelectedNamesByIndex() const;
    void ClearColumns();
    void AddColumn(int index, const QString& name);

    TTableStruct& TableStruct();
    // The block's reader, made on first use; raises when the block has no source database.
    TDataReader& Reader();

    static const OptionFields<TSourceOptions>& Fields();

protected:
    virtual std::unique_ptr<TTableStruct> CreateTableStruct();
    virtual std::unique_ptr<TDataReader> CreateReader();
    // How an error names the source: "table HR.EMP", "query".
    virtual QString SourceErrorName() const = 0;
    // The factories; raise "No source database for <class>" when the block has none.
    TDBObjectFactory& Factory() const;
    TDBConvertObjectFactory& ConvertFactory() const;
    // The structure for a description: nothing before it was first made.
    const TTableStruct* DescribedStruct() const { return tableStruct_.get(); }

private:
    TDBObjectFactory* factory_ = nullptr;
    TDBConvertObjectFactory* convertFactory_ = nullptr;
    std::unique_ptr<TDataReader> reader_;
    std::unique_ptr<TTableStruct> tableStruct_;
    TPartColumnDataReaderAdapter columnAdapter_;
};

} // namespace tarnwell
