// tarnwell_bench: times the product's row copy against the limits of the databases and prints a
// table of seconds, rows per second, peak memory and ratios, with a verdict per target.
//
//   SQLite -> SQLite  the whole conversion as a user runs it (the tarnwell program with a
//                     session file), and the record loop alone (database reader into the database
//                     writer, in this process), over fresh files, against SQLite's own "insert ...
//                     select" and against a plain C program that reads and binds native values row
//                     by row with the same commits (every 1000 rows, journal truncated as the
//                     product's writer does)
//   SQL script        the same rows into the SQL script writer
//   4-table session   a Tables To Tables session of four such tables, SQLite -> SQLite, with
//                     parallel=1 and parallel=2 (the ratio needs two free cores to show)
//   LOB rows          rows of 100 KB binary values, SQLite -> SQLite
//   SQLite -> PostgreSQL (with --pg-port) the tarnwell program with a session file into a
//                     PostgreSQL server through its ODBC driver, against psql's \copy of the same
//                     rows as CSV; then PostgreSQL -> SQLite, those rows back into an empty file
//
// Every copy is checked before its time is reported: the destination must hold as many rows as
// the source, and (SQLite) every row equal to its source row, or (PostgreSQL) the same sums.

#include "access/Connection.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "db/PostgresDBLogonOption.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/SqlWriter.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <spawn.h>
#include <sqlite3.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Source rows when --rows is not given; main derives the 4-table session's default from --rows, a
// quarter of it and at least 1.
constexpr int kDefaultRows = 1000000;
constexpr int kDefaultLobRows = 10000;
// Bytes per LOB value: 100 * 1024 = 102400.
constexpr int kLobBytes = 100 * 1024;
// Rows per transaction in NativeCopy, the native limit: 1000000 rows make 1000 commits. FillSource
// commits every 10000 rows instead, and its time is reported apart from any copy.
constexpr int kCommitRows = 1000;
// Table names used in every database of the run; the LOB rows get a table of their own beside
// kTable in the same source file.
const QString kTable = u"bench_rows"_s;
const QString kLobTable = u"bench_lobs"_s;

// Twelve columns: integers, a 38-digit decimal (text, the only place SQLite keeps every digit),
// floating point, a date, a time stamp with 6 fraction digits, short texts, a 2 KB text and a
// flag; about one value in ten of qty, ratio, born and note is NULL.
struct TColumnSpec {
    QString Name;
    // Type written by ColumnsDdl(false); the next field is what ColumnsDdl(true) writes, so only
    // the PostgreSQL id is a primary key while SQLite's id stays a plain integer column.
    QString SqliteType;
    QString PostgresType;
    // Field type given to the record loop through RowColumns and Describe; ExportCsv also reads it
    // to write ftBoolean columns as false or true.
    TFieldType Type;
};
// The order here is the column order of every create table, of the positional binds in FillSource
// (parameter 1 is id, 12 is flag), of the CSV fields and of the equality checks.
const std::vector<TColumnSpec> kColumns = {
    {u"id"_s, u"integer"_s, u"integer primary key"_s, ftInteger},
    {u"qty"_s, u"integer"_s, u"integer"_s, ftInteger},
    {u"big"_s, u"bigint"_s, u"bigint"_s, ftLargeint},
    {u"amount"_s, u"text"_s, u"numeric(38,10)"_s, ftFMTBcd},
    {u"ratio"_s, u"double"_s, u"double precision"_s, ftFloat},
    {u"price"_s, u"double"_s, u"double precision"_s, ftFloat},
    {u"born"_s, u"date"_s, u"date"_s, ftDate},
    {u"created"_s, u"timestamp(6)"_s, u"timestamp(6)"_s, ftTimeStamp},
    {u"code"_s, u"varchar(10)"_s, u"varchar(10)"_s, ftString},
    {u"name"_s, u"varchar(50)"_s, u"varchar(50)"_s, ftWideString},
    {u"note"_s, u"varchar(4000)"_s, u"varchar(4000)"_s, ftWideString},
    {u"flag"_s, u"boolean"_s, u"boolean"_s, ftBoolean},
};

// One stream on stdout for the whole run, built on first use; Qt::endl after each line flushes it,
// so progress lines appear while later phases still run.
QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

// ru_maxrss is the largest resident size this process has reached since it started, not that of
// the latest phase, so a figure recorded after a big phase keeps that phase's peak. Example:
// 204800 KB becomes 200 MB.
qint64 PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

// One row of the final table; rows print in the order the phases were recorded.
struct TFigure {
    QString Phase;
    qint64 Rows = 0;
    double Seconds = 0;
    qint64 PeakRss = 0;
    // Zero when no time was measured, so the table never divides by zero; 1000000 rows in 4.00 s
    // give 250000.
    double RowsPerSecond() const { return Seconds > 0 ? static_cast<double>(Rows) / Seconds : 0; }
};

// All figures of the run, kept for PrintTable and Find; a phase recorded twice appears twice, and
// Find returns the first.
std::vector<TFigure>& Figures() {
    static std::vector<TFigure> figures;
    return figures;
}

// Stops the clock at the call: elapsed nanoseconds over 1e9 give seconds, e.g. 2500000000 ns is
// 2.50 s. The default peak is evaluated at each call, after the timed work, while TimedRun passes
// the child's peak instead. Prints a progress line and appends the figure.
const TFigure& Record(const QString& phase, qint64 rows, const QElapsedTimer& timer,
                      qint64 peakRss = PeakRssMegabytes()) {
    TFigure figure{phase, rows, static_cast<double>(timer.nsecsElapsed()) / 1e9, peakRss};
    Out() << figure.Phase << u": "_s << rows << u" rows in "_s
          << QString::number(figure.Seconds, 'f', 2) << u" s"_s << Qt::endl;
    Figures().push_back(figure);
    return Figures().back();
}

// A copy that lost or changed rows is a failure, never a figure.
void CheckRows(const QString& phase, qint64 found, qint64 expected) {
    // Called after every timed copy, so only complete and equal copies yield figures; the
    // Exception ends RunBench, and main returns 1.
    if (found != expected) {
        throw Exception(phase + u": expected "_s + QString::number(expected) + u" rows, found "_s +
                        QString::number(found));
    }
}

// --- plain SQLite C API: the source data and the limits --------------------------------------

class TSqliteFile {
public:
    // sqlite3_open opens or creates the file, and a failure throws with the file name. Copying is
    // deleted so that only the destructor closes the handle, once.
    explicit TSqliteFile(const QString& fileName) {
        if (sqlite3_open(QFile::encodeName(fileName).constData(), &db_) != SQLITE_OK) {
            throw Exception(u"Cannot open "_s + fileName);
        }
    }
    ~TSqliteFile() { sqlite3_close(db_); }
    TSqliteFile(const TSqliteFile&) = delete;
    TSqliteFile& operator=(const TSqliteFile&) = delete;

