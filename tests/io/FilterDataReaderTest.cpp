/*
 * Tests the filter readers that wrap another reader: a column map that picks, reorders and blanks
 * columns, and a row window that exposes a slice of the inner rows renumbered from 1. A six-row
 * fake reader is the inner source, with row 2 holding NULL in its last column. Loop drives a
 * wrapper the way a record loop does, from Open through GotoIndex(1) and Next to Close.
 */
#include "io/FilterDataReader.h"

#include "base/Exception.h"
#include "support/FakeDataReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::TFakeDataReader;

TFakeDataReader SixRows() {
    QList<QStringList> rows;
    for (int i = 1; i <= 6; ++i) {
        rows.append(
            {QString::number(i), u"name%1"_s.arg(i), i == 2 ? TFakeDataReader::NullValue : u"x"_s});
    }
    return TFakeDataReader({u"ID"_s, u"NAME"_s, u"X"_s}, rows);
}

// The rows a record loop reads through the reader: nothing when the count is not positive,
// otherwise GotoIndex(1), then while HasNext and the index is within the count.
QList<QStringList> Loop(TDataReader& reader) {
    reader.Open();
    const int count = reader.GetRecordCount();
    QList<QStringList> rows;
    // A non-positive count, as when counting fails, ends the loop before any row is visited.
    if (count <= 0) {
        reader.Close();
        return rows;
    }
    reader.GotoIndex(1);
    while (reader.HasNext() && reader.GetIndex() <= count) {
        QStringList row{QString::number(reader.GetIndex())};
        for (int i = 0; i < reader.GetFieldCount(); ++i) {
            row.append(reader.IsNull(i) ? u"<null>"_s : reader.FilteredValue(i));
        }
        rows.append(row);
        reader.Next();
    }
    reader.Close();
    return rows;
}

TEST(FilterDataReaderTest, ColumnMapPicksReordersAndFillsMissingColumns) {
    TFakeDataReader inner = SixRows();
    // Each entry is an inner column index as text; -1 gives a nameless column whose value is empty
    // but not NULL. Here column 0 is inner X, so row 2's NULL shows through, and column 2 is inner
    // ID.
    const QStringList map = {u"2"_s, u"-1"_s, u"0"_s};
    TPartColumnDataReaderAdapter adapter;
    TDataReader* reader = adapter.Wrap(&inner, &map);
    reader->Open();
    EXPECT_EQ(reader->GetFieldCount(), 3);
    EXPECT_EQ(reader->GetFieldName(0), u"X"_s);
    EXPECT_EQ(reader->GetFieldName(1), QString());
    reader->GotoIndex(2);
    EXPECT_TRUE(reader->IsNull(0));
    EXPECT_FALSE(reader->IsNull(1));
    EXPECT_EQ(reader->GetValue(1), QString());
    EXPECT_EQ(reader->FilteredValue(2), u"2"_s);
    EXPECT_EQ(reader->GetDebugDesc(),
              u"FilterDataReader class TPartColumnDataReader\r\n DataReader class "
              u"TDataReader\r\n Desc: From Table: T"_s);

    // An entry that is not a number makes reading a value raise.
    const QStringList bad = {u"one"_s};
    TPartColumnDataReader filter(&inner, &bad);
    EXPECT_THROW(filter.GetValue(0), Exception);
}

// SkipRows, LoadRows, inner count and the rows (inner IDs) the window exposes.
struct TWindowCase {
    int Skip;
    int Load;
    int InnerCount;
    QStringList Ids;
};

TEST(FilterDataReaderTest, RowWindowExposesItsRowsNumberedFromOne) {
    const TWindowCase cases[] = {
        {3, 5, 6, {u"4"_s, u"5"_s, u"6"_s}},
        {0, 2, 6, {u"1"_s, u"2"_s}},
        {0, 0, 6, {}},
        {1, 10, -1, {}}, // counting failed: no rows
    };
    for (const TWindowCase& c : cases) {
        TFakeDataReader inner = SixRows();
        if (c.InnerCount != 6) {
            inner.SetRecordCount(c.InnerCount);
        }
        // The window takes the first inner row (skip + 1) and a row count: skipping 3 of 6 and
        // loading 5 gives only rows 4 to 6 because the inner rows run out, and an inner count of
        // -1 gives nothing.
        TPartRowDataReader window(&inner, c.Skip + 1, c.Load);
        const QList<QStringList> rows = Loop(window);
        QStringList ids;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0], QString::number(i + 1)) << "row numbers start at 1";
            ids.append(rows[i][1]);
        }
        EXPECT_EQ(ids, c.Ids) << "skip " << c.Skip << " load " << c.Load;
    }
}

// OpenFirst on a window must open the inner reader without passing on a row limit, and GotoIndex
// to an earlier index is ignored.
TEST(FilterDataReaderTest, FiltersNeverLimitTheInnerOpenNorMoveBackwards) {
    // A reader that notes how it was opened.
    class TOpenRecorder : public TFakeDataReader {
    public:
        using TFakeDataReader::TFakeDataReader;
        void OpenFirst(int rows) override {
            firstRows = rows;
            Open();
        }
        int firstRows = -1;
    } inner({u"ID"_s}, {{u"1"_s}, {u"2"_s}, {u"3"_s}});
    TPartRowDataReader window(&inner, 1, 10);
    window.OpenFirst(10);
    // firstRows still -1 shows the inner OpenFirst was never called.
    EXPECT_EQ(inner.firstRows, -1);
    window.GotoIndex(3);
    window.GotoIndex(1);
    EXPECT_EQ(window.GetIndex(), 3);
    EXPECT_EQ(window.GetPositionDesc(), u" Row 3"_s); // the inner reader's own row
}

} // namespace
} // namespace tarnwell
