/*
 * Exercises TUniDBReader and TDB2Reader against the real database of each transport that
 * TransportTestBase provides. It checks that every column type comes back as text and every NULL
 * as a null string, and that the row count comes from the statement or from a wrapping count
 * query, falling back to -1 with a debug line. It also checks that failing statements raise and
 * log, that GotoIndex only moves forward, and that OpenFirst samples a table with a LIMIT. Before
 * each test the fixture registers the database kinds and binds reader_ to connection_.
 * Parameterised suites run on SQLite in-process, SQLite over ODBC and PostgreSQL over ODBC, with
 * smaller suites for behaviour of a single transport. The tests without a connection check the
 * reader's texts, the bad-row file name, and which reader, writer and date parser the factory
 * makes for each database kind.
 */
#include "access/DbError.h"
#include "app/DBKinds.h"
#include "base/AppPaths.h"
#include "base/AppSettings.h"
#include "base/ClassRegistry.h"
#include "base/LogAppender.h"
#include "base/Logger.h"
#include "db/DB2RecordCounter.h"
#include "db/DBObjectFactory.h"
#include "db/DictionaryTestSupport.h"
#include "io/DB2Reader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/UniDBReader.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Every test reads a real database of the transport: SQLite in-process, the SQLite ODBC driver
// or the PostgreSQL ODBC driver.
class DBReaderTest : public TransportTestBase {
protected:
    void SetUp() override {
        TransportTestBase::SetUp();
        // When the base fixture skips this transport there is no connection, so nothing else is
        // set up.
        if (IsSkipped()) {
            return;
        }
        // Registers the database kinds before any reader is used; the factory test below does the
        // same on its own.
        RegisterDatabaseKinds();
        reader_.SetConnection(&connection_);
    }

    // t_count: five rows, a = 1..5.
    void CreateCountTable() {
        connection_.ExecSql(u"create table t_count (a integer, b varchar(10))"_s);
        for (int i = 1; i <= 5; ++i) {
            // %1 is filled twice, giving row N the integer a = N and the text b 'row N'.
            connection_.ExecSql(u"insert into t_count values (%1, 'row %1')"_s.arg(i));
        }
    }

    // A statement that returns rows but cannot stand inside a count query.
    QString UncountableQuery() const {
        // Both statements return rows, but neither can stand inside the count query "select
        // count(1) from (...) a" that the reader builds, so counting them fails.
        return IsPostgres() ? u"show search_path"_s : u"pragma table_info(t_count)"_s;
    }

    // Column a of every row from the current one on.
    QStringList ReadColumn(TDataReader& reader) {
        QStringList values;
        // Reads from the current row on, so Open must already have placed the reader on row 1; the
        // loop leaves the reader past the last row.
        for (; reader.HasNext(); reader.Next()) {
            values.append(reader.GetValue(0));
        }
        return values;
    }

    // One reader for each test, bound to connection_ in SetUp.
    TUniDBReader reader_;
};

// Describes one column of t_types: its name, its declared type and inserted literal for SQLite and
// for PostgreSQL, and the text the reader must give back. Each nullptr field falls back to the
// SQLite one.
struct TTypeCase {
    const char* Column;
    const char* SqliteType;
    const char* PgType;
    const char* SqliteValue;
    const char* Expected;
    const char* PgValue = nullptr;            // nullptr: as on SQLite
    const char* PgExpected = nullptr;         // nullptr: as on SQLite
    const char* SqliteOdbcType = nullptr;     // nullptr: as on SQLite
    const char* SqliteOdbcExpected = nullptr; // nullptr: as on SQLite
};

