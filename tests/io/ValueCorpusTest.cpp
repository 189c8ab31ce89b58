#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBObjectFactory.h"
#include "db/PostgresDBLogonOption.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/FilterDataReader.h"
#include "io/SqlWriter.h"
#include "io/TableChecksum.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
#include "support/LogCapture.h"
#include "support/PgTestServer.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <map>
#include <QProcess>
#include <QTemporaryDir>
#include <set>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// What becomes of a value on a path: it arrives exactly, its row is refused (and lands in the
// bad-row file), or the source kind cannot hold the value in the first place.
enum class Out { Exact, Refused, None };

enum class Kind { Sqlite, Postgres };

// One value of the corpus: the column that holds it (every other column of its row is NULL),
// the SQL expression that puts it into a source of each kind (empty: that kind cannot hold it),
// the text the target's check expression gives for it in each kind when it arrived exactly, and
// the outcome per source and target kind.
struct CorpusCase {
    const char* Name;
    const char* Column;
    QString SqliteSource;
    QString PostgresSource;
    QString InSqlite;
    QString InPostgres;
    Out FromSqliteToSqlite;
    Out FromSqliteToPostgres;
    Out FromPostgresToSqlite;
    Out FromPostgresToPostgres;
    // The value's text in the bad-row file where a refused row's text is pinned.
    QString RefusedAs = {};

    Out Outcome(Kind from, Kind to) const {
        if (from == Kind::Sqlite) {
            return to == Kind::Sqlite ? FromSqliteToSqlite : FromSqliteToPostgres;
        }
        return to == Kind::Sqlite ? FromPostgresToSqlite : FromPostgresToPostgres;
    }
    const QString& Expected(Kind to) const { return to == Kind::Sqlite ? InSqlite : InPostgres; }
};

constexpr Out E = Out::Exact;
constexpr Out R = Out::Refused;
constexpr Out N = Out::None;

const QString kColumns = u"id, t, b, f, n, i, d, ts, tm, z, u"_s;

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString SqliteBytes(const QByteArray& bytes) {
    return u"X'"_s + Hex(bytes) + u"'"_s;
}

QString PostgresBytes(const QByteArray& bytes) {
    return u"'\\x"_s + Hex(bytes) + u"'::bytea"_s;
}

// A text value: its UTF-8 bytes go in as bytes cast to text, so that every byte (NUL, bytes that
// are no UTF-8) is in the source as written; a text PostgreSQL cannot hold has no PostgreSQL form.
CorpusCase Text(const char* name, const QByteArray& bytes, Out ss, Out sp, Out ps, Out pp) {
    const bool postgres = ps != N;
    return {name,
            "t",
            u"cast("_s + SqliteBytes(bytes) + u" as text)"_s,
            postgres ? u"convert_from("_s + PostgresBytes(bytes) + u", 'UTF8')"_s : QString(),
            u"text:"_s + Hex(bytes),
            Hex(bytes),
            ss,
            sp,
            ps,
            pp};
}

CorpusCase Blob(const char* name, const QByteArray& bytes) {
    return {name,
            "b",
            SqliteBytes(bytes),
            PostgresBytes(bytes),
            u"blob:"_s + Hex(bytes),
            Hex(bytes),
            E,
            E,
            E,
            E};
}

