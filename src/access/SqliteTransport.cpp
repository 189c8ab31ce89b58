#include "access/SqliteTransport.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/NativeTypeMap.h"
#include "access/Param.h"
#include "base/AppSettings.h"

#include <deque>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace tarnwell::access {

namespace {

// A stored value as a cell, read the same way from a result column and from a function's
// argument. UTF-8 text is handed out as stored: the caller's decoder is faster than the
// library's translation.
template <typename Stored> CellView CellOfStored(const Stored& stored, bool boolean) {
    // A NULL, or any storage class not listed, falls to default and returns the cell as
    // constructed.
    CellView cell;
    switch (stored.Type()) {
    case SQLITE_INTEGER:
        cell.CellKind = boolean ? CellView::Kind::Boolean : CellView::Kind::Integer;
        cell.Integer = stored.Int64();
        break;
    case SQLITE_FLOAT:
        cell.CellKind = CellView::Kind::Float;
        cell.Float = stored.Double();
        break;
    case SQLITE_TEXT: {
        // Text is read before Bytes, as SQLite requires, so the count measures the UTF-8 form just
        // produced; the view points into SQLite's memory and holds only until the statement steps,
        // resets or is finalized.
        const auto* text = reinterpret_cast<const char*>(stored.Text());
        cell.CellKind = CellView::Kind::Utf8;
        cell.Bytes = QByteArrayView(text, stored.Bytes());
        break;
    }
    case SQLITE_BLOB: {
        // The same lifetime holds for the blob view: it is valid only until the next step or
        // reset.
        const auto* bytes = static_cast<const char*>(stored.Blob());
        cell.CellKind = CellView::Kind::Bytes;
        cell.Bytes = QByteArrayView(bytes, stored.Bytes());
        break;
    }
    default:
        break;
    }
    return cell;
}

// Reads one column of a statement's current row; ValueReader gives a function argument the same
// six calls, so CellOfStored serves both.
struct ColumnReader {
    sqlite3_stmt* Statement;
    int Column;
    int Type() const { return sqlite3_column_type(Statement, Column); }
    sqlite3_int64 Int64() const { return sqlite3_column_int64(Statement, Column); }
    double Double() const { return sqlite3_column_double(Statement, Column); }
    const unsigned char* Text() const { return sqlite3_column_text(Statement, Column); }
    const void* Blob() const { return sqlite3_column_blob(Statement, Column); }
    int Bytes() const { return sqlite3_column_bytes(Statement, Column); }
};

struct ValueReader {
    sqlite3_value* Value;
    int Type() const { return sqlite3_value_type(Value); }
    sqlite3_int64 Int64() const { return sqlite3_value_int64(Value); }
    double Double() const { return sqlite3_value_double(Value); }
    const unsigned char* Text() const { return sqlite3_value_text(Value); }
    const void* Blob() const { return sqlite3_value_blob(Value); }
    int Bytes() const { return sqlite3_value_bytes(Value); }
};

// Lets StatementPtr finalize its statement on reset or destruction.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The parts of a declared type such as "decimal(20, 2)": its name and up to two numbers.
struct DeclaredType {
    QString Name;
    int First = 0;
    int Second = 0;
};

DeclaredType ParseDeclaredType(const QString& declared) {
    // Example: "decimal(20, 2)" gives Name "decimal", First 20 and Second 2; "varchar" gives only
    // the name. The lazy first group keeps the spaces before "(" out of the name. A text that
    // fails the pattern, such as "a(b)", becomes the trimmed text with both numbers 0, and a
    // missing number converts to 0.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([^(]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto match = pattern.match(declared);
    if (!match.hasMatch()) {
        return {declared.trimmed(), 0, 0};
    }
    return {match.captured(1), match.captured(2).toInt(), match.captured(3).toInt()};
}

// Where the numbers of a declared type go: length, precision and scale.
void ApplySizes(TFieldType type, const DeclaredType& declared, int& length, int& precision,
                int& scale) {
    // Example: decimal(20, 2) gives precision 20 and scale 2, timestamp(3) gives scale 3, and
    // varchar(50) gives length 50. Every other type leaves all three outputs untouched.
    switch (type) {
    case ftFMTBcd:
    case ftBCD:
        precision = declared.First;
        scale = declared.Second;
        break;
    case ftTimeStamp:
    case ftDateTime:
        scale = declared.First;
        break;
    case ftFixedChar:
    case ftFixedWideChar:
    case ftString:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
        length = declared.First;
        break;
    default:
        break;
    }
}

// Carries the raw SQLite code together with the SQLSTATE derived from it.
DbError SqliteError(QString message, int code) {
    return DbError(std::move(message), SqliteTransport::SqlStateOf(code), code);
}

// A schema is spliced into statement text because a name cannot be bound, so embedded quotes are
// doubled: my"db becomes "my""db". An empty schema becomes "main".
QString QuotedSchema(const QString& schema) {
    const QString name = schema.isEmpty() ? QStringLiteral("main") : schema;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

class SqliteCursor : public Cursor {
public:
    explicit SqliteCursor(SqliteTransport& transport) : transport_(transport) {}

    void Prepare(const QString& sql) override {
        Unprepare();
        sqlite3_stmt* raw = nullptr;
        const void* tail = nullptr;
        // The length is in bytes: each UTF-16 unit takes two.
        const auto bytes = static_cast<int>(sql.size() * 2);
        if (sqlite3_prepare16_v2(transport_.Handle(), sql.utf16(), bytes, &raw, &tail) !=
            SQLITE_OK) {
            // Fail throws, so a failed prepare never reaches the checks below.
            transport_.Fail();
        }
        statement_.reset(raw);
        // SQLite yields no statement for text that is only whitespace or comments.
        if (!statement_) {
            throw SqliteError(QStringLiteral("The statement is empty"), SQLITE_MISUSE);
        }
        // A second statement would silently not run: refuse it.
        const auto used =
            static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(sql.utf16());
        const QString rest = sql.mid(used);
        sqlite3_stmt* next = nullptr;
        // Only a rest that prepares into a real statement is refused; a trailing ";" followed by a
        // comment gives a null statement and is accepted.
        if (sqlite3_prepare16_v2(transport_.Handle(), rest.utf16(),
                                 static_cast<int>(rest.size() * 2), &next, nullptr) == SQLITE_OK &&
            next) {
            sqlite3_finalize(next);
            statement_.reset();
            throw SqliteError(QStringLiteral("Only one statement can run at a time; use a script "
                                             "for several"),
                              SQLITE_MISUSE);
        }
    }

    void Unprepare() override {
        // Resetting the pointer finalizes the statement.
        statement_.reset();
        fields_.clear();
        hasResultSet_ = false;
    }

    bool Prepared() const override { return statement_ != nullptr; }

    qint64 Execute(const std::vector<const Param*>& markers) override {
        // Resets the statement from any earlier run so it can be bound and stepped again.
        CloseResultSet();
        sqlite3_stmt* statement = statement_.get();
        const int expected = sqlite3_bind_parameter_count(statement);
        // A count mismatch raises SQLITE_RANGE before anything is bound.
        if (expected != static_cast<int>(markers.size())) {
            throw SqliteError(
                QStringLiteral("The statement has %1 parameter markers, %2 values given")
                    .arg(expected)
                    .arg(markers.size()),
                SQLITE_RANGE);
        }
        // Drops the previous run's values so that no value from the last Execute carries over.
        sqlite3_clear_bindings(statement);
        // Taken before the step, so the comparison below can tell whether this statement changed
        // anything.
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(transport_.Handle());
        for (int i = 0; i < expected; ++i) {
            // SQLite numbers parameters from 1, markers from 0.
            Bind(i + 1, *markers[static_cast<std::size_t>(i)]);
        }
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // Resetting before raising leaves the statement reusable for the next Execute.
            sqlite3_reset(statement);
            transport_.Fail();
        }
        const int columns = sqlite3_column_count(statement);
        if (columns == 0) {
            // The count of the last insert, update or delete stays after other statements, so it
            // belongs to this one only when the total moved.
            const qint64 changes = sqlite3_total_changes64(transport_.Handle()) != changesBefore
                                       ? sqlite3_changes64(transport_.Handle())
                                       : 0;
            sqlite3_reset(statement);
            return changes;
        }
        hasResultSet_ = true;
        // The first row is already stepped to; Fetch hands it out without stepping again.
        pendingRow_ = rc == SQLITE_ROW;
        done_ = rc == SQLITE_DONE;
        // Runs after pendingRow_ is set, because undeclared columns take their type from the
        // pending row.
        DescribeFields(columns);
        return 0;
    }

    bool HasResultSet() const override { return hasResultSet_; }
    const QList<Field>& Fields() const override { return fields_; }
    void SetFetchRows(int) override {} // rows come from the same process one by one anyway

    bool Fetch() override {
        // The row stepped to by Execute is returned first.
        if (pendingRow_) {
            pendingRow_ = false;
            return true;
        }
        // After the end, or without a result set, Fetch stays false and never steps again.
        if (done_ || !hasResultSet_) {
            return false;
        }
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW) {
            return true;
        }
        done_ = true;
        if (rc != SQLITE_DONE) {
            sqlite3_reset(statement_.get());
            transport_.Fail();
        }
        return false;
    }

