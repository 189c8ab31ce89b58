#include "io/DBWriter.h"

#include "access/DbError.h"
#include "access/Query.h"
#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "base/ClassRegistry.h"
#include "base/Exception.h"
#include "db/DictionaryTestSupport.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <optional>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// One column of the destination: its name, SQL type per transport and field type.
struct TColumn {
    QString Name;
    QString SqliteType;
    QString PostgresType;
    TFieldType Type;
};

const QList<TColumn> kColumns = {
    {u"ID"_s, u"integer primary key"_s, u"integer primary key"_s, ftInteger},
    {u"NAME"_s, u"varchar(40)"_s, u"varchar(40)"_s, ftWideString},
    {u"BIG"_s, u"bigint"_s, u"bigint"_s, ftLargeint},
    // SQLite keeps every digit of a decimal only in a text column.
    {u"AMOUNT"_s, u"text"_s, u"numeric(38,9)"_s, ftFMTBcd},
    {u"RATIO"_s, u"double precision"_s, u"double precision"_s, ftFloat},
    {u"FLAG"_s, u"boolean"_s, u"boolean"_s, ftBoolean},
    {u"CREATED"_s, u"timestamp"_s, u"timestamp"_s, ftDateTime},
    {u"BIN"_s, u"blob"_s, u"bytea"_s, ftBlob},
    {u"NOTE"_s, u"text"_s, u"text"_s, ftMemo},
    {u"SMALL"_s, u"smallint"_s, u"smallint"_s, ftSmallint},
};

class DBWriterTest : public TransportTestBase {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        TransportTestBase::SetUp();
        if (IsSkipped()) {
            return;
        }
        QStringList definitions;
        for (const TColumn& column : kColumns) {
            definitions.append(u"\""_s + column.Name + u"\" "_s +
                               (IsPostgres() ? column.PostgresType : column.SqliteType));
        }
        connection_.ExecSql(u"create table t (%1)"_s.arg(definitions.join(u", "_s)));
        struct_.SetDBType(connection_.ProviderName());
        struct_.SetSchema(Schema());
        struct_.SetTable(u"t"_s);
        QStringList names;
        for (const TColumn& column : kColumns) {
            names.append(column.Name);
            struct_.SetFieldType(column.Name, column.Type);
        }
        struct_.SetFieldNames(names);
        struct_.SetLoadType(LoadType::Append);
        writer_.SetConnection(&connection_);
        writer_.SetTableStruct(&struct_);
    }

    // Writes one row: a value per column, NULL where nothing is given.
    void WriteRow(const QList<std::optional<QString>>& values) {
        writer_.StartRecord();
        for (int i = 0; i < values.size(); ++i) {
            if (values[i]) {
                writer_.SetValue(i, *values[i]);
            } else {
                writer_.SetNull(i);
            }
        }
        writer_.Write();
    }

    // Column values of the table as text, rows ordered by ID; "<null>" for NULL.
    QList<QStringList> Rows(const QString& columns) {
        return TransportTestBase::Rows(u"select %1 from t order by \"ID\""_s.arg(columns), true);
    }

    qint64 CountFromSecondConnection() { return Rows(u"\"ID\""_s).size(); }

    TTableStruct struct_;
    TUniDBWriter writer_;
};

TEST_P(DBWriterTest, ValuesOfEveryTypeAndNullsArriveExactly) {
    writer_.BeforeWork();
    WriteRow({u"1"_s, u"O'Brien"_s, u"9223372036854775807"_s, u"12345678901234567890.123456789"_s,
              u"1,5"_s, u"true"_s, u"2024-02-29 13:14:15"_s, u"0AFF"_s});
    // A NULL from the reader stays NULL in every column, text included.
    WriteRow({u"2"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
              std::nullopt, std::nullopt});
    // Null words, empty numbers and date null tokens.
    WriteRow({u"3"_s, u"null"_s, u"N/A"_s, u"--"_s, u""_s, u"N/A"_s, u"1900-01-01"_s, u"(null)"_s});
    // NumberInt(4) is 4; "no" is the boolean word for false.
    WriteRow({u"NumberInt(4)"_s, u""_s, u"-9223372036854775808"_s, u"-0.000000001"_s, u"2,5"_s,
              u"no"_s, u"1899-12-30 00:00:00"_s, u""_s});
    writer_.AfterWork();

    const QList<QStringList> rows = Rows(u"\"ID\", \"NAME\", \"BIG\", \"AMOUNT\", \"RATIO\", "
                                         u"\"FLAG\", \"BIN\""_s);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].mid(0, 6),
              (QStringList{u"1"_s, u"O'Brien"_s, u"9223372036854775807"_s,
                           u"12345678901234567890.123456789"_s, u"1.5"_s, u"True"_s}));
    const QStringList nulls(6, u"<null>"_s);
    EXPECT_EQ(rows[1].mid(1), nulls);
    EXPECT_EQ(rows[2].mid(1), nulls);
    EXPECT_EQ(rows[3].mid(0, 6), (QStringList{u"4"_s, u""_s, u"-9223372036854775808"_s,
                                              u"-0.000000001"_s, u"2.5"_s, u"False"_s}));

    // The binary column holds the two bytes, not the four hex digits.
    access::Query bytes(&connection_);
    bytes.SetSQL(u"select \"BIN\", \"CREATED\" from t where \"ID\" = 1"_s);
    bytes.Open();
    EXPECT_EQ(bytes.AsBytes(0), QByteArray::fromHex("0AFF"));
    EXPECT_EQ(bytes.AsSqlTimeStamp(1), (access::SqlTimeStamp{2024, 2, 29, 13, 14, 15, 0}));
    bytes.SetSQL(u"select \"CREATED\" from t where \"ID\" = 4"_s);
    bytes.Open();
    EXPECT_EQ(bytes.AsSqlTimeStamp(0), (access::SqlTimeStamp{1899, 12, 30, 0, 0, 0, 0}));
}

TEST_P(DBWriterTest, TextAndLargeTextKeepEveryCharacterWithAndWithoutUnicodeBinding) {
    const QString text = u"Zoë's café – 東京 \U0001F600"_s;
    const QString longText = QString(u"ß€"_s).repeated(5000);
    for (const QString& unicode : {u"False"_s, u"True"_s}) {
        connection_.SetSpecificOption(u"UseUnicode"_s, unicode);
        struct_.SetLoadType(LoadType::Replace);
        writer_.BeforeWork();
        WriteRow({u"1"_s, text, {}, {}, {}, {}, {}, {}, longText, u"-32768"_s});
        WriteRow({u"2"_s, {}, {}, {}, {}, {}, {}, {}, u"(null)"_s, u"NumberInt(7)"_s});
        writer_.AfterWork();
        EXPECT_EQ(
            Rows(u"\"NAME\", \"NOTE\", \"SMALL\""_s),
            (QList<QStringList>{{text, longText, u"-32768"_s}, {u"<null>"_s, u"<null>"_s, u"7"_s}}))
            << "UseUnicode=" << unicode.toStdString();
    }
}

