#pragma once

#include "io/DataReader.h"

#include <memory>
#include <optional>
#include <QList>
#include <QStringList>
#include <vector>

namespace tarnwell {

// Forwards every operation to an inner reader that it does not own. OpenAll and OpenFirst open
// the inner reader fully, so a filter never limits the rows fetched.
class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader* inner) : inner_(inner) {}
    QString ClassName() const override { return QStringLiteral("TFilterDataReader"); }
    TDataReader* Inner() const { return inner_; }

    int GetIndex() const override { return inner_->GetIndex(); }
    QString GetPositionDesc() const override { return inner_->GetPositionDesc(); }
    bool HasHeader() const override { return inner_->HasHeader(); }
    QString GetDebugDesc() const override;
    void Open() override { inner_->Open(); }
    void Close() override { inner_->Close(); }
    void GotoIndex(int index) override { inner_->GotoIndex(index); }
    bool HasNext() override { return inner_->HasNext(); }
    void Next() override { inner_->Next(); }
    QString GetFieldName(int column) const override { return inner_->GetFieldName(column); }
    QString GetValue(int column) const override { return inner_->GetValue(column); }
    QString FilteredValue(int column) const override { return inner_->FilteredValue(column); }
    bool HandsRawValues() const override { return inner_->HandsRawValues(); }
    bool IsNull(int column) const override { return inner_->IsNull(column); }
    TFieldType CellType(int column) const override { return inner_->CellType(column); }
    access::CellView Cell(int column) const override { return inner_->Cell(column); }
    int GetRecordCount() override { return inner_->GetRecordCount(); }
    int GetFieldCount() const override { return inner_->GetFieldCount(); }
    QString GetDesc() const override { return inner_->GetDesc(); }
    QString GetBadFileName() const override { return inner_->GetBadFileName(); }

private:
    TDataReader* inner_;
};

// Exposes the inner columns named by a column map, in the map's order. Each entry is the decimal
// 0-based index of an inner column, or -1 for a column the inner reader lacks (empty name and
// value). The map belongs to the caller and must outlive the filter; it is read once, when the
// filter is made, so that no row pays for reading it.
class TPartColumnDataReader : public TFilterDataReader {
public:
    TPartColumnDataReader(TDataReader* inner, const QStringList* columnMap);
    QString ClassName() const override { return QStringLiteral("TPartColumnDataReader"); }

    int GetFieldCount() const override { return static_cast<int>(columns_.size()); }
    QString GetFieldName(int column) const override;
    QString GetValue(int column) const override;
    QString FilteredValue(int column) const override;
    bool IsNull(int column) const override;
    // A missing column or an entry that is no number has texts only (the latter fails there).
    TFieldType CellType(int column) const override;
    access::CellView Cell(int column) const override;

private:
    // The inner column of entry column; -1 for none. Raises the integer conversion error for an
    // entry that is not a decimal integer.
    int InnerColumn(int column) const;

    const QStringList* map_;
    // The map's entries as numbers; nothing for an entry that is no integer.
    std::vector<std::optional<int>> columns_;
};

// Exposes inner rows start .. start + limit - 1 as rows 1 .. limit. The upper end is enforced
// through GetRecordCount and the loop's index test only.
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader* inner, int start, int limit)
        : TFilterDataReader(inner), start_(start), limit_(limit) {}
    QString ClassName() const override { return QStringLiteral("TPartRowDataReader"); }

    int GetIndex() const override { return Inner()->GetIndex() - start_ + 1; }
    void GotoIndex(int index) override { Inner()->GotoIndex(index + start_ - 1); }
    int GetRecordCount() override;

private:
    int start_;
    int limit_;
};

// Owns the column filter that the source options hand out, replacing it at every Wrap.
class TPartColumnDataReaderAdapter : public TObject {
public:
    TPartColumnDataReader* Wrap(TDataReader* reader, const QStringList* columnMap);

private:
    std::unique_ptr<TPartColumnDataReader> filter_;
};

} // namespace tarnwell
