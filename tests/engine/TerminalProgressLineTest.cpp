/*
 * Tests the terminal progress line. It writes each redraw through a callback as a carriage return,
 * an erase-to-end-of-line escape and a text cut to the line width. Redraws are throttled in time,
 * and the line wipes itself when the item finishes and when the line is destroyed. Here the
 * callback collects the writes, so a test can count redraws and read the last one.
 */
#include "engine/TerminalProgressLine.h"

#include "engine/ConvertStatus.h"
#include "engine/Outputer.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class TerminalProgressLineTest : public ::testing::Test {
protected:
    // Each line writes into the fixture's list; the width defaults to 120 columns unless a test
    // passes one.
    TerminalProgressLine Line(int width = 120) {
        return TerminalProgressLine(
            clock, [this](const QByteArray& bytes) { written.append(bytes); }, width);
    }

    test::TManualClock clock;
    TConvertStatus status{clock};
    QList<QByteArray> written;
    // QList::value gives an empty byte array for index -1, so Last is empty before anything is
    // written.
    QString Last() const { return QString::fromUtf8(written.value(written.size() - 1)); }
};

TEST_F(TerminalProgressLineTest, RedrawsAtMostFourTimesASecondAndWipesItselfAtTheEnd) {
    // With no log file set, the progress line is the only thing that writes.
    TLogConvertOutputer outputer; // no log file: only the line shows anything
    TerminalProgressLine line = Line();
    outputer.SetProgressLine(&line);
    outputer.SetStatus(&status);
    outputer.Attach();
    status.SourceDescription = u"From Table: T"_s;
    status.TotalRows = 20000;
    status.Start();
    // Start draws once at once, showing the description, count, total, percent, speed and elapsed
    // time.
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(Last(), u"\r\x1b[KFrom Table: T  0/20000 rows  0%  0 rows/s  00:00:00"_s);
    for (int row = 1; row <= 1000; ++row) {
        status.ConvertedCount = row;
        // 1000 steps of 0.2 ms add up to 200 ms, still short of the 250 ms a redraw waits for.
        clock.Advance(0.2); // 1000 rows in 200 ms: no redraw yet
        status.FireProgress();
    }
    EXPECT_EQ(written.size(), 1);
    // 200 + 50 = 250 ms reaches the throttle, so the next event redraws. 5000 rows in 0.25 s gives
    // 20000 rows/s, and 5000 of 20000 is 25 %.
    clock.Advance(50);
    status.ConvertedCount = 5000;
    status.FireProgress();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(Last(), u"\r\x1b[KFrom Table: T  5000/20000 rows  25%  20000 rows/s  00:00:00"_s);
    // Finish writes only the erase sequence, leaving the terminal clean for the summary.
    status.Finish();
    EXPECT_EQ(Last(), u"\r\x1b[K"_s) << "the line is wiped before the summary";
    EXPECT_EQ(written.size(), 3);
}

TEST_F(TerminalProgressLineTest, AnUnknownTotalShowsRowsOnlyAndALongLineIsCutToTheWidth) {
    {
        TerminalProgressLine line = Line(40);
        status.SourceDescription = u"From Query: select a_very_long_column_list from t"_s;
        status.TotalRows = -1;
        // Start is called directly here, without an outputer, so the start tick and count are set
        // by hand.
        status.StartTick = clock.NowMs();
        status.ConvertedCount = 7;
        line.Start(status);
        ASSERT_EQ(written.size(), 1);
        // The long description is cut to fit the 40-column width.
        EXPECT_EQ(Last(), u"\r\x1b[KFrom Query: select a_very_long_column_l"_s);

        status.SourceDescription.clear();
        clock.Advance(2000);
        // An unknown total drops the "/total" part and the percent. 7 rows in 2 s show as 4
        // rows/s, and an empty description leaves only the counts.
        line.Progress(status);
        EXPECT_EQ(Last(), u"\r\x1b[K7 rows  4 rows/s  00:00:02"_s);
    }
    // The line goes out of scope without Finish, and its destructor still writes the erase
    // sequence.
    EXPECT_EQ(Last(), u"\r\x1b[K"_s) << "a line left by a failed run is wiped as well";
}

} // namespace
} // namespace tarnwell
