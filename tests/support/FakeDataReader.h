/*
 * A test reader that serves a fixed list of rows through TDataReader. Open sets the 1-based index
 * to 1 and Next advances it. HasNext holds while the index is at most the number of rows, and
 * GetValue and IsNull read the row at index minus 1. GetRecordCount reports the number of rows
 * unless SetRecordCount set a different count.
 */
#pragma once

#include "base/Exception.h"
#include "io/DataReader.h"

#include <algorithm>
#include <optional>
#include <QList>
#include <QStringList>

namespace tarnwell::test {

// A reader over a fixed table of texts. The value FailValue raises when read; NullValue reads
// as an SQL NULL.
class TFakeDataReader : public TDataReader {
public:
    TFakeDataReader(QStringList names, QList<QStringList> rows, QString badFileName = QString())
        : names_(std::move(names)), rows_(std::move(rows)), badFileName_(std::move(badFileName)) {}

    static inline const QString FailValue = QStringLiteral("<fail>");
    static inline const QString NullValue = QStringLiteral("<null>");

    void Open() override { SetIndex(1); }
    void Close() override {}
    // The index never moves backward: a reader at index 3 stays at 3 on GotoIndex(1).
    void GotoIndex(int index) override { SetIndex(std::max(index, GetIndex())); }
    bool HasNext() override { return GetIndex() <= rows_.size(); }
    void Next() override { SetIndex(GetIndex() + 1); }
    QString GetFieldName(int column) const override { return names_.at(column); }
    QString GetValue(int column) const override {
        const QString& value = rows_.at(GetIndex() - 1).at(column);
        if (value == FailValue) {
            throw Exception(QStringLiteral("cannot read"));
        }
        // NullValue reads as a null QString, while IsNull compares the raw stored text.
        return value == NullValue ? QString() : value;
    }
    bool IsNull(int column) const override {
        return rows_.at(GetIndex() - 1).at(column) == NullValue;
    }
    int GetRecordCount() override { return recordCount_ ? *recordCount_ : int(rows_.size()); }
    int GetFieldCount() const override { return static_cast<int>(names_.size()); }
    QString GetDesc() const override { return QStringLiteral("From Table: T"); }
    QString GetBadFileName() const override { return badFileName_; }

    // A count other than the number of rows (negative: counting failed).
    void SetRecordCount(int count) { recordCount_ = count; }

private:
    QStringList names_;
    QList<QStringList> rows_;
    QString badFileName_;
    // When empty, GetRecordCount reports the real number of rows.
    std::optional<int> recordCount_;
};

} // namespace tarnwell::test