    // column must be below the field count; a column declared boolean hands out its integer as a
    // Boolean.
    CellView Cell(int column) const override {
        return CellOfStored(ColumnReader{statement_.get(), column},
                            fields_[column].DataType == ftBoolean);
    }

    void CloseResultSet() override {
        if (statement_) {
            // Reset keeps the statement prepared; its bound values remain until the next Execute
            // clears them.
            sqlite3_reset(statement_.get());
        }
        hasResultSet_ = false;
        pendingRow_ = false;
        done_ = false;
    }

private:
    // Maps each alternative of the parameter's value to a bind call. 32-bit integers are widened
    // to 64 bits and booleans become 0 or 1. Decimals and time stamps go in as the parameter's
    // text. Byte arrays go in as UTF-8 text for memo and CLOB types, as the parameter's text for
    // wide memos, and as a blob otherwise. SQLITE_TRANSIENT makes SQLite copy the data, so
    // temporaries such as the UTF-8 buffer may go away after the call.
    void Bind(int index, const Param& param) {
        sqlite3_stmt* statement = statement_.get();
        struct Binder {
            sqlite3_stmt* statement;
            int index;
            const Param& param;
            int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
            int operator()(const QString& value) const { return Text(value); }
            int operator()(qint32 value) const {
                return sqlite3_bind_int64(statement, index, value);
            }
            int operator()(qint64 value) const {
                return sqlite3_bind_int64(statement, index, value);
            }
            int operator()(double value) const {
                return sqlite3_bind_double(statement, index, value);
            }
            int operator()(bool value) const {
                return sqlite3_bind_int(statement, index, value ? 1 : 0);
            }
            int operator()(const Param::Decimal&) const { return Text(param.TextValue()); }
            int operator()(const SqlTimeStamp&) const { return Text(param.TextValue()); }
            int operator()(const QByteArray& value) const {
                switch (param.DataType()) {
                case ftMemo:
                case ftFmtMemo:
                case ftOraClob:
                    return sqlite3_bind_text64(statement, index, value.constData(),
                                               static_cast<sqlite3_uint64>(value.size()),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                case ftWideMemo:
                    return Text(param.TextValue());
                default:
                    return sqlite3_bind_blob64(statement, index, value.constData(),
                                               static_cast<sqlite3_uint64>(value.size()),
                                               SQLITE_TRANSIENT);
                }
            }
            int Text(const QString& value) const {
                if (value.startsWith(QChar(0xFEFF))) {
                    // SQLite takes a leading U+FEFF of a UTF-16 text for a byte-order mark and
                    // drops it; in UTF-8 it stays the value's first character.
                    const QByteArray utf8 = value.toUtf8();
                    return sqlite3_bind_text64(statement, index, utf8.constData(),
                                               static_cast<sqlite3_uint64>(utf8.size()),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                }
                return sqlite3_bind_text16(statement, index, value.utf16(),
                                           static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
            }
        };
        // Any bind result other than SQLITE_OK raises the connection's error.
        if (std::visit(Binder{statement, index, param}, param.Value()) != SQLITE_OK) {
            transport_.Fail();
        }
    }

    // A column with a declared type gets its name, sizes and field type from that text. An
    // expression column without one gets its type from the storage class of the pending first row,
    // or from NULL when the result has no row.
    void DescribeFields(int columns) {
        fields_.clear();
        sqlite3_stmt* statement = statement_.get();
        for (int i = 0; i < columns; ++i) {
            Field field;
            field.Name = QString::fromUtf16(
                static_cast<const char16_t*>(sqlite3_column_name16(statement, i)));
            const auto* declared =
                static_cast<const char16_t*>(sqlite3_column_decltype16(statement, i));
            if (declared && *declared) {
                const DeclaredType type = ParseDeclaredType(QString::fromUtf16(declared));
                field.TypeName = type.Name;
                field.DataType = NativeTypeMap::FromSqliteDeclared(QString::fromUtf16(declared));
                ApplySizes(field.DataType, type, field.Size, field.Precision, field.Scale);
            } else {
                field.DataType = NativeTypeMap::FromSqliteStorage(
                    pendingRow_ ? sqlite3_column_type(statement, i) : SQLITE_NULL);
            }
            fields_.append(field);
        }
    }

    SqliteTransport& transport_;
    StatementPtr statement_;
    QList<Field> fields_;
    bool hasResultSet_ = false;
    bool pendingRow_ = false;
    bool done_ = false;
};

} // namespace

// Reads a function argument exactly as a cursor reads a column.
CellView SqliteTransport::CellOfValue(sqlite3_value* value, bool boolean) {
    return CellOfStored(ValueReader{value}, boolean);
}

QString SqliteTransport::SqlStateOf(int code) {
    // Extended codes are checked first: the low byte of SQLITE_CONSTRAINT_DATATYPE is
    // SQLITE_CONSTRAINT and would give 23000, and the primary code of SQLITE_ABORT_ROLLBACK is not
    // listed below.
    switch (code) {
    case SQLITE_CONSTRAINT_DATATYPE: // a STRICT table refuses a value of another type
        return QStringLiteral("22018");
    case SQLITE_ABORT_ROLLBACK:
        return QStringLiteral("40000");
    default:
        break;
    }
    // The low byte is the primary code of an extended one; example: SQLITE_CONSTRAINT_UNIQUE maps
    // to 23000.
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
        return QStringLiteral("23000");
    case SQLITE_TOOBIG:
        return QStringLiteral("22001");
    case SQLITE_MISMATCH:
        return QStringLiteral("22018");
    case SQLITE_IOERR:
        return QStringLiteral("08S01");
    case SQLITE_CANTOPEN:
        return QStringLiteral("08001");
    default:
        return QString();
    }
}

void SqliteTransport::Cancel() {
    // sqlite3_interrupt may be called from another thread while a statement runs on this handle.
    sqlite3_interrupt(db_.get());
}

void SqliteTransport::Closer::operator()(sqlite3* db) const {
    // The _v2 close defers the actual close until the handle's remaining statements are finalized.
    sqlite3_close_v2(db);
}

SqliteTransport::SqliteTransport(const Connection& settings) {
    const QString path = settings.Database();
    // The option counts as set only when it reads "True", in any case.
    const bool create = settings.SpecificOption(QStringLiteral("CreateDatabase"))
                            .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const bool inMemory = path == QLatin1String(":memory:");
    if (path.isEmpty()) {
        throw SqliteError(QStringLiteral("No database file given"), SQLITE_CANTOPEN);
    }
    // An in-memory database has no file, so it skips the existence check.
    if (!create && !inMemory && !QFileInfo::exists(path)) {
        throw SqliteError(QStringLiteral("Database file '%1' does not exist").arg(path),
                          SQLITE_CANTOPEN);
    }
    sqlite3* raw = nullptr;
    // Without the create flag, a missing file fails to open.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails. db_ already owns it, so Fail can
        // read its message, and the handle is closed as the exception leaves the constructor.
        // Without a handle, only the code's generic text is available.
        if (!db_) {
            throw SqliteError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
        }
        Fail();
    }
    // Extended codes give SqlStateOf and Fail the finer codes it checks first.
    sqlite3_extended_result_codes(raw, 1);
    // Another connection's short transaction (a reader of the file) is waited for instead of
    // failing the statement at once with "database is locked".
    sqlite3_busy_timeout(raw, AppSettings::SqliteBusyTimeoutSeconds() * 1000);
}