TEST_P(DBWriterTest, ColumnNamesOfAnyShapeGetWorkingParameters) {
    connection_.ExecSql(u"create table odd (\"a+b\" integer, \"a b\" integer, \"A_B\" integer, "
                        u"\"it's\" varchar(9))"_s);
    TTableStruct odd;
    odd.SetDBType(connection_.ProviderName());
    odd.SetSchema(Schema());
    odd.SetTable(u"odd"_s);
    odd.SetLoadType(LoadType::Append);
    odd.SetFieldNames({u"a+b"_s, u"a b"_s, u"A_B"_s, u"it's"_s});
    for (const QString& name : odd.FieldNames()) {
        odd.SetFieldType(name, name == u"it's"_s ? ftString : ftInteger);
    }
    TUniDBWriter writer;
    writer.SetConnection(&connection_);
    writer.SetTableStruct(&odd);
    writer.BeforeWork();
    writer.StartRecord();
    const QStringList values = {u"1"_s, u"2"_s, u"3"_s, u"x"_s};
    for (int i = 0; i < values.size(); ++i) {
        writer.SetValue(i, values[i]);
    }
    writer.Write();
    writer.AfterWork();
    EXPECT_EQ(TransportTestBase::Rows(u"select * from odd"_s), QList<QStringList>{values});
}

TEST_P(DBWriterTest, AnyNumberIsABooleanNonZeroMeaningTrue) {
    writer_.BeforeWork();
    // Each text with what the column holds afterwards.
    const QList<std::pair<QString, QString>> flags = {
        {u"1.0"_s, u"True"_s},        {u"0.5"_s, u"True"_s},           {u"1.5"_s, u"True"_s},
        {u"2147483648"_s, u"True"_s}, {u"0.0"_s, u"False"_s},          {u"-0"_s, u"False"_s},
        {u"TRUE"_s, u"True"_s},       {u"yes"_s, u"True"_s},           {u"no"_s, u"False"_s},
        {u"1,5"_s, u"True"_s},        {u"NumberInt(0)"_s, u"False"_s}, {u"N/A"_s, u"<null>"_s},
    };
    for (int i = 0; i < flags.size(); ++i) {
        WriteRow({QString::number(i), {}, {}, {}, {}, flags[i].first});
    }
    writer_.AfterWork();
    QStringList stored;
    for (const QStringList& row : Rows(u"\"FLAG\""_s)) {
        stored.append(row[0]);
    }
    QStringList expected;
    for (const auto& flag : flags) {
        expected.append(flag.second);
    }
    EXPECT_EQ(stored, expected);

    // The script writer gives every text the same value.
    TSqlCreator script;
    script.SetTableStruct(&struct_);
    script.Prepare();
    for (int i = 0; i < flags.size(); ++i) {
        const QString literal = script.LiteralOf(5, flags[i].first).Text;
        const QString asStored = literal == u"null"_s                         ? u"<null>"_s
                                 : literal == u"1"_s || literal == u"True"_s  ? u"True"_s
                                 : literal == u"0"_s || literal == u"False"_s ? u"False"_s
                                                                              : literal;
        EXPECT_EQ(asStored, stored.value(i)) << flags[i].first.toStdString();
    }
}

TEST_P(DBWriterTest, ABooleanThatIsNoNumberOrWordFailsTheRow) {
    writer_.BeforeWork();
    writer_.StartRecord();
    writer_.SetValue(0, u"1"_s);
    try {
        writer_.SetValue(5, u"maybe"_s);
        ADD_FAILURE() << "maybe was loaded";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().endsWith(u"'maybe' is not a valid integer value"_s))
            << error.Message().toStdString();
    }
    writer_.AfterWork();
}

