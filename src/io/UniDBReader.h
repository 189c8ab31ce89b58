#pragma once

#include "io/DBReader.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarnwell {

class TDBHelper;
namespace access {
class Connection;
class Query;
class Script;
} // namespace access

// Reads a source through the data-access layer. Open runs the SQL as a script, so a query may
// be several statements whose last one returns the rows. Values come out as text by field type:
// binary values as upper-case hexadecimal, dates and times in fixed forms, everything else as
// the layer renders it (exact numbers never pass through a double); an SQL NULL of any type is
// the empty text, and IsNull tells it apart.
class TUniDBReader : public TDBReader {
public:
    TUniDBReader();
    ~TUniDBReader() override;
    TUniDBReader(const TUniDBReader&) = delete;
    TUniDBReader& operator=(const TUniDBReader&) = delete;

    QString ClassName() const override { return QStringLiteral("TUniDBReader"); }

    void SetFetchRows(int rows) override;
    int GetFetchRows() const override;
    // Sets the record count: the query's own count where the dialect allows it, otherwise (or
    // when that fails) a count query around the SQL; -1 when that fails too.
    virtual void CalcRecordCount();
    // The connection to read from (not owned) and the dialect of its database kind.
    virtual void SetConnection(access::Connection* connection);
    access::Connection* Connection() const;

    // A table source: kind "Table", the schema and table, and SQL "select * from " followed by
    // the dialect's qualified name. Needs the connection.
    void SetTableSource(const QString& schema, const QString& table);

    void Open() override;
    void Close() override;
    // A table source limits the SQL (which stays limited) to at most rows rows and runs it as a
    // plain query; a query source is opened whole. The index does not change.
    void OpenFirst(int rows) override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString GetFieldName(int column) const override;
    QString GetValue(int column) const override;
    QString FilteredValue(int column) const override;
    bool IsNull(int column) const override;
    TFieldType CellType(int column) const override;
    access::CellView Cell(int column) const override;
    // The text GetValue gives for a cell of a column of that type.
    static QString ValueTextOf(TFieldType type, const access::CellView& cell);

protected:
    access::Query& Query() { return *query_; }
    // The query's own record count; nothing when the query does not count with a count query
    // (it would only know the rows read so far) or when counting fails.
    std::optional<qint64> QueryRecordCount();

private:
    // Raises "Query has no connection" before SetConnection.
    const TDBHelper& Dialect() const;
    QString ValueText(int column) const;
    // The text to run for sql: where the dialect's driver alters dates, a single select whose
    // date and uuid columns come as the server's text (their types kept in serverTextTypes_);
    // else sql.
    QString WithServerText(const QString& sql);
    // The type of a column read as the server's text; ftUnknown for the others.
    TFieldType ServerTextType(int column) const;
    void FillFieldNames();
    // "select count(1) from (" + SQL + ") a" on a query of its own; -1 when it fails.
    qint64 CountByQuery();

    std::unique_ptr<access::Query> query_;
    std::unique_ptr<access::Script> script_;
    std::unique_ptr<TDBHelper> dialect_;
    // Per column, the type of a column read as the server's text; ftUnknown (or none at
    // all) for a column read as the driver gives it.
    std::vector<TFieldType> serverTextTypes_;
};

} // namespace tarnwell