SqliteTransport::~SqliteTransport() = default;

void SqliteTransport::Fail() const {
    sqlite3* db = db_.get();
    // The extended code is reported, so SqlStateOf can see detail such as
    // SQLITE_CONSTRAINT_DATATYPE.
    throw SqliteError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

QString SqliteTransport::DbmsName() const {
    return QStringLiteral("SQLite");
}

QString SqliteTransport::ServerVersion() const {
    return QString::fromLatin1(sqlite3_libversion());
}

void SqliteTransport::Exec(const char* sql) {
    // Runs the text directly on the handle; any failure raises the connection's error.
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail();
    }
}

void SqliteTransport::StartTransaction() {
    Exec("BEGIN");
}

void SqliteTransport::Commit() {
    Exec("COMMIT");
}

void SqliteTransport::Rollback() {
    Exec("ROLLBACK");
}

std::unique_ptr<Cursor> SqliteTransport::NewCursor() {
    // The cursor keeps a reference to this transport and must not outlive it.
    return std::make_unique<SqliteCursor>(*this);
}

QList<QStringList> SqliteTransport::Rows(const QString& sql, const QStringList& args) {
    SqliteCursor cursor(*this);
    cursor.Prepare(sql);
    // A deque keeps the addresses of earlier parameters stable while more are appended, so the
    // pointers in markers stay valid; a vector could move them.
    std::deque<Param> params;
    std::vector<const Param*> markers;
    for (const QString& arg : args) {
        params.emplace_back(QString());
        // Every argument is bound as a string.
        params.back().SetAsString(arg);
        markers.push_back(&params.back());
    }
    cursor.Execute(markers);
    QList<QStringList> rows;
    // Each cell is converted to text before the next Fetch, while its view is still valid.
    while (cursor.Fetch()) {
        QStringList row;
        for (int i = 0; i < cursor.Fields().size(); ++i) {
            row.append(cursor.Cell(i).ToText());
        }
        rows.append(row);
    }
    return rows;
}