// Integers of ten digits and more pass 32 bits; bound into an integer column they keep their
// value.
TEST_P(DBWriterTest, LongIntegerTextsKeepTheirValue) {
    // Wide enough for more than 32 bits on every transport.
    connection_.ExecSql(
        u"create table wide (\"N\" %1)"_s.arg(IsPostgres() ? u"bigint"_s : u"integer"_s));
    TTableStruct wide;
    wide.SetDBType(connection_.ProviderName());
    wide.SetSchema(Schema());
    wide.SetTable(u"wide"_s);
    wide.SetLoadType(LoadType::Append);
    wide.SetFieldNames({u"N"_s});
    wide.SetFieldType(u"N"_s, ftInteger);
    TUniDBWriter writer;
    writer.SetConnection(&connection_);
    writer.SetTableStruct(&wide);
    // Each text with what the column holds afterwards.
    const QList<std::pair<QString, QString>> values = {
        {u"2147483648"_s, u"2147483648"_s}, {u"-2147483649"_s, u"-2147483649"_s},
        {u"9999999999"_s, u"9999999999"_s}, {u"NumberInt(2147483648)"_s, u"2147483648"_s},
        {u"2147483647"_s, u"2147483647"_s}, {u"-2147483648"_s, u"-2147483648"_s},
        {u"999999999"_s, u"999999999"_s},
    };
    writer.BeforeWork();
    QStringList expected;
    for (const auto& [text, stored] : values) {
        writer.StartRecord();
        writer.SetValue(0, text);
        writer.Write();
        expected.append(stored);
    }
    writer.AfterWork();
    QStringList stored;
    for (const QStringList& row : TransportTestBase::Rows(u"select \"N\" from wide"_s, true)) {
        stored.append(row[0]);
    }
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

TEST_P(DBWriterTest, AFailedRowLeavesTheRowsAroundItInTheBlockCommitted) {
    writer_.BeforeWork();
    const auto row = [](const QString& id) {
        return QList<std::optional<QString>>{id, u"n"_s};
    };
    WriteRow(row(u"1"_s));
    WriteRow(row(u"2"_s));
    const test::TLogCapture log;
    try {
        // A duplicate key; the row's dates go to the log with the error.
        WriteRow({u"2"_s, u"n"_s, {}, {}, {}, {}, u" 2024-01-02 "_s});
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const Exception& error) {
        // The message starts with the statement, then the database's words.
        EXPECT_TRUE(error.Message().startsWith(u"insert into "_s)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(u"\r\n"_s));
    }
    EXPECT_TRUE(log.Lines().join(u"\n"_s).contains(
        u"[error]\tIn TUniDBWriter.Write, All Date: CREATED=>\"2024-01-02\"    "_s))
        << log.Lines().join(u"\n"_s).toStdString();
    EXPECT_EQ(writer_.RowCount(), 2);
    WriteRow(row(u"3"_s));
    writer_.AfterWork();
    EXPECT_EQ(
        Rows(u"\"ID\", \"BIG\""_s),
        (QList<QStringList>{{u"1"_s, u"<null>"_s}, {u"2"_s, u"<null>"_s}, {u"3"_s, u"<null>"_s}}));
}

TEST_P(DBWriterTest, TheDatesOfAFailedRowAreLoggedOnlyForTheFirstRows) {
    writer_.BeforeWork();
    for (int id = 1; id <= 21; ++id) {
        WriteRow({QString::number(id), u"n"_s});
    }
    const test::TLogCapture log;
    // Row 21 (counted from 0) fails on a duplicate key: past the logged rows.
    EXPECT_THROW(WriteRow({u"21"_s, u"n"_s, {}, {}, {}, {}, u"2024-01-02"_s}), Exception);
    EXPECT_FALSE(log.Lines().join(u"\n"_s).contains(u"All Date"_s))
        << log.Lines().join(u"\n"_s).toStdString();
    writer_.AfterWork();
    EXPECT_EQ(writer_.RowCount(), 21);
}

TEST_P(DBWriterTest, CommitsEveryThousandRowsAndAtTheEnd) {
    writer_.BeforeWork();
    QList<qint64> seen;
    QList<int> committed; // as the writer counts them
    for (int i = 1; i <= 2500; ++i) {
        WriteRow({QString::number(i), u"n"_s});
        if (i == 999 || i == 1000 || i == 1999 || i == 2000 || i == 2500) {
            seen.append(CountFromSecondConnection());
            committed.append(writer_.CommittedRows().value_or(-1));
        }
    }
    writer_.AfterWork();
    seen.append(CountFromSecondConnection());
    committed.append(writer_.CommittedRows().value_or(-1));
    EXPECT_EQ(seen, (QList<qint64>{0, 1000, 1000, 2000, 2000, 2500}));
    EXPECT_EQ(committed, (QList<int>{0, 1000, 1000, 2000, 2000, 2500}));
}

// "CommitRows" of config.ini sets the block a failed load leaves behind.
TEST_P(DBWriterTest, CommitRowsSetsTheCommitInterval) {
    QTemporaryDir dir;
    const QString config = dir.filePath(u"config.ini"_s);
    test::WriteBytes(config, "[DBWrite]\r\nCommitRows=300\r\n");
    AppSettings::LoadConfig(config);
    writer_.BeforeWork();
    AppSettings::LoadConfig(dir.filePath(u"missing.ini"_s)); // the writer took it at the start
    QList<qint64> seen;
    for (int i = 1; i <= 700; ++i) {
        WriteRow({QString::number(i), u"n"_s});
        if (i == 299 || i == 300 || i == 600 || i == 700) {
            seen.append(CountFromSecondConnection());
        }
    }
    writer_.AfterWork();
    seen.append(CountFromSecondConnection());
    EXPECT_EQ(seen, (QList<qint64>{0, 300, 600, 600, 700}));
}

// Db2 for LUW 11.5 SQL reference, DECFLOAT: DECFLOAT(34) keeps 34 significant digits and rounds
// a value with more on assignment. A number that would be rounded (an Oracle NUMBER(38) of 35
// digits) is refused row by row with the reason; zeros before the first and after the last
// significant digit cost nothing.
TEST_P(DBWriterTest, DecimalFloatColumnsRefuseNumbersTheyWouldRound) {
    struct_.DBTypes().SetValue(u"AMOUNT"_s, u"DECFLOAT"_s);
    writer_.BeforeWork();
    const QString digits34 = u"1234567890123456789012345678901234"_s;
    const QString accepted[] = {digits34, u"-"_s + digits34, u"0.000"_s + digits34,
                                u"1"_s + QString(37, u'0'),
                                u"123.4500000000000000000000000000000000"_s};
    for (const QString& value : accepted) {
        writer_.StartRecord();
        // A SQLite target keeps 15 digits in a numeric column and refuses longer numbers for that
        // reason of its own; the decimal float's rule never refuses these.
        try {
            writer_.SetValue(3, value);
        } catch (const Exception& error) {
            EXPECT_FALSE(error.Message().contains(u"DECFLOAT"_s)) << error.Message().toStdString();
            EXPECT_NE(GetParam(), TTransportKind::PostgresOdbc) << error.Message().toStdString();
        }
    }
    const std::pair<QString, int> refused[] = {
        {digits34 + u"5"_s, 35},
        {u"12345678901234567890123456789012345678"_s, 38},
        {u"-1.00000000000000000000000000000000001"_s, 36},
    };
    for (const auto& [value, significant] : refused) {
        writer_.StartRecord();
        try {
            writer_.SetValue(3, value);
            ADD_FAILURE() << value.toStdString() << " accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      u"TOneByOneExecutor.SetValue AMOUNT\r\n'%1' has %2 significant digits, "
                      "more than the 34 of a DECFLOAT(34) column"_s.arg(value)
                          .arg(significant));
        }
    }
    writer_.AfterWork();
}

TEST_P(DBWriterTest, ValueErrorsNameTheColumnAndSkipNoOtherRow) {
    writer_.BeforeWork();
    writer_.StartRecord();
    // Column, value and the reason after the column's name.
    const struct {
        int Column;
        QString Value;
        QString Message;
    } cases[] = {
        {0, u"abc"_s, u"ID\r\n'abc' is not a valid integer value"_s},
        {4, u"1.5x"_s, u"RATIO\r\n'1.5x' is not a valid floating point value"_s},
        {3, u"12a"_s, u"AMOUNT\r\n'12a' is not a valid decimal number"_s},
        {4, u"1e999"_s, u"RATIO\r\n'1e999' is not a valid floating point value"_s},
    };
    for (const auto& c : cases) {
        try {
            writer_.SetValue(c.Column, c.Value);
            ADD_FAILURE() << c.Value.toStdString() << " accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), u"TOneByOneExecutor.SetValue "_s + c.Message);
        }
    }
    try {
        writer_.SetNull(10);
        ADD_FAILURE() << "a column beyond the destination accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"Column 11 is beyond the 10 columns of the destination"_s);
    }
    // The next row starts afresh: columns it does not set are NULL, not the earlier values.
    WriteRow({u"1"_s, u"first"_s, u"5"_s});
    WriteRow({u"2"_s});
    writer_.AfterWork();
    EXPECT_EQ(
        Rows(u"\"ID\", \"NAME\", \"BIG\""_s),
        (QList<QStringList>{{u"1"_s, u"first"_s, u"5"_s}, {u"2"_s, u"<null>"_s, u"<null>"_s}}));
}

TEST_P(DBWriterTest, ReplaceEmptiesTheTableAndUpdateAndUpsertUseTheKey) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'old'), (2, 'old')"_s);
    struct_.SetLoadType(LoadType::Replace);
    writer_.BeforeWork(); // SQLite has no truncate: the delete statement empties the table
    WriteRow({u"2"_s, u"replaced"_s});
    writer_.AfterWork();
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s), (QList<QStringList>{{u"2"_s, u"replaced"_s}}));

    struct_.SetFieldNames({u"ID"_s, u"NAME"_s});
    struct_.SetLoadType(LoadType::Update);
    struct_.SetUpdateKey(u"id"_s);
    writer_.BeforeWork();
    WriteRow({u"2"_s, u"updated"_s});
    WriteRow({u"9"_s, u"no such row"_s});
    writer_.AfterWork();
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s), (QList<QStringList>{{u"2"_s, u"updated"_s}}));

    struct_.SetLoadType(LoadType::Upsert);
    writer_.BeforeWork();
    WriteRow({u"2"_s, u"upserted"_s});
    WriteRow({u"3"_s, u"inserted"_s});
    writer_.AfterWork();
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s),
              (QList<QStringList>{{u"2"_s, u"upserted"_s}, {u"3"_s, u"inserted"_s}}));
}

