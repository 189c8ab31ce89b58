/*
 * Runs the record loop against a real SQLite table in a temporary directory, so rows are refused
 * by the database's own constraints rather than by a fake writer. SetUp opens the connection and
 * creates table t with an integer primary key, a not-null name and a length check on name. It then
 * describes the table in a TTableStruct in append mode and builds a writer from a factory bound to
 * that connection. The single test sends five rows through a DirectConvertItem and checks the
 * counts, the committed rows and the bad file.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/TableStruct.h"
#include "support/FakeDataReader.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// The record loop writing into an embedded database: rows the database refuses are row
// failures, the others are committed.
class GridDataConverterSqliteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        connection_.SetProviderName(u"SQLite"_s);
        connection_.SetDatabase(dir_.filePath(u"target.db"_s));
        connection_.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection_.Open();
        connection_.ExecSql(u"create table t (id integer primary key, name varchar(10) not null "
                            u"check (length(name) <= 5))"_s);
        structure_.SetDBType(u"SQLite"_s);
        structure_.SetTable(u"t"_s);
        structure_.SetLoadType(LoadType::Append);
        structure_.SetFieldType(u"id"_s, ftInteger);
        structure_.SetFieldType(u"name"_s, ftWideString);
        structure_.SetFieldNames({u"id"_s, u"name"_s});
        factory_.SetConnection(&connection_);
        // The factory receives the connection before CreateWriter is called; the writer then gets
        // the table structure built above.
        writer_ = factory_.CreateWriter();
        writer_->SetTableStruct(&structure_);
    }

    QList<QStringList> TargetRows() {
        return QueryRows(connection_, u"select id, name from t order by id"_s);
    }

    QTemporaryDir dir_;
    access::Connection connection_;
    TTableStruct structure_;
    TDBConvertObjectFactory factory_;
    std::unique_ptr<TUniDBWriter> writer_;
    test::TManualClock clock_;
};

TEST_F(GridDataConverterSqliteTest, RefusedRowsGoToTheBadFileAndTheRestIsCommitted) {
    const QString badFile = dir_.filePath(u"t_bad.csv"_s);
    // Each of rows 2 to 4 breaks one constraint. Row 2 repeats id 1 against the primary key, row 3
    // has a null name against not null, and row 4's "toolong" has 7 characters against the check's
    // limit of 5. That gives 3 errors, and only ids 1 and 4 are committed.
    test::TFakeDataReader reader({u"ID"_s, u"NAME"_s},
                                 {{u"1"_s, u"ann"_s},
                                  {u"1"_s, u"dup"_s},
                                  {u"2"_s, test::TFakeDataReader::NullValue},
                                  {u"3"_s, u"toolong"_s},
                                  {u"4"_s, u"bob"_s}},
                                 badFile);
    DirectConvertItem item(reader, *writer_);
    TGridDataConverter converter(clock_);
    converter.SetItem(&item);
    converter.Execute();

    EXPECT_EQ(converter.Status().ErrorCount, 3);
    EXPECT_EQ(converter.Status().ConvertedCount, 2);
    EXPECT_EQ(TargetRows(), (QList<QStringList>{{u"1"_s, u"ann"_s}, {u"4"_s, u"bob"_s}}));
    // The bad file starts with the Bom bytes, then holds each refused row as quoted values ended
    // by CRLF. The null name is written as an empty quoted value.
    EXPECT_EQ(test::ReadBytes(badFile),
              QByteArray("\xEF\xBB\xBF\"1\",\"dup\"\r\n\"2\",\"\"\r\n\"3\",\"toolong\"\r\n"));
}

} // namespace
} // namespace tarnwell