// The schema is spliced in quoted; only the kind is bound. The escaped underscore matches
// literally, so only names starting with "sqlite_" (SQLite's own tables) are excluded, and a name
// such as "sqliteXfoo" is kept.
QStringList SqliteTransport::Tables(const QString& schema, TableKind kind) {
    QStringList names;
    const auto rows =
        Rows(QStringLiteral("select name from %1.sqlite_master where type = ? and "
                            "name not like 'sqlite\\_%' escape '\\' order by name")
                 .arg(QuotedSchema(schema)),
             {kind == TableKind::View ? QStringLiteral("view") : QStringLiteral("table")});
    for (const QStringList& row : rows) {
        names.append(row[0]);
    }
    return names;
}

QList<ColumnInfo> SqliteTransport::Columns(const QString& schema, const QString& table) {
    QList<ColumnInfo> columns;
    const auto rows = Rows(QStringLiteral("select name, type, \"notnull\", dflt_value from "
                                          "pragma_table_info(?, ?) order by cid"),
                           {table, schema.isEmpty() ? QStringLiteral("main") : schema});
    for (const QStringList& row : rows) {
        ColumnInfo column;
        column.Name = row[0];
        const DeclaredType declared = ParseDeclaredType(row[1]);
        column.TypeName = declared.Name;
        // A column declared without a type is treated as a string.
        column.DataType =
            row[1].trimmed().isEmpty() ? ftString : NativeTypeMap::FromSqliteDeclared(row[1]);
        ApplySizes(column.DataType, declared, column.Length, column.Precision, column.Scale);
        column.Nullable = row[2] == QLatin1String("0");
        column.DefaultValue = row[3];
        columns.append(column);
    }
    return columns;
}

