// tarnwell_bench: times the row copy path (database reader into the database writer and into the
// SQL script writer) over fresh SQLite files, and prints rows per second and peak memory.

#include "app/DBKinds.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "db/access/Connection.h"
#include "db/access/Query.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/SqlWriter.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

constexpr int kDefaultRows = 200000;
const QString kTable = u"bench_rows"_s;
// "timestamp(3)" so the reader sees a time stamp with milliseconds; "amount" is text because
// SQLite keeps every digit of a long decimal only there.
const QString kColumnsDdl = u"(id integer, name varchar(50), amount text, created timestamp(3), "
                            u"ratio double, note text)"_s;

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

qint64 PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

void Report(const QString& phase, int rows, const QElapsedTimer& timer) {
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const qint64 perSecond = seconds > 0 ? static_cast<qint64>(rows / seconds) : 0;
    Out() << phase << u": "_s << rows << u" rows in "_s << QString::number(seconds, 'f', 2)
          << u" s ("_s << perSecond << u" rows/s), peak RSS "_s << PeakRssMegabytes() << u" MB"_s
          << Qt::endl;
}

// An in-process SQLite database in fileName, created when missing.
void OpenSqlite(access::Connection& connection, const QString& fileName) {
    connection.SetProviderName(u"SQLite"_s);
    connection.SetDatabase(fileName);
    connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection.Open();
}