QList<CorpusCase> Corpus() {
    const QByteArray bigText =
        QByteArray("big text \xF0\x9F\x98\x80 ").repeated(5 * 1024 * 1024 / 14);
    QByteArray bigBlob(5 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < bigBlob.size(); ++i) {
        bigBlob[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    QList<CorpusCase> cases = {
        // Texts.
        Text("plain", "text", E, E, E, E),
        Text("empty", "", E, E, E, E),
        Text("nul", QByteArray("nul\0mid", 7), E, R, N, N),
        Text("invalid utf-8",
             "ab\xFF"
             "c",
             E, R, N, N),
        Text("leading bom",
             "\xEF\xBB\xBF"
             "bom",
             E, R, E, R),
        Text("astral", "\xF0\x9F\x98\x80\xF0\x9D\x84\x9E", E, E, E, E),
        Text("cr lf quotes", "a'b\"c\r\nd\te", E, E, E, E),
        Text("quote before ampersand", "it'&s &name", E, E, E, E),
        Text("5 MB text", bigText, E, E, E, E),
        // Binary values.
        Blob("bytes", QByteArray("\x00\xFF\x80\xC3", 4)),
        Blob("empty bytes", QByteArray()),
        Blob("5 MB bytes", bigBlob),
        // Floating-point numbers.
        {"tenth", "f", u"0.1"_s, u"0.1"_s, u"real:0.1"_s, u"0.1"_s, E, E, E, E},
        {"huge", "f", u"1e300"_s, u"1e300"_s, u"real:1.0e+300"_s, u"1e+300"_s, E, E, E, E},
        {"tiny", "f", u"-2.5e-7"_s, u"-2.5e-7"_s, u"real:-2.5e-07"_s, u"-2.5e-07"_s, E, E, E, E},
        {"infinity", "f", u"9e999"_s, u"'Infinity'"_s, u"real:Inf"_s, u"Infinity"_s, E, E, E, E},
        {"-infinity", "f", u"-9e999"_s, u"'-Infinity'"_s, u"real:-Inf"_s, u"-Infinity"_s, E, E, E,
         E},
        {"nan", "f", QString(), u"'NaN'"_s, QString(), u"NaN"_s, N, N, R, E},
        // Exact numbers.
        {"decimal", "n", u"12.5"_s, u"12.5"_s, u"real:12.5"_s, u"12.500000000"_s, E, E, E, E},
        {"38 digits", "n", QString(), u"12345678901234567890123456789.123456789"_s, QString(),
         u"12345678901234567890123456789.123456789"_s, N, N, R, E},
        {"exponent", "n", u"6.384357909603948e+28"_s, QString(), u"real:6.38435790960395e+28"_s,
         u"63843579096039480000000000000.000000000"_s, E, E, N, N},
        {"int64 max", "i", u"9223372036854775807"_s, u"9223372036854775807"_s,
         u"integer:9223372036854775807"_s, u"9223372036854775807"_s, E, E, E, E},
        {"int64 min", "i", u"-9223372036854775808"_s, u"-9223372036854775808"_s,
         u"integer:-9223372036854775808"_s, u"-9223372036854775808"_s, E, E, E, E},
        // A uuid in its canonical small letters, from a text and from PostgreSQL's own type.
        {"uuid", "u", u"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"_s,
         u"'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'"_s,
         u"text:a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"_s, u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"_s,
         E, E, E, E},
        // Dates and times.
        {"first day", "d", u"'0001-01-01'"_s, u"'0001-01-01'"_s, u"text:0001-01-01"_s,
         u"0001-01-01"_s, E, E, E, E},
        {"last day", "d", u"'9999-12-31'"_s, u"'9999-12-31'"_s, u"text:9999-12-31"_s,
         u"9999-12-31"_s, E, E, E, E},
        {"milliseconds", "ts", u"'2024-02-29 13:14:15.005'"_s, u"'2024-02-29 13:14:15.005'"_s,
         u"text:2024-02-29 13:14:15.005"_s, u"2024-02-29 13:14:15.005"_s, E, E, E, E},
        {"nine digits", "ts", u"'9999-12-31 23:59:59.999999999'"_s, QString(),
         u"text:9999-12-31 23:59:59.999999999"_s, u"9999-12-31 23:59:59.999999"_s, E, E, N, N},
        // A column without a zone whose format (here detected from this value) names a zone
        // element keeps the wall-clock time.
        {"offset in a stamp", "ts", u"'2024-06-01T12:00:00-08:00'"_s, QString(),
         u"text:2024-06-01 12:00:00-08:00"_s, u"2024-06-01 12:00:00"_s, E, E, N, N},
        {"time fraction", "tm", u"'23:59:59.999999'"_s, u"'23:59:59.999999'"_s,
         u"text:23:59:59.999999"_s, u"23:59:59.999999"_s, E, E, E, E},
        {"offset", "z", u"'2024-06-01 12:00:00+05:30'"_s, u"'2024-06-01 12:00:00+05:30'"_s,
         u"text:2024-06-01 12:00:00+05:30"_s, u"2024-06-01 06:30:00"_s, E, E, E, E},
        // Endless and BC dates: PostgreSQL keeps them, SQLite has no such date.
        {"endless day", "d", QString(), u"'infinity'"_s, QString(), u"infinity"_s, N, N, R, E,
         u"infinity"_s},
        {"endless past day", "d", QString(), u"'-infinity'"_s, QString(), u"-infinity"_s, N, N, R,
         E, u"-infinity"_s},
        {"BC day", "d", QString(), u"'0044-03-15 BC'"_s, QString(), u"0044-03-15 BC"_s, N, N, R, E,
         u"0044-03-15 BC"_s},
        {"endless stamp", "ts", QString(), u"'infinity'"_s, QString(), u"infinity"_s, N, N, R, E,
         u"infinity"_s},
        {"BC stamp", "ts", QString(), u"'0044-03-15 10:11:12.5 BC'"_s, QString(),
         u"0044-03-15 10:11:12.5 BC"_s, N, N, R, E, u"0044-03-15 10:11:12.5 BC"_s},
        // SQLite's column of a type it does not know keeps the server's text as it is.
        {"endless past zoned stamp", "z", QString(), u"'-infinity'"_s, u"text:-infinity"_s,
         u"-infinity"_s, N, N, E, E},
        {"BC zoned stamp", "z", QString(), u"'0044-03-15 10:00:00+00 BC'"_s,
         u"text:0044-03-15 10:00:00+00 BC"_s, u"0044-03-15 10:00:00 BC"_s, N, N, E, E},
    };
    return cases;
}

// The value of PostgreSQL's time stamp with zone read back in SQLite is the instant written
// in UTC, in ISO 8601.
const QString kOffsetInSqliteFromPostgres = u"text:2024-06-01 06:30:00.0+00:00"_s;

// The rows of a table named by the case's place in the corpus (id = place + 1); each value
// through an expression that shows exactly what is stored.
QString CheckQuery(Kind kind, const QString& table) {
    if (kind == Kind::Sqlite) {
        const auto show = [](const char* column, bool hex) {
            const QString c = QString::fromLatin1(column);
            return u"case when %1 is null then null else typeof(%1) || ':' || %2 end"_s.arg(
                c, hex ? u"hex(%1)"_s.arg(c) : u"cast(%1 as text)"_s.arg(c));
        };
        return u"select id, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 from %11 order by id"_s.arg(
            show("t", true), show("b", true), show("f", false), show("n", false), show("i", false),
            show("d", false), show("ts", false), show("tm", false), show("z", false),
            show("u", false), table);
    }
    return u"select id, upper(encode(convert_to(t, 'UTF8'), 'hex')), upper(encode(b, 'hex')), "
           u"f::text, n::text, i::text, d::text, ts::text, tm::text, "
           u"(z at time zone 'UTC')::text, u::text from %1 order by id"_s.arg(table);
}

int ColumnOf(const char* column) {
    return static_cast<int>(kColumns.split(u", "_s).indexOf(QString::fromLatin1(column)));
}

// The rows of a bad-row file: after the byte-order mark, lines ending in CR LF of values in
// double quotes (a doubled one inside standing for one) separated by commas.
QList<QStringList> ReadBadRows(const QByteArray& bytes) {
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(bytes.mid(3));
    QStringList row;
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                value += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(value, QString()));
        } else if (c == u'\n') {
            row.append(std::exchange(value, QString()));
            rows.append(std::exchange(row, QStringList()));
        }
    }
    return rows;
}

