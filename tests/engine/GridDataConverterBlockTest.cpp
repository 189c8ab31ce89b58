#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "io/DBWriter.h"
#include "io/TableStruct.h"
#include "support/FakeDataReader.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <optional>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// What a run leaves that a user sees: counts, the item's message, the bad-row file, the rows.
struct TOutcome {
    int Errors = 0;
    int Converted = 0;
    QString Message;
    QByteArray BadFile;
    QList<QStringList> Rows;

    bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& outcome, std::ostream* out) {
    *out << "errors " << outcome.Errors << ", converted " << outcome.Converted << ", message \""
         << outcome.Message.toStdString() << "\", " << outcome.Rows.size() << " rows, bad file \""
         << outcome.BadFile.toStdString() << "\"";
}

// Source rows 1..count of (id, name) where the rows numbered in `duplicates` repeat the key 1,
// which the destination refuses, and `unconvertible` rows hold a value that cannot be converted.
QList<QStringList> SourceRows(int count, const QSet<int>& duplicates,
                              const QSet<int>& unconvertible = {}) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        const QString id = unconvertible.contains(i) ? u"x%1"_s.arg(i)
                           : duplicates.contains(i)  ? u"1"_s
                                                     : QString::number(i);
        rows.append({id, u"n%1"_s.arg(i)});
    }
    return rows;
}

// The record loop writing into a database over each transport. Over ODBC the writer sends the
// rows in parameter arrays; the embedded transport writes them one by one, which is the
// behaviour the arrays must reproduce exactly.
class GridDataConverterBlockTest : public TransportTestBase {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void TearDown() override {
        AppSettings::LoadConfig(dir_.filePath(u"none.ini"_s));
        TransportTestBase::TearDown();
    }

    // Copies the rows into a fresh table t of the connection through the loop.
    TOutcome Run(access::Connection& connection, const QString& badFile,
                 const QList<QStringList>& rows, int errorsToAllow,
                 QString* executorKind = nullptr) {
        connection.ExecSql(u"create table t (id integer primary key, name varchar(20))"_s);
        TTableStruct structure;
        structure.SetDBType(connection.ProviderName());
        structure.SetTable(u"t"_s);
        structure.SetLoadType(LoadType::Append);
        structure.SetFieldType(u"id"_s, ftInteger);
        structure.SetFieldType(u"name"_s, ftWideString);
        structure.SetFieldNames({u"id"_s, u"name"_s});
        TUniDBWriter writer;
        writer.SetConnection(&connection);
        writer.SetTableStruct(&structure);
        test::TFakeDataReader reader({u"ID"_s, u"NAME"_s}, rows, badFile);
        DirectConvertItem item(reader, writer);
        item.SetErrorsToAllow(errorsToAllow);
        TGridDataConverter converter(clock_);
        converter.SetItem(&item);
        converter.Execute();
        if (executorKind != nullptr) {
            *executorKind = writer.ExecutorKind();
        }
        TOutcome outcome;
        outcome.Errors = converter.Status().ErrorCount;
        outcome.Converted = converter.Status().ConvertedCount;
        outcome.Message = converter.Status().Message;
        outcome.BadFile = QFile::exists(badFile) ? test::ReadBytes(badFile) : QByteArray();
        outcome.Rows = QueryRows(connection, u"select id, name from t order by id"_s);
        connection.ExecSql(u"drop table t"_s);
        QFile::remove(badFile);
        return outcome;
    }

    // The same rows one by one through the embedded database.
    TOutcome OneByOne(const QList<QStringList>& rows, int errorsToAllow) {
        access::Connection reference;
        reference.SetProviderName(u"SQLite"_s);
        reference.SetDatabase(dir_.filePath(u"reference.db"_s));
        reference.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        reference.Open();
        QString kind;
        const TOutcome outcome =
            Run(reference, dir_.filePath(u"reference_bad.csv"_s), rows, errorsToAllow, &kind);
        EXPECT_EQ(kind, u"one_by_one"_s);
        return outcome;
    }

    // PostgreSQL's blocks go by COPY over a link of their own.
    QString ExpectedKind() const {
        return IsPostgres() ? u"copy"_s : IsOdbc() ? u"array"_s : u"one_by_one"_s;
    }

    test::TManualClock clock_;
};

