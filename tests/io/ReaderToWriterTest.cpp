#include "access/Query.h"
#include "app/DBKinds.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataWriter.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/FilterDataReader.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Notes what the writer is told, per row: the text of each column or "<null>".
class TRecordingWriter : public TDataWriter {
public:
    QStringList GetFieldNames() const override { return {}; }
    void StartRecord() override { rows.append(QStringList()); }
    void SetValue(int /*column*/, const QString& text) override { rows.last().append(text); }
    void SetNull(int /*column*/) override { rows.last().append(u"<null>"_s); }
    QList<QStringList> rows;
};

// Copies through the record loop; a row it rejects fails the test.
void Transfer(TDataReader& reader, TDataWriter& writer) {
    DirectConvertItem item(reader, writer);
    TGridDataConverter converter(TickClock::System());
    converter.SetItem(&item);
    converter.Execute();
    EXPECT_EQ(converter.Status().ErrorCount, 0) << converter.Status().LastError.toStdString();
}

const QString kBigDecimal = u"12345678901234567890.123456789"_s;
const QString kBigInteger = u"9223372036854775807"_s;

class ReaderToWriterTest : public TransportTestBase {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        TransportTestBase::SetUp();
        if (IsSkipped()) {
            return;
        }
        // SQLite keeps every digit of a decimal only in a text column.
        const QString decimal = KeepsExactDecimals() ? u"numeric(38,9)"_s : u"text"_s;
        for (const QString& table : {u"src"_s, u"dst"_s}) {
            connection_.ExecSql(u"create table %1 (id integer, d date, ts timestamp, n %2, "
                                u"big bigint, s varchar(20))"_s.arg(table, decimal));
        }
        connection_.ExecSql(u"insert into src values (1, '2024-02-29', '2024-02-29 13:14:15.005', "
                            u"'%1', %2, 'text')"_s.arg(kBigDecimal, kBigInteger));
        connection_.ExecSql(u"insert into src values (2, null, null, null, null, null)"_s);
        factory_.SetConnection(&connection_);
        reader_ = factory_.CreateReader();
        dynamic_cast<TUniDBReader&>(*reader_).SetTableSource(Schema(), u"src"_s);
    }

    // Appending to the table, columns of the given types.
    void Describe(TTableStruct& structure, const QString& table,
                  const QList<std::pair<QString, TFieldType>>& columns) {
        structure.SetDBType(connection_.ProviderName());
        structure.SetSchema(Schema());
        structure.SetTable(table);
        structure.SetLoadType(LoadType::Append);
        QStringList names;
        for (const auto& [name, type] : columns) {
            names.append(name);
            structure.SetFieldType(name, type);
        }
        structure.SetFieldNames(names);
    }

    TDBConvertObjectFactory factory_;
    std::unique_ptr<TDataReader> reader_;
};

TEST_P(ReaderToWriterTest, NullsReachTheWriterAsNullsAndLongNumbersAsTheirDigits) {
    TRecordingWriter recorder;
    Transfer(*reader_, recorder);
    ASSERT_EQ(recorder.rows.size(), 2);
    EXPECT_EQ(recorder.rows[1].mid(1), QStringList(5, u"<null>"_s));
    const QStringList& values = recorder.rows[0];
    EXPECT_EQ(values.mid(3), (QStringList{kBigDecimal, kBigInteger, u"text"_s}));
    EXPECT_EQ(values[2], u"2024-02-29 13:14:15.005"_s);

    // The number parser hands the digits on unchanged, for a statement and for binding.
    TTableStruct structure;
    structure.SetDBType(connection_.ProviderName());
    structure.SetFieldNames({u"n"_s, u"big"_s});
    TSqlCreator creator;
    creator.SetTableStruct(&structure);
    creator.Prepare();
    for (const QString& target : {u"SQL"_s, u"DB"_s}) {
        EXPECT_EQ(creator.ParseNumber(0, values[3], target), kBigDecimal);
        EXPECT_EQ(creator.ParseNumber(1, values[4], target), kBigInteger);
    }
}

