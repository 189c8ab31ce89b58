#include "io/UniDBReader.h"

#include "access/Connection.h"
#include "access/Query.h"
#include "access/Script.h"
#include "access/ScriptSplitter.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "formats/ValueTextHelpers.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// Rows per fetch until the factory gives the reader the read-buffer setting.
constexpr int defaultFetchRows = 50;

void SetFetchAllOff(access::Connection* connection) {
    if (connection) {
        connection->SetSpecificOption(u"FetchAll"_s, u"False"_s);
    }
}

access::Script::ErrorAction LogScriptError(const access::StatementText& statement,
                                           const Exception& error) {
    const QString text = statement.Text + u"\r\n"_s + error.Message();
    TLog::GetLogger().Debug(u"Script Error: "_s + text);
    TLog::GetLogger(CmdLineLoggerName()).Error(u"Run sql error: "_s + text);
    return access::Script::ErrorAction::Fail;
}

void AppendDate(QString& out, const access::SqlTimeStamp& stamp) {
    AppendPadded(out, stamp.Year, 4);
    out += u'-';
    AppendPadded(out, stamp.Month, 2);
    out += u'-';
    AppendPadded(out, stamp.Day, 2);
}

void AppendTime(QString& out, const access::SqlTimeStamp& stamp) {
    AppendPadded(out, stamp.Hour, 2);
    out += u':';
    AppendPadded(out, stamp.Minute, 2);
    out += u':';
    AppendPadded(out, stamp.Second, 2);
}

// "." and the fraction with as many digits as it needs, zero-padded, so that 5 ms reads ".005"
// and not half a second; ".0" for none.
void AppendFraction(QString& out, const access::SqlTimeStamp& stamp) {
    out += u'.';
    const int digits = stamp.FractionDigits();
    if (digits == 0) {
        out += u'0';
        return;
    }
    int fraction = stamp.Fractions;
    for (int i = digits; i < 9; ++i) {
        fraction /= 10;
    }
    AppendPadded(out, fraction, digits);
}

// "+hh:mm" or "-hh:mm" (either part may carry the sign), as ISO 8601 writes an offset: without
// its sign an offset reads as east of UTC whatever it was.
void AppendOffset(QString& out, const access::SqlTimeStampOffset& stamp) {
    out += stamp.TimeZoneHour < 0 || stamp.TimeZoneMinute < 0 ? u'-' : u'+';
    AppendPadded(out, std::abs(stamp.TimeZoneHour), 2);
    out += u':';
    AppendPadded(out, std::abs(stamp.TimeZoneMinute), 2);
}

QString DateTimeText(TFieldType type, const access::SqlTimeStampOffset& stamp) {
    QString text;
    text.reserve(40);
    if (type != ftTime) {
        AppendDate(text, stamp);
    }
    if (type == ftDate) {
        return text;
    }
    if (type != ftTime) {
        text += u' ';
    }
    AppendTime(text, stamp);
    // Time stamps always show their fraction. Times and date-times show it only when there is
    // one: sources whose type names no fractional precision (an SQLite DATETIME, a driver that
    // reports none) still hold milliseconds that must not be cut off.
    if (type == ftTimeStamp || type == ftTimeStampOffset || stamp.Fractions != 0) {
        AppendFraction(text, stamp);
    }
    if (type == ftTimeStampOffset) {
        AppendOffset(text, stamp);
    }
    return text;
}

} // namespace

TUniDBReader::TUniDBReader()
    : query_(std::make_unique<access::Query>()), script_(std::make_unique<access::Script>()) {
    // The reader binds no parameters: its text goes to the database as written.
    query_->SetParamCheck(false);
    query_->SetTrimFixedChar(false);
    query_->SetFetchRows(defaultFetchRows);
    query_->SetQueryRecCount(true);
    script_->SetDataSet(query_.get());
    script_->SetOnError(LogScriptError);
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetFetchRows(int rows) {
    query_->SetFetchRows(rows);
}

int TUniDBReader::GetFetchRows() const {
    return query_->FetchRows();
}

access::Connection* TUniDBReader::Connection() const {
    return query_->Connection();
}

void TUniDBReader::SetConnection(access::Connection* connection) {
    std::unique_ptr<TDBHelper> dialect;
    if (connection) {
        dialect = TDBObjectFactory::CreateDBHelper(connection->ProviderName());
    }
    query_->SetConnection(connection);
    script_->SetConnection(connection);
    SetFetchAllOff(connection);
    query_->SetQueryRecCount(true);
    dialect_ = std::move(dialect);
}

const TDBHelper& TUniDBReader::Dialect() const {
    if (!dialect_) {
        throw Exception(u"Query has no connection"_s);
    }
    return *dialect_;
}

void TUniDBReader::SetTableSource(const QString& schema, const QString& table) {
    const QString sql = u"select * from "_s + Dialect().QualifiedName(schema, table);
    SetReaderKind(u"Table"_s);
    SetSchema(schema);
    SetTable(table);
    SetSQL(sql);
}

void TUniDBReader::Open() {
    TLogger& log = TLog::GetLogger();
    log.Debug(u"TUniDBReader.Open"_s);
    log.Debug(SQL());

    // A fresh query for every open, so nothing of an earlier result set is carried over.
    query_->Close();
    auto fresh = std::make_unique<access::Query>(query_->Connection());
    fresh->SetParamCheck(false);
    fresh->SetTrimFixedChar(false);
    // The conversion's own read uses the read-buffer setting too, not only the preview.
    fresh->SetFetchRows(query_->FetchRows());
    SetFetchAllOff(fresh->Connection());
    query_ = std::move(fresh);
    script_->SetDataSet(query_.get());

    // Queries of the data-access layer read forward only, so a PL/SQL block that returns a
    // cursor ("declare ") is read forward as well: the reader never moves backwards.
    const QString lower = SQL().toLower();
    query_->SetQueryRecCount(!lower.contains(u" pivot"_s) && !lower.contains(u" unpivot"_s));

    script_->SetSQL(WithServerText(SQL()));
    script_->Execute();
    FillFieldNames();
    CalcRecordCount();
    SetIndex(1);
}

void TUniDBReader::Close() {
    MutableFieldNames().clear();
    query_->Close();
    SetRecordCount(0);
}

void TUniDBReader::OpenFirst(int rows) {
    if (ReaderKind() == u"Query"_s) {
        Open();
        return;
    }
    // The whole table is limited by its name, not by what the text spells; a second call finds
    // the text limited already instead of limiting it twice. Any other text is limited as a
    // query.
    const QString limited = Dialect().LimitTableRows(Schema(), Table(), rows);
    if (SQL() == u"select * from "_s + Dialect().QualifiedName(Schema(), Table())) {
        SetSQL(limited);
    } else if (SQL() != limited) {
        SetSQL(Dialect().LimitRows(SQL(), rows));
    }
    TLogger& log = TLog::GetLogger();
    log.Debug(u"TUniDBReader.OpenFirst"_s);
    log.Debug(SQL());
    query_->Close();
    query_->SetSQL(WithServerText(SQL()));
    try {
        query_->Execute();
    } catch (const Exception& error) {
        if (error.Message().trimmed() != u"Invalid expression"_s) {
            throw;
        }
        query_->Execute();
    }
    FillFieldNames();
    CalcRecordCount();
}

void TUniDBReader::FillFieldNames() {
    QStringList& names = MutableFieldNames();
    if (!names.isEmpty()) {
        return;
    }
    const int count = query_->FieldCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names.append(query_->Field(i).Name);
    }
}

void TUniDBReader::GotoIndex(int index) {
    TLog::GetLogger().Debug(
        u"TUniDBReader.GotoIndex, param index: %1, self index: %2, RecNo: %3"_s.arg(index)
            .arg(GetIndex())
            .arg(query_ ? query_->RecNo() : 0));
    if (index == 1 && GetIndex() != 1) {
        if (!query_) {
            throw Exception(u"Query is nil"_s);
        }
        if (!query_->Active()) {
            throw Exception(u"Query is not active"_s);
        }
        if (query_->Eof()) {
            throw Exception(u"Query is end"_s);
        }
    }
    while (GetIndex() < index) {
        Next();
    }
}

bool TUniDBReader::HasNext() {
    return !query_->Eof();
}

void TUniDBReader::Next() {
    SetIndex(GetIndex() + 1);
    query_->Next();
}

QString TUniDBReader::GetFieldName(int column) const {
    return query_->Field(column).Name;
}

QString TUniDBReader::GetValue(int column) const {
    return ValueText(column);
}

QString TUniDBReader::FilteredValue(int column) const {
    // No large-object options are ever set, so the writer gets the plain text.
    return ValueText(column);
}

bool TUniDBReader::IsNull(int column) const {
    return query_->IsNull(column);
}

TFieldType TUniDBReader::ServerTextType(int column) const {
    return static_cast<std::size_t>(column) < serverTextTypes_.size()
               ? serverTextTypes_[static_cast<std::size_t>(column)]
               : ftUnknown;
}