TEST_P(GridDataConverterBlockTest, ABlockWithFailingRowsThreeAndSevenHundredLoadsTheOthers) {
    QString kind;
    const TOutcome outcome =
        Run(connection_, dir_.filePath(u"t_bad.csv"_s), SourceRows(1000, {3, 700}), 0, &kind);
    EXPECT_EQ(kind, ExpectedKind());
    EXPECT_EQ(outcome.Errors, 2);
    EXPECT_EQ(outcome.Converted, 998);
    EXPECT_EQ(outcome.BadFile, QByteArray("\xEF\xBB\xBF\"1\",\"n3\"\r\n\"1\",\"n700\"\r\n"));
    ASSERT_EQ(outcome.Rows.size(), 998);
    for (const QStringList& row : outcome.Rows) {
        EXPECT_EQ(u"n"_s + row[0], row[1]);
    }
}

// Every mixture of refused rows, rows that cannot be converted, blocks and error limits ends as
// the row-by-row run ends: the same counts, message, bad-row file and rows.
TEST_P(GridDataConverterBlockTest, BlocksEndAsTheRowByRowRunDoes) {
    QTemporaryDir configDir;
    const struct {
        const char* Name;
        int Rows;
        QSet<int> Duplicates;
        QSet<int> Unconvertible;
        int ErrorsToAllow;
        int CommitRows;
    } cases[] = {
        {"no failure", 2500, {}, {}, 50, 1000},
        {"failures in two blocks", 2500, {2, 999, 1000, 1001, 2500}, {}, 0, 1000},
        {"limit reached inside a block", 30, {3, 5, 9}, {}, 1, 10},
        {"limit reached by the last row of a block", 30, {3, 10}, {}, 1, 10},
        {"limit reached by the last row of all", 30, {3, 30}, {}, 1, 10},
        {"limit reached by the last row of a full last block", 20, {3, 20}, {}, 1, 10},
        {"unconvertible rows between refused ones", 30, {3, 12}, {5, 11}, 0, 10},
        {"limit reached by an unconvertible row", 30, {3}, {5, 6}, 1, 10},
        {"limit reached by a refused row before an unconvertible one", 30, {3, 4}, {6}, 1, 10},
        {"every row refused",
         25,
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
         {},
         0,
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString config = configDir.filePath(u"config.ini"_s);
        test::WriteBytes(config,
                         "[DBWrite]\r\nCommitRows=" + QByteArray::number(c.CommitRows) + "\r\n");
        AppSettings::LoadConfig(config);
        const QList<QStringList> rows = SourceRows(c.Rows, c.Duplicates, c.Unconvertible);
        QString kind;
        const TOutcome blocks =
            Run(connection_, dir_.filePath(u"t_bad.csv"_s), rows, c.ErrorsToAllow, &kind);
        EXPECT_EQ(kind, ExpectedKind());
        EXPECT_EQ(blocks, OneByOne(rows, c.ErrorsToAllow));
        const int failing = static_cast<int>(c.Duplicates.size() + c.Unconvertible.size());
        EXPECT_EQ(blocks.Errors,
                  c.ErrorsToAllow > 0 ? std::min(failing, c.ErrorsToAllow + 1) : failing);
    }
}

// A block of a wide table goes to PostgreSQL as several multi-row inserts (8 columns of 1000
// rows are more parameters than one statement carries). A refused row in the block's second
// statement undoes the first statement's rows too, and the block then goes row by row: each
// refused row alone reaches the bad-row file, every other row arrives once. The last block of 800
// rows goes as one statement of 500 and the rest as an array, which its 64-bit key keeps from
// being sent; the statement's rows are undone before that block goes row by row.
TEST_P(GridDataConverterBlockTest, AWideBlockInSeveralStatementsKeepsEachRefusedRowToItself) {
    QStringList names = {u"ID"_s};
    QStringList definitions = {u"\"ID\" integer primary key"_s};
    for (int i = 1; i < 8; ++i) {
        names.append(u"C%1"_s.arg(i));
        definitions.append(u"\"C%1\" varchar(20)"_s.arg(i));
    }
    connection_.ExecSql(u"create table wide (%1)"_s.arg(definitions.join(u", "_s)));
    QList<QStringList> rows;
    for (int i = 1; i <= 1800; ++i) {
        QStringList row = {i == 3 || i == 700 ? u"1"_s
                           : i == 1790        ? u"0000001790"_s
                                              : QString::number(i)};
        for (int c = 1; c < 8; ++c) {
            row.append(u"r%1c%2"_s.arg(i).arg(c));
        }
        rows.append(row);
    }
    TTableStruct structure;
    structure.SetDBType(connection_.ProviderName());
    structure.SetSchema(Schema());
    structure.SetTable(u"wide"_s);
    structure.SetLoadType(LoadType::Append);
    structure.SetFieldType(u"ID"_s, ftInteger);
    for (int c = 1; c < 8; ++c) {
        structure.SetFieldType(names[c], ftWideString);
    }
    structure.SetFieldNames(names);
    TUniDBWriter writer;
    writer.SetConnection(&connection_);
    writer.SetTableStruct(&structure);
    const QString badFile = dir_.filePath(u"wide_bad.csv"_s);
    test::TFakeDataReader reader(names, rows, badFile);
    DirectConvertItem item(reader, writer);
    item.SetErrorsToAllow(10);
    TGridDataConverter converter(clock_);
    converter.SetItem(&item);
    converter.Execute();

    EXPECT_EQ(writer.ExecutorKind(), ExpectedKind());
    EXPECT_EQ(converter.Status().ErrorCount, 2);
    EXPECT_EQ(converter.Status().ConvertedCount, 1798);
    QByteArray expectedBad = "\xEF\xBB\xBF";
    for (const int refused : {3, 700}) {
        QByteArray line = "\"1\"";
        for (int c = 1; c < 8; ++c) {
            line += ",\"r" + QByteArray::number(refused) + "c" + QByteArray::number(c) + "\"";
        }
        expectedBad += line + "\r\n";
    }
    EXPECT_EQ(test::ReadBytes(badFile), expectedBad);
    const QList<QStringList> loaded =
        QueryRows(connection_, u"select \"ID\", \"C1\", \"C7\" from wide order by \"ID\""_s);
    ASSERT_EQ(loaded.size(), 1798);
    for (const QStringList& row : loaded) {
        EXPECT_EQ(row[1], u"r"_s + row[0] + u"c1"_s);
        EXPECT_EQ(row[2], u"r"_s + row[0] + u"c7"_s);
    }
}

// Values of every kind that travels in an array, NULLs among them, arrive as the row-by-row
// writer puts them: the loop's blocks into one table, the writer alone (which then writes row by
// row) into another, compared row by row. A block whose column holds values of two kinds (an
// integer written with ten digits binds as 64 bits among 32-bit ones) goes row by row and
// arrives the same.
TEST_P(GridDataConverterBlockTest, EveryKindOfValueArrivesAsRowByRow) {
    QTemporaryDir configDir;
    const QString config = configDir.filePath(u"config.ini"_s);
    test::WriteBytes(config, "[DBWrite]\r\nCommitRows=4\r\n");
    AppSettings::LoadConfig(config);
    const struct {
        QString Name, SqliteType, PostgresType;
        TFieldType Type;
    } columns[] = {
        {u"ID"_s, u"integer primary key"_s, u"integer primary key"_s, ftInteger},
        {u"NAME"_s, u"varchar(40)"_s, u"varchar(40)"_s, ftWideString},
        {u"CODE"_s, u"varchar(10)"_s, u"varchar(10)"_s, ftString},
        {u"BIG"_s, u"bigint"_s, u"bigint"_s, ftLargeint},
        {u"AMOUNT"_s, u"text"_s, u"numeric(38,9)"_s, ftFMTBcd},
        {u"RATIO"_s, u"double precision"_s, u"double precision"_s, ftFloat},
        {u"FLAG"_s, u"boolean"_s, u"boolean"_s, ftBoolean},
        {u"CREATED"_s, u"timestamp"_s, u"timestamp"_s, ftDateTime},
        {u"SMALL"_s, u"smallint"_s, u"smallint"_s, ftSmallint},
        // A double into a float4 column is read from the 17 digits the driver writes, which for
        // the second row's value (half way between two floats) round up; a text into a uuid
        // column goes to the column's own reading.
        {u"SINGLE"_s, u"real"_s, u"real"_s, ftFloat},
        {u"TAG"_s, u"text"_s, u"uuid"_s, ftString},
    };
    const QString null = test::TFakeDataReader::NullValue;
    const QList<QStringList> rows = {
        {u"1"_s, u"ann"_s, u"a1"_s, u"9223372036854775807"_s,
         u"12345678901234567890123456789.123456789"_s, u"0.1"_s, u"yes"_s, u"2024-01-02 03:04:05"_s,
         u"7"_s, u"0.1"_s, u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"_s},
        {u"2"_s, null, null, u"-5"_s, u"-0.5"_s, u"-2.5e-7"_s, u"no"_s,
         u"2024-01-02 03:04:05.123456"_s, u"-32768"_s, u"1.000000059604644775390625"_s, null},
        {u"3"_s, u"O'Brien"_s, u""_s, null, u"7"_s, u"3"_s, null, u"2024-02-29"_s, null,
         u"-2.5e-7"_s, u"{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12}"_s},
        {u"4"_s, u"\u00fc\u20ac\U0001F600"_s, u"z"_s, u"0"_s, u"1.5"_s, null, u"true"_s,
         u"2024-01-02 03:04:05.1"_s, u"32767"_s, u"3.4028234e38"_s,
         u"A0EEBC999C0B4EF8BB6D6BB9BD380A13"_s},
        {u"5"_s, u""_s, u"b"_s, u"42"_s, u"0.000000001"_s, u"-0"_s, u"false"_s, null, u"0"_s, null,
         u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a14"_s},
        {u"0000000006"_s, u"f"_s, u"c"_s, u"15"_s, u"-99999999999999999999999999999.999999999"_s,
         u"1.7976931348623157e308"_s, u"y"_s, u"1999-12-31 23:59:59.999"_s, u"1"_s, u"16777217"_s,
         u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a15"_s},
        {u"7"_s, null, null, null, null, null, null, null, null, null, null},
        {u"8"_s, u"last"_s, u"d"_s, u"-9223372036854775808"_s, u"100"_s, u"12.25"_s, u"n"_s,
         u"2000-01-01 00:00:00"_s, u"-1"_s, u"1e-40"_s, u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a16"_s},
        {u"9"_s, u"  blanks  "_s, u" e "_s, u"1"_s, u"2.50"_s, u"4"_s, u"yes"_s,
         u"2000-01-01 00:00:00.000001"_s, u"2"_s, u"12.25"_s,
         u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a17"_s},
    };
    QStringList names;
    QStringList definitions;
    for (const auto& column : columns) {
        names.append(column.Name);
        definitions.append(u"\""_s + column.Name + u"\" "_s +
                           (IsPostgres() ? column.PostgresType : column.SqliteType));
    }
    const auto describe = [&](TTableStruct& structure, const QString& table) {
        connection_.ExecSql(u"create table %1 (%2)"_s.arg(table, definitions.join(u", "_s)));
        structure.SetDBType(connection_.ProviderName());
        structure.SetSchema(Schema());
        structure.SetTable(table);
        structure.SetLoadType(LoadType::Append);
        for (const auto& column : columns) {
            structure.SetFieldType(column.Name, column.Type);
        }
        structure.SetFieldNames(names);
    };

    TTableStruct blockStructure;
    describe(blockStructure, u"blocks"_s);
    TUniDBWriter blockWriter;
    blockWriter.SetConnection(&connection_);
    blockWriter.SetTableStruct(&blockStructure);
    test::TFakeDataReader reader(names, rows, dir_.filePath(u"blocks_bad.csv"_s));
    DirectConvertItem item(reader, blockWriter);
    TGridDataConverter converter(clock_);
    converter.SetItem(&item);
    converter.Execute();
    EXPECT_EQ(blockWriter.ExecutorKind(), ExpectedKind());
    EXPECT_EQ(converter.Status().ErrorCount, 0) << converter.Status().LastError.toStdString();

    TTableStruct rowStructure;
    describe(rowStructure, u"rows"_s);
    TUniDBWriter rowWriter;
    rowWriter.SetConnection(&connection_);
    rowWriter.SetTableStruct(&rowStructure);
    rowWriter.BeforeWork();
    EXPECT_EQ(rowWriter.ExecutorKind(), u"one_by_one"_s);
    for (const QStringList& row : rows) {
        rowWriter.StartRecord();
        for (int i = 0; i < row.size(); ++i) {
            if (row[i] == null) {
                rowWriter.SetNull(i);
            } else {
                rowWriter.SetValue(i, row[i]);
            }
        }
        rowWriter.Write();
    }
    rowWriter.AfterWork();

    const QString select = u"select * from %1 order by \"ID\""_s;
    const QList<QStringList> expected = QueryRows(connection_, select.arg(u"rows"_s));
    EXPECT_EQ(expected.size(), rows.size());
    EXPECT_EQ(QueryRows(connection_, select.arg(u"blocks"_s)), expected);
}

INSTANTIATE_TEST_SUITE_P(Transports, GridDataConverterBlockTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell
