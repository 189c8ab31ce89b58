#pragma once

#include "io/FileWriter.h"
#include "io/SqlCreator.h"

#include <QList>

namespace tarnwell {

// Writes the statements that would load the destination table into an SQL script file: the
// delete statement first for "Replace", then one statement per row with its values as literals,
// each ending with ";" CR LF.
class TSqlWriter : public TFlatFileWriter {
public:
    QString ClassName() const override { return QStringLiteral("TSqlWriter"); }

    // Gives the destination structure (not owned) to the builder and writes its columns.
    void SetTableStruct(TTableStruct* structure);
    TSqlCreator& SqlCreator() { return creator_; }

    void InitBySourceTableStruct(const TTableStruct& source) override;
    bool NeedReadSourceSample() const override { return true; }
    void ReadSourceSample(const SampleRows& samples) override;
    void BeforeWork() override;
    void StartRecord() override;
    void SetValue(int column, const QString& text) override;
    void SetNull(int column) override;
    // Character columns take the source's bytes that are no UTF-8, as the database writer does.
    bool TakesCells(int column, TFieldType sourceType) const override;
    bool SetCell(int column, const access::CellView& cell) override;
    void Write() override;
    // A script that could not be finished is renamed with ".incomplete" appended, so that it
    // is never taken for a whole one.
    void AfterWork() override;
    void AbandonWork() override;

private:
    // The file's path and the system's message in an I/O error.
    [[noreturn]] void FailWrite(const InOutError& error);
    void SetIncomplete();

    TTableStruct* struct_ = nullptr;
    TSqlCreator creator_;
    TSqlCreator::Template template_;
    // The current row's literal per column; a column the row does not set is null.
    QList<SqlLiteral> literals_;
    // The key columns of an update or upsert: a row whose key is NULL would match nothing.
    QList<int> keyColumns_;
};

} // namespace tarnwell