TFieldType TUniDBReader::CellType(int column) const {
    // Each text is rendered from the cell (see ValueText), so both stand for the same value.
    const TFieldType serverText = ServerTextType(column);
    return serverText != ftUnknown ? serverText : query_->Field(column).DataType;
}

access::CellView TUniDBReader::Cell(int column) const {
    const access::CellView cell = query_->Cell(column);
    const TFieldType serverText = ServerTextType(column);
    if (serverText != ftUnknown && serverText != ftGuid &&
        cell.CellKind == access::CellView::Kind::Text) {
        return access::DateCellOfText(cell.Text, serverText);
    }
    return cell;
}

QString TUniDBReader::WithServerText(const QString& sql) {
    serverTextTypes_.clear();
    access::Connection* connection = query_->Connection();
    if (connection == nullptr || Dialect().ColumnsOnlySelect(sql).isEmpty()) {
        return sql;
    }
    // A script of several statements runs as written.
    const QList<access::StatementText> statements = access::ScriptSplitter::Split(
        sql, access::ScriptSplitter::RulesOf(connection->ProviderName()));
    if (statements.size() != 1) {
        return sql;
    }
    const QString& select = statements.front().Text;
    QStringList names;
    QList<bool> serverText;
    std::vector<TFieldType> types;
    try {
        access::Query columns(connection);
        columns.SetParamCheck(false);
        columns.SetSQL(Dialect().ColumnsOnlySelect(select));
        columns.Open();
        for (int i = 0; i < columns.FieldCount(); ++i) {
            const access::Field& field = columns.Field(i);
            // The driver writes a uuid in capitals; the server in its canonical small letters.
            const bool asText = field.DataType == ftDate || field.DataType == ftDateTime ||
                                field.DataType == ftTimeStamp ||
                                field.DataType == ftTimeStampOffset || field.DataType == ftGuid;
            names.append(field.Name);
            serverText.append(asText);
            types.push_back(asText ? field.DataType : ftUnknown);
        }
    } catch (const Exception&) {
        // Not a select that can be looked into (a call, a statement of the server's own, a
        // missing table): it runs as written, and a failure is told by that run.
        return sql;
    }
    if (!serverText.contains(true)) {
        return sql;
    }
    serverTextTypes_ = std::move(types);
    return Dialect().SelectWithServerText(select, names, serverText);
}

QString TUniDBReader::ValueText(int column) const {
    return ValueTextOf(CellType(column), Cell(column));
}

QString TUniDBReader::ValueTextOf(TFieldType type, const access::CellView& cell) {
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
        // Hexadecimal keeps every byte through the text the writer receives.
        return QString::fromLatin1(cell.ToBytes().toHex().toUpper());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset: {
        using Kind = access::CellView::Kind;
        switch (cell.CellKind) {
        case Kind::Null:
            // The layer reads a NULL as the zero date, which must never reach the writer.
            return {};
        case Kind::Date:
        case Kind::Time:
        case Kind::TimeStamp:
        case Kind::TimeStampOffset:
            return DateTimeText(type, cell.Stamp);
        default: {
            // A value the database keeps as text (SQLite) in the fixed form when it is an ISO
            // value without offset; otherwise as written: its offset and its odd forms are the
            // writer's to judge, and a value that is no date is refused there with its row.
            const QString text = cell.ToText();
            bool hasOffset = false;
            const auto stamp = access::ParseSqlTimeStamp(text, &hasOffset);
            return stamp && !hasOffset ? DateTimeText(type, *stamp) : text;
        }
        }
    }
    default:
        // Exact numbers arrive as integers or decimal text, so no digit is rounded away here.
        return cell.ToText();
    }
}

std::optional<qint64> TUniDBReader::QueryRecordCount() {
    if (!query_->QueryRecCount()) {
        return std::nullopt;
    }
    try {
        return query_->RecordCount();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

void TUniDBReader::CalcRecordCount() {
    if (Dialect().CanUseRecordCount(*query_->Connection(), SQL())) {
        if (const auto count = QueryRecordCount()) {
            SetRecordCount(*count);
            return;
        }
    }
    SetRecordCount(CountByQuery());
}

qint64 TUniDBReader::CountByQuery() {
    const QString statement = u"select count(1) from ("_s + SQL() + u") a"_s;
    try {
        access::Query counter(query_->Connection());
        counter.SetParamCheck(false);
        counter.SetFetchRows(1);
        counter.SetSQL(statement);
        counter.Open();
        return counter.AsLargeInt(0);
    } catch (const Exception& error) {
        TLog::GetLogger().Debug(u"count query error: "_s + statement + u"\r\n"_s + error.Message());
        return -1;
    }
}

} // namespace tarnwell