// One column per case. SQLite keeps a decimal beyond 15 digits exactly only in a TEXT column.
// The SQLite ODBC driver hands a BINARY(n) column out as the text of a blob literal, so it reads
// bytes from a VARBINARY column there, and it reports no fraction digits for time stamps, which
// the layer then reads as date-times.
const TTypeCase typeCases[] = {
    {.Column = "c_binary",
     .SqliteType = "binary(2)",
     .PgType = "bytea",
     .SqliteValue = "x'0AFF'",
     .Expected = "0AFF",
     .PgValue = "'\\x0aff'",
     .SqliteOdbcType = "varbinary(2)"},
    {.Column = "c_varbinary",
     .SqliteType = "varbinary(8)",
     .PgType = "bytea",
     .SqliteValue = "x'00FF10'",
     .Expected = "00FF10",
     .PgValue = "'\\x00ff10'"},
    {.Column = "c_blob",
     .SqliteType = "blob",
     .PgType = "bytea",
     .SqliteValue = "x'DEADBEEF00'",
     .Expected = "DEADBEEF00",
     .PgValue = "'\\xdeadbeef00'"},
    {.Column = "c_date",
     .SqliteType = "date",
     .PgType = "date",
     .SqliteValue = "'2024-01-02'",
     .Expected = "2024-01-02"},
    {.Column = "c_time",
     .SqliteType = "time",
     .PgType = "time",
     .SqliteValue = "'07:08:09'",
     .Expected = "07:08:09"},
    {.Column = "c_datetime",
     .SqliteType = "datetime",
     .PgType = "timestamp(0)",
     .SqliteValue = "'2024-01-02 03:04:05'",
     .Expected = "2024-01-02 03:04:05"},
    {.Column = "c_datetime_ms",
     .SqliteType = "datetime",
     .PgType = "timestamp(0)",
     .SqliteValue = "'2024-01-02 03:04:05.25'",
     .Expected = "2024-01-02 03:04:05.250",
     .PgExpected = "2024-01-02 03:04:05"},
    {.Column = "c_stamp_ms",
     .SqliteType = "timestamp(3)",
     .PgType = "timestamp(3)",
     .SqliteValue = "'2024-01-02 03:04:05.005'",
     .Expected = "2024-01-02 03:04:05.005"},
    {.Column = "c_stamp_us",
     .SqliteType = "timestamp(6)",
     .PgType = "timestamp(6)",
     .SqliteValue = "'2024-01-02 03:04:05.123456'",
     .Expected = "2024-01-02 03:04:05.123456"},
    {.Column = "c_stamp_none",
     .SqliteType = "timestamp(6)",
     .PgType = "timestamp(6)",
     .SqliteValue = "'2024-01-02 03:04:05'",
     .Expected = "2024-01-02 03:04:05.0",
     .SqliteOdbcExpected = "2024-01-02 03:04:05"},
    {.Column = "c_integer",
     .SqliteType = "integer",
     .PgType = "integer",
     .SqliteValue = "-42",
     .Expected = "-42"},
    {.Column = "c_bigint",
     .SqliteType = "bigint",
     .PgType = "bigint",
     .SqliteValue = "9223372036854775807",
     .Expected = "9223372036854775807"},
    {.Column = "c_exact",
     .SqliteType = "text",
     .PgType = "numeric(38,9)",
     .SqliteValue = "'12345678901234567890.123456789'",
     .Expected = "12345678901234567890.123456789",
     .PgValue = "12345678901234567890.123456789"},
    {.Column = "c_decimal",
     .SqliteType = "decimal(10,2)",
     .PgType = "numeric(10,2)",
     .SqliteValue = "12.5",
     .Expected = "12.5",
     .PgExpected = "12.50"},
    {.Column = "c_float",
     .SqliteType = "double precision",
     .PgType = "double precision",
     .SqliteValue = "0.25",
     .Expected = "0.25"},
    {.Column = "c_boolean",
     .SqliteType = "boolean",
     .PgType = "boolean",
     .SqliteValue = "1",
     .Expected = "True",
     .PgValue = "true"},
    {.Column = "c_varchar",
     .SqliteType = "varchar(10)",
     .PgType = "varchar(10)",
     .SqliteValue = "'abc'",
     .Expected = "abc"},
    {.Column = "c_char",
     .SqliteType = "char(5)",
     .PgType = "char(5)",
     .SqliteValue = "'ab'",
     .Expected = "ab",
     .PgExpected = "ab   "},
    {.Column = "c_memo",
     .SqliteType = "clob",
     .PgType = "text",
     .SqliteValue = "'long text'",
     .Expected = "long text"},
};