    sqlite3* Get() const { return db_; }
    // sqlite3_exec runs every statement in the text, which is how "commit; begin" ends one
    // transaction and opens the next in a single call; SQLite's allocated error text is freed
    // before the throw.
    void Exec(const QString& sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            throw Exception(sql + u": "_s + text);
        }
    }
    // Returns the first column of the first row, or -1 when the query yields no row; every caller
    // uses it for a count(*).
    qint64 Integer(const QString& sql) const {
        sqlite3_stmt* stmt = Prepare(sql);
        const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return value;
    }
    // The caller owns the returned statement and must sqlite3_finalize it; a prepare error throws
    // with the SQL and SQLite's message.
    sqlite3_stmt* Prepare(const QString& sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            throw Exception(sql + u": "_s + QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        return stmt;
    }
    // For inserts only: any result other than SQLITE_DONE throws. The reset readies the statement
    // for the next row, and bindings stay in place, so each caller rebinds every parameter per
    // row.
    void Step(sqlite3_stmt* stmt) const {
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        sqlite3_reset(stmt);
    }

private:
    sqlite3* db_ = nullptr;
};

// Builds the column list of a create table from kColumns, e.g. "(id integer, qty integer, ...)"
// for SQLite, or with the PostgreSQL types when postgres is true.
QString ColumnsDdl(bool postgres) {
    QStringList columns;
    for (const TColumnSpec& column : kColumns) {
        columns.append(column.Name + u' ' + (postgres ? column.PostgresType : column.SqliteType));
    }
    return u"("_s + columns.join(u", "_s) + u")"_s;
}

// One "?" per parameter, joined by commas: Markers(3) gives "?,?,?", Markers(0) an empty string.
QString Markers(int count) {
    QStringList markers;
    for (int i = 0; i < count; ++i) {
        markers.append(u"?"_s);
    }
    return markers.join(u","_s);
}

// The table's note column: 2 KB texts (the wide table, where the server's own work on long values
// dominates) or 16 characters (the narrow table, where the per-row cost shows).
int& NoteBytes() {
    // Static, so the value main sets for --narrow is the one that FillSource and PrintTable read
    // later; it must be set before the source is filled.
    static int bytes = 2048;
    return bytes;
}

// The machine's load averages, printed beside the figures: a busy machine moves the ratios.
QString LoadAverages() {
    // Returns the first three space-separated fields of /proc/loadavg, or "unknown" when the file
    // cannot be opened.
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return u"unknown"_s;
    }
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

// Builds kTable with ids 1..rows, committing every 10000 rows. Every value is computed from i
// alone, so two runs with the same settings give the same rows, and any copy can be compared with
// its source value by value.
void FillSource(const TSqliteFile& db, int rows) {
    db.Exec(u"create table "_s + kTable + ColumnsDdl(false));
    sqlite3_stmt* insert = db.Prepare(u"insert into "_s + kTable + u" values ("_s +
                                      Markers(static_cast<int>(kColumns.size())) + u")"_s);
    // Padding that makes each note exactly NoteBytes bytes: 16 id digits plus 2032 'x' for 2048,
    // and no padding for --narrow's 16. max(0, ...) keeps a width under 16 from going negative.
    const QByteArray longText = QByteArray(std::max(0, NoteBytes() - 16), 'x');
    db.Exec(u"begin"_s);
    for (int i = 1; i <= rows; ++i) {
        // Every tenth row (i = 10, 20, ...) gets NULL in qty, ratio and born; note is NULL on the
        // rows where i % 10 == 5, so the two sets never overlap.
        const bool nullRow = i % 10 == 0;
        sqlite3_bind_int(insert, 1, i);
        nullRow ? sqlite3_bind_null(insert, 2) : sqlite3_bind_int(insert, 2, i % 1000 - 500);
        // i = 1 gives 1000003 - 5000000000 = -4998999997; the qint64 operand keeps the product
        // from overflowing int.
        sqlite3_bind_int64(insert, 3, qint64{i} * 1000003 - 5000000000);
        // 38 significant digits: more than a double holds, so a rounding copy shows.
        const QByteArray amount = (i % 3 == 0 ? "-" : "") + QByteArray("1234567890123456789") +
                                  QByteArray::number(i).rightJustified(9, '0') + '.' +
                                  QByteArray::number(i % 9973).rightJustified(10, '0');
        // Example for i = 3: "-1234567890123456789000000003.0000000003", 28 integer and 10
        // fraction digits, the scale of numeric(38,10). SQLITE_TRANSIENT makes SQLite copy the
        // bytes, which is needed because each QByteArray here dies at the end of the iteration.
        sqlite3_bind_text(insert, 4, amount.constData(), static_cast<int>(amount.size()),
                          SQLITE_TRANSIENT);
        nullRow ? sqlite3_bind_null(insert, 5) : sqlite3_bind_double(insert, 5, i / 7.0);
        // Repeats every 100000 rows: i = 123456 gives 23456 / 100.0 = 234.56.
        sqlite3_bind_double(insert, 6, (i % 100000) / 100.0);
        // Days after the base date, wrapping every 25000 days: i = 1 gives the day after the base
        // date.
        const QByteArray born =
            QDate(1950, 1, 1).addDays(i % 25000).toString(u"yyyy-MM-dd"_s).toLatin1();
        nullRow ? sqlite3_bind_null(insert, 7)
                : sqlite3_bind_text(insert, 7, born.constData(), static_cast<int>(born.size()),
                                    SQLITE_TRANSIENT);
        // The base time plus i seconds, then 6 fraction digits: for i = 1 the fraction is 7919 %
        // 1000000 padded to ".007919". Fractions that end in zero are the ones CountEqualRows has
        // to trim.
        const QByteArray created = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)
                                       .addSecs(i)
                                       .toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                       .toLatin1() +
                                   '.' +
                                   QByteArray::number((i * 7919) % 1000000).rightJustified(6, '0');
        sqlite3_bind_text(insert, 8, created.constData(), static_cast<int>(created.size()),
                          SQLITE_TRANSIENT);
        // Repeats every 100000 rows: i = 42 gives "C42" and i = 100000 gives "C0"; the longest is
        // 6 characters, within varchar(10).
        const QByteArray code = "C" + QByteArray::number(i % 100000);
        sqlite3_bind_text(insert, 9, code.constData(), static_cast<int>(code.size()),
                          SQLITE_TRANSIENT);
        const QByteArray name = "customer \xc3\xa4 " + QByteArray::number(i);
        sqlite3_bind_text(insert, 10, name.constData(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        // Note is NULL when i % 10 == 5; otherwise it is the id zero-padded to 16 digits, e.g.
        // "0000000000000007" for i = 7, followed by the padding.
        if (i % 10 == 5) {
            sqlite3_bind_null(insert, 11);
        } else {
            const QByteArray note = QByteArray::number(i).rightJustified(16, '0') + longText;
            sqlite3_bind_text(insert, 11, note.constData(), static_cast<int>(note.size()),
                              SQLITE_TRANSIENT);
        }
        // Flag alternates 1, 0, 1, ... and is stored as an integer; ExportCsv turns "0" into false
        // and any other value into true.
        sqlite3_bind_int(insert, 12, i % 2);
        // Step resets the statement for the next row; the commit every 10000 rows keeps one
        // transaction from growing with the whole table.
        db.Step(insert);
        if (i % 10000 == 0) {
            db.Exec(u"commit; begin"_s);
        }
    }
    db.Exec(u"commit"_s);
    sqlite3_finalize(insert);
}

// Builds kLobTable as (id, 102400-byte blob) rows in one transaction. One buffer is reused, and
// only every 64th byte is rewritten per row, so consecutive rows carry different blobs while the
// other bytes stay zero.
void FillLobSource(const TSqliteFile& db, int rows) {
    db.Exec(u"create table "_s + kLobTable + u" (id integer, data blob)"_s);
    sqlite3_stmt* insert = db.Prepare(u"insert into "_s + kLobTable + u" values (?, ?)"_s);
    QByteArray data(kLobBytes, '\0');
    db.Exec(u"begin"_s);
    for (int i = 1; i <= rows; ++i) {
        for (int b = 0; b < data.size(); b += 64) {
            // i = 1: byte 0 becomes 1 and byte 64 becomes 65; every value stays below 251.
            data[b] = static_cast<char>((i + b) % 251);
        }
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_blob(insert, 2, data.constData(), static_cast<int>(data.size()),
                          SQLITE_TRANSIENT);
        db.Step(insert);
    }
    db.Exec(u"commit"_s);
    sqlite3_finalize(insert);
}

// The native limit: native values read and bound row by row, committed every 1000 rows, with the
// journal truncated as the product's writer loads.
void NativeCopy(const QString& sourceFile, const QString& destinationFile, const QString& table,
                const QString& columnsDdl, int columns) {
    // Both files close when the function returns, so the caller's timed span includes closing the
    // destination.
    const TSqliteFile source(sourceFile);
    const TSqliteFile destination(destinationFile);
    destination.Exec(u"create table "_s + table + columnsDdl);
    destination.Exec(u"pragma journal_mode=truncate"_s);
    sqlite3_stmt* select = source.Prepare(u"select * from "_s + table);
    sqlite3_stmt* insert =
        destination.Prepare(u"insert into "_s + table + u" values ("_s + Markers(columns) + u")"_s);
    destination.Exec(u"begin"_s);
    int rows = 0;
    // sqlite3_bind_value binds a copy of each source value in its own storage class, so integers,
    // reals, texts, blobs and NULLs pass without conversion. The select stays open on the source
    // while the inserts run on the other connection.
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        }
        destination.Step(insert);
        if (++rows % kCommitRows == 0) {
            destination.Exec(u"commit; begin"_s);
        }
    }
    destination.Exec(u"commit"_s);
    destination.Exec(u"pragma journal_mode=delete"_s);
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
}