TEST_P(ReaderToWriterTest, ATableCopiesItselfExactly) {
    TTableStruct structure;
    Describe(structure, u"dst"_s,
             {{u"id"_s, ftInteger},
              {u"d"_s, ftDate},
              {u"ts"_s, ftTimeStamp},
              {u"n"_s, ftFMTBcd},
              {u"big"_s, ftLargeint},
              {u"s"_s, ftWideString}});
    const std::unique_ptr<TUniDBWriter> writer = factory_.CreateWriter();
    writer->SetTableStruct(&structure);
    Transfer(*reader_, *writer);

    const auto rows = [&](const QString& table) {
        return Rows(u"select id, d, ts, n, big, s from %1 order by id"_s.arg(table));
    };
    EXPECT_EQ(rows(u"dst"_s), rows(u"src"_s));
    EXPECT_EQ(rows(u"dst"_s).value(1), (QStringList{u"2"_s} + QStringList(5, u"<null>"_s)));
}

// The same source without its cells: every value reaches the writer as its text.
class TTextOnlyReader : public TFilterDataReader {
public:
    using TFilterDataReader::TFilterDataReader;
    TFieldType CellType(int /*column*/) const override { return ftUnknown; }
};

// Counts the values the writer took as held rather than as text.
class TCellCountingWriter : public TUniDBWriter {
public:
    bool SetCell(int column, const access::CellView& cell) override {
        const bool taken = TUniDBWriter::SetCell(column, cell);
        cellsTaken += taken ? 1 : 0;
        return taken;
    }
    int cellsTaken = 0;
};

// Integers, floating-point numbers and bytes go from reader to writer as held; the rows they
// make are those their texts make, for every kind of column and the edges of each (nine- and
// ten-character integers, the 64-bit limits, -0, tiny and huge doubles, bytes that are no UTF-8,
// the empty binary value, NULLs).
TEST_P(ReaderToWriterTest, ValuesAsHeldLoadTheRowsTheirTextsLoad) {
    const QString decimal = KeepsExactDecimals() ? u"numeric(38,9)"_s : u"text"_s;
    const QString binary = IsPostgres() ? u"bytea"_s : u"blob"_s;
    const auto bytes = [&](const char* hex) {
        return IsPostgres() ? u"decode('%1', 'hex')"_s.arg(QLatin1String(hex))
                            : u"X'%1'"_s.arg(QLatin1String(hex));
    };
    for (const QString& table : {u"every"_s, u"by_cells"_s, u"by_texts"_s}) {
        connection_.ExecSql(u"create table %1 (id integer, small smallint, big bigint, "
                            u"ratio double precision, amount %2, flag boolean, d date, "
                            u"ts timestamp, s varchar(20), b %3)"_s.arg(table, decimal, binary));
    }
    QString all;
    for (int i = 0; i < 256; ++i) {
        all += u"%1"_s.arg(i, 2, 16, QLatin1Char('0'));
    }
    const QString rows[] = {
        u"1, 7, 9223372036854775807, 0.1, '12345678901234567890.123456789', true, "
        u"'2024-02-29', '2024-02-29 13:14:15.005', 'text', %1"_s.arg(bytes("00ff80c3")),
        u"2, -32768, -100000000, 1e300, '-0.5', false, '1999-12-31', '2000-01-01 00:00:00', "
        u"'', %1"_s.arg(bytes("")),
        u"3, null, null, null, null, null, null, null, null, null"_s,
        u"1000000000, 32767, -9223372036854775808, -2.5e-7, '0', true, '2024-01-01', "
        u"'2024-01-01 23:59:59.999', 'z', %1"_s.arg(bytes(all.toLatin1().constData())),
        u"-99999999, -1, 999999999, -0.0, '1', false, '2024-01-02', '2024-01-02 00:00:00', "
        u"'y', %1"_s.arg(bytes("41")),
    };
    for (const QString& row : rows) {
        connection_.ExecSql(u"insert into every values (%1)"_s.arg(row));
    }
    const QList<std::pair<QString, TFieldType>> columns = {
        {u"id"_s, ftInteger},  {u"small"_s, ftSmallint}, {u"big"_s, ftLargeint},
        {u"ratio"_s, ftFloat}, {u"amount"_s, ftFMTBcd},  {u"flag"_s, ftBoolean},
        {u"d"_s, ftDate},      {u"ts"_s, ftTimeStamp},   {u"s"_s, ftWideString},
        {u"b"_s, ftBlob}};
    const auto copy = [&](const QString& table, bool asHeld) {
        TTableStruct structure;
        Describe(structure, table, columns);
        TCellCountingWriter writer;
        writer.SetConnection(&connection_);
        writer.SetTableStruct(&structure);
        const std::unique_ptr<TDataReader> reader = factory_.CreateReader();
        dynamic_cast<TUniDBReader&>(*reader).SetTableSource(Schema(), u"every"_s);
        TTextOnlyReader texts(reader.get());
        Transfer(asHeld ? *reader : texts, writer);
        return writer.cellsTaken;
    };
    // id, small, big, ratio and b of every row but the third, whose id only is not NULL; d and
    // ts too where the source holds them as dates (SQLite in process holds texts).
    const int dateCells = GetParam() == TTransportKind::SqliteInProcess ? 0 : 4 * 2;
    EXPECT_EQ(copy(u"by_cells"_s, true), 4 * 5 + 1 + dateCells);
    EXPECT_EQ(copy(u"by_texts"_s, false), 0);

    const QString hex = IsPostgres() ? u"encode(b, 'hex')"_s : u"lower(hex(b))"_s;
    const auto content = [&](const QString& table) {
        return Rows(u"select id, small, big, ratio, amount, flag, d, ts, s, %1, b is null "
                    u"from %2 order by id"_s.arg(hex, table));
    };
    const QList<QStringList> expected = content(u"every"_s);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(content(u"by_cells"_s), expected);
    EXPECT_EQ(content(u"by_texts"_s), expected);
}

