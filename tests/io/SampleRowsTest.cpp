/*
 * Checks how sample rows are read from a SQLite source table and how a copy uses them to detect a
 * date format left to "Auto Detect". The fixture creates a people table and an empty copy table in
 * one temporary database. Fill adds thirteen rows with no date, followed by the given dates.
 * Reader opens people as a source. Copy samples people through one reader, stores the detected
 * format in the destination structure, then runs a converter from a second reader into the writer.
 * Rows the converter refuses go to the bad file that TBadFileIn names.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBObjectFactory.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "engine/TickClock.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/FilterDataReader.h"
#include "io/TableStruct.h"
#include "io/UniDBReader.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Passes every read through to the wrapped reader and only adds a bad-file name, where the
// converter writes the rows it refuses.
class TBadFileIn : public TFilterDataReader {
public:
    TBadFileIn(TDataReader* inner, QString badFile)
        : TFilterDataReader(inner), badFile_(std::move(badFile)) {}
    QString GetBadFileName() const override { return badFile_; }

private:
    QString badFile_;
};

// A date column whose first rows are NULL, copied as a session copies it: its format detected
// from the source's sample rows.
class SampleRowsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any fixture builds its SQLite factory by kind name.
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    // The convert factory gets the same connection, so its reader and writer see the tables
    // created here and the rows Fill inserts.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        access::Connection& connection = *factory_.GetConnection();
        connection.SetDatabase(dir_.filePath(u"people.db"_s));
        connection.SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection.Open();
        connection.ExecSql(u"create table people (id integer, born date)"_s);
        connection.ExecSql(u"create table copy (id integer, born date)"_s);
        convertFactory_.SetConnection(&connection);
    }

    // Rows 1 to 13 without a date, then the given values from row 14 on.
    void Fill(const QStringList& values) {
        access::Connection& connection = *factory_.GetConnection();
        for (int id = 1; id <= 13; ++id) {
            connection.ExecSql(u"insert into people values (%1, null)"_s.arg(id));
        }
        for (int i = 0; i < values.size(); ++i) {
            connection.ExecSql(
                u"insert into people values (%1, '%2')"_s.arg(14 + i).arg(values[i]));
        }
    }

    std::unique_ptr<TDataReader> Reader() {
        std::unique_ptr<TDataReader> reader = convertFactory_.CreateReader();
        // The cast to a reference throws std::bad_cast if the factory's reader is not a
        // TUniDBReader; the empty first argument leaves the schema unset.
        dynamic_cast<TUniDBReader&>(*reader).SetTableSource(QString(), u"people"_s);
        return reader;
    }

    // Copies people into copy with "born" left to "Auto Detect"; returns the errors.
    int Copy() {
        TDBTableStruct structure;
        structure.InitFromFactory(&factory_);
        structure.SetTable(u"copy"_s);
        structure.SetLoadType(LoadType::Append);
        structure.FillStruct();
        // Set after FillStruct has given the structure its columns, so ReadSourceSample finds
        // "born" marked for detection.
        structure.DateFormats().SetValue(u"born"_s, TDateFormatParser::AutoDetect());
        {
            // The sampler lives in its own scope and is destroyed before the copy opens a fresh
            // reader that starts again from row 1.
            const std::unique_ptr<TDataReader> sampler = Reader();
            structure.ReadSourceSample(ReadSampleRows(*sampler));
        }
        // Keeps the format chosen from the samples, so a test can check it apart from the copy's
        // result.
        format_ = structure.DateFormats().Value(u"born"_s);
        const std::unique_ptr<TUniDBWriter> writer = convertFactory_.CreateWriter();
        writer->SetTableStruct(&structure);
        const std::unique_ptr<TDataReader> reader = Reader();
        // Refused rows are written beside the database as people_bad.csv.
        TBadFileIn source(reader.get(), dir_.filePath(u"people_bad.csv"_s));
        DirectConvertItem item(source, *writer);
        TGridDataConverter converter(TickClock::System());
        converter.SetItem(&item);
        converter.Execute();
        return converter.Status().ErrorCount;
    }

    QList<QStringList> Rows(const QString& table) {
        return QueryRows(*factory_.GetConnection(),
                         u"select id, born from %1 order by id"_s.arg(table));
    }

    // Declared before factory_, so the connection is destroyed before the directory and its
    // database file are removed.
    QTemporaryDir dir_;
    TDBObjectFactory factory_{u"SQLite"_s};
    TDBConvertObjectFactory convertFactory_;
    QString format_;
};

TEST_F(SampleRowsTest, SamplesReadPastEarlyNullsUntilEachColumnShowsValues) {
    QStringList dates;
    for (int day = 1; day <= 12; ++day) {
        // Pads the day to two digits, so the values run from 1990-01-01 to 1990-01-12 in rows 14
        // to 25.
        dates.append(u"1990-01-%1"_s.arg(day, 2, 10, QLatin1Char('0')));
    }
    Fill(dates);
    const std::unique_ptr<TDataReader> reader = Reader();
    QStringList names;
    const QList<QStringList> samples = ReadSampleRows(*reader, &names);
    EXPECT_EQ(names, (QStringList{u"id"_s, u"born"_s}));
    // The first ten rows, then the rows until "born" showed ten values.
    ASSERT_EQ(samples.size(), 20);
    EXPECT_EQ(samples[9], (QStringList{u"10"_s, QString()}));
    // Rows 11 to 13 have no date and are not among the samples; index 10 is already row 14.
    EXPECT_EQ(samples[10], (QStringList{u"14"_s, u"1990-01-01"_s}));
    EXPECT_EQ(samples.back(), (QStringList{u"23"_s, u"1990-01-10"_s}));
    // The limit holds: no row beyond it is read.
    EXPECT_EQ(ReadSampleRows(*Reader(), nullptr, 10, 12).size(), 10);

    // No errors, and the copy matches people row for row, the thirteen null dates included.
    EXPECT_EQ(Copy(), 0);
    EXPECT_EQ(format_, u"YYYY-MM-DD"_s);
    EXPECT_EQ(Rows(u"copy"_s), Rows(u"people"_s));
}

TEST_F(SampleRowsTest, OneOddValueAmongTheSamplesIsRefusedWithItsRowAlone) {
    Fill({u"unknown"_s, u"1990-01-02"_s, u"1990-01-03"_s, u"1990-01-04"_s});
    // Row 14 is the first dated row and holds "unknown"; the other three dates still yield the
    // format, and only row 14 is refused.
    EXPECT_EQ(Copy(), 1);
    EXPECT_EQ(format_, u"YYYY-MM-DD"_s);
    QList<QStringList> expected = Rows(u"people"_s);
    // Rows are ordered by id from 1, so index 13 is row 14.
    expected.removeAt(13);
    EXPECT_EQ(Rows(u"copy"_s), expected);
    // The bad file begins with a UTF-8 byte order mark and holds the refused row as quoted fields
    // ending in CRLF.
    EXPECT_EQ(test::ReadBytes(dir_.filePath(u"people_bad.csv"_s)),
              QByteArray("\xEF\xBB\xBF\"14\",\"unknown\"\r\n"));
}

} // namespace
} // namespace tarnwell