// Destination rows whose every column equals the source row of the same id. Time stamps and
// decimals are compared without trailing fraction zeros: the reader writes .100000 as .1, and
// PostgreSQL writes a decimal with all the digits of its scale.
qint64 CountEqualRows(const TSqliteFile& destination, const QString& sourceFile) {
    // Quotes in the path are doubled so the file name stays one SQL string literal: a'b becomes
    // a''b.
    destination.Exec(u"attach database '"_s + QString(sourceFile).replace(u"'"_s, u"''"_s) +
                     u"' as src"_s);
    QStringList equal;
    for (const TColumnSpec& column : kColumns) {
        const QString d = u"d."_s + column.Name;
        const QString s = u"s."_s + column.Name;
        // Only these two columns carry fraction digits whose trailing zeros may differ between a
        // source and its copy; every other column must match exactly.
        if (column.Name == u"created"_s || column.Name == u"amount"_s) {
            // SQL that strips trailing zeros and then a bare point, and only where the text has a
            // point: "12.500000" gives "12.5", "12.000" gives "12", and "100" stays "100", which
            // without the instr test would shrink to "1".
            const auto trimmed = [](const QString& x) {
                return u"(case when instr(%1, '.') > 0 then rtrim(rtrim(%1, '0'), '.') else %1 "
                       u"end)"_s.arg(x);
            };
            // SQLite's "is" treats two NULLs as equal, so a NULL copied as NULL matches, while a
            // NULL against a value does not.
            equal.append(trimmed(s) + u" is "_s + trimmed(d));
        } else {
            equal.append(s + u" is "_s + d);
        }
    }
    // The join on id with all twelve conditions counts only destination rows equal to their source
    // rows; a lost or changed row lowers the count below the source's, and CheckRows then rejects
    // it.
    const qint64 count =
        destination.Integer(u"select count(*) from "_s + kTable + u" d join src."_s + kTable +
                            u" s on s.id = d.id where "_s + equal.join(u" and "_s));
    // Detaching frees the name src, so a later check on the same connection can attach the source
    // again.
    destination.Exec(u"detach database src"_s);
    return count;
}

// --- the product ----------------------------------------------------------------------------

void OpenSqlite(access::Connection& connection, const QString& fileName) {
    // Configures the product's connection for an SQLite file and opens it; the in-process
    // record-loop phases use it for both source and destination.
    connection.SetProviderName(u"SQLite"_s);
    connection.SetDatabase(fileName);
    connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection.Open();
}

// Fills the TTableStruct the writer loads by: database kind, schema, table, append load and one
// field type per column. The names go in last, in the order given, which for RowColumns is
// kColumns' order.
void Describe(TTableStruct& structure, const QString& kind, const QString& schema,
              const QString& table, const std::vector<std::pair<QString, TFieldType>>& columns) {
    structure.SetDBType(kind);
    structure.SetSchema(schema);
    structure.SetTable(table);
    structure.SetLoadType(LoadType::Append);
    QStringList names;
    for (const auto& [name, type] : columns) {
        names.append(name);
        structure.SetFieldType(name, type);
    }
    structure.SetFieldNames(names);
}

// kColumns reduced to (name, field type) pairs for Describe.
std::vector<std::pair<QString, TFieldType>> RowColumns() {
    std::vector<std::pair<QString, TFieldType>> columns;
    for (const TColumnSpec& column : kColumns) {
        columns.emplace_back(column.Name, column.Type);
    }
    return columns;
}

// Copies through the record loop; a rejected row makes the run a failure.
void Transfer(TDataReader& reader, TDataWriter& writer) {
    // Execute runs the copy, and the status is read only after it returns: any error count above
    // zero throws LastError, so a run with one rejected row yields no figure.
    DirectConvertItem item(reader, writer);
    TGridDataConverter converter(TickClock::System());
    converter.SetItem(&item);
    converter.Execute();
    if (converter.Status().ErrorCount > 0) {
        throw Exception(converter.Status().LastError);
    }
}