// A table keyed by (region, id), to be loaded by the given load type and key.
class DBWriterKeyTest : public DBWriterTest {
protected:
    void SetUp() override {
        DBWriterTest::SetUp();
        connection_.ExecSql(u"create table sales (region varchar(4) not null, id integer not "
                            u"null, amount integer, primary key (region, id))"_s);
        connection_.ExecSql(u"insert into sales values ('N', 1, 10), ('S', 1, 20), ('N', 2, 30)"_s);
    }

    void Describe(const QString& table, const QStringList& columns, LoadType loadType,
                  const QString& key) {
        struct_.SetTable(table);
        struct_.SetFieldNames(columns);
        struct_.SetFieldType(u"region"_s, ftWideString);
        struct_.SetFieldType(u"id"_s, ftInteger);
        struct_.SetFieldType(u"amount"_s, ftInteger);
        struct_.SetLoadType(loadType);
        struct_.SetUpdateKey(key);
    }

    QList<QStringList> Sales(const QString& table = u"sales"_s) {
        return TransportTestBase::Rows(
            u"select region, id, amount from %1 order by region, id"_s.arg(table), true);
    }

    // Writes the row and returns the message of its refusal, empty when it was written.
    QString TryRow(const QList<std::optional<QString>>& values) {
        try {
            WriteRow(values);
        } catch (const Exception& error) {
            return error.Message();
        }
        return QString();
    }
};

TEST_P(DBWriterKeyTest, CompositeKeyUpsertsAndUpdatesExactlyTheRowsItNames) {
    Describe(u"sales"_s, {u"region"_s, u"id"_s, u"amount"_s}, LoadType::Upsert, u"region,id"_s);
    writer_.BeforeWork();
    WriteRow({u"N"_s, u"1"_s, u"11"_s});
    WriteRow({u"S"_s, u"2"_s, u"40"_s});
    writer_.AfterWork();
    EXPECT_EQ(Sales(), (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s},
                                           {u"N"_s, u"2"_s, u"30"_s},
                                           {u"S"_s, u"1"_s, u"20"_s},
                                           {u"S"_s, u"2"_s, u"40"_s}}));
    EXPECT_FALSE(writer_.UpdateOutcome()); // an upsert counts no matches

    // Blanks after the comma and another letter case name the same columns.
    Describe(u"sales"_s, {u"region"_s, u"id"_s, u"amount"_s}, LoadType::Update, u"REGION, Id"_s);
    writer_.BeforeWork();
    WriteRow({u"S"_s, u"1"_s, u"21"_s});
    WriteRow({u"E"_s, u"1"_s, u"0"_s});
    WriteRow({u"N"_s, u"9"_s, u"0"_s});
    writer_.AfterWork();
    EXPECT_EQ(Sales(), (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s},
                                           {u"N"_s, u"2"_s, u"30"_s},
                                           {u"S"_s, u"1"_s, u"21"_s},
                                           {u"S"_s, u"2"_s, u"40"_s}}));
    ASSERT_TRUE(writer_.UpdateOutcome());
    EXPECT_EQ(writer_.UpdateOutcome()->Updated, 1);
    EXPECT_EQ(writer_.UpdateOutcome()->RowsChanged, 1);
    EXPECT_EQ(writer_.UpdateOutcome()->Unmatched, 2);

    // A key that is part of the primary key updates every row it names, and only those.
    Describe(u"sales"_s, {u"id"_s, u"amount"_s}, LoadType::Update, u"id"_s);
    writer_.BeforeWork();
    WriteRow({u"1"_s, u"5"_s});
    writer_.AfterWork();
    EXPECT_EQ(Sales(), (QList<QStringList>{{u"N"_s, u"1"_s, u"5"_s},
                                           {u"N"_s, u"2"_s, u"30"_s},
                                           {u"S"_s, u"1"_s, u"5"_s},
                                           {u"S"_s, u"2"_s, u"40"_s}}));
    EXPECT_EQ(writer_.UpdateOutcome()->Updated, 1);
    EXPECT_EQ(writer_.UpdateOutcome()->RowsChanged, 2);
    EXPECT_EQ(writer_.UpdateOutcome()->Unmatched, 0);
}

TEST_P(DBWriterKeyTest, RowWithANullKeyIsRefusedWithItsReasonAndTheOthersLoad) {
    for (const LoadType loadType : {LoadType::Update, LoadType::Upsert}) {
        SCOPED_TRACE(LoadTypeName(loadType).toStdString());
        Describe(u"sales"_s, {u"region"_s, u"id"_s, u"amount"_s}, loadType, u"region,id"_s);
        writer_.BeforeWork();
        EXPECT_EQ(TryRow({std::nullopt, u"1"_s, u"0"_s}),
                  u"The key column \"region\" is NULL: the row cannot be matched."_s);
        // The null word and an empty number stand for NULL too.
        EXPECT_EQ(TryRow({u"null"_s, u"1"_s, u"0"_s}),
                  u"The key column \"region\" is NULL: the row cannot be matched."_s);
        EXPECT_EQ(TryRow({u"N"_s, u""_s, u"0"_s}),
                  u"The key column \"id\" is NULL: the row cannot be matched."_s);
        EXPECT_EQ(TryRow({u"N"_s, u"2"_s, u"31"_s}), QString());
        writer_.AfterWork();
        EXPECT_EQ(Sales(), (QList<QStringList>{{u"N"_s, u"1"_s, u"10"_s},
                                               {u"N"_s, u"2"_s, u"31"_s},
                                               {u"S"_s, u"1"_s, u"20"_s}}));
        connection_.ExecSql(u"update sales set amount = 30 where id = 2"_s);
    }
}