TEST_P(DBReaderTest, EveryTypeReadsAsTextAndEveryNullAsNull) {
    // Builds one table whose columns are the cases: row 1 holds every literal, and row 2 holds a
    // NULL in every column.
    QStringList columns;
    QStringList declarations;
    QStringList values;
    QStringList nulls;
    for (const TTypeCase& c : typeCases) {
        columns.append(QLatin1String(c.Column));
        const char* type = IsPostgres() ? c.PgType : c.SqliteType;
        // The SQLite ODBC type replaces the SQLite one only on that transport; c_binary, for
        // example, is declared varbinary(2) there.
        if (GetParam() == TTransportKind::SqliteOdbc && c.SqliteOdbcType) {
            type = c.SqliteOdbcType;
        }
        declarations.append(QLatin1String(c.Column) + u' ' + QLatin1String(type));
        values.append(QLatin1String(IsPostgres() && c.PgValue ? c.PgValue : c.SqliteValue));
        nulls.append(u"null"_s);
    }
    connection_.ExecSql(u"create table t_types (id integer, %1)"_s.arg(declarations.join(u", ")));
    connection_.ExecSql(u"insert into t_types values (1, %1)"_s.arg(values.join(u", ")));
    connection_.ExecSql(u"insert into t_types values (2, %1)"_s.arg(nulls.join(u", ")));

    // Ordered by id so that the row of values comes before the row of NULLs.
    reader_.SetQuerySource(u"select %1 from t_types order by id"_s.arg(columns.join(u", ")));
    reader_.Open();
    // An ASSERT, because the loop below indexes typeCases by field number.
    ASSERT_EQ(reader_.GetFieldCount(), static_cast<int>(std::size(typeCases)));
    EXPECT_EQ(reader_.FieldNames(), columns);
    EXPECT_EQ(reader_.GetRecordCount(), 2);
    for (int i = 0; i < reader_.GetFieldCount(); ++i) {
        const TTypeCase& c = typeCases[i];
        const char* text = c.Expected;
        // On PostgreSQL its own text wins, and on SQLite ODBC that transport's text. For example,
        // c_char gives "ab   " with its char(5) padding on PostgreSQL and "ab" elsewhere.
        if (IsPostgres() && c.PgExpected) {
            text = c.PgExpected;
        } else if (GetParam() == TTransportKind::SqliteOdbc && c.SqliteOdbcExpected) {
            text = c.SqliteOdbcExpected;
        }
        const QString expected = QLatin1String(text);
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(reader_.GetFieldName(i), columns[i]);
        EXPECT_FALSE(reader_.IsNull(i));
        EXPECT_EQ(reader_.GetValue(i), expected);
        // FilteredValue gives the same text as GetValue for every one of these columns.
        EXPECT_EQ(reader_.FilteredValue(i), expected);
    }
    reader_.Next();
    // One Next moves to the row of NULLs, which is still a row.
    ASSERT_TRUE(reader_.HasNext());
    for (int i = 0; i < reader_.GetFieldCount(); ++i) {
        SCOPED_TRACE(typeCases[i].Column);
        EXPECT_TRUE(reader_.IsNull(i));
        // A NULL reads as a null QString, not as the word null.
        EXPECT_EQ(reader_.GetValue(i), QString());
        EXPECT_EQ(reader_.FilteredValue(i), QString());
    }
    reader_.Next();
    EXPECT_FALSE(reader_.HasNext());
    // Indexes count from 1, so after two rows and two Next calls the index is 3.
    EXPECT_EQ(reader_.GetIndex(), 3);

    reader_.Close();
    // Close clears the field list and the record count.
    EXPECT_EQ(reader_.GetFieldCount(), 0);
    EXPECT_EQ(reader_.GetRecordCount(), 0);
}

struct TCountCase {
    const char* Name;
    const char* Sql; // nullptr: a statement that returns rows but cannot be counted
    int Expected;
    // Column a of each row, read after the count; empty for the uncountable case, which only
    // checks that rows exist.
    QStringList Rows;
};

TEST_P(DBReaderTest, CountsRowsAndGivesMinusOneWhenCountingFails) {
    CreateCountTable();
    const TCountCase cases[] = {
        {"plain", "select a from t_count order by a", 5, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        // " pivot" turns the query's own count off; the count query must step in.
        {"pivot in the text",
         "select a, b pivot_b from t_count where a > 2 order by a",
         3,
         {u"3"_s, u"4"_s, u"5"_s}},
        // The last statement of a script returns the rows.
        {"script",
         "create temporary table t_tmp (a integer);\n"
         "insert into t_tmp select a from t_count where a > 3;\n"
         "select a from t_tmp order by a;",
         2,
         {u"4"_s, u"5"_s}},
        {"uncountable", nullptr, -1, {}},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A null Sql selects this database's statement that cannot be counted.
        const QString sql = c.Sql ? QString::fromLatin1(c.Sql) : UncountableQuery();
        reader_.SetQuerySource(sql);
        // Made anew for each case, before Open, so it holds only the lines of this Open.
        const test::TLogCapture log;
        reader_.Open();
        EXPECT_EQ(reader_.GetRecordCount(), c.Expected);
        // Open leaves the reader on row 1 whether or not the count succeeded.
        EXPECT_EQ(reader_.GetIndex(), 1);
        const QString countError =
            u"[debug]\tcount query error: select count(1) from ("_s + reader_.SQL() + u") a\r\n"_s;
        const QStringList lines = log.Lines();
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            // Must be longer than the prefix, because the database's own error text has to follow
            // it.
            return line.startsWith(countError) && line.size() > countError.size();
        });
        // The error is logged exactly when the count falls back to -1.
        EXPECT_EQ(logged, c.Expected < 0);
        if (c.Expected >= 0) {
            EXPECT_EQ(ReadColumn(reader_), c.Rows);
        } else {
            EXPECT_TRUE(reader_.HasNext()); // the rows are there, only their count is not
        }
        // Closed before the next case sets a new source on the same reader.
        reader_.Close();
    }
}

TEST_P(DBReaderTest, OpenLogsAndRaisesAScriptError) {
    reader_.SetQuerySource(u"select * from no_such_table"_s);
    const test::TLogCapture log;
    // A second capture, on the command-line logger, which receives the failure at error level.
    const test::TLogCapture cmdLine(CmdLineLoggerName());
    QString message;
    try {
        reader_.Open();
        FAIL() << "the failing statement did not raise";
    } catch (const access::ScriptError& error) {
        message = error.Message();
    }
    ASSERT_FALSE(message.isEmpty());
    // The statement, a CRLF and the database's message together form the error text in both logs.
    const QString text = u"select * from no_such_table\r\n"_s + message;
    // Exactly three debug lines, in this order: the method, the statement, the error.
    EXPECT_EQ(log.Lines(), (QStringList{u"[debug]\tTUniDBReader.Open"_s,
                                        u"[debug]\tselect * from no_such_table"_s,
                                        u"[debug]\tScript Error: "_s + text}));
    EXPECT_EQ(cmdLine.Lines(), QStringList{u"[error]\tRun sql error: "_s + text});
}

TEST_P(DBReaderTest, GotoIndexMovesForwardOnlyAndLogs) {
    CreateCountTable();
    reader_.SetQuerySource(u"select a from t_count order by a"_s);
    // Set before Open; the expectation after Open shows that Open keeps it.
    reader_.SetFetchRows(7);
    reader_.Open();
    EXPECT_EQ(reader_.GetFetchRows(), 7) << "the read-buffer setting reaches the conversion's read";
    {
        const test::TLogCapture log;
        // The log names the target index, the reader's index and RecNo, the last two both 1 right
        // after Open.
        reader_.GotoIndex(3);
        EXPECT_EQ(
            log.Lines(),
            QStringList{
                u"[debug]\tTUniDBReader.GotoIndex, param index: 3, self index: 1, RecNo: 1"_s});
    }
    EXPECT_EQ(reader_.GetIndex(), 3);
    EXPECT_EQ(reader_.GetValue(0), u"3"_s);
    // A target behind the current row is ignored, so index and value stay at 3.
    reader_.GotoIndex(2);
    EXPECT_EQ(reader_.GetIndex(), 3);
    EXPECT_EQ(reader_.GetValue(0), u"3"_s);
    // Past the end the index still counts up, but the rows have ended.
    reader_.GotoIndex(7);
    EXPECT_FALSE(reader_.HasNext());
    // With five rows, moving to 7 leaves the index at 7 and HasNext false.
    EXPECT_EQ(reader_.GetIndex(), 7);
}

TEST_P(DBReaderTest, GotoFirstRowRaisesWhenTheQueryCannotBeThere) {
    CreateCountTable();
    connection_.ExecSql(u"create table t_empty (a integer)"_s);
    const struct {
        const char* Name;
        std::function<void(TUniDBReader&)> Prepare;
        QString Message;
    } cases[] = {
        {"never opened", [](TUniDBReader&) {}, u"Query is not active"_s},
        {"closed",
         [](TUniDBReader& reader) {
             reader.SetQuerySource(u"select a from t_count"_s);
             reader.Open();
             reader.Next();
             // Closed after reading, so the reader was open once but is not open now.
             reader.Close();
         },
         u"Query is not active"_s},
        {"at the end",
         [](TUniDBReader& reader) {
             // Only a = 1 matches, so the single Next runs past the one row.
             reader.SetQuerySource(u"select a from t_count where a < 2"_s);
             reader.Open();
             reader.Next();
         },
         u"Query is end"_s},
        // OpenFirst leaves the index at 0, so row 1 must be reached by moving.
        {"empty preview",
         [this](TUniDBReader& reader) {
             reader.SetTableSource(Schema(), u"t_empty"_s);
             // The table is empty, so moving from index 0 to row 1 finds no row.
             reader.OpenFirst(10);
         },
         u"Query is end"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new reader for each case, so no case inherits another's state.
        TUniDBReader reader;
        reader.SetConnection(&connection_);
        c.Prepare(reader);
        try {
            reader.GotoIndex(1);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << "GotoIndex(1) did not raise";
        } catch (const Exception& error) {
            // An inactive reader and a reader at its end give different messages.
            EXPECT_EQ(error.Message(), c.Message);
        }
    }
}

TEST_P(DBReaderTest, OpenFirstLimitsATableSourceAndKeepsTheLimit) {
    CreateCountTable();
    reader_.SetTableSource(Schema(), u"t_count"_s);
    // On PostgreSQL the table is qualified with its public schema; on SQLite it is named alone.
    const QString table = IsPostgres() ? u"\"public\".\"t_count\""_s : u"\"t_count\""_s;
    EXPECT_EQ(reader_.ReaderKind(), u"Table"_s);
    // Before any open, the SQL is the plain select of the whole table.
    EXPECT_EQ(reader_.SQL(), u"select * from "_s + table);

    reader_.OpenFirst(2);
    // OpenFirst appends a LIMIT of the sample size, and the count follows it: two of the five
    // rows.
    EXPECT_EQ(reader_.SQL(), u"select * from "_s + table + u" LIMIT 2"_s);
    EXPECT_EQ(reader_.GetRecordCount(), 2);
    reader_.Close();
    // A second sample limits the table again, not the limited text.
    reader_.OpenFirst(2);
    // Rebuilt from the table, so the text holds one LIMIT, not two.
    EXPECT_EQ(reader_.SQL(), u"select * from "_s + table + u" LIMIT 2"_s);
    EXPECT_EQ(reader_.GetRecordCount(), 2);
    // The index stays 0 after OpenFirst, yet the first row's values are readable: b of row 1 is
    // "row 1".
    EXPECT_EQ(reader_.GetIndex(), 0);
    EXPECT_EQ(reader_.FieldNames(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(reader_.GetValue(1), u"row 1"_s);
    reader_.Close();

    // A query source is opened whole.
    reader_.SetQuerySource(u"select a from t_count order by a;"_s);
    reader_.OpenFirst(2);
    // A query source is not limited: the text loses only its semicolon, all five rows are counted,
    // and the reader stands on row 1.
    EXPECT_EQ(reader_.SQL(), u"select a from t_count order by a"_s);
    EXPECT_EQ(reader_.GetRecordCount(), 5);
    EXPECT_EQ(reader_.GetIndex(), 1);
}

TEST_P(DBReaderTest, OpenFirstRaisesTheDatabaseError) {
    reader_.SetTableSource(Schema(), u"no_such_table"_s);
    // The database error comes out as DbError and leaves no fields behind.
    EXPECT_THROW(reader_.OpenFirst(10), access::DbError);
    EXPECT_EQ(reader_.GetFieldCount(), 0);
}

// Each test above runs once per transport, named by TransportName.
INSTANTIATE_TEST_SUITE_P(Transports, DBReaderTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

// Time stamps with their offset from UTC. The SQLite ODBC driver reports a column declared
// "timestamptz" as one and hands the stored text over unchanged. (The PostgreSQL ODBC driver
// drops the offset when it converts such a value to text, so PostgreSQL cannot show this.)
using DBReaderOffsetTest = DBReaderTest;

TEST_P(DBReaderOffsetTest, OffsetsKeepTheirSign) {
    // A fraction that is present is written with at least three digits and keeps up to nine, an
    // absent fraction becomes ".0", and the offset keeps its sign, even -00:30.
    const struct {
        const char* Stored;
        const char* Expected;
    } cases[] = {
        {"2024-01-02 03:04:05.005-05:30", "2024-01-02 03:04:05.005-05:30"},
        {"2024-01-02 03:04:05.005+05:45", "2024-01-02 03:04:05.005+05:45"},
        {"2024-01-02 03:04:05.5-00:30", "2024-01-02 03:04:05.500-00:30"},
        {"2024-01-02 03:04:05.123456789-11:00", "2024-01-02 03:04:05.123456789-11:00"},
        {"2024-01-02 03:04:05+00:00", "2024-01-02 03:04:05.0+00:00"},
    };
    connection_.ExecSql(u"create table t_offsets (id integer, t timestamptz)"_s);
    QStringList expected;
    for (const auto& c : cases) {
        // The ids run from 0 to 4 in case order, and the NULL row's id 99 sorts last.
        connection_.ExecSql(u"insert into t_offsets values (%1, '%2')"_s.arg(expected.size())
                                .arg(QLatin1String(c.Stored)));
        expected.append(QLatin1String(c.Expected));
    }
    connection_.ExecSql(u"insert into t_offsets values (99, null)"_s);
    reader_.SetQuerySource(u"select t from t_offsets order by id"_s);
    reader_.Open();
    QStringList values;
    // Reads one value per case and moves on after each, so the loop ends on the NULL row.
    for (qsizetype i = 0; i < expected.size(); ++i, reader_.Next()) {
        values.append(reader_.GetValue(0));
    }
    EXPECT_EQ(values, expected);
    // The reader now sits on the row with id 99.
    EXPECT_TRUE(reader_.IsNull(0));
    EXPECT_EQ(reader_.GetValue(0), QString());
}

INSTANTIATE_TEST_SUITE_P(SqliteOdbc, DBReaderOffsetTest,
                         ::testing::Values(TTransportKind::SqliteOdbc), TransportName);

// The PostgreSQL ODBC driver turns "infinity" into today and a BC date into its AD twin, even
// when asked for text: the reader reads date columns as the server's own text, under their own
// names and types, from a query (two columns of one name, a comment at its end) as from a table.
using DBReaderServerTextTest = DBReaderTest;

TEST_P(DBReaderServerTextTest, EndlessAndBcDatesArriveAsTheServerWritesThem) {
    connection_.ExecSql(u"create table t_days (id integer, d date, ts timestamp, z timestamptz)"_s);
    connection_.ExecSql(
        u"insert into t_days values (1, 'infinity', '-infinity', 'infinity'), "
        u"(2, '0044-03-15 BC', '0044-03-15 10:11:12.5 BC', "
        u"'0044-03-15 10:00:00+00 BC'), "
        u"(3, '2024-01-02', '2024-01-02 03:04:05.005', '2024-01-02 03:04:05+00')"_s);
    // Each expected row holds id, d, ts, z and d again. z keeps the server's text for infinity and
    // BC, but in row 3 it comes in the reader's form, with ".0" and a full offset.
    const QList<QStringList> expected = {
        {u"1"_s, u"infinity"_s, u"-infinity"_s, u"infinity"_s, u"infinity"_s},
        {u"2"_s, u"0044-03-15 BC"_s, u"0044-03-15 10:11:12.5 BC"_s, u"0044-03-15 10:00:00+00 BC"_s,
         u"0044-03-15 BC"_s},
        {u"3"_s, u"2024-01-02"_s, u"2024-01-02 03:04:05.005"_s, u"2024-01-02 03:04:05.0+00:00"_s,
         u"2024-01-02"_s},
    };
    // Reads every column of every row, from the current row to the end.
    const auto readAll = [this] {
        QList<QStringList> rows;
        for (; reader_.HasNext(); reader_.Next()) {
            QStringList row;
            for (int i = 0; i < reader_.GetFieldCount(); ++i) {
                row.append(reader_.GetValue(i));
            }
            rows.append(row);
        }
        return rows;
    };

    // Two columns named d and a trailing line comment must not disturb the reading.
    reader_.SetQuerySource(u"select id, d, ts, z, d from t_days order by id -- every day"_s);
    reader_.Open();
    ASSERT_EQ(reader_.GetFieldCount(), 5);
    EXPECT_EQ(reader_.GetFieldName(1), u"d"_s);
    EXPECT_EQ(reader_.GetFieldName(4), u"d"_s);
    // Both d columns are date columns and z is a time stamp with offset, following the server's
    // types.
    EXPECT_EQ(reader_.CellType(1), ftDate);
    EXPECT_EQ(reader_.CellType(4), ftDate);
    EXPECT_EQ(reader_.CellType(3), ftTimeStampOffset);
    // From a query, the date column's cell arrives as text.
    EXPECT_EQ(reader_.Cell(1).CellKind, access::CellView::Kind::Text);
    EXPECT_EQ(readAll(), expected);
    reader_.Close();

    // An ISO value is a date cell, which the writer loads without a date format.
    reader_.SetTableSource(Schema(), u"t_days"_s);
    // The table has only three rows, so a sample of five reads them all, with four columns each.
    reader_.OpenFirst(5);
    // Either time stamp type is accepted for ts; the failure message names the one seen.
    EXPECT_TRUE(reader_.CellType(2) == ftTimeStamp || reader_.CellType(2) == ftDateTime)
        << FieldTypeName(reader_.CellType(2)).toStdString();
    QList<QStringList> rows;
    QList<access::CellView::Kind> kinds;
    for (; reader_.HasNext(); reader_.Next()) {
        kinds.append(reader_.Cell(1).CellKind);
        QStringList row;
        for (int i = 0; i < reader_.GetFieldCount(); ++i) {
            row.append(reader_.GetValue(i));
        }
        rows.append(row);
    }
    // The table has no repeated d and its select has no order, so the expectation drops the last
    // column and the rows are sorted before comparing; single-digit ids sort in numeric order.
    QList<QStringList> unordered = expected;
    for (QStringList& row : unordered) {
        row.removeLast();
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, unordered);
    // Row 3's ISO date arrives as a date cell here, unlike in the query above.
    EXPECT_TRUE(kinds.contains(access::CellView::Kind::Date));
}

INSTANTIATE_TEST_SUITE_P(Postgres, DBReaderServerTextTest,
                         ::testing::Values(TTransportKind::PostgresOdbc), TransportName);

// A DB2 server's version as its catalog reports it; every other statement runs on the test
// database, so the counts are real.
class TDB2VersionStandIn : public CatalogReader {
public:
    // Keeps the connection for every statement except the version query.
    TDB2VersionStandIn(access::Connection* connection, QString version)
        : database_(connection), version_(std::move(version)) {}

    // Answers any statement naming sysibm.sysversions with one column, VERSIONNUMBER, and one row
    // holding the given version; every other statement runs on the test database.
    CatalogResult Run(const QString& sql, const CatalogParams& params) override {
        if (sql.contains(u"sysibm.sysversions"_s)) {
            return {QStringList{u"VERSIONNUMBER"_s}, QList<QStringList>{QStringList{version_}}};
        }
        return database_.Run(sql, params);
    }

private:
    QueryCatalogReader database_;
    QString version_;
};

using DB2ReaderTest = DBReaderTest;

TEST_P(DB2ReaderTest, Version6CountsWithTheCounter) {
    CreateCountTable();
    const struct {
        const char* Version;
        bool Countable;
        int Expected;
    } cases[] = {
        {"6010000", true, 5},
        {"6010000", false, 0}, // the counter gives 0 where the base reader gives -1
        {"11050000", true, 5},
        {"11050000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Version) + (c.Countable ? " countable" : " uncountable"));
        const QString version = QLatin1String(c.Version);
        // Each reader gets a TDB2RecordCounter over a catalog reader that reports this version;
        // version is copied into the lambda, so every case builds its own.
        TDB2Reader reader([version](access::Connection* connection) {
            return std::make_unique<TDB2RecordCounter>(
                std::make_unique<TDB2VersionStandIn>(connection, version));
        });
        reader.SetConnection(&connection_);
        reader.SetQuerySource(c.Countable ? u"select a from t_count"_s : UncountableQuery());
        reader.Open();
        // Under both versions the counter gives 5 for the countable query, and 0 rather than -1
        // when counting fails.
        EXPECT_EQ(reader.GetRecordCount(), c.Expected);
        // The rows are readable whether or not they could be counted.
        EXPECT_TRUE(reader.HasNext());
    }
}

// The counter's statement has no alias for its inner select, which DB2 and SQLite accept.
INSTANTIATE_TEST_SUITE_P(Sqlite, DB2ReaderTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc),
                         TransportName);

TEST(DBReaderTextTest, SetQuerySourceTrimsAndDropsOneSemicolon) {
    // Surrounding blanks and line ends are removed together with one trailing semicolon, so
    // "select 1;;" keeps one; a semicolon inside a literal and not at the end stays.
    const struct {
        const char* Text;
        const char* Sql;
    } cases[] = {
        {"select 1", "select 1"},
        {"  select 1;\r\n", "select 1"},
        {"select 1;;", "select 1;"},
        {"select ';'", "select ';'"},
    };
    for (const auto& c : cases) {
        TUniDBReader reader;
        // SetQuerySource must clear a table set earlier, and it also sets the kind to Query.
        reader.SetTable(u"old"_s);
        reader.SetQuerySource(QLatin1String(c.Text));
        EXPECT_EQ(reader.SQL(), QLatin1String(c.Sql)) << c.Text;
        EXPECT_EQ(reader.ReaderKind(), u"Query"_s);
        EXPECT_EQ(reader.Table(), QString());
    }
}

TEST(DBReaderTextTest, GetDescNamesTheSource) {
    const struct {
        const char* Kind;
        const char* Schema;
        const char* Table;
        const char* Desc;
    } cases[] = {
        {"Table", "SALES", "ORDERS", "From Table: SALES.ORDERS"},
        {"Table", "", "ORDERS", "From Table: ORDERS"},
        {"Query", "", "", "From Query: select * from t"},
    };
    // A Table source reads "From Table: " followed by schema.table, or by the table alone when the
    // schema is empty; a Query source reads "From Query: " followed by its SQL.
    for (const auto& c : cases) {
        TUniDBReader reader;
        reader.SetReaderKind(QLatin1String(c.Kind));
        reader.SetSchema(QLatin1String(c.Schema));
        reader.SetTable(QLatin1String(c.Table));
        reader.SetSQL(u"select * from t"_s);
        EXPECT_EQ(reader.GetDesc(), QLatin1String(c.Desc));
        // The debug text puts the class name and a CRLF before the description.
        EXPECT_EQ(reader.GetDebugDesc(),
                  u"DataReader class TUniDBReader\r\n Desc: "_s + QLatin1String(c.Desc));
    }
}

TEST(DBReaderTextTest, BadFileNameStaysInTheProductFolder) {
    const QString folder = GetMyDocumentsFolder() + u"/Tarnwell"_s;
    // The folder is removed first, so the check at the end shows that GetBadFileName creates it.
    QDir(folder).removeRecursively();
    // The table name is lower-cased and "_bad.csv" is added. Slashes, backslashes and NUL become
    // underscores, and in a name made only of dots each dot is replaced, so every path lands
    // directly in the folder.
    const struct {
        QString Table;
        QString FileName;
    } cases[] = {
        {u"ORDERS"_s, u"orders_bad.csv"_s},
        {QString(), u"_bad.csv"_s},
        {u"../../etc/Passwd"_s, u".._.._etc_passwd_bad.csv"_s},
        {u"a\\b"_s, u"a_b_bad.csv"_s},
        {u"x"_s + QChar(0) + u"y"_s, u"x_y_bad.csv"_s},
        {u"."_s, u"__bad.csv"_s},
        {u".."_s, u"___bad.csv"_s},
    };
    for (const auto& c : cases) {
        TUniDBReader reader;
        reader.SetTable(c.Table);
        const QString path = reader.GetBadFileName();
        EXPECT_EQ(path, folder + u'/' + c.FileName);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(DBReaderFactoryTest, CreatesTheReaderOfTheKind) {
    RegisterDatabaseKinds();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"config.ini"_s);
    // A config whose DBRead section sets ReadBuffer to 200, which every reader must take as its
    // fetch rows.
    test::WriteBytes(config, "[DBRead]\r\nReadBuffer=200\r\n");
    AppSettings::LoadConfig(config);
    const struct {
        const char* Kind;
        const char* ClassName;
    } cases[] = {
        {"DB2", "TDB2Reader"},
        {"Oracle", "TUniDBReader"},
        {"SQLite", "TUniDBReader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        const std::unique_ptr<access::Connection> connection =
            TDBObjectFactory::CreateConnection(QLatin1String(c.Kind));
        TDBConvertObjectFactory factory;
        factory.SetConnection(connection.get());
        const std::unique_ptr<TDataReader> reader = factory.CreateReader();
        // DB2 gets TDB2Reader, and the other kinds get TUniDBReader.
        EXPECT_EQ(reader->ClassName(), QLatin1String(c.ClassName));
        auto* dbReader = dynamic_cast<TUniDBReader*>(reader.get());
        // Every reader, TDB2Reader included, must be a TUniDBReader bound to this connection.
        ASSERT_NE(dbReader, nullptr);
        EXPECT_EQ(dbReader->Connection(), connection.get());
        EXPECT_EQ(dbReader->GetFetchRows(), 200);
        // The connection's FetchAll option reads False for every kind.
        EXPECT_EQ(connection->SpecificOption(u"FetchAll"_s), u"False"_s);
        // The writer and date parser class names are built from the kind's class kind: T, the
        // class kind, then Writer or DateFormatParser.
        EXPECT_EQ(factory.CreateWriter()->ClassName(),
                  u"T"_s + ClassKindOf(QLatin1String(c.Kind)) + u"Writer"_s);
        EXPECT_EQ(
            TDBConvertObjectFactory::CreateDateFormatParser(QLatin1String(c.Kind))->ClassName(),
            u"T"_s + ClassKindOf(QLatin1String(c.Kind)) + u"DateFormatParser"_s);
    }
    // Loads a file that does not exist once the checks are done, so this test's config is not the
    // one last loaded.
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s));
}

} // namespace
} // namespace tarnwell
