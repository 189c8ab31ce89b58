/*
 * Runs parameterised statements through a cursor from the connection's transport and walks their
 * result set forward one row at a time. SetSQL parses the text once into distinct parameters and a
 * list of marker pointers into the parameter deque, which Execute, CountRecords and ExecuteArray
 * hand to the cursor. EnsurePrepared creates and prepares the cursor lazily and prepares again
 * after a transaction end when the transport drops statements then. The query attaches itself to
 * its connection, which can call ReleaseCursor; the As readers convert the current cell and raise
 * on values that do not fit the type.
 */
#include "access/Query.h"

#include "access/Connection.h"
#include "base/Exception.h"

#include <limits>
#include <QHash>

namespace tarnwell::access {

Query::Query(access::Connection* connection) {
    SetConnection(connection);
}

// The connection is told to forget the query before it goes away.
Query::~Query() {
    if (connection_) {
        connection_->Detach(this);
    }
}

void Query::SetConnection(access::Connection* connection) {
    // Same connection: nothing happens, so the prepared cursor survives.
    if (connection == connection_) {
        return;
    }
    // The cursor came from the old connection's transport, so it is dropped before switching.
    ReleaseCursor();
    if (connection_) {
        connection_->Detach(this);
    }
    connection_ = connection;
    if (connection_) {
        connection_->Attach(this);
    }
}

void Query::ReleaseCursor() {
    active_ = false;
    eof_ = true;
    recNo_ = 0;
    recordCount_ = -1;
    cursorPrepared_ = false;
    prepared_ = false;
    cursor_.reset();
}

void Query::SetSQL(const QString& sql) {
    Close();
    Unprepare();
    sql_ = sql;
    // With the check off there are no names and no markers, so ParamCount becomes 0.
    if (paramCheck_) {
        parsed_ = SqlParams::Parse(sql);
    } else {
        parsed_ = {sql, {}, {}, {}};
    }
    // Kept by name so that a statement of many parameters is read in linear time.
    QHash<QString, const access::Param*> previous;
    // Names match case-insensitively, so a value set on :Id is kept when the new text uses :ID.
    for (const access::Param& param : params_) {
        previous.insert(param.Name().toCaseFolded(), &param);
    }
    std::deque<access::Param> params;
    for (const QString& name : std::as_const(parsed_.Names)) {
        const access::Param* old = previous.value(name.toCaseFolded());
        // Copied, not pointed to: the old deque is replaced below.
        params.push_back(old ? *old : access::Param(name));
    }
    params_ = std::move(params);
    // Found once per text, not per execution: the parameters keep their places until the next.
    markers_.clear();
    markers_.reserve(static_cast<std::size_t>(parsed_.MarkerIndexes.size()));
    markerParams_.assign(parsed_.MarkerIndexes.begin(), parsed_.MarkerIndexes.end());
    // Pointers are taken after the move, which keeps deque element addresses. Example: "a = :x or
    // b = :y or c = :x" gives params_ [x, y], markerParams_ [0, 1, 0] and three marker pointers.
    for (const int index : std::as_const(parsed_.MarkerIndexes)) {
        markers_.push_back(&params_[static_cast<std::size_t>(index)]);
    }
}

void Query::SetParamCheck(bool check) {
    // Going through SetSQL closes and unprepares the query; values of parameters with the same
    // names survive.
    if (check != paramCheck_) {
        paramCheck_ = check;
        SetSQL(sql_);
    }
}

void Query::SetFetchRows(int rows) {
    // Zero or a negative count becomes 1.
    fetchRows_ = rows < 1 ? 1 : rows;
}

access::Param& Query::Param(int index) {
    if (index < 0 || index >= ParamCount()) {
        throw Exception(QStringLiteral("Parameter index %1 out of bounds").arg(index));
    }
    return params_[static_cast<std::size_t>(index)];
}

access::Param* Query::FindParam(const QString& name) {
    for (access::Param& param : params_) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0) {
            return &param;
        }
    }
    return nullptr;
}

access::Param& Query::ParamByName(const QString& name) {
    access::Param* param = FindParam(name);
    if (!param) {
        throw Exception(QStringLiteral("Parameter '%1' not found").arg(name));
    }
    return *param;
}

void Query::EnsurePrepared() {
    if (!connection_) {
        throw Exception(QStringLiteral("Query has no connection"));
    }
    Transport& transport = connection_->Transport();
    // Drivers that drop prepared statements when a transaction ends need a fresh prepare.
    if (cursorPrepared_ && transport.TransactionEndDropsStatements() &&
        preparedAtTransactionEnds_ != connection_->TransactionEnds()) {
        cursorPrepared_ = false;
    }
    if (cursorPrepared_) {
        return;
    }
    // The cursor is kept across prepares; only ReleaseCursor, a new connection or Swap replace it.
    if (!cursor_) {
        cursor_ = transport.NewCursor();
    }
    cursor_->Prepare(parsed_.Sql);
    // Set only after Prepare returns, so a prepare that throws is tried again on the next run.
    cursorPrepared_ = true;
    preparedAtTransactionEnds_ = connection_->TransactionEnds();
}

void Query::Prepare() {
    EnsurePrepared();
    prepared_ = true;
}

void Query::Unprepare() {
    Close();
    // Close runs first so no result set is open while the cursor unprepares.
    if (cursor_ && cursorPrepared_) {
        cursor_->Unprepare();
    }
    cursorPrepared_ = false;
    prepared_ = false;
}

const std::vector<const access::Param*>& Query::Markers() const {
    return markers_;
}

qint64 Query::Execute() {
    Close();
    EnsurePrepared();
    // Set on every run, since SetFetchRows may have changed it since the prepare.
    cursor_->SetFetchRows(fetchRows_);
    rowsAffected_ = cursor_->Execute(Markers());
    // The first row is fetched at once, so Eof is already right after Execute: an empty result
    // gives eof_ true and RecNo 0.
    if (cursor_->HasResultSet()) {
        active_ = true;
        rowsAffected_ = 0;
        eof_ = !cursor_->Fetch();
        recNo_ = eof_ ? 0 : 1;
    }
    return rowsAffected_;
}

bool Query::SupportsArrays() {
    EnsurePrepared();
    return cursor_->SupportsArrays();
}

Cursor::ArrayOutcome Query::ExecuteArray(std::span<const access::Param> values, int rows) {
    Close();
    EnsurePrepared();
    const int stride = ParamCount();
    // Example: 3 parameters and 4 rows need at least 12 values, row after row in Param order; rows
    // of 0 or less raises too. markerParams_ lets the cursor pick each marker's column within a
    // row.
    if (rows <= 0 ||
        values.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride)) {
        throw Exception(QStringLiteral("ExecuteArray: fewer values than rows"));
    }
    rowsAffected_ = 0;
    return cursor_->ExecuteArray(markerParams_, values.data(), stride, rows);
}

void Query::Open() {
    Execute();
    if (!active_) {
        throw Exception(QStringLiteral("Query returned no result set"));
    }
}

void Query::Close() {
    if (active_ && cursor_) {
        cursor_->CloseResultSet();
    }
    active_ = false;
    eof_ = true;
    recNo_ = 0;
    recordCount_ = -1;
}

int Query::FieldCount() const {
    // Closed or without a result set there are no fields, so Field and CellOf reject every index.
    return active_ ? static_cast<int>(cursor_->Fields().size()) : 0;
}

const access::Field& Query::Field(int index) const {
    if (index < 0 || index >= FieldCount()) {
        throw Exception(QStringLiteral("Field index %1 out of bounds").arg(index));
    }
    return cursor_->Fields()[index];
}

