#include "app/DBKinds.h"
#include "db/access/Query.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataWriter.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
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
    structure.SetDBType(connection_.ProviderName());
    structure.SetSchema(Schema());
    structure.SetTable(u"dst"_s);
    structure.SetLoadType(u"Append"_s);
    const QList<std::pair<QString, TFieldType>> columns = {
        {u"id"_s, ftInteger}, {u"d"_s, ftDate},       {u"ts"_s, ftTimeStamp},
        {u"n"_s, ftFMTBcd},   {u"big"_s, ftLargeint}, {u"s"_s, ftWideString}};
    QStringList names;
    for (const auto& [name, type] : columns) {
        names.append(name);
        structure.SetFieldType(name, type);
    }
    structure.SetFieldNames(names);
    const std::unique_ptr<TUniDBWriter> writer = factory_.CreateWriter();
    writer->SetTableStruct(&structure);
    Transfer(*reader_, *writer);

    const auto rows = [&](const QString& table) {
        return Rows(u"select id, d, ts, n, big, s from %1 order by id"_s.arg(table));
    };
    EXPECT_EQ(rows(u"dst"_s), rows(u"src"_s));
    EXPECT_EQ(rows(u"dst"_s).value(1), (QStringList{u"2"_s} + QStringList(5, u"<null>"_s)));
}

INSTANTIATE_TEST_SUITE_P(Transports, ReaderToWriterTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

} // namespace
} // namespace tarnwell