// Its bad-row file in the test's folder.
class TBadFileHere : public TFilterDataReader {
public:
    TBadFileHere(TDataReader* inner, QString badFile)
        : TFilterDataReader(inner), badFile_(std::move(badFile)) {}
    QString GetBadFileName() const override { return badFile_; }

private:
    QString badFile_;
};

class ValueCorpusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const TPgTestServer& server = TPgTestServer::Instance();
        if (!server.Running()) {
            TARNWELL_SKIP_OR_FAIL()
                << "PostgreSQL test server not available: " << server.SkipReason().toStdString();
        }
        access::Connection& sqlite = *sqlite_.GetConnection();
        sqlite.SetDatabase(dir_.filePath(u"corpus.db"_s));
        sqlite.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        sqlite.Open();
        access::Connection& postgres = *postgres_.GetConnection();
        TPostgresDBLogonOption option;
        option.SetHostname(u"127.0.0.1"_s);
        option.SetPort(QString::number(server.Port()));
        option.SetDatabase(u"postgres"_s);
        option.SetUsername(TPgTestServer::User());
        option.ApplyToConnection(postgres);
        postgres.Open();
        postgres.ExecSql(u"drop schema if exists public cascade"_s);
        postgres.ExecSql(u"create schema public"_s);

        cases_ = Corpus();
        for (const Kind kind : {Kind::Sqlite, Kind::Postgres}) {
            CreateTable(kind, u"src"_s);
            for (int i = 0; i < cases_.size(); ++i) {
                const CorpusCase& c = cases_[i];
                const QString& value = kind == Kind::Sqlite ? c.SqliteSource : c.PostgresSource;
                if (value.isEmpty()) {
                    continue;
                }
                Connection(kind).ExecSql(u"insert into src (id, %1) values (%2, %3)"_s.arg(
                    QString::fromLatin1(c.Column), QString::number(i + 1), value));
            }
        }
    }

    access::Connection& Connection(Kind kind) {
        return *(kind == Kind::Sqlite ? sqlite_ : postgres_).GetConnection();
    }
    TDBObjectFactory& Factory(Kind kind) { return kind == Kind::Sqlite ? sqlite_ : postgres_; }
    static QString Schema(Kind kind) { return kind == Kind::Sqlite ? QString() : u"public"_s; }

    void CreateTable(Kind kind, const QString& table) {
        access::Connection& connection = Connection(kind);
        connection.ExecSql(u"drop table if exists "_s + table);
        connection.ExecSql(
            kind == Kind::Sqlite
                ? u"create table %1 (id integer, t text, b blob, f real, n numeric, i integer, "
                  u"d date, ts timestamp, tm time, z timestamptz, u text)"_s.arg(table)
                : u"create table %1 (id integer, t text, b bytea, f float8, n numeric(38,9), "
                  u"i bigint, d date, ts timestamp, tm time, z timestamptz, u uuid)"_s.arg(table));
    }

    // The rows by id: the check text of each column.
    std::map<int, QStringList> TargetRows(Kind kind) {
        std::map<int, QStringList> rows;
        for (QStringList& row : QueryRows(Connection(kind), CheckQuery(kind, u"dst"_s))) {
            rows[row.takeFirst().toInt()] = row;
        }
        return rows;
    }

    // The destination as a conversion session describes it: its columns and types from the
    // table, every date column left to "Auto Detect" and settled by the source's sample rows.
    void Describe(TDBTableStruct& structure, Kind to, TDataReader& sampleReader) {
        structure.InitFromFactory(&Factory(to));
        structure.SetSchema(Schema(to));
        structure.SetTable(u"dst"_s);
        structure.SetLoadType(LoadType::Append);
        structure.FillStruct();
        for (const QString& name : structure.FieldNames()) {
            if (structure.IsDateField(name)) {
                structure.DateFormats().SetValue(name, TDateFormatParser::AutoDetect());
            }
        }
        structure.ReadSourceSample(ReadSampleRows(sampleReader));
    }

    std::unique_ptr<TDataReader> SourceReader(Kind from) {
        TDBConvertObjectFactory factory;
        factory.SetConnection(&Connection(from));
        std::unique_ptr<TDataReader> reader = factory.CreateReader();
        dynamic_cast<TUniDBReader&>(*reader).SetTableSource(Schema(from), u"src"_s);
        return reader;
    }

    // Copies src of one kind into dst of the other, straight or through a script of the
    // target's dialect that the database's own client runs; returns the ids of the bad-row
    // file's rows with their values.
    std::map<int, QStringList> Copy(Kind from, Kind to, bool script) {
        CreateTable(to, u"dst"_s);
        const std::unique_ptr<TDataReader> reader = SourceReader(from);
        const QString badFile = dir_.filePath(u"src_bad.csv"_s);
        QFile::remove(badFile);
        TBadFileHere source(reader.get(), badFile);
        TDBTableStruct structure;
        {
            const std::unique_ptr<TDataReader> sampler = SourceReader(from);
            Describe(structure, to, *sampler);
        }
        TDBConvertObjectFactory targetFactory;
        targetFactory.SetConnection(&Connection(to));
        std::unique_ptr<TDataWriter> writer;
        const QString scriptFile = dir_.filePath(u"out.sql"_s);
        if (script) {
            auto sqlWriter = std::make_unique<TSqlWriter>();
            sqlWriter->SetTableStruct(&structure);
            sqlWriter->SetFileName(scriptFile);
            sqlWriter->SetEncoding(u"UTF-8"_s);
            writer = std::move(sqlWriter);
        } else {
            std::unique_ptr<TUniDBWriter> dbWriter = targetFactory.CreateWriter();
            dbWriter->SetTableStruct(&structure);
            writer = std::move(dbWriter);
        }
        DirectConvertItem item(source, *writer);
        TGridDataConverter converter(TickClock::System());
        converter.SetItem(&item);
        {
            const test::TLogCapture log;
            converter.Execute();
            errors_ = log.Lines().join(u'\n');
        }
        if (script) {
            RunScript(to, scriptFile);
        } else if (to == Kind::Postgres) {
            // PostgreSQL's rows go by COPY: the values above are those of the row statement.
            EXPECT_EQ(dynamic_cast<TUniDBWriter&>(*writer).ExecutorKind(), u"copy"_s);
        }
        std::map<int, QStringList> bad;
        const QByteArray bytes = test::ReadBytes(badFile);
        for (QStringList values : ReadBadRows(bytes)) {
            bad[values.takeFirst().toInt()] = values;
        }
        return bad;
    }

    // The script as the database's own client runs it: the SQLite library, or psql.
    void RunScript(Kind kind, const QString& file) {
        const QByteArray text = test::ReadBytes(file);
        ASSERT_FALSE(text.isEmpty()) << "no script written";
        if (kind == Kind::Sqlite) {
            Connection(kind).Close();
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dir_.filePath(u"corpus.db"_s).toUtf8().constData(), &db),
                      SQLITE_OK);
            char* error = nullptr;
            const int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, &error);
            const std::string message = error ? error : "";
            sqlite3_free(error);
            sqlite3_close(db);
            Connection(kind).Open();
            ASSERT_EQ(rc, SQLITE_OK) << message;
            return;
        }
        QProcess psql;
        psql.start(u"psql"_s,
                   {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, u"127.0.0.1"_s,
                    u"-p"_s, QString::number(TPgTestServer::Instance().Port()), u"-U"_s,
                    TPgTestServer::User(), u"-d"_s, u"postgres"_s, u"-f"_s, file});
        ASSERT_TRUE(psql.waitForFinished(120000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }

    void CheckPath(Kind from, Kind to, bool script) {
        const std::map<int, QStringList> bad = Copy(from, to, script);
        const std::map<int, QStringList> rows = TargetRows(to);
        for (int i = 0; i < cases_.size(); ++i) {
            const CorpusCase& c = cases_[i];
            const int id = i + 1;
            const Out outcome = c.Outcome(from, to);
            const int column = ColumnOf(c.Column) - 1;
            SCOPED_TRACE(c.Name);
            if (outcome == Out::None) {
                EXPECT_EQ(rows.count(id) + bad.count(id), 0u);
                continue;
            }
            if (outcome == Out::Refused) {
                EXPECT_EQ(rows.count(id), 0u)
                    << "arrived as " << rows.at(id).value(column).toStdString();
                ASSERT_EQ(bad.count(id), 1u) << "not in the bad-row file";
                EXPECT_FALSE(bad.at(id).value(column).isEmpty());
                if (!c.RefusedAs.isEmpty()) {
                    EXPECT_EQ(bad.at(id).value(column), c.RefusedAs);
                }
                continue;
            }
            EXPECT_EQ(bad.count(id), 0u) << "refused; the log:\n" << errors_.toStdString();
            ASSERT_EQ(rows.count(id), 1u) << "missing in the target";
            QString expected = c.Expected(to);
            if (from == Kind::Postgres && to == Kind::Sqlite && c.Name == std::string("offset")) {
                expected = kOffsetInSqliteFromPostgres;
            }
            const QString actual = rows.at(id).value(column);
            EXPECT_EQ(actual.left(200), expected.left(200));
            EXPECT_TRUE(actual == expected) << "differs beyond its first 200 characters";
            // Every other column of the row stays NULL.
            for (int k = 0; k < rows.at(id).size(); ++k) {
                if (k != column) {
                    EXPECT_EQ(rows.at(id)[k], u"<null>"_s) << "column " << k;
                }
            }
        }
        EXPECT_EQ(rows.size() + bad.size(),
                  static_cast<std::size_t>(
                      std::count_if(cases_.begin(), cases_.end(), [&](const CorpusCase& c) {
                          return c.Outcome(from, to) != Out::None;
                      })));
    }

    // The checksums of an SQLite table of the corpus's columns, streamed and in the database.
    std::pair<TTableChecksums, std::optional<TTableChecksums>>
    SqliteChecksums(const QString& table) {
        TDBTableStruct structure;
        {
            const std::unique_ptr<TDataReader> sampler = SourceReader(Kind::Sqlite);
            Describe(structure, Kind::Sqlite, *sampler);
        }
        structure.SetTable(table);
        TDBConvertObjectFactory factory;
        factory.SetConnection(&Connection(Kind::Sqlite));
        const std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter();
        writer->SetTableStruct(&structure);
        TSqlCreator& creator = writer->SqlCreator();
        creator.Prepare();
        const QStringList names = structure.FieldNames();
        const TValueCanonicaliser values(creator, static_cast<int>(names.size()));
        const TTableChecksummer checksums(Connection(Kind::Sqlite), creator, names, values);
        return {checksums.Streamed(), checksums.InDatabase()};
    }

    QTemporaryDir dir_;
    TDBObjectFactory sqlite_{u"SQLite"_s};
    TDBObjectFactory postgres_{u"PostgreSQL"_s};
    QList<CorpusCase> cases_;
    QString errors_;
};

