/*
 * Tests the table structure. Clear resets the load type, update key and names. SetDBType picks the
 * date parser, and setting the same kind again keeps the parser it has. Columns marked "Auto
 * Detect" take a format from sample rows at their own position. Sampling for script output decides
 * date formats and numeric columns. A structure can also be filled from a live SQLite table, with
 * the date format matcher checked against it.
 */
#include "io/TableStruct.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "db/DBObjectFactory.h"
#include "io/DateFormatMatcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class TableStructTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }
};

TEST_F(TableStructTest, ClearAndKindKeepTheirPromises) {
    TTableStruct structure;
    structure.SetLoadType(LoadType::Update);
    structure.SetUpdateKey(u"ID"_s);
    structure.SetFieldNames({u"ID"_s});
    structure.Clear();
    // Replace is what Clear gives back, although Update was set before.
    EXPECT_EQ(structure.LoadType(), LoadType::Replace);
    EXPECT_TRUE(structure.UpdateKey().isEmpty());
    EXPECT_TRUE(structure.FieldNames().isEmpty());

    structure.SetDBType(u"DB2"_s);
    // The pointer is kept so the next check can confirm that setting the same kind again does not
    // replace the parser.
    TDateFormatParser* parser = &structure.DateParser();
    EXPECT_EQ(parser->ClassName(), u"TDB2DateFormatParser"_s);
    structure.SetDBType(u"DB2"_s);
    EXPECT_EQ(&structure.DateParser(), parser) << "the same kind keeps its parser";
    structure.SetDBType(QString());
    // An empty kind falls back to the base parser.
    EXPECT_EQ(structure.DateParser().ClassName(), u"TDateFormatParser"_s);
}

TEST_F(TableStructTest, AutoDetectColumnsTakeTheirSampleFromTheirOwnPosition) {
    TTableStruct structure;
    structure.SetDBType(u"DB2"_s);
    structure.SetFieldNames({u"ID"_s, u"BORN"_s});
    structure.DateFormats().SetValue(u"BORN"_s, u"Auto Detect"_s);
    ASSERT_TRUE(structure.NeedReadSourceSample());
    // The first fields, 31 and 13, are both above twelve; the expected format reads them as days.
    const SampleRows samples = {{u"1"_s, u"31/12/2023"_s}, {u"2"_s, u"13/02/2024"_s}};
    structure.ReadSourceSample(samples);
    EXPECT_EQ(structure.DateFormats().Value(u"BORN"_s), u"DD/MM/YYYY"_s);

    // No rows: the format stays as it was.
    TTableStruct empty;
    empty.SetFieldNames({u"D"_s});
    empty.DateFormats().SetValue(u"D"_s, u"Auto Detect"_s);
    empty.ReadSourceSample({});
    EXPECT_EQ(empty.DateFormats().Value(u"D"_s), u"Auto Detect"_s);

    // A column beyond the sample width is reported.
    structure.DateFormats().SetValue(u"BORN"_s, u"Auto Detect"_s);
    try {
        // The row is one column wide, while BORN sits at index 1; the message gives that index and
        // the column count.
        structure.ReadSourceSample({{u"x"_s}});
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"TTableStruct.ReadSourceSample, FieldName: BORN FieldIndex: "
                                   u"1 >  Source Column Count: 1 - 1"_s);
    }
}

TEST_F(TableStructTest, ScriptSamplingDecidesDatesAndNumbers) {
    TTableStruct structure;
    structure.SetDBType(u"DB2"_s);
    structure.SetFieldNames({u"D"_s, u"N"_s, u"T"_s, u"E"_s});
    structure.DateFormats().SetValue(u"T"_s, u"YYYY"_s);
    // D has one date among empty values, N mixes numbers with "N/A", T held the format YYYY, and E
    // is empty throughout.
    structure.ReadSourceSampleForToFile({{u"2024-01-02 03:04:05"_s, u"1.5"_s, u"abc"_s, u""_s},
                                         {u""_s, u"N/A"_s, u"12"_s, u""_s},
                                         {u""_s, u"-2e3"_s, u"x"_s, u""_s}});
    EXPECT_EQ(structure.DateFormats().Value(u"D"_s), u"YYYY-MM-DD HH24:MI:SS"_s);
    EXPECT_FALSE(structure.DateFormats().Contains(u"T"_s)) << "earlier formats are dropped";
    // N/A does not keep N from counting as numeric, and T's value "12" does not make T numeric.
    EXPECT_EQ(structure.NumericBySample(), QStringList{u"N"_s});
}

TEST_F(TableStructTest, FillsNamesAndTypesFromALiveTable) {
    QTemporaryDir dir;
    TDBObjectFactory factory(u"SQLite"_s);
    access::Connection* connection = factory.GetConnection();
    connection->SetDatabase(dir.filePath(u"t.db"_s));
    connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
    connection->Open();
    connection->ExecSql(u"create table items (ID integer, NAME varchar(20), BORN date)"_s);

    TDBTableStruct structure;
    structure.InitFromFactory(&factory);
    structure.SetTable(u"items"_s);
    structure.FillStruct();
    EXPECT_EQ(structure.FieldNames(), (QStringList{u"ID"_s, u"NAME"_s, u"BORN"_s}));
    EXPECT_EQ(structure.GetFieldTypeNames(),
              (QStringList{u"ID=ftInteger"_s, u"NAME=ftString"_s, u"BORN=ftDate"_s}));
    // The lookup by "name" finds the column declared as NAME, and the type text is lowered before
    // it is compared.
    EXPECT_EQ(structure.DBTypes().Value(u"name"_s).toLower(), u"varchar(20)"_s);

    const TTableDateFormatMatcher matcher(&structure);
    const SampleRows samples = {{u"1"_s, u"a"_s, u"2024-05-06"_s}};
    // BORN sits at index 2 of the sample row, and the matcher gives the same format as the
    // parser's own detection.
    EXPECT_FALSE(matcher.Match(u"BORN"_s, 2, samples).isEmpty());
    EXPECT_EQ(matcher.Match(u"BORN"_s, 2, samples),
              structure.DateParser().DetectFromSamples(samples, 2));
    // NAME is a string column, so the matcher returns no format for it.
    EXPECT_TRUE(matcher.Match(u"NAME"_s, 1, samples).isEmpty());
}

} // namespace
} // namespace tarnwell