TEST_P(DBWriterKeyTest, UpsertByAKeyWithoutUniqueIndexIsRefusedOnceBeforeLoading) {
    connection_.ExecSql(u"create table plain (region varchar(4), id integer, amount integer)"_s);
    connection_.ExecSql(u"insert into plain values ('N', 1, 10)"_s);
    Describe(u"plain"_s, {u"region"_s, u"id"_s, u"amount"_s}, LoadType::Upsert, u"region,id"_s);
    const QString refused =
        u"The upsert key \"region,id\" is neither the primary key nor a unique index of "_s +
        writer_.SqlCreator().GetQualifiedTableName() +
        u", so no row can be merged by it; no row was loaded."_s;
    const auto expectRefused = [&] {
        try {
            writer_.BeforeWork();
            ADD_FAILURE() << "an upsert started without a unique key";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), refused);
        }
    };
    expectRefused();
    // Neither a unique index of only some rows, nor one of other columns, nor a plain index.
    connection_.ExecSql(u"create unique index plain_some on plain (region, id) where amount > 0"_s);
    connection_.ExecSql(u"create unique index plain_id on plain (id)"_s);
    connection_.ExecSql(u"create index plain_both on plain (region, id)"_s);
    expectRefused();
    EXPECT_EQ(Sales(u"plain"_s), (QList<QStringList>{{u"N"_s, u"1"_s, u"10"_s}}));

    // A unique index of the same columns in another order is the key.
    connection_.ExecSql(u"drop index plain_id"_s);
    connection_.ExecSql(u"create unique index plain_key on plain (id, region)"_s);
    writer_.BeforeWork();
    WriteRow({u"N"_s, u"1"_s, u"11"_s});
    WriteRow({u"S"_s, u"1"_s, u"20"_s});
    writer_.AfterWork();
    EXPECT_EQ(Sales(u"plain"_s),
              (QList<QStringList>{{u"N"_s, u"1"_s, u"11"_s}, {u"S"_s, u"1"_s, u"20"_s}}));

    // A key of one column that is the table's rowid primary key (SQLite) or primary key.
    connection_.ExecSql(u"create table single (id integer primary key, amount integer)"_s);
    Describe(u"single"_s, {u"id"_s, u"amount"_s}, LoadType::Upsert, u"id"_s);
    writer_.BeforeWork();
    WriteRow({u"7"_s, u"1"_s});
    WriteRow({u"7"_s, u"2"_s});
    writer_.AfterWork();
    EXPECT_EQ(TransportTestBase::Rows(u"select id, amount from single"_s, true),
              (QList<QStringList>{{u"7"_s, u"2"_s}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, DBWriterKeyTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

TEST_P(DBWriterTest, RefusesToStartWithoutColumnsOrWithAKeyThatIsNoColumn) {
    connection_.ExecSql(u"insert into t (\"ID\") values (1)"_s);
    struct_.SetLoadType(LoadType::Update);
    struct_.SetUpdateKey(u"CODE"_s);
    EXPECT_THROW(writer_.BeforeWork(), Exception);
    struct_.SetLoadType(LoadType::Replace);
    struct_.SetFieldNames({});
    try {
        writer_.BeforeWork();
        ADD_FAILURE() << "started without columns";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"FieldNames is not init."_s);
    }
    // Neither refusal touched the table.
    EXPECT_EQ(CountFromSecondConnection(), 1);

    // A table that can be neither truncated nor emptied: the delete statement and the reason.
    struct_.SetFieldNames({u"ID"_s});
    struct_.SetTable(u"missing"_s);
    try {
        writer_.BeforeWork();
        ADD_FAILURE() << "a missing table emptied";
    } catch (const Exception& error) {
        const QString expected = u"delete from "_s + writer_.SqlCreator().GetQualifiedTableName();
        EXPECT_TRUE(error.Message().startsWith(expected + u"\r\n"_s))
            << error.Message().toStdString();
        EXPECT_GT(error.Message().size(), expected.size() + 2);
    }
}

// A writer of its own on another table, every column but the key bound as text.
struct TOwnWriter {
    TTableStruct Struct;
    TUniDBWriter Writer;

    TOwnWriter(access::Connection& connection, const QString& schema, const QString& table,
               const QStringList& names) {
        Struct.SetDBType(connection.ProviderName());
        Struct.SetSchema(schema);
        Struct.SetTable(table);
        Struct.SetLoadType(LoadType::Append);
        for (const QString& name : names) {
            Struct.SetFieldType(name, name == names.front() ? ftInteger : ftString);
        }
        Struct.SetFieldNames(names);
        Writer.SetConnection(&connection);
        Writer.SetTableStruct(&Struct);
    }

    void Write(const QStringList& values) {
        Writer.StartRecord();
        for (int i = 0; i < values.size(); ++i) {
            Writer.SetValue(i, values[i]);
        }
        Writer.Write();
    }
};

// Emptying a parent would cascade into (PostgreSQL) or orphan (SQLite, which enforces keys only
// when asked) the rows of the tables that reference it: refused before any row is touched.
TEST_P(DBWriterTest, ReplaceIsRefusedOnATableThatOtherTablesReference) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'parent')"_s);
    connection_.ExecSql(u"create table child (id integer, tid integer references t (\"ID\") "
                        u"on delete cascade)"_s);
    connection_.ExecSql(u"create table other_child (tid integer references t (\"ID\"))"_s);
    connection_.ExecSql(u"insert into child values (10, 1)"_s);
    struct_.SetLoadType(LoadType::Replace);
    try {
        writer_.BeforeWork();
        ADD_FAILURE() << "a referenced table was emptied";
    } catch (const Exception& error) {
        const QString prefix = IsPostgres() ? u"public."_s : QString();
        EXPECT_EQ(error.Message(),
                  u"Replace refused: "_s + writer_.SqlCreator().GetQualifiedTableName() +
                      u" is referenced by the foreign keys of "_s + prefix + u"child, "_s + prefix +
                      u"other_child; emptying it would delete or orphan "
                      u"their rows."_s);
    }
    EXPECT_EQ(CountFromSecondConnection(), 1);
    EXPECT_EQ(TransportTestBase::Rows(u"select id, tid from child"_s, true),
              (QList<QStringList>{{u"10"_s, u"1"_s}}));

    // Appending touches no existing row: still allowed.
    struct_.SetFieldNames({u"ID"_s, u"NAME"_s});
    struct_.SetLoadType(LoadType::Append);
    writer_.BeforeWork();
    WriteRow({u"2"_s, u"appended"_s});
    writer_.AfterWork();
    EXPECT_EQ(CountFromSecondConnection(), 2);

    // A table that references only itself is replaced as any other.
    connection_.ExecSql(u"create table tree (\"ID\" integer primary key, \"UP\" integer "
                        u"references tree (\"ID\") on delete cascade)"_s);
    connection_.ExecSql(u"insert into tree values (1, null), (2, 1)"_s);
    TOwnWriter tree(connection_, Schema(), u"tree"_s, {u"ID"_s});
    tree.Struct.SetLoadType(LoadType::Replace);
    tree.Writer.BeforeWork();
    tree.Write({u"7"_s});
    tree.Writer.AfterWork();
    EXPECT_EQ(TransportTestBase::Rows(u"select \"ID\" from tree"_s, true),
              (QList<QStringList>{{u"7"_s}}));
}

// PostgreSQL cuts a name after 63 bytes without a word: rows meant for a table of a longer
// name would go to whichever table has its first 63 bytes. SQLite keeps names of any length.
TEST_P(DBWriterTest, ATableNameTheDestinationWouldCutIsRefused) {
    const QString kept = QString(63, u'n');
    connection_.ExecSql(u"create table \""_s + kept + u"\" (\"ID\" integer)"_s);
    connection_.ExecSql(u"insert into \""_s + kept + u"\" values (1)"_s);
    TOwnWriter longer(connection_, Schema(), kept + u"x"_s, {u"ID"_s});
    longer.Struct.SetLoadType(LoadType::Replace);
    if (IsPostgres()) {
        try {
            longer.Writer.BeforeWork();
            ADD_FAILURE() << "a 64-byte name was used";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), u"The destination table name "_s + kept +
                                           u"x is 64 bytes long; the destination database keeps "
                                           u"at most 63 bytes of a name, so it would cut the name "
                                           u"or refuse it."_s);
        }
        EXPECT_EQ(TransportTestBase::Rows(u"select \"ID\" from \""_s + kept + u"\""_s, true),
                  (QList<QStringList>{{u"1"_s}}));
        return;
    }
    connection_.ExecSql(u"create table \""_s + kept + u"x\" (\"ID\" integer)"_s);
    longer.Writer.BeforeWork();
    longer.Write({u"5"_s});
    longer.Writer.AfterWork();
    EXPECT_EQ(TransportTestBase::Rows(u"select \"ID\" from \""_s + kept + u"x\""_s, true),
              (QList<QStringList>{{u"5"_s}}));
    EXPECT_EQ(TransportTestBase::Rows(u"select \"ID\" from \""_s + kept + u"\""_s, true),
              (QList<QStringList>{{u"1"_s}}));
}