int Query::FindField(const QString& name) const {
    for (int i = 0; i < FieldCount(); ++i) {
        if (cursor_->Fields()[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void Query::Next() {
    // After Eof, Next does nothing and RecNo stays on the last row.
    if (eof_) {
        return;
    }
    if (cursor_->Fetch()) {
        ++recNo_;
    } else {
        eof_ = true;
    }
}

qint64 Query::RecordCount() {
    if (!active_) {
        return 0;
    }
    // Cached until Close or the next Execute resets recordCount_ to -1.
    if (queryRecCount_) {
        if (recordCount_ < 0) {
            recordCount_ = CountRecords();
        }
        return recordCount_;
    }
    return recNo_;
}

qint64 Query::CountRecords() {
    if (!connection_) {
        throw Exception(QStringLiteral("Query has no connection"));
    }
    QString inner = parsed_.Sql.trimmed();
    // A trailing semicolon inside the subquery would break the count statement, so all are
    // stripped.
    while (inner.endsWith(QLatin1Char(';'))) {
        inner.chop(1);
    }
    // A separate cursor, so the open result set of this query keeps its place.
    const std::unique_ptr<Cursor> counter = connection_->Transport().NewCursor();
    // The parsed text keeps its markers in the same order, so the same marker list binds the same
    // values.
    counter->Prepare(QStringLiteral("select count(*) from (%1) q").arg(inner));
    counter->SetFetchRows(1);
    counter->Execute(Markers());
    if (!counter->HasResultSet() || !counter->Fetch()) {
        throw Exception(QStringLiteral("The count query returned no row"));
    }
    const auto count = counter->Cell(0).ToInt64();
    if (!count) {
        throw Exception(QStringLiteral("The count query returned no number"));
    }
    return *count;
}

CellView Query::CellOf(int field) const {
    if (!active_) {
        throw Exception(QStringLiteral("Query is not active"));
    }
    if (field < 0 || field >= FieldCount()) {
        throw Exception(QStringLiteral("Field index %1 out of bounds").arg(field));
    }
    // Past the last row every field reads as a default CellView without touching the cursor.
    if (eof_) {
        return {};
    }
    return cursor_->Cell(field);
}

void Query::ConversionError(int field, const char* type) const {
    // Example message: Cannot read field 'qty' as an integer: 'abc'.
    throw Exception(QStringLiteral("Cannot read field '%1' as %2: '%3'")
                        .arg(Field(field).Name, QLatin1String(type), CellOf(field).ToText()));
}

bool Query::IsNull(int field) const {
    return CellOf(field).IsNull();
}

QString Query::AsString(int field) const {
    QString text = CellOf(field).ToText();
    if (trimFixedChar_) {
        const TFieldType type = Field(field).DataType;
        if (type == ftFixedChar || type == ftFixedWideChar) {
            qsizetype end = text.size();
            // Only trailing spaces go, and only for fixed-width types: "ab  " becomes "ab".
            while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
                --end;
            }
            text.truncate(end);
        }
    }
    return text;
}

qint64 Query::AsLargeInt(int field) const {
    const auto value = CellOf(field).ToInt64();
    if (!value) {
        ConversionError(field, "an integer");
    }
    return *value;
}

qint32 Query::AsInteger(int field) const {
    const qint64 value = AsLargeInt(field);
    // Read as 64-bit first, then range-checked: 3000000000 raises, -5 passes.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        ConversionError(field, "a 32-bit integer");
    }
    return static_cast<qint32>(value);
}

double Query::AsFloat(int field) const {
    const auto value = CellOf(field).ToDouble();
    if (!value) {
        ConversionError(field, "a number");
    }
    return *value;
}

bool Query::AsBoolean(int field) const {
    const auto value = CellOf(field).ToBoolean();
    if (!value) {
        ConversionError(field, "a boolean");
    }
    return *value;
}

QByteArray Query::AsBytes(int field) const {
    return CellOf(field).ToBytes();
}

QDateTime Query::AsDateTime(int field) const {
    return AsSqlTimeStamp(field).ToDateTime();
}

SqlTimeStamp Query::AsSqlTimeStamp(int field) const {
    return AsSqlTimeStampOffset(field);
}

SqlTimeStampOffset Query::AsSqlTimeStampOffset(int field) const {
    const auto value = CellOf(field).ToTimeStamp();
    if (!value) {
        ConversionError(field, "a date-time");
    }
    return *value;
}

void Query::Swap(Query& other) {
    // The connection and the settings fetchRows_, trimFixedChar_ and queryRecCount_ are not
    // swapped; each query keeps its own.
    std::swap(sql_, other.sql_);
    std::swap(paramCheck_, other.paramCheck_);
    std::swap(parsed_, other.parsed_);
    std::swap(params_, other.params_);
    std::swap(markers_, other.markers_);
    std::swap(markerParams_, other.markerParams_);
    std::swap(cursor_, other.cursor_);
    std::swap(prepared_, other.prepared_);
    std::swap(cursorPrepared_, other.cursorPrepared_);
    std::swap(preparedAtTransactionEnds_, other.preparedAtTransactionEnds_);
    std::swap(active_, other.active_);
    std::swap(eof_, other.eof_);
    std::swap(recNo_, other.recNo_);
    std::swap(rowsAffected_, other.rowsAffected_);
    std::swap(recordCount_, other.recordCount_);
}

} // namespace tarnwell::access