// Builds a reader over the whole table from the product's factory; the dynamic_cast to a reference
// throws std::bad_cast if the factory returns another reader type, and main reports that.
std::unique_ptr<TDataReader> CreateTableReader(access::Connection& source, const QString& table) {
    TDBConvertObjectFactory factory;
    factory.SetConnection(&source);
    std::unique_ptr<TDataReader> reader = factory.CreateReader();
    dynamic_cast<TUniDBReader&>(*reader).SetTableSource(QString(), table);
    return reader;
}

const TFigure& ProductCopy(const QString& phase, access::Connection& source,
                           access::Connection& destination, TTableStruct& structure,
                           const QString& table, qint64 rows) {
    // Writer and reader are created before the clock starts, so their setup is untimed and the
    // figure covers the record loop alone; the peak recorded is this process's.
    TDBConvertObjectFactory factory;
    factory.SetConnection(&destination);
    const std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter();
    writer->SetTableStruct(&structure);
    const std::unique_ptr<TDataReader> reader = CreateTableReader(source, table);
    QElapsedTimer timer;
    timer.start();
    Transfer(*reader, *writer);
    return Record(phase, rows, timer);
}

// Statements in the script: each row's statement starts a line with "insert into ".
// The whole conversion as a user runs it: the tarnwell program with a "Table To Table" session
// that appends the SQLite source table to the target's table of the same name (target: the
// target's logon parameters); its peak memory is the program's own.
QStringList SqliteTarget(const QString& file) {
    // Logon parameters for the tarnwell program with an SQLite file as target; SqliteSource below
    // gives the same for the source side.
    return {u"target_dbtype=SQLite"_s, u"target_database="_s + file};
}

QStringList SqliteSource(const QString& file) {
    return {u"source_dbtype=SQLite"_s, u"source_database="_s + file};
}

// Truncates and rewrites the file, so every SessionCopy call can reuse one session path with new
// contents.
void WriteSession(const QString& session, const QString& text) {
    QFile file(session);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw Exception(u"Cannot write "_s + session);
    }
    file.write(text.toUtf8());
}

// Runs the tarnwell program with the parameters as a user would, timed, with its own peak
// memory; a run that fails ends the benchmark with its standard error and log. With verify=1
// among the parameters the program compares the copy after its load, and the log must say so for
// all rows.
const TFigure& TimedRun(const QString& phase, const QString& tarnwell, const QString& folder,
                        const QStringList& parameters, qint64 rows) {
    // The log and error files live in the run's folder and are overwritten by each run; the log is
    // removed first so a line left by an earlier run cannot satisfy the verify check below.
    const QString log = folder + u"/bench-session.log"_s;
    const QString errors = folder + u"/bench-session.err"_s;
    QFile::remove(log);
    const QStringList arguments =
        QStringList{tarnwell} + parameters + QStringList{u"logfile="_s + log};
    std::vector<QByteArray> encoded;
    // posix_spawn needs char* arguments ending with a null pointer; the QByteArrays in encoded own
    // the bytes and must outlive the spawn, since argv only points into them.
    for (const QString& argument : arguments) {
        encoded.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errorFile = QFile::encodeName(errors);
    // Only standard error is redirected, to a file created or truncated with mode 0600; standard
    // output is inherited from this process.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer timer;
    // The clock starts before the spawn, so process start-up counts in the figure, as it does in a
    // user's run.
    timer.start();
    pid_t pid = 0;
    // posix_spawn takes a path, not a name looked up in PATH, and the child inherits this
    // process's environment, including the HOME set in RunBench. On failure it returns the error
    // number instead of setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw Exception(phase + u": cannot run "_s + tarnwell + u": "_s +
                        QString::fromLocal8Bit(strerror(spawned)));
    }
    // wait4 gives the program's own peak memory; the children's total of this process would
    // include whatever ran before it (the compiler, when started by the build script).
    int status = 0;
    rusage usage{};
    // Retries the wait when a signal interrupts it; the usage it fills is the child's alone.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // An exit by signal or with a nonzero code throws with the last 2000 characters of standard
    // error, followed by those of the log.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const auto tail = [](const QString& name) {
            QFile text(name);
            return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()).right(2000)
                                                  : QString();
        };
        throw Exception(phase + u": "_s + tarnwell + u" failed\n"_s + tail(errors) + tail(log));
    }
    const qint64 peak = usage.ru_maxrss / 1024;
    // Only with verify=1 among the parameters: for 1000000 rows the log must contain "Verified:
    // 1000000 rows, ".
    if (parameters.contains(u"verify=1"_s)) {
        QFile text(log);
        const QString verified = u"Verified: "_s + QString::number(rows) + u" rows, "_s;
        if (!text.open(QIODevice::ReadOnly) ||
            !QString::fromUtf8(text.readAll()).contains(verified)) {
            throw Exception(phase + u": the log does not say \""_s + verified + u"...\""_s);
        }
    }
    return Record(phase, rows, timer, peak);
}

const TFigure& SessionCopy(const QString& phase, const QString& tarnwell, const QString& folder,
                           const QStringList& source, const QStringList& target,
                           const QString& table, qint64 rows, const QStringList& extra = {}) {
    // Every session copy rewrites the same file in the folder; its lines end in CRLF, and the
    // source and destination tables share one name.
    const QString session = folder + u"/bench.uld"_s;
    WriteSession(session,
                 u"[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                 u"SourceTable=%1\r\nDestTable=%1\r\nLoadType=0\r\n"_s.arg(table));
    return TimedRun(phase, tarnwell, folder,
                    source + target + extra + QStringList{u"session="_s + session}, rows);
}

// Counts the lines that begin with "insert into ", reading 64 KB at a time; the match state
// carries over from one read to the next, so a head split across two reads still counts.
qint64 CountInserts(const QString& fileName) {
    const FileDescriptor file(::open(QFile::encodeName(fileName).constData(), O_RDONLY));
    if (!file.Valid()) {
        throw InOutError(errno);
    }
    constexpr std::string_view head = "insert into ";
    qint64 count = 0;
    qsizetype matched = 0; // bytes of head matched at the start of the line; -1: cannot match
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            throw InOutError(errno);
        }
        if (got == 0) {
            return count;
        }
        for (const char c : std::string_view(buffer.data(), static_cast<size_t>(got))) {
            if (c == '\n') {
                matched = 0;
            } else if (matched >= 0 && c == head[static_cast<size_t>(matched)]) {
                if (++matched == static_cast<qsizetype>(head.size())) {
                    ++count;
                    matched = -1;
                }
            } else {
                matched = -1;
            }
        }
    }
}

// --- PostgreSQL ------------------------------------------------------------------------------

struct TPgSettings {
    int Port = 0;
    QString User;
    QString Psql;
};

