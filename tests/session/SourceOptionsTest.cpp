/*
 * Tests the table and query source option blocks against an items table of three columns and three
 * rows. It covers how they read and write their keys in a session file section, how a column
 * choice stored one-based turns into zero-based indexes, a select text and a reader, how a choice
 * that no longer fits the table is remapped by name or fails, how sample rows are taken, and how
 * titles and quoted names are built. Each block gets the fixture's factory and convert factory
 * through SetSourceSide before use. Rows drains a reader into joined strings, so a test can
 * compare the data a block would convert.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBObjectFactory.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBReader.h"
#include "session/QuerySourceOptions.h"
#include "session/SessionFileFixture.h"
#include "session/TableSourceOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A source database file made by the test, with a table of three columns.
class SourceOptionsTest : public test::SessionFileFixture {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        access::Connection* connection = factory.GetConnection();
        connection->SetDatabase(dir.filePath(u"source.db"_s));
        connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection->Open();
        connection->ExecSql(u"create table items (ID integer, NAME varchar(20), PRICE real)"_s);
        connection->ExecSql(u"insert into items values (1, 'a', 1.5), (2, 'b', 2.5), "
                            "(3, 'c', 3.5)"_s);
        convert.SetConnection(connection);
    }

    // Gives a block of type T both source-side factories, which reading the table and preparing a
    // conversion use.
    template <class T> std::unique_ptr<T> Block() {
        auto block = std::make_unique<T>();
        block->SetSourceSide(&factory, &convert);
        return block;
    }

    // Every row of the reader, its values joined by "|".
    static QStringList Rows(TDataReader& reader) {
        QStringList rows;
        reader.Open();
        // Index 1 is the first row: for items the result starts with the row whose ID is 1.
        reader.GotoIndex(1);
        while (reader.HasNext()) {
            QStringList values;
            for (int i = 0; i < reader.GetFieldCount(); ++i) {
                values.append(reader.FilteredValue(i));
            }
            rows.append(values.join(u'|'));
            reader.Next();
        }
        reader.Close();
        return rows;
    }

    TDBObjectFactory factory{u"SQLite"_s};
    TDBConvertObjectFactory convert;
};

// Columns=2|1 is one-based and becomes {"1","0"}; MAPCOLUMNS=-1 reads as true; schema and table
// fill both the block's own names and its table options.
TEST_F(SourceOptionsTest, ColumnsAreStoredOneBasedAndReadBackZeroBased) {
    const QString file =
        Write("\xEF\xBB\xBF[LOAD]\r\ncolumns=2|1\r\nSelectedColumnNames=NAME|ID\r\n"
              "MAPCOLUMNS=-1\r\nSchema=main\r\ntable=items\r\n");
    auto block = Block<TTableSourceOptions>();
    block->LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(block->Columns, (QStringList{u"1"_s, u"0"_s}));
    EXPECT_EQ(block->SelectedColumnNames, (QStringList{u"NAME"_s, u"ID"_s}));
    EXPECT_TRUE(block->MapColumns);
    EXPECT_EQ(block->SchemaName(), u"main"_s);
    EXPECT_EQ(block->TableName(), u"items"_s);
    EXPECT_EQ(block->TableOptions().SchemaName, u"main"_s);
    EXPECT_EQ(block->SourceName, u"items"_s);

    const QString out = dir.filePath(u"out.uld"_s);
    block->SaveToFile(out, u"Load"_s);
    // The save writes fixed key names in a fixed order with no BOM: Schema becomes SourceSchema,
    // table becomes SourceTable, the true MapColumns becomes 1, and ShowViews=0 is added.
    EXPECT_EQ(test::ReadBytes(out), "[Load]\r\nColumns=2|1\r\nSelectedColumnNames=NAME|ID\r\n"
                                    "MapColumns=1\r\nSourceSchema=main\r\nShowViews=0\r\n"
                                    "SourceTable=items\r\n");
    auto back = Block<TTableSourceOptions>();
    back->LoadFromFile(out, u"Load"_s);
    EXPECT_TRUE(back->SameAs(*block));
    back->Columns = {u"0"_s, u"1"_s};
    EXPECT_FALSE(back->SameAs(*block));
    // SameAs against a block of another class throws InvalidCastError instead of returning false.
    EXPECT_THROW(back->SameAs(*Block<TQuerySourceOptions>()), InvalidCastError);
}

TEST_F(SourceOptionsTest, UnloadSectionsReadTheOlderCommaListOfColumns) {
    struct Case {
        const char* content;
        QStringList names;
    };
    // In an Unload section SelectedColumnNames wins over SelectedFields, which wins over
    // UnloadFields; a doubled quote reads as one quote, and four quotes give a single empty name.
    const Case cases[] = {
        {"[Unload]\r\nSelectedFields=\"ID\",\"NA\"\"ME\",PRICE\r\nUnloadFields=X\r\n",
         {u"ID"_s, u"NA\"ME"_s, u"PRICE"_s}},
        {"[Unload]\r\nUnloadFields=\"A,B\"\r\n", {u"A"_s, u"B"_s}},
        {"[Unload]\r\nSelectedColumnNames=N\r\nSelectedFields=X\r\n", {u"N"_s}},
        {"[Unload]\r\nSelectedFields=\"\"\"\"\r\n", {QString()}},
    };
    for (const Case& c : cases) {
        auto block = Block<TTableSourceOptions>();
        block->LoadFromFile(Write(c.content), u"Unload"_s);
        EXPECT_EQ(block->SelectedColumnNames, c.names) << c.content;
    }
    // In other sections the older keys mean nothing.
    auto block = Block<TTableSourceOptions>();
    // The same older key under [Load] leaves the names empty.
    block->LoadFromFile(Write("[Load]\r\nSelectedFields=ID\r\n"), u"Load"_s);
    EXPECT_TRUE(block->SelectedColumnNames.isEmpty());
}

TEST_F(SourceOptionsTest, ColumnOrderTwoOneReadsTheSecondColumnFirst) {
    auto block = Block<TTableSourceOptions>();
    block->LoadFromFile(Write("[Load]\r\nColumns=2|1\r\nSourceTable=items\r\n"), u"Load"_s);
    block->PrepareConvert();
    // Columns=2|1 selects NAME then ID, each quoted, so every row reads a name before its ID.
    EXPECT_EQ(block->SelectSql(), u"select \"NAME\",\"ID\" from \"items\""_s);
    EXPECT_EQ(block->TableStruct().FieldNames(), (QStringList{u"NAME"_s, u"ID"_s}));
    TDataReader* reader = block->DataReader();
    // For a table source the data reader is the block's own reader, with nothing between them.
    EXPECT_EQ(reader, &block->Reader());
    EXPECT_EQ(Rows(*reader), (QStringList{u"a|1"_s, u"b|2"_s, u"c|3"_s}));
}

// The stored indexes 3 and 2 no longer fit the table, whose current order is ID, NAME, PRICE. The
// names ID and PRICE are found again, at indexes 0 and 2, so the rows carry ID and PRICE.
TEST_F(SourceOptionsTest, StaleColumnChoiceIsRemappedByNameOrFailsNamingTheColumn) {
    auto block = Block<TTableSourceOptions>();
    // Written when the table had the columns NAME, PRICE, ID in that order.
    block->LoadFromFile(Write("[Load]\r\nColumns=3|2\r\nSelectedColumnNames=ID|PRICE\r\n"
                              "SourceSchema=main\r\nSourceTable=items\r\n"),
                        u"Load"_s);
    block->PrepareConvert();
    EXPECT_EQ(block->Columns, (QStringList{u"0"_s, u"2"_s}));
    EXPECT_EQ(Rows(*block->DataReader()), (QStringList{u"1|1.5"_s, u"2|2.5"_s, u"3|3.5"_s}));

    auto gone = Block<TTableSourceOptions>();
    gone->LoadFromFile(Write("[Load]\r\nColumns=1|2\r\nSelectedColumnNames=ID|COLOUR\r\n"
                             "SourceSchema=main\r\nSourceTable=items\r\n"),
                       u"Load"_s);
    try {
        gone->PrepareConvert();
        FAIL() << "a missing column must fail the item";
    } catch (const Exception& e) {
        // The message names the missing column and the table with its schema.
        EXPECT_EQ(e.Message(), u"Column \"COLOUR\" not found in source table main.items"_s);
    }

    // Without names an index beyond the source fails as well, instead of reading all columns.
    auto beyond = Block<TTableSourceOptions>();
    beyond->LoadFromFile(Write("[Load]\r\nColumns=1|4\r\nSourceTable=items\r\n"), u"Load"_s);
    try {
        beyond->PrepareConvert();
        FAIL() << "an index beyond the source must fail the item";
    } catch (const Exception& e) {
        // Index 4 against a table of 3 columns; the message gives both numbers.
        EXPECT_EQ(e.Message(), u"Column 4 not found in source table items, which has 3 columns"_s);
    }
}

TEST_F(SourceOptionsTest, NoColumnChoiceSelectsAllColumnsInSourceOrder) {
    auto block = Block<TTableSourceOptions>();
    block->SetTableName(u"items"_s);
    block->PrepareConvert();
    // With no choice the block fills the indexes 0 to 2 and the names in table order, and takes
    // every row as a sample, 3 here.
    EXPECT_EQ(block->Columns, (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(block->SelectedColumnNames, (QStringList{u"ID"_s, u"NAME"_s, u"PRICE"_s}));
    EXPECT_TRUE(block->AllColumnsInOrder());
    EXPECT_EQ(block->SampleRowList.size(), 3);
    EXPECT_EQ(block->SampleRowList.at(1), (QStringList{u"2"_s, u"b"_s, u"2.5"_s}));
    auto* reader = dynamic_cast<TDBReader*>(block->DataReader());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->SQL(), u"select \"ID\",\"NAME\",\"PRICE\" from \"items\""_s);
    EXPECT_EQ(reader->ReaderKind(), u"Table"_s);
    EXPECT_TRUE(block->Describe().startsWith(
        u"DataConvertModel class TTableSourceOptions\r\nSource:DB: "_s));
    // Describe lists each field with its field type, ID as integer and NAME as string.
    EXPECT_TRUE(block->Describe().contains(u"ID=ftInteger\r\nNAME=ftString"_s))
        << block->Describe().toStdString();
}

TEST_F(SourceOptionsTest, SampleReadStopsAtTenRows) {
    factory.GetConnection()->ExecSql(u"create table many (N integer)"_s);
    // Thirty rows with N from 0 to 29, so a sample of the first ten ends at 9.
    for (int i = 0; i < 30; ++i) {
        factory.GetConnection()->ExecSql(u"insert into many values (%1)"_s.arg(i));
    }
    auto block = Block<TTableSourceOptions>();
    block->SetTableName(u"many"_s);
    // AfterLoad alone reads the column names and the sample rows, with no PrepareConvert call.
    block->AfterLoad();
    EXPECT_EQ(block->OriginColumnNames, QStringList{u"N"_s});
    ASSERT_EQ(block->SampleRowList.size(), 10);
    EXPECT_EQ(block->SampleRowList.last(), QStringList{u"9"_s});
}

TEST_F(SourceOptionsTest, NamesFromTheFileAreQuotedInTheSelect) {
    // The table name contains a quote and the column name a space.
    factory.GetConnection()->ExecSql(u"create table \"odd\"\"name\" (\"a b\" integer)"_s);
    factory.GetConnection()->ExecSql(u"insert into \"odd\"\"name\" values (7)"_s);
    auto block = Block<TTableSourceOptions>();
    block->SetTableName(u"odd\"name"_s);
    block->PrepareConvert();
    // A quote inside a name is doubled and the whole name is quoted, so names from a file cannot
    // break the select text.
    EXPECT_EQ(block->SelectSql(), u"select \"a b\" from \"odd\"\"name\""_s);
    EXPECT_EQ(Rows(*block->DataReader()), QStringList{u"7"_s});
}

TEST_F(SourceOptionsTest, QuerySourcePicksChosenColumnsThroughTheColumnReader) {
    auto block = Block<TQuerySourceOptions>();
    block->LoadFromFile(Write("[Load]\r\nColumns=3|1\r\nSelectedColumnNames=PRICE|ID\r\n"
                              "Sql=select ID, NAME, PRICE{<br>}from items order by ID;  \r\n"),
                        u"Load"_s);
    // The file's reader drops the blanks at the end of a value; a text set in the window keeps
    // them, and the runnable text loses them with the one semicolon.
    EXPECT_EQ(block->Sql(), u"select ID, NAME, PRICE\r\nfrom items order by ID;"_s);
    block->SetSql(block->Sql() + u"  "_s);
    block->PrepareConvert();
    auto* inner = dynamic_cast<TDBReader*>(&block->Reader());
    ASSERT_NE(inner, nullptr);
    // The inner reader runs the text without the trailing blanks and without the one final
    // semicolon.
    EXPECT_EQ(inner->SQL(), u"select ID, NAME, PRICE\r\nfrom items order by ID"_s);
    TDataReader* reader = block->DataReader();
    // A query source wraps its own reader in another reader that picks the chosen columns, so
    // Columns=3|1 reads PRICE then ID.
    EXPECT_NE(reader, &block->Reader());
    EXPECT_EQ(Rows(*reader), (QStringList{u"1.5|1"_s, u"2.5|2"_s, u"3.5|3"_s}));
    EXPECT_EQ(block->TableStruct().FieldNames(), (QStringList{u"PRICE"_s, u"ID"_s}));
    // A query has no table name, so Data is used as the source name and as the default destination
    // table.
    EXPECT_EQ(block->SourceName, u"Data"_s);
    EXPECT_EQ(block->DefaultDestTableName, u"Data"_s);
}

// Every column in another order: the reader and the sample rows handed to the destination both
// follow the choice, whether the file holds the names or only the positions.
TEST_F(SourceOptionsTest, AChoiceOfEveryColumnInAnotherOrderIsStillApplied) {
    const struct {
        const char* label;
        QByteArray names;
    } cases[] = {{"names", "SelectedColumnNames=PRICE|ID|NAME\r\n"}, {"positions only", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto block = Block<TQuerySourceOptions>();
        block->LoadFromFile(Write("[Load]\r\nColumns=3|1|2\r\n" + c.names +
                                  "Sql=select ID, NAME, PRICE from items order by ID\r\n"),
                            u"Load"_s);
        block->PrepareConvert();
        // The raw sample rows stay in query order; only the picked sample rows and the reader
        // follow the choice 3|1|2.
        EXPECT_EQ(block->SampleRowList.value(0), (QStringList{u"1"_s, u"a"_s, u"1.5"_s}));
        EXPECT_EQ(block->PickedSampleRows().value(0), (QStringList{u"1.5"_s, u"1"_s, u"a"_s}));
        EXPECT_EQ(Rows(*block->DataReader()).value(0), u"1.5|1|a"_s);
    }
}

TEST_F(SourceOptionsTest, QueryTitleIsCutAfterEightyFourCharacters) {
    auto block = Block<TQuerySourceOptions>();
    // 7 plus 77 characters makes 84, which is shown whole; at 85 the title is the first 80
    // characters plus " ...".
    const QString sql84 = u"select "_s + QString(77, u'x');
    block->SetSql(sql84);
    EXPECT_EQ(block->SourceTitle(), sql84);
    block->SetSql(sql84 + u'y');
    EXPECT_EQ(block->SourceTitle(), sql84.left(80) + u" ..."_s);
}

TEST_F(SourceOptionsTest, TableTitleAndQualifiedNameShowTheSchemaOnlyWhenSet) {
    auto block = Block<TTableSourceOptions>();
    // The blanks around the table name are dropped before it is quoted.
    block->SetTableName(u" items "_s);
    EXPECT_EQ(block->QualifiedTableName(), u"\"items\""_s);
    EXPECT_TRUE(block->SourceTitle().endsWith(u", Table: items"_s));
    block->SetSchemaName(u"main"_s);
    // Once a schema is set the quoted schema comes first, and the title and table options show it
    // too.
    EXPECT_EQ(block->QualifiedTableName(), u"\"main\".\"items\""_s);
    EXPECT_TRUE(block->SourceTitle().endsWith(u", Table: main.items"_s));
    EXPECT_EQ(block->TableOptions().SchemaName, u"main"_s);
}

} // namespace
} // namespace tarnwell