TEST_P(DBWriterTest, RejectedRowsKeepTheirKindAndTheRowsAroundThemAreCommitted) {
    // SQLite checks lengths and types only where a table says so.
    connection_.ExecSql(IsPostgres()
                            ? u"create table r (\"ID\" integer primary key, "
                              u"\"CODE\" varchar(5), \"N\" integer)"_s
                            : u"create table r (\"ID\" integer primary key, \"CODE\" "
                              u"text check (length(\"CODE\") <= 5), \"N\" integer) strict"_s);
    TOwnWriter own(connection_, Schema(), u"r"_s, {u"ID"_s, u"CODE"_s, u"N"_s});
    own.Writer.BeforeWork();
    const struct {
        QStringList Values;
        bool Refused;
    } rows[] = {
        {{u"1"_s, u"a"_s, u"1"_s}, false},      {{u"1"_s, u"b"_s, u"2"_s}, true}, // duplicate key
        {{u"2"_s, u"toolong"_s, u"2"_s}, true},                                   // too long
        {{u"3"_s, u"c"_s, u"abc"_s}, true},                                       // no integer
        {{u"4"_s, u"d"_s, u"4"_s}, false},
    };
    for (const auto& row : rows) {
        try {
            own.Write(row.Values);
            EXPECT_FALSE(row.Refused) << row.Values.join(u","_s).toStdString() << " accepted";
        } catch (const access::DbError& error) {
            EXPECT_TRUE(row.Refused) << error.Message().toStdString();
            EXPECT_EQ(error.Kind(), access::DbErrorKind::RejectedValue)
                << row.Values.join(u","_s).toStdString() << ": " << error.SqlState().toStdString()
                << " " << error.Message().toStdString();
            if (GetParam() != TTransportKind::SqliteOdbc) { // that driver says only "HY000"
                EXPECT_TRUE(error.SqlState().startsWith(u"22"_s) ||
                            error.SqlState().startsWith(u"23"_s))
                    << error.SqlState().toStdString();
            }
            // The text is the statement and the database's words, as before.
            EXPECT_TRUE(error.Message().startsWith(u"insert into "_s +
                                                   own.Writer.SqlCreator().GetQualifiedTableName()))
                << error.Message().toStdString();
        }
    }
    own.Writer.AfterWork();
    EXPECT_EQ(TransportTestBase::Rows(u"select \"ID\" from r order by \"ID\""_s, true),
              (QList<QStringList>{{u"1"_s}, {u"4"_s}}));
}

TEST_P(DBWriterTest, ALostConnectionReachesTheWriterAsSuch) {
    const QString pid = IsPostgres() ? Scalar(u"select pg_backend_pid()"_s) : QString();
    {
        TOwnWriter own(connection_, Schema(), u"t"_s, {u"ID"_s, u"NAME"_s});
        own.Writer.BeforeWork();
        own.Write({u"1"_s, u"n"_s});
        std::optional<test::TFileSizeLimit> limit;
        if (IsPostgres()) {
            // The server ends the session, as when it goes down.
            access::Connection admin;
            Configure(admin);
            admin.Open();
            access::Query terminate(&admin);
            terminate.SetSQL(u"select pg_terminate_backend("_s + pid + u", 10000)"_s);
            terminate.Open();
            ASSERT_EQ(terminate.AsString(0), u"True"_s);
        } else {
            // The database file can no longer be written: SQLite's I/O error.
            limit.emplace(0);
        }
        try {
            for (int i = 2; i <= 20; ++i) {
                own.Write({QString::number(i), u"n"_s});
            }
            own.Writer.AfterWork();
            ADD_FAILURE() << "rows written over a lost link";
        } catch (const access::DbError& error) {
            EXPECT_EQ(error.Kind(), access::DbErrorKind::ConnectionLost)
                << error.SqlState().toStdString() << " " << error.Message().toStdString();
        }
        // The writer goes away without an error of its own, whatever its rollback meets.
    }
    EXPECT_FALSE(connection_.InTransaction());
}

TEST_P(DBWriterTest, AFailedLastCommitIsATransactionFailureAndLeavesNoRows) {
    if (!IsPostgres()) {
        connection_.ExecSql(u"pragma foreign_keys = on"_s);
    }
    connection_.ExecSql(u"create table parent (\"ID\" integer primary key)"_s);
    connection_.ExecSql(u"create table child (\"ID\" integer primary key, \"PARENT\" integer "
                        u"references parent (\"ID\") deferrable initially deferred)"_s);
    TOwnWriter own(connection_, Schema(), u"child"_s, {u"ID"_s, u"PARENT"_s});
    own.Writer.BeforeWork();
    own.Write({u"1"_s, u"42"_s}); // no parent 42: refused only when committing
    try {
        own.Writer.AfterWork();
        ADD_FAILURE() << "an orphan row was committed";
    } catch (const access::DbError& error) {
        EXPECT_EQ(error.Kind(), access::DbErrorKind::TransactionFailed)
            << error.SqlState().toStdString() << " " << error.Message().toStdString();
    }
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_TRUE(TransportTestBase::Rows(u"select * from child"_s, true).isEmpty());
    EXPECT_EQ(own.Writer.CommittedRows(), 0);
}

TEST_P(DBWriterTest, AWriterGoneBeforeItsLastCommitRollsBackItsOpenBlock) {
    try {
        TOwnWriter own(connection_, Schema(), u"t"_s, {u"ID"_s, u"NAME"_s});
        own.Writer.BeforeWork();
        for (int i = 1; i <= 1005; ++i) {
            own.Write({QString::number(i), u"n"_s});
        }
        throw Exception(u"stopped between the first row and the last commit"_s);
    } catch (const Exception&) {
    }
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(CountFromSecondConnection(), 1000); // the first block was committed
    // The connection takes the next conversion.
    writer_.BeforeWork();
    WriteRow({u"2000"_s, u"n"_s});
    writer_.AfterWork();
    EXPECT_EQ(CountFromSecondConnection(), 1001);
}

// A "Replace" empties the table in the transaction of its first rows: a load that ends before
// its first commit (a lost server, an interrupt) leaves the table as it was; once a block is
// committed, the emptying is too.
TEST_P(DBWriterTest, AReplaceThatEndsBeforeItsFirstCommitLeavesThePreviousRows) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'old'), (2, 'old')"_s);
    struct_.SetLoadType(LoadType::Replace);
    writer_.BeforeWork();
    WriteRow({u"3"_s, u"new"_s});
    writer_.AbandonWork();
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s),
              (QList<QStringList>{{u"1"_s, u"old"_s}, {u"2"_s, u"old"_s}}));
    EXPECT_EQ(writer_.CommittedRows(), 0);
    EXPECT_FALSE(writer_.EmptiedOnItsOwn());

    writer_.BeforeWork();
    for (int i = 1; i <= 1002; ++i) {
        WriteRow({QString::number(100 + i), u"new"_s});
    }
    writer_.AbandonWork();
    EXPECT_EQ(writer_.CommittedRows(), 1000);
    EXPECT_EQ(CountFromSecondConnection(), 1000); // no old row: emptied with the first block
    EXPECT_TRUE(Rows(u"\"ID\""_s).value(0) == QStringList{u"101"_s});
}