void OpenPostgres(access::Connection& connection, const TPgSettings& pg) {
    connection.SetProviderName(u"PostgreSQL"_s);
    TPostgresDBLogonOption option;
    option.SetHostname(u"127.0.0.1"_s);
    option.SetPort(QString::number(pg.Port));
    option.SetDatabase(u"postgres"_s);
    option.SetUsername(pg.User);
    option.ApplyToConnection(connection);
    connection.Open();
}

// Sums that change when a row is lost or a value altered: rows, ids, NULLs, text lengths and
// the decimal and floating values (their text, so no rounding hides a change).
QString PgChecksum(access::Connection& connection, const QString& table) {
    // Twelve aggregates in one row, joined by spaces; RunPostgres calls two tables equal only when
    // these strings match character for character, and ratio's sum is rounded to 3 decimals first.
    access::Query query(&connection);
    query.SetSQL(u"select count(*), sum(id), count(qty), sum(qty), sum(big), sum(amount), "
                 u"round(sum(ratio)::numeric, 3), count(born), "
                 u"sum(extract(epoch from created)), sum(length(note)), "
                 u"sum(length(name)), sum(flag::int) from "_s +
                 table);
    query.Open();
    QStringList parts;
    for (int i = 0; i < query.FieldCount(); ++i) {
        parts.append(query.AsString(i));
    }
    return parts.join(u' ');
}

// Writes kTable as CSV for psql's \copy. A NULL leaves its field empty, texts are quoted with
// inner quotes doubled, numbers go unquoted and flags become false or true. In CSV format an
// unquoted empty field reads as NULL and a quoted empty text as an empty string.
void ExportCsv(const TSqliteFile& source, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Exception(u"Cannot write "_s + fileName);
    }
    sqlite3_stmt* select = source.Prepare(u"select * from "_s + kTable);
    const int columns = static_cast<int>(kColumns.size());
    QByteArray line;
    while (sqlite3_step(select) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < columns; ++i) {
            if (i > 0) {
                line += ',';
            }
            // The type is read before sqlite3_column_text converts the value, so it reports the
            // stored storage class.
            if (sqlite3_column_type(select, i) == SQLITE_NULL) {
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, i));
            const QByteArray value(text, sqlite3_column_bytes(select, i));
            if (kColumns[static_cast<std::size_t>(i)].Type == ftBoolean) {
                line += value == "0" ? "false" : "true";
            } else if (sqlite3_column_type(select, i) == SQLITE_TEXT) {
                // Example: a"b is written as "a""b".
                line += '"' + QByteArray(value).replace("\"", "\"\"") + '"';
            } else {
                line += value;
            }
        }
        line += '\n';
        file.write(line);
    }
    sqlite3_finalize(select);
}

// -X skips the user's psqlrc, and ON_ERROR_STOP=1 makes psql exit nonzero when a command fails.
// waitForFinished(-1) waits without a timeout, and a crash or nonzero exit throws with psql's
// standard error.
void RunPsql(const TPgSettings& pg, const QString& command) {
    QProcess psql;
    psql.start(pg.Psql, {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, u"127.0.0.1"_s,
                         u"-p"_s, QString::number(pg.Port), u"-U"_s, pg.User, u"-d"_s,
                         u"postgres"_s, u"-c"_s, command});
    if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit ||
        psql.exitCode() != 0) {
        throw Exception(u"psql failed: "_s + QString::fromLocal8Bit(psql.readAllStandardError()));
    }
}

// Runs in this order: \copy into bench_copy as the limit, whose sums become the expected ones; the
// product's copy into kTable, checked against them; truncate, then the same copy with verify=1;
// then kTable back into a new SQLite file, compared row by row with the source. Both server tables
// are dropped at the end.
void RunPostgres(const TPgSettings& pg, const QString& tarnwell, const QString& sourceFile,
                 const QString& folder, int rows) {
    access::Connection destination;
    OpenPostgres(destination, pg);
    // Drops tables left by an earlier run, so both start empty.
    destination.ExecSql(u"drop table if exists "_s + kTable + u", bench_copy"_s);
    destination.ExecSql(u"create table "_s + kTable + ColumnsDdl(true));
    destination.ExecSql(u"create table bench_copy "_s + ColumnsDdl(true));

    // The limit first: psql's \copy of the same rows as CSV.
    const QString csv = folder + u"/rows.csv"_s;
    {
        // The CSV export is untimed, and the scope closes the source file before psql runs.
        const TSqliteFile file(sourceFile);
        ExportCsv(file, csv);
    }
    QElapsedTimer timer;
    timer.start();
    RunPsql(pg, u"\\copy bench_copy from '"_s + csv + u"' with (format csv)"_s);
    Record(u"limit: psql \\copy -> PostgreSQL"_s, rows, timer);
    // Taken after the limit's time is recorded; these sums are the reference the product's copy
    // must reproduce.
    const QString expected = PgChecksum(destination, u"bench_copy"_s);

    const QStringList logon = {u"pg_hostname=127.0.0.1"_s, u"pg_port="_s + QString::number(pg.Port),
                               u"pg_database=postgres"_s, u"pg_username="_s + pg.User};
    SessionCopy(u"product: tarnwell session= SQLite -> PostgreSQL"_s, tarnwell, folder,
                SqliteSource(sourceFile), QStringList{u"target_dbtype=PostgreSQL"_s} + logon,
                kTable, rows);
    const QString found = PgChecksum(destination, kTable);
    if (found != expected) {
        throw Exception(u"SQLite -> PostgreSQL: sums differ from the \\copy of the same rows: "_s +
                        found + u" instead of "_s + expected);
    }
    // The same copy into the emptied table, verified after its load.
    destination.ExecSql(u"truncate table "_s + kTable);
    SessionCopy(u"product: SQLite -> PostgreSQL verify=1"_s, tarnwell, folder,
                SqliteSource(sourceFile), QStringList{u"target_dbtype=PostgreSQL"_s} + logon,
                kTable, rows, {u"verify=1"_s});

    // And back: the rows PostgreSQL now holds into an empty SQLite table, equal to the source.
    const QString phase = u"product: tarnwell session= PostgreSQL -> SQLite"_s;
    // The back target gets its table from ColumnsDdl(false) before the run, like the other SQLite
    // targets; at this point PostgreSQL holds the rows of the verify=1 copy.
    const QString back = folder + u"/from-postgres.db"_s;
    {
        const TSqliteFile file(back);
        file.Exec(u"create table "_s + kTable + ColumnsDdl(false));
    }
    SessionCopy(phase, tarnwell, folder, QStringList{u"source_dbtype=PostgreSQL"_s} + logon,
                SqliteTarget(back), kTable, rows);
    {
        const TSqliteFile check(back);
        // The comparison is with the original source file, so the round trip through PostgreSQL
        // must keep every value, trailing fraction zeros aside.
        CheckRows(phase + u" (rows equal to the source)"_s, CountEqualRows(check, sourceFile),
                  rows);
    }
    QFile::remove(back);
    destination.ExecSql(u"drop table "_s + kTable + u", bench_copy"_s);
}

// --- the report ------------------------------------------------------------------------------

const TFigure* Find(const QString& phase) {
    // Linear search that returns the first figure with that phase name, or nullptr when the phase
    // did not run, as with --lob-rows 0 or without --pg-port.
    for (const TFigure& figure : Figures()) {
        if (figure.Phase == phase) {
            return &figure;
        }
    }
    return nullptr;
}

// With atMost true the value must not exceed the limit: 1.8 against 2 prints "met" and 2.3 prints
// "NOT met". The limit prints in 'g' format, so 2 shows as 2 and 1.3 as 1.3.
void Verdict(const QString& what, double value, double limit, bool atMost, const QString& unit) {
    const bool met = atMost ? value <= limit : value >= limit;
    Out() << u"verdict: "_s << what << u" = "_s << QString::number(value, 'f', 2) << unit
          << (atMost ? u" (target <= "_s : u" (target >= "_s) << QString::number(limit, 'g', 6)
          << unit << u"): "_s << (met ? u"met"_s : u"NOT met"_s) << Qt::endl;
}

// Prints the figures in recording order, then a verdict or ratio for each pair of phases that both
// ran. Pairs are looked up by exact phase strings, so renaming a phase in RunBench or RunPostgres
// drops its verdict without an error.
void PrintTable() {
    Out() << Qt::endl
          << u"table: "_s << (NoteBytes() > 16 ? u"wide"_s : u"narrow"_s) << u" (note of "_s
          << NoteBytes() << u" bytes); machine load (1, 5, 15 min): "_s << LoadAverages()
          << Qt::endl
          << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(u"phase"_s, -46)
                 .arg(u"rows"_s, 9)
                 .arg(u"seconds"_s, 9)
                 .arg(u"rows/s"_s, 10)
                 .arg(u"peak RSS MB"_s, 12)
          << Qt::endl;
    for (const TFigure& figure : Figures()) {
        // Width -46 left-aligns the phase, and the numbers are right-aligned; rows per second is
        // truncated to a whole number.
        Out() << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(figure.Phase, -46)
                     .arg(figure.Rows, 9)
                     .arg(figure.Seconds, 9, 'f', 2)
                     .arg(static_cast<qint64>(figure.RowsPerSecond()), 10)
                     .arg(figure.PeakRss, 12)
              << Qt::endl;
    }
    Out() << Qt::endl;
    const TFigure* product = Find(u"product: tarnwell session= SQLite -> SQLite"_s);
    const TFigure* native = Find(u"limit: native C row by row"_s);
    const TFigure* engine = Find(u"limit: SQLite insert ... select"_s);
    if (product != nullptr && native != nullptr) {
        // Example: 6.0 s for the product over 4.0 s for the native copy gives 1.50, at most 2, so
        // the target is met.
        Verdict(u"SQLite -> SQLite time / native C copy"_s, product->Seconds / native->Seconds, 2,
                true, QString());
    }
    if (product != nullptr && engine != nullptr) {
        Out() << u"ratio: SQLite -> SQLite time / SQLite insert ... select = "_s
              << QString::number(product->Seconds / engine->Seconds, 'f', 2) << Qt::endl;
    }
    const TFigure* pgProduct = Find(u"product: tarnwell session= SQLite -> PostgreSQL"_s);
    const TFigure* pgCopy = Find(u"limit: psql \\copy -> PostgreSQL"_s);
    if (pgProduct != nullptr && pgCopy != nullptr) {
        Verdict(u"SQLite -> PostgreSQL time / psql \\copy"_s, pgProduct->Seconds / pgCopy->Seconds,
                2, true, QString());
    }
    // What a verification after the load costs: the verified copy's time over the same copy's.
    const TFigure* verified = Find(u"product: SQLite -> SQLite verify=1"_s);
    if (product != nullptr && verified != nullptr) {
        // Verified copy time over unverified: 13.0 s over 10.0 s is 1.30, exactly at the limit and
        // still met.
        Verdict(u"SQLite -> SQLite verified time / unverified"_s,
                verified->Seconds / product->Seconds, 1.3, true, QString());
    }
    const TFigure* pgVerified = Find(u"product: SQLite -> PostgreSQL verify=1"_s);
    if (pgProduct != nullptr && pgVerified != nullptr) {
        Verdict(u"SQLite -> PostgreSQL verified time / unverified"_s,
                pgVerified->Seconds / pgProduct->Seconds, 1.4, true, QString());
    }
    const TFigure* pgBack = Find(u"product: tarnwell session= PostgreSQL -> SQLite"_s);
    if (pgBack != nullptr && native != nullptr) {
        Out() << u"ratio: PostgreSQL -> SQLite time / native C SQLite copy = "_s
              << QString::number(pgBack->Seconds / native->Seconds, 'f', 2) << Qt::endl;
    }
    if (const TFigure* lob = Find(u"product: 100 KB LOB rows SQLite -> SQLite"_s)) {
        // A rate, not a time: at least 1000 LOB rows per second, so 10000 rows must take at most
        // 10 s.
        Verdict(u"LOB rows per second"_s, lob->RowsPerSecond(), 1000, false, QString());
        if (const TFigure* limit = Find(u"limit: native C LOB rows"_s)) {
            Out() << u"ratio: LOB rows time / native C LOB rows = "_s
                  << QString::number(lob->Seconds / limit->Seconds, 'f', 2) << Qt::endl;
        }
    }
    const TFigure* oneLane = Find(u"product: 4-table session parallel=1"_s);
    const TFigure* twoLanes = Find(u"product: 4-table session parallel=2"_s);
    if (oneLane != nullptr && twoLanes != nullptr) {
        // Must reach at least 1.5: 12 s with one lane and 8 s with two give 1.50.
        Verdict(u"4-table session parallel=1 time / parallel=2 time"_s,
                oneLane->Seconds / twoLanes->Seconds, 1.5, false, QString());
        Out() << u"(machine load now (1, 5, 15 min): "_s << LoadAverages()
              << u"; two lanes need two free cores)"_s << Qt::endl;
    }
    if (product != nullptr) {
        // The product figure's peak comes from TimedRun and is therefore the tarnwell program's
        // own, not this process's.
        Verdict(u"peak RSS after the SQLite -> SQLite copy"_s,
                static_cast<double>(product->PeakRss), 100, true, u" MB"_s);
        Out() << u"(peak RSS must also stay within 20% between --rows 100000 and --rows 1000000)"_s
              << Qt::endl;
    }
}

// A Tables To Tables session of four tables of the bench's rows, SQLite -> SQLite, run with
// parallel=1 and with parallel=2 into fresh files; each target must hold every row.
void RunFourTables(const QString& tarnwell, const QString& folder, int rows) {
    // Builds four.db: the bench rows go into kTable once, SQLite's insert ... select copies them
    // into items1..items4, and kTable is dropped, leaving just the four tables. None of this is
    // timed.
    const QString sourceFile = folder + u"/four.db"_s;
    const QStringList tables = {u"items1"_s, u"items2"_s, u"items3"_s, u"items4"_s};
    {
        const TSqliteFile source(sourceFile);
        FillSource(source, rows);
        for (const QString& table : tables) {
            source.Exec(u"create table "_s + table + ColumnsDdl(false));
            source.Exec(u"insert into "_s + table + u" select * from "_s + kTable);
        }
        source.Exec(u"drop table "_s + kTable);
    }
    QStringList maps;
    for (const QString& table : tables) {
        // One TableMaps entry per table; the entries are joined by '|', while SelectedItems joins
        // the names with ','.
        maps.append(u"-1;%1;To Be Created"_s.arg(table));
    }
    const QString session = folder + u"/four.ula"_s;
    WriteSession(session, u"[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                          u"DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=%1\r\n"
                          u"DestSchema=\r\nLoadType=0\r\nTableMaps=%2\r\n"_s.arg(tables.join(u','),
                                                                                 maps.join(u'|')));
    // Each lane count gets its own target file, four-1.db and four-2.db, so the second run never
    // finds the first run's tables.
    for (const int parallel : {1, 2}) {
        const QString phase = u"product: 4-table session parallel=%1"_s.arg(parallel);
        const QString targetFile = folder + u"/four-%1.db"_s.arg(parallel);
        { const TSqliteFile target(targetFile); }
        TimedRun(
            phase, tarnwell, folder,
            SqliteSource(sourceFile) + SqliteTarget(targetFile) +
                QStringList{u"session="_s + session, u"parallel="_s + QString::number(parallel)},
            static_cast<qint64>(rows) * static_cast<qint64>(tables.size()));
        const TSqliteFile check(targetFile);
        for (const QString& table : tables) {
            CheckRows(phase + u" ("_s + table + u')',
                      check.Integer(u"select count(*) from "_s + table), rows);
        }
    }
}

// Runs every phase in a fixed order inside one temporary folder, which QTemporaryDir removes when
// it goes out of scope. A failed check throws and ends the run before the table is printed.
void RunBench(int rows, int lobRows, int sessionRows, const std::optional<TPgSettings>& pg,
              const QString& tarnwell) {
    RegisterDatabaseKinds();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw Exception(u"Cannot create a temporary folder: "_s + dir.errorString());
    }
    // A bad-row file, or the removal of one, happens in the run's own folder, never in the
    // user's documents.
    const QByteArray home = QFile::encodeName(dir.path());
    // setenv changes this process's environment, and each spawned tarnwell run inherits it through
    // environ.
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", home.constData(), 1);
    QElapsedTimer timer;

    const QString sourceFile = dir.filePath(u"source.db"_s);
    {
        const TSqliteFile source(sourceFile);
        // Filling is timed and printed like the copies, but no verdict uses it.
        timer.start();
        FillSource(source, rows);
        Record(u"fill source (C API)"_s, rows, timer);
    }
    {
        const QString phase = u"limit: SQLite insert ... select"_s;
        const TSqliteFile destination(dir.filePath(u"engine.db"_s));
        destination.Exec(u"create table "_s + kTable + ColumnsDdl(false));
        destination.Exec(u"attach database '"_s + sourceFile + u"' as src"_s);
        timer.start();
        // SQLite's own copy, one statement and one implicit transaction; the source is detached
        // before CountEqualRows, which attaches it again itself.
        destination.Exec(u"insert into "_s + kTable + u" select * from src."_s + kTable);
        Record(phase, rows, timer);
        destination.Exec(u"detach database src"_s);
        CheckRows(phase, CountEqualRows(destination, sourceFile), rows);
    }
    {
        const QString phase = u"limit: native C row by row"_s;
        // The clock covers the whole of NativeCopy: opening both files, creating the table, the
        // copy and closing.
        timer.start();
        NativeCopy(sourceFile, dir.filePath(u"native.db"_s), kTable, ColumnsDdl(false),
                   static_cast<int>(kColumns.size()));
        Record(phase, rows, timer);
        const TSqliteFile destination(dir.filePath(u"native.db"_s));
        CheckRows(phase, CountEqualRows(destination, sourceFile), rows);
    }

    {
        const QString phase = u"product: tarnwell session= SQLite -> SQLite"_s;
        const QString destinationFile = dir.filePath(u"session.db"_s);
        {
            // The table is created, and the file closed, before the run, so the tarnwell program
            // appends into an existing table of the source's shape.
            const TSqliteFile destination(destinationFile);
            destination.Exec(u"create table "_s + kTable + ColumnsDdl(false));
        }
        SessionCopy(phase, tarnwell, dir.path(), SqliteSource(sourceFile),
                    SqliteTarget(destinationFile), kTable, rows);
        const TSqliteFile check(destinationFile);
        CheckRows(phase, check.Integer(u"select count(*) from "_s + kTable), rows);
        CheckRows(phase + u" (rows equal to the source)"_s, CountEqualRows(check, sourceFile),
                  rows);
    }
    {
        const QString phase = u"product: SQLite -> SQLite verify=1"_s;
        const QString destinationFile = dir.filePath(u"verified.db"_s);
        {
            const TSqliteFile destination(destinationFile);
            destination.Exec(u"create table "_s + kTable + ColumnsDdl(false));
        }
        SessionCopy(phase, tarnwell, dir.path(), SqliteSource(sourceFile),
                    SqliteTarget(destinationFile), kTable, rows, {u"verify=1"_s});
        const TSqliteFile check(destinationFile);
        CheckRows(phase + u" (rows equal to the source)"_s, CountEqualRows(check, sourceFile),
                  rows);
        // Removed after its check to free disk space for the later phases.
        QFile::remove(destinationFile);
    }

    // One product connection to the source serves both in-process phases below.
    access::Connection source;
    OpenSqlite(source, sourceFile);
    {
        const QString phase = u"product: record loop SQLite -> SQLite"_s;
        access::Connection destination;
        OpenSqlite(destination, dir.filePath(u"destination.db"_s));
        destination.ExecSql(u"create table "_s + kTable + ColumnsDdl(false));
        TTableStruct structure;
        Describe(structure, u"SQLite"_s, QString(), kTable, RowColumns());
        ProductCopy(phase, source, destination, structure, kTable, rows);
        // Closed before the C API opens the same file to check it.
        destination.Close();
        const TSqliteFile check(dir.filePath(u"destination.db"_s));
        CheckRows(phase, check.Integer(u"select count(*) from "_s + kTable), rows);
        CheckRows(phase + u" (rows equal to the source)"_s, CountEqualRows(check, sourceFile),
                  rows);
    }
    {
        const QString phase = u"product: SQL script writer"_s;
        const QString script = dir.filePath(u"destination.sql"_s);
        TTableStruct structure;
        Describe(structure, u"SQLite"_s, QString(), kTable, RowColumns());
        TSqlWriter writer;
        writer.SetTableStruct(&structure);
        writer.SetFileName(script);
        writer.SetEncoding(u"UTF-8"_s);
        const std::unique_ptr<TDataReader> reader = CreateTableReader(source, kTable);
        timer.start();
        // The same record loop as above, into a script file instead of a database; its check
        // counts insert lines, not values.
        Transfer(*reader, writer);
        Record(phase, rows, timer);
        CheckRows(phase, CountInserts(script), rows);
        QFile::remove(script);
    }
    // The LOB rows go into a second table of the same source file, added after every phase that
    // reads kTable from it.
    if (lobRows > 0) {
        const QString phase = u"product: 100 KB LOB rows SQLite -> SQLite"_s;
        {
            const TSqliteFile file(sourceFile);
            FillLobSource(file, lobRows);
        }
        const QString lobDdl = u" (id integer, data blob)"_s;
        {
            // What the disk allows: the same rows by the C API, with the same commits.
            const QString limit = u"limit: native C LOB rows"_s;
            QElapsedTimer native;
            native.start();
            // Two columns, (id, data), with the same 1000-row commits as the product's writer.
            NativeCopy(sourceFile, dir.filePath(u"native-lobs.db"_s), kLobTable, lobDdl, 2);
            Record(limit, lobRows, native);
            const TSqliteFile check(dir.filePath(u"native-lobs.db"_s));
            CheckRows(limit, check.Integer(u"select count(*) from "_s + kLobTable), lobRows);
            QFile::remove(dir.filePath(u"native-lobs.db"_s));
        }
        {
            const TSqliteFile destination(dir.filePath(u"lobs.db"_s));
            destination.Exec(u"create table "_s + kLobTable + lobDdl);
        }
        SessionCopy(phase, tarnwell, dir.path(), SqliteSource(sourceFile),
                    SqliteTarget(dir.filePath(u"lobs.db"_s)), kLobTable, lobRows);
        const TSqliteFile check(dir.filePath(u"lobs.db"_s));
        check.Exec(u"attach database '"_s + sourceFile + u"' as src"_s);
        // The join compares the blobs byte for byte, so only rows equal to their source count.
        CheckRows(phase,
                  check.Integer(u"select count(*) from "_s + kLobTable + u" d join src."_s +
                                kLobTable + u" s on s.id = d.id and s.data = d.data"_s),
                  lobRows);
    }
    // --session-rows 0 skips the 4-table phases.
    if (sessionRows > 0) {
        RunFourTables(tarnwell, dir.path(), sessionRows);
    }
    if (pg) {
        RunPostgres(*pg, tarnwell, sourceFile, dir.path(), rows);
    }
    PrintTable();
}

} // namespace
} // namespace tarnwell