QList<IndexInfo> SqliteTransport::Indexes(const QString& schema, const QString& table) {
    const QString schemaName = schema.isEmpty() ? QStringLiteral("main") : schema;
    QList<IndexInfo> indexes;
    // Each index then costs one more query for its columns.
    const auto rows = Rows(QStringLiteral("select name, \"unique\" from pragma_index_list(?, ?) "
                                          "order by name"),
                           {table, schemaName});
    for (const QStringList& row : rows) {
        IndexInfo index;
        index.Name = row[0];
        index.Unique = row[1] != QLatin1String("0");
        const auto columns = Rows(QStringLiteral("select name from pragma_index_info(?, ?) "
                                                 "order by seqno"),
                                  {index.Name, schemaName});
        for (const QStringList& column : columns) {
            index.Columns.append(column[0]);
        }
        indexes.append(index);
    }
    return indexes;
}

QStringList SqliteTransport::PrimaryKey(const QString& schema, const QString& table) {
    QStringList names;
    // pk is 0 for columns outside the key and the 1-based position otherwise, so ordering by it
    // gives a composite key's columns in key order.
    const auto rows = Rows(QStringLiteral("select name from pragma_table_info(?, ?) where pk > 0 "
                                          "order by pk"),
                           {table, schema.isEmpty() ? QStringLiteral("main") : schema});
    for (const QStringList& row : rows) {
        names.append(row[0]);
    }
    return names;
}

} // namespace tarnwell::access