// SQLite sums a table's values in the database, through the function the connection gets, to
// exactly the checksums the client computes from the same rows: every value of the corpus as
// SQLite holds it (its own and PostgreSQL's, copied in), NULL beside '' and empty bytes, and a
// decimal of 38 digits.
TEST_F(ValueCorpusTest, SqliteSumsInTheDatabaseEqualTheStreamedOnes) {
    Connection(Kind::Sqlite)
        .ExecSql(u"insert into src (id, t, n) values (1000, '', "
                 u"'12345678901234567890123456789012345678.5')"_s);
    Copy(Kind::Postgres, Kind::Sqlite, false);
    for (const QString& table : {u"src"_s, u"dst"_s}) {
        SCOPED_TRACE(table.toStdString());
        const auto [streamed, inDatabase] = SqliteChecksums(table);
        ASSERT_TRUE(inDatabase.has_value());
        EXPECT_EQ(inDatabase->Rows, streamed.Rows);
        EXPECT_EQ(streamed.Rows,
                  QueryRows(Connection(Kind::Sqlite), u"select count(*) from "_s + table)[0][0]
                      .toLongLong());
        ASSERT_EQ(inDatabase->Sums.Columns(), 11);
        for (int i = 0; i < inDatabase->Sums.Columns(); ++i) {
            EXPECT_EQ(inDatabase->Sums.Sum(i), streamed.Sums.Sum(i)) << "column " << i;
        }
    }
    // One value changed changes the column's sum in the database.
    const quint64 before = SqliteChecksums(u"src"_s).second->Sums.Sum(ColumnOf("t"));
    Connection(Kind::Sqlite).ExecSql(u"update src set t = null where id = 1000"_s);
    EXPECT_NE(SqliteChecksums(u"src"_s).second->Sums.Sum(ColumnOf("t")), before);
}

TEST_F(ValueCorpusTest, SqliteToSqlite) {
    CheckPath(Kind::Sqlite, Kind::Sqlite, false);
}
TEST_F(ValueCorpusTest, SqliteToPostgres) {
    CheckPath(Kind::Sqlite, Kind::Postgres, false);
}
TEST_F(ValueCorpusTest, PostgresToSqlite) {
    CheckPath(Kind::Postgres, Kind::Sqlite, false);
}
TEST_F(ValueCorpusTest, PostgresToPostgres) {
    CheckPath(Kind::Postgres, Kind::Postgres, false);
}
TEST_F(ValueCorpusTest, SqliteToSqliteScript) {
    CheckPath(Kind::Sqlite, Kind::Sqlite, true);
}
TEST_F(ValueCorpusTest, SqliteToPostgresScript) {
    CheckPath(Kind::Sqlite, Kind::Postgres, true);
}
TEST_F(ValueCorpusTest, PostgresToSqliteScript) {
    CheckPath(Kind::Postgres, Kind::Sqlite, true);
}
TEST_F(ValueCorpusTest, PostgresToPostgresScript) {
    CheckPath(Kind::Postgres, Kind::Postgres, true);
}

} // namespace
} // namespace tarnwell