// Parses the options, checks the row counts, applies --narrow, and builds the PostgreSQL settings
// only when --pg-port is given. Exit codes: 2 for bad numbers, 1 for a failed phase with its
// message on standard error, 0 after the table is printed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times the product's row copy against SQLite's own copy, a native C copy and, with "
        u"--pg-port, psql's \\copy into PostgreSQL."_s);
    parser.addHelpOption();
    const QCommandLineOption rowsOption(
        u"rows"_s, u"Rows in the source table (default %1)."_s.arg(tarnwell::kDefaultRows), u"N"_s,
        QString::number(tarnwell::kDefaultRows));
    const QCommandLineOption lobOption(
        u"lob-rows"_s,
        u"Rows of 100 KB values in the LOB table (default %1; 0 skips it)."_s.arg(
            tarnwell::kDefaultLobRows),
        u"N"_s, QString::number(tarnwell::kDefaultLobRows));
    const QCommandLineOption sessionRowsOption(
        u"session-rows"_s,
        u"Rows of each table of the 4-table session run with parallel=1 and parallel=2 "
        u"(default: --rows / 4; 0 skips it)."_s,
        u"N"_s);
    const QCommandLineOption narrowOption(
        u"narrow"_s, u"A narrow table: the note column holds 16 characters instead of 2 KB."_s);
    const QCommandLineOption pgPortOption(
        u"pg-port"_s, u"Port of a PostgreSQL server on 127.0.0.1 for the PostgreSQL figures."_s,
        u"PORT"_s);
    const QCommandLineOption pgUserOption(u"pg-user"_s, u"Its user (default postgres)."_s,
                                          u"USER"_s, u"postgres"_s);
    const QCommandLineOption psqlOption(u"psql"_s, u"The psql program (default psql)."_s, u"PATH"_s,
                                        u"psql"_s);
    const QCommandLineOption tarnwellOption(
        u"tarnwell"_s, u"The tarnwell program (default: the one built beside this benchmark)."_s,
        u"PATH"_s, QCoreApplication::applicationDirPath() + u"/../src/tarnwell"_s);
    parser.addOptions({rowsOption, lobOption, sessionRowsOption, narrowOption, pgPortOption,
                       pgUserOption, psqlOption, tarnwellOption});
    parser.process(app);

    bool ok = false;
    // toInt clears ok for text that is not a whole number; rows must be at least 1 and LOB rows at
    // least 0.
    const int rows = parser.value(rowsOption).toInt(&ok);
    bool lobOk = false;
    const int lobRows = parser.value(lobOption).toInt(&lobOk);
    if (!ok || rows < 1 || !lobOk || lobRows < 0) {
        QTextStream(stderr) << u"--rows needs a positive and --lob-rows a whole number"_s
                            << Qt::endl;
        return 2;
    }
    bool sessionOk = true;
    // Without the option it is rows / 4 but at least 1: --rows 3 gives 1, and --rows 1000000 gives
    // 250000.
    const int sessionRows = parser.isSet(sessionRowsOption)
                                ? parser.value(sessionRowsOption).toInt(&sessionOk)
                                : std::max(rows / 4, 1);
    if (!sessionOk || sessionRows < 0) {
        QTextStream(stderr) << u"--session-rows needs a whole number"_s << Qt::endl;
        return 2;
    }
    if (parser.isSet(narrowOption)) {
        // Must happen before RunBench, whose FillSource reads it.
        tarnwell::NoteBytes() = 16;
    }
    std::optional<tarnwell::TPgSettings> pg;
    if (parser.isSet(pgPortOption)) {
        pg = tarnwell::TPgSettings{parser.value(pgPortOption).toInt(), parser.value(pgUserOption),
                                   parser.value(psqlOption)};
    }
    try {
        // Any exception derived from std::exception that a phase throws ends up here, and its
        // message goes to standard error.
        tarnwell::RunBench(rows, lobRows, sessionRows, pg, parser.value(tarnwellOption));
    } catch (const std::exception& error) {
        QTextStream(stderr) << tarnwell::ExceptionMessage(error) << Qt::endl;
        return 1;
    }
    return 0;
}