// Rows given to a caller that takes refused rows later go in blocks, and a block with a refused
// row is rolled back to its start and run again row by row: in the first block of a "Replace"
// the emptying is run again with it, so no old row comes back.
TEST_P(DBWriterTest, ARefusedRowInTheFirstBlockOfAReplaceBringsNoOldRowBack) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'old'), (2, 'old')"_s);
    struct_.SetLoadType(LoadType::Replace);
    QList<int> refused;
    writer_.SetRowFailureHandler([&refused](int ordinal, const std::exception&) {
        refused.append(ordinal);
        return true;
    });
    writer_.BeforeWork();
    WriteRow({u"1"_s, u"new"_s});
    try {
        WriteRow({u"1"_s, u"duplicate"_s}); // refused: the key is taken by the row before
    } catch (const access::DbError&) {
        refused.append(1); // a writer that sends each row at once refuses it here
    }
    WriteRow({u"5"_s, u"new"_s});
    writer_.AfterWork();
    EXPECT_EQ(refused, QList<int>{1});
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s),
              (QList<QStringList>{{u"1"_s, u"new"_s}, {u"5"_s, u"new"_s}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, DBWriterTest,
                         ::testing::Values(TTransportKind::SqliteInProcess,
                                           TTransportKind::SqliteOdbc,
                                           TTransportKind::PostgresOdbc),
                         TransportName);

// PostgreSQL's appended rows go by COPY, in blocks bounded by rows and bytes whatever the commit
// interval, and the commits still come every CommitRows rows given.
class PostgresCopyTest : public DBWriterTest {
protected:
    void TearDown() override {
        AppSettings::LoadConfig(config_.filePath(u"missing.ini"_s));
        DBWriterTest::TearDown();
    }

    // Starts the load with the commit interval, refused rows noted by their ordinal.
    void Start(int commitRows, bool goOnAfterRefusal = true) {
        const QString config = config_.filePath(u"config.ini"_s);
        test::WriteBytes(config,
                         "[DBWrite]\r\nCommitRows=" + QByteArray::number(commitRows) + "\r\n");
        AppSettings::LoadConfig(config);
        writer_.SetRowFailureHandler([this, goOnAfterRefusal](int ordinal, const std::exception&) {
            refused_.append(ordinal);
            return goOnAfterRefusal;
        });
        writer_.BeforeWork();
        ASSERT_EQ(writer_.ExecutorKind(), u"copy"_s);
    }

    void WriteRows(int first, int last) {
        for (int i = first; i <= last; ++i) {
            WriteRow({QString::number(i), u"n"_s + QString::number(i)});
        }
    }

    QTemporaryDir config_;
    QList<int> refused_;
};

// At CommitRows=100000 blocks go out before the first commit: after 25000 rows fewer are waiting
// and none is in the table for another session. A refused row then goes alone to the handler and
// every other row arrives.
TEST_P(PostgresCopyTest, AHundredThousandRowsPerCommitGoInBlocks) {
    Start(100000);
    WriteRows(1, 25000);
    EXPECT_LT(writer_.PendingRows(), 25000);
    EXPECT_EQ(CountFromSecondConnection(), 0);
    WriteRow({u"7"_s, u"duplicate"_s}); // the key of row 7: refused
    WriteRows(25001, 26000);
    writer_.AfterWork();
    EXPECT_EQ(refused_, QList<int>{25000});
    EXPECT_EQ(writer_.CommittedRows(), 26000);
    EXPECT_EQ(CountFromSecondConnection(), 26000);
    EXPECT_EQ(Rows(u"\"NAME\""_s).value(6), QStringList{u"n7"_s});
}

// A commit interval above the rows of a block: blocks of 10000 rows, commits after 15000 and
// 30000. After 29999 rows the third block is in the table's transaction, uncommitted.
TEST_P(PostgresCopyTest, CommitsComeEveryCommitRowsRowsWhateverTheBlocks) {
    Start(15000);
    WriteRows(1, 29999);
    EXPECT_EQ(CountFromSecondConnection(), 15000);
    WriteRows(30000, 30000);
    writer_.AfterWork();
    EXPECT_TRUE(refused_.isEmpty());
    EXPECT_EQ(writer_.CommittedRows(), 30000);
    EXPECT_EQ(CountFromSecondConnection(), 30000);
}

// A Replace empties the table in the link's first transaction: a load that ends before its first
// commit leaves the old rows, though blocks went out.
TEST_P(PostgresCopyTest, AReplaceEndedBeforeItsFirstCommitKeepsTheOldRows) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'old'), (2, 'old')"_s);
    struct_.SetLoadType(LoadType::Replace);
    Start(50000);
    WriteRows(101, 20100);
    writer_.AbandonWork();
    EXPECT_EQ(writer_.CommittedRows(), 0);
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s),
              (QList<QStringList>{{u"1"_s, u"old"_s}, {u"2"_s, u"old"_s}}));
}

// A refused row in a block before a Replace's first commit: the block's rows go again one at a
// time in the same transaction, so when that row ends the load the old rows are still there.
TEST_P(PostgresCopyTest, ARefusedRowBeforeAReplacesFirstCommitKeepsTheEmptyingUndone) {
    connection_.ExecSql(u"insert into t (\"ID\", \"NAME\") values (1, 'old'), (2, 'old')"_s);
    struct_.SetLoadType(LoadType::Replace);
    Start(50000, false);
    WriteRows(101, 10100); // the first block goes out
    try {
        WriteRow({u"101"_s, u"duplicate"_s});
        WriteRows(10101, 30099); // the second block goes out with it, and is settled
    } catch (const std::exception&) {
        // A load ended by its handler may say so at the next row.
    }
    writer_.AbandonWork();
    EXPECT_EQ(refused_, QList<int>{10000});
    EXPECT_EQ(writer_.CommittedRows(), 0);
    EXPECT_EQ(Rows(u"\"ID\", \"NAME\""_s),
              (QList<QStringList>{{u"1"_s, u"old"_s}, {u"2"_s, u"old"_s}}));
}