// The source's rows with their bad-row file in the test's folder; values as held pass through.
class TBadFileInFolder : public TFilterDataReader {
public:
    TBadFileInFolder(TDataReader* inner, QString badFile)
        : TFilterDataReader(inner), badFile_(std::move(badFile)) {}
    QString GetBadFileName() const override { return badFile_; }

private:
    QString badFile_;
};

// A refused row whose values went as held (in a block, over ODBC) reaches the bad-row file as
// the texts of its values.
TEST_P(ReaderToWriterTest, ARefusedRowOfValuesAsHeldReachesTheBadFileAsItsTexts) {
    connection_.ExecSql(u"create table pairs (id integer, ratio double precision)"_s);
    connection_.ExecSql(u"create table keyed (id integer primary key, ratio double precision)"_s);
    connection_.ExecSql(u"insert into pairs values (1, 0.5), (1, 2.25), (2, -1e-7)"_s);
    TTableStruct structure;
    Describe(structure, u"keyed"_s, {{u"id"_s, ftInteger}, {u"ratio"_s, ftFloat}});
    TCellCountingWriter writer;
    writer.SetConnection(&connection_);
    writer.SetTableStruct(&structure);
    const std::unique_ptr<TDataReader> reader = factory_.CreateReader();
    dynamic_cast<TUniDBReader&>(*reader).SetTableSource(Schema(), u"pairs"_s);
    const QString badFile = dir_.filePath(u"pairs_bad.csv"_s);
    TBadFileInFolder source(reader.get(), badFile);
    DirectConvertItem item(source, writer);
    TGridDataConverter converter(TickClock::System());
    converter.SetItem(&item);
    converter.Execute();

    EXPECT_EQ(writer.cellsTaken, 6);
    EXPECT_EQ(converter.Status().ErrorCount, 1);
    EXPECT_EQ(test::ReadBytes(badFile), QByteArray("\xEF\xBB\xBF\"1\",\"2.25\"\r\n"));
    EXPECT_EQ(Rows(u"select id, ratio from keyed order by id"_s),
              (QList<QStringList>{{u"1"_s, u"0.5"_s}, {u"2"_s, u"-0.0000001"_s}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, ReaderToWriterTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell
