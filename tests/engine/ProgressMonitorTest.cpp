/*
 * Tests DurationText, the GUI progress monitor as seen through a recording view, the clamping of
 * update intervals and the remaining-time estimate. Each fixture attaches its view, clears what
 * Attach showed and starts timing on a manual clock. After that, only the clock's advances and the
 * Progress or Done calls change what the view receives.
 */
#include "engine/ProgressMonitor.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Rounding to the second goes half to even: 500 and 2500 ms round down while 1500 ms rounds up.
// The same rule carries 3599500 ms to 01:00:00 but keeps 3598500 ms at 00:59:58. Negative times
// show as zero, and hours grow past two digits.
TEST(DurationTextTest, RoundsToWholeSecondsAndCarries) {
    const struct {
        double ms;
        const char* text;
    } cases[] = {{0, "00:00:00"},         {-5, "00:00:00"},      {499, "00:00:00"},
                 {500, "00:00:00"},       {501, "00:00:01"},     {1500, "00:00:02"},
                 {2500, "00:00:02"},      {65400, "00:01:05"},   {59600, "00:01:00"},
                 {3599500, "01:00:00"},   {3598500, "00:59:58"}, {3723000, "01:02:03"},
                 {360000000, "100:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(c.ms), QString::fromLatin1(c.text)) << c.ms;
    }
}

// Records what a monitor shows.
class TRecordingView : public ProgressView {
public:
    void ShowBar(int maximum, int position) override {
        barMaximum = maximum;
        barPosition = position;
    }
    void ShowStatus(const QString& text) override { statuses.append(text); }
    void ShowPercent(const QString& text) override { percent = text; }
    void ShowMessage(const QString& text) override { message = text; }

    // -2 is a value no monitor sends, so a test can tell that ShowBar was never called.
    int barMaximum = -2;
    int barPosition = -2;
    QStringList statuses;
    QString percent;
    QString message;
};

class GUIProgressMonitorTest : public ::testing::Test {
protected:
    GUIProgressMonitorTest() {
        monitor_.Attach(&view_);
        // Attach may already send a status line; clearing it lets each test see only its own
        // lines.
        view_.statuses.clear();
        monitor_.StartTiming();
    }

    test::TManualClock clock_;
    TRecordingView view_;
    TGUIProgressMonitor monitor_{clock_};
};

TEST_F(GUIProgressMonitorTest, ShowsCountsPercentAndRemainingTime) {
    monitor_.SetTotal(250);
    monitor_.SetUpdateInterval(3);
    clock_.Advance(15000);
    // With interval 3, 151 is not a multiple, so nothing is drawn. 150 is a multiple, so it is
    // drawn.
    monitor_.Progress(151); // not a multiple of the interval: nothing shown
    EXPECT_TRUE(view_.statuses.isEmpty());
    monitor_.Progress(150);
    // 15 s for 150 of 250 rows leaves 100 rows, projected at 10 s; 150 of 250 is 60 %.
    EXPECT_EQ(
        view_.statuses,
        QStringList{u"150 records / 250 records    Elapsed: 00:00:15    Remaining: 00:00:10"_s});
    EXPECT_EQ(view_.percent, u"60 %"_s);
    EXPECT_EQ(view_.barMaximum, 250);
    EXPECT_EQ(view_.barPosition, 150);

    // Done draws at once, whatever the interval, and puts the bar at the final count.
    monitor_.Done(250);
    EXPECT_EQ(view_.percent, u"100 %"_s);
    EXPECT_EQ(view_.barPosition, 250);
}

TEST_F(GUIProgressMonitorTest, AnUnknownTotalShowsTheCountAsALowerBound) {
    monitor_.SetTotal(-1);
    EXPECT_TRUE(monitor_.TotalUnknown());
    clock_.Advance(4000);
    monitor_.Progress(40);
    EXPECT_EQ(view_.statuses.last(),
              u"40 records / > 40 records    Elapsed: 00:00:04    Remaining: 00:00:00"_s);
    EXPECT_TRUE(view_.percent.isEmpty());
    // With no total, the bar's maximum is one past the count, so the bar never looks full. The
    // percent stays empty, and the remaining time is zero.
    EXPECT_EQ(view_.barMaximum, 41);
    EXPECT_EQ(view_.barPosition, 40);

    // Done makes the final count the maximum, so the bar ends full.
    monitor_.Done(57);
    EXPECT_EQ(view_.barMaximum, 57);
    EXPECT_EQ(view_.barPosition, 57);
    EXPECT_TRUE(view_.percent.isEmpty());
}

TEST_F(GUIProgressMonitorTest, ThePositionStaysWithinTheBar) {
    monitor_.SetTotal(10);
    // The bar position is clamped to the total, but the percent is not; 12 of 10 shows as 120 %.
    monitor_.Progress(12);
    EXPECT_EQ(view_.barPosition, 10);
    EXPECT_EQ(view_.percent, u"120 %"_s);
}

TEST_F(GUIProgressMonitorTest, ResetEmptiesTheDisplayAndStatusCanBeExtended) {
    monitor_.SetTotal(10);
    monitor_.ShowStatus(u"3 tables"_s);
    // AppendStatus adds to the current status text after four spaces.
    monitor_.AppendStatus(u"Total Records: 7"_s);
    EXPECT_EQ(monitor_.StatusText(), u"3 tables    Total Records: 7"_s);
    monitor_.ShowMessage(u"note"_s);
    monitor_.Progress(5);
    // Reset puts the bar at zero and empties the status, percent and message.
    monitor_.Reset();
    EXPECT_EQ(view_.barPosition, 0);
    EXPECT_TRUE(view_.statuses.last().isEmpty());
    EXPECT_TRUE(view_.percent.isEmpty());
    EXPECT_TRUE(view_.message.isEmpty());
}

TEST(ProgressMonitorTest, AnIntervalOfZeroMeansEveryStep) {
    test::TManualClock clock;
    TMockProgressMonitor monitor(clock);
    monitor.SetUpdateInterval(0);
    // An interval of zero would mean no step is ever a multiple, so it is stored as 1.
    EXPECT_EQ(monitor.UpdateInterval(), 1);
    monitor.SetUpdateInterval(7);
    EXPECT_EQ(monitor.UpdateInterval(), 7);
}

TEST(ProgressMonitorTest, RemainingTimeIsProjectedFromTheShareDone) {
    // The cases fit elapsed × (total − done) / done: 10 for 1 of 4 leaves 3 shares, so 30. Zero
    // done or zero total gives 0 instead of dividing by zero or projecting nothing.
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 1.0, 4.0), 30.0);
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 0.0, 4.0), 0.0);
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 1.0, 0.0), 0.0);
}

} // namespace
} // namespace tarnwell