// COPY writes an identity column that an insert refuses to give a value, and applies no rule of
// an insert: such a table keeps the statements.
TEST_P(PostgresCopyTest, AnIdentityThatRefusesValuesOrAnInsertRuleKeepsTheStatements) {
    const struct {
        const char* Name;
        QStringList Setup;
        QStringList Undo;
    } cases[] = {
        {"identity",
         {u"alter table t alter column \"ID\" set not null"_s,
          u"alter table t alter column \"ID\" add generated always as identity"_s},
         {u"alter table t alter column \"ID\" drop identity"_s}},
        {"rule",
         {u"create rule t_noted as on insert to t do also notify t_loaded"_s},
         {u"drop rule t_noted on t"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& sql : c.Setup) {
            connection_.ExecSql(sql);
        }
        writer_.SetRowFailureHandler([](int, const std::exception&) { return true; });
        writer_.BeforeWork();
        // Statements row by row: the table has large objects.
        EXPECT_EQ(writer_.ExecutorKind(), u"one_by_one"_s);
        writer_.AbandonWork();
        for (const QString& sql : c.Undo) {
            connection_.ExecSql(sql);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, PostgresCopyTest,
                         ::testing::Values(TTransportKind::PostgresOdbc), TransportName);

// An SQLite file in the journal mode "delete" is loaded with a truncated journal; once the load
// ends, whether its last commit held or not, the connection is back in "delete" and no journal
// file is left beside the database. A file in another mode is left in it.
TEST(SqliteWriterTest, LoadsWithATruncatedJournalAndSetsTheModeBack) {
    RegisterDatabaseKinds();
    for (const QString& mode : {u"delete"_s, u"persist"_s}) {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"t.db"_s);
        access::Connection connection;
        connection.SetProviderName(u"SQLite"_s);
        connection.SetDatabase(file);
        connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection.Open();
        connection.ExecSql(u"create table t (id integer primary key, name text)"_s);
        EXPECT_EQ(QueryRows(connection, u"pragma journal_mode="_s + mode),
                  (QList<QStringList>{{mode}}));
        TTableStruct structure;
        structure.SetDBType(u"SQLite"_s);
        structure.SetTable(u"t"_s);
        structure.SetFieldType(u"id"_s, ftInteger);
        structure.SetFieldType(u"name"_s, ftString);
        structure.SetFieldNames({u"id"_s, u"name"_s});
        structure.SetLoadType(LoadType::Append);
        TSqliteWriter writer;
        writer.SetConnection(&connection);
        writer.SetTableStruct(&structure);
        writer.BeforeWork();
        for (int i = 1; i <= 1500; ++i) {
            writer.StartRecord();
            writer.SetValue(0, QString::number(i));
            writer.SetValue(1, u"n"_s);
            writer.Write();
        }
        EXPECT_EQ(QueryRows(connection, u"pragma journal_mode"_s),
                  (QList<QStringList>{{mode == u"delete"_s ? u"truncate"_s : mode}}));
        writer.AfterWork();
        EXPECT_EQ(QueryRows(connection, u"pragma journal_mode"_s), (QList<QStringList>{{mode}}));
        EXPECT_EQ(QueryRows(connection, u"select count(*) from t"_s),
                  (QList<QStringList>{{u"1500"_s}}));
        if (mode == u"delete"_s) {
            EXPECT_FALSE(QFile::exists(file + u"-journal"_s));
        }
    }
}

// A DB2 writer whose statements are recorded instead of sent: DB2 cannot run here.
class TRecordingDB2Writer : public TDB2Writer {
public:
    QStringList Statements;
    // The SQLSTATE and message with which the truncate is refused; none: it is run.
    QString RefuseTruncate;
    bool LoseConnection = false;

protected:
    void RunStatement(const QString& sql) override {
        Statements.append(sql);
        if (sql.startsWith(u"TRUNCATE"_s) && LoseConnection) {
            throw access::DbError(u"[IBM][CLI Driver] SQL30081N  A communication error"_s,
                                  u"08001"_s, -30081, access::DbErrorKind::ConnectionLost);
        }
        if (sql.startsWith(u"TRUNCATE"_s) && !RefuseTruncate.isEmpty()) {
            throw access::DbError(RefuseTruncate, u"42501"_s, -551, access::DbErrorKind::Other);
        }
    }
    void CommitOpenWork() override { Statements.append(u"COMMIT"_s); }
};

// Db2 for LUW SQL reference, TRUNCATE statement: IMMEDIATE is required for row-organized
// tables, and TRUNCATE must be the first statement of its unit of work (so what is open is
// committed first). A truncate refused for a stated reason falls back to delete, which the
// writer tells; a lost connection does not.
TEST(DB2WriterTest, ReplaceTruncatesFirstInItsOwnUnitOfWork) {
    RegisterDatabaseKinds();
    struct Case {
        const char* label;
        QString refuse;
        QStringList statements;
        QString note;
    };
    const QString truncate = u"TRUNCATE TABLE \"S\".\"T\" IMMEDIATE"_s;
    const Case cases[] = {
        {"truncated", QString(), {u"COMMIT"_s, truncate}, QString()},
        {"refused",
         u"SQL0551N  The statement failed: no privilege"_s,
         {u"COMMIT"_s, truncate, u"delete from \"S\".\"T\""_s},
         u"The table was emptied with delete: "_s + truncate +
             u" was refused: SQL0551N  The statement failed: no privilege"_s},
    };
    // The rows' statement is prepared on an SQLite file without the table: BeforeWork fails
    // once the emptying is done, which is all this needs.
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath(u"x.db"_s), QByteArray());
    access::Connection connection(u"SQLite"_s);
    connection.SetDatabase(dir.filePath(u"x.db"_s));
    connection.Open();
    // The schema exists and holds no table, so the checks before the emptying find nothing that
    // references "T".
    test::WriteBytes(dir.filePath(u"s.db"_s), QByteArray());
    connection.ExecSql(u"attach database '"_s + dir.filePath(u"s.db"_s) + u"' as S"_s);
    TTableStruct structure;
    structure.SetDBType(u"DB2"_s);
    structure.SetSchema(u"S"_s);
    structure.SetTable(u"T"_s);
    structure.SetLoadType(LoadType::Replace);
    structure.SetFieldType(u"ID"_s, ftInteger);
    structure.SetFieldNames({u"ID"_s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TRecordingDB2Writer writer;
        writer.SetConnection(&connection);
        writer.SetTableStruct(&structure);
        writer.RefuseTruncate = c.refuse;
        EXPECT_ANY_THROW(writer.BeforeWork());
        EXPECT_EQ(writer.Statements, c.statements);
        EXPECT_EQ(writer.EmptyingNote(), c.note);
        EXPECT_TRUE(writer.EmptiedOnItsOwn()); // committed before the rows, whatever follows
    }

    TRecordingDB2Writer lost;
    lost.SetConnection(&connection);
    lost.SetTableStruct(&structure);
    lost.LoseConnection = true;
    try {
        lost.BeforeWork();
        ADD_FAILURE() << "a lost connection was taken for a refusal";
    } catch (const access::DbError& error) {
        EXPECT_EQ(error.Kind(), access::DbErrorKind::ConnectionLost);
    }
    EXPECT_EQ(lost.Statements, (QStringList{u"COMMIT"_s, truncate}));
    EXPECT_FALSE(lost.EmptiedOnItsOwn());
}

TEST(OracleWriterTest, RefusesBFileColumns) {
    RegisterDatabaseKinds();
    TTableStruct structure;
    structure.SetDBType(u"Oracle"_s);
    structure.SetTable(u"T"_s);
    structure.SetFieldNames({u"DOC"_s});
    structure.DBTypes().SetValue(u"DOC"_s, u"BFILE"_s);
    TOracleWriter writer;
    writer.SetTableStruct(&structure);
    try {
        writer.BeforeWork();
        ADD_FAILURE() << "BFILE accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"BFILE is not supported now."_s);
    }
    EXPECT_EQ(writer.GetDesc(), u"To Table: \"T\""_s);
}

} // namespace
} // namespace tarnwell