void FillSource(access::Connection& connection, int rows) {
    connection.ExecSql(u"create table "_s + kTable + kColumnsDdl);
    access::Query insert(&connection);
    insert.SetSQL(u"insert into "_s + kTable +
                  u" values (:id, :name, :amount, :created, :ratio, :note)"_s);
    insert.Prepare();
    access::Param& id = insert.ParamByName(u"id"_s);
    access::Param& name = insert.ParamByName(u"name"_s);
    access::Param& amount = insert.ParamByName(u"amount"_s);
    access::Param& created = insert.ParamByName(u"created"_s);
    access::Param& ratio = insert.ParamByName(u"ratio"_s);
    access::Param& note = insert.ParamByName(u"note"_s);
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    connection.StartTransaction();
    for (int i = 1; i <= rows; ++i) {
        id.SetAsInteger(i);
        name.SetAsString(u"customer %1"_s.arg(i));
        // 25 significant digits: more than a double holds, so a rounding copy shows.
        amount.SetAsString((i % 3 == 0 ? u"-"_s : QString()) + u"123456789012345"_s +
                           QString::number(i).rightJustified(7, u'0') + u'.' +
                           QString::number(i % 997).rightJustified(3, u'0'));
        created.SetAsString(
            start.addMSecs(qint64{i} * 1001).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
        ratio.SetAsFloat(i / 7.0);
        if (i % 5 == 0) {
            note.Clear();
        } else {
            note.SetAsString(u"note for row %1"_s.arg(i));
        }
        insert.Execute();
    }
    connection.Commit();
}

// The destination as a conversion describes it: the same columns, appended to.
void DescribeDestination(TTableStruct& structure) {
    structure.SetDBType(u"SQLite"_s);
    structure.SetTable(kTable);
    structure.SetLoadType(u"Append"_s);
    const QList<std::pair<QString, TFieldType>> columns = {
        {u"id"_s, ftInteger},        {u"name"_s, ftString}, {u"amount"_s, ftFMTBcd},
        {u"created"_s, ftTimeStamp}, {u"ratio"_s, ftFloat}, {u"note"_s, ftString}};
    QStringList names;
    for (const auto& [column, type] : columns) {
        names.append(column);
        structure.SetFieldType(column, type);
    }
    structure.SetFieldNames(names);
}

// Copies through the record loop; a rejected row makes the run a failure.
void Transfer(TDataReader& reader, TDataWriter& writer) {
    DirectConvertItem item(reader, writer);
    TGridDataConverter converter(TickClock::System());
    converter.SetItem(&item);
    converter.Execute();
    if (converter.Status().ErrorCount > 0) {
        throw Exception(converter.Status().LastError);
    }
}

std::unique_ptr<TDataReader> CreateTableReader(access::Connection& source) {
    TDBConvertObjectFactory factory;
    factory.SetConnection(&source);
    std::unique_ptr<TDataReader> reader = factory.CreateReader();
    dynamic_cast<TUniDBReader&>(*reader).SetTableSource(QString(), kTable);
    return reader;
}

qint64 CountRows(access::Connection& connection) {
    access::Query query(&connection);
    query.SetSQL(u"select count(*) from "_s + kTable);
    query.Open();
    return query.AsLargeInt(0);
}

// Destination rows whose every column equals the source row of the same id. Time stamps are
// compared as instants: the reader writes a zero fraction as ".0", not ".000".
qint64 CountEqualRows(access::Connection& destination, const QString& sourceFile) {
    access::Query attach(&destination);
    attach.SetSQL(u"attach database :file as src"_s);
    attach.ParamByName(u"file"_s).SetAsString(sourceFile);
    attach.Execute();
    access::Query query(&destination);
    query.SetSQL(
        u"select count(*) from "_s + kTable + u" d join src."_s + kTable +
        u" s on s.id = d.id where s.name is d.name and s.amount is d.amount and "
        u"strftime('%Y-%m-%d %H:%M:%f', s.created) is "
        u"strftime('%Y-%m-%d %H:%M:%f', d.created) and s.ratio is d.ratio and s.note is d.note"_s);
    query.Open();
    return query.AsLargeInt(0);
}

// Statements in the script: each row's statement starts a line with "insert into ".
qint64 CountInserts(const QString& fileName) {
    const FileDescriptor file(::open(QFile::encodeName(fileName).constData(), O_RDONLY));
    if (!file.Valid()) {
        throw InOutError(errno);
    }
    constexpr std::string_view head = "insert into ";
    qint64 count = 0;
    // Bytes of head matched at the start of the current line; -1 once the line cannot match.
    qsizetype matched = 0;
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

// A copy that lost rows is a failure, never a figure.
void CheckRows(const QString& phase, qint64 found, int expected) {
    if (found != expected) {
        throw Exception(phase + u": expected "_s + QString::number(expected) + u" rows, found "_s +
                        QString::number(found));
    }
}

void RunBench(int rows) {
    RegisterDatabaseKinds();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw Exception(u"Cannot create a temporary folder: "_s + dir.errorString());
    }
    // A bad-row file, or the removal of one, happens in the run's own folder, never in the
    // user's documents.
    const QByteArray home = QFile::encodeName(dir.path());
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", home.constData(), 1);
    QElapsedTimer timer;

    access::Connection source;
    OpenSqlite(source, dir.filePath(u"source.db"_s));
    timer.start();
    FillSource(source, rows);
    Report(u"fill source"_s, rows, timer);

    TTableStruct structure;
    DescribeDestination(structure);

    {
        const QString phase = u"reader->db writer"_s;
        access::Connection destination;
        OpenSqlite(destination, dir.filePath(u"destination.db"_s));
        destination.ExecSql(u"create table "_s + kTable + kColumnsDdl);
        TDBConvertObjectFactory factory;
        factory.SetConnection(&destination);
        const std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter();
        writer->SetTableStruct(&structure);
        const std::unique_ptr<TDataReader> reader = CreateTableReader(source);
        timer.start();
        Transfer(*reader, *writer);
        Report(phase, rows, timer);
        CheckRows(phase, CountRows(destination), rows);
        CheckRows(phase + u" (rows equal to the source)"_s,
                  CountEqualRows(destination, source.Database()), rows);
    }

    {
        const QString phase = u"reader->sql writer"_s;
        const QString script = dir.filePath(u"destination.sql"_s);
        TSqlWriter writer;
        writer.SetTableStruct(&structure);
        writer.SetFileName(script);
        writer.SetEncoding(u"UTF-8"_s);
        const std::unique_ptr<TDataReader> reader = CreateTableReader(source);
        timer.start();
        Transfer(*reader, writer);
        Report(phase, rows, timer);
        CheckRows(phase, CountInserts(script), rows);
    }
}

} // namespace
} // namespace tarnwell

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times the row copy path of SQLite tables: reader to database writer, reader to SQL "
        u"script writer."_s);
    parser.addHelpOption();
    const QCommandLineOption rowsOption(
        u"rows"_s, u"Rows in the source table (default %1)."_s.arg(tarnwell::kDefaultRows), u"N"_s,
        QString::number(tarnwell::kDefaultRows));
    parser.addOption(rowsOption);
    parser.process(app);

    bool ok = false;
    const int rows = parser.value(rowsOption).toInt(&ok);
    if (!ok || rows < 1) {
        QTextStream(stderr) << u"--rows needs a positive whole number, not \""_s
                            << parser.value(rowsOption) << u"\""_s << Qt::endl;
        return 2;
    }
    try {
        tarnwell::RunBench(rows);
    } catch (const std::exception& error) {
        QTextStream(stderr) << tarnwell::ExceptionMessage(error) << Qt::endl;
        return 1;
    }
    return 0;
}
