/*
 * Checks that the progress outputer drives a view from per-item calls made in a fixed order:
 * AttachView, Clear and SetTotal first, then SetSource, SetState, SetCount and SetDest for each
 * item. The bar and status change only when an item's destination name arrives, and a Failed item
 * does not advance the bar. Elapsed and remaining times come from a manual clock that the test
 * advances by hand.
 */
#include "engine/BatchOutputer.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Keeps only the last values shown, so each check sees what the outputer most recently pushed;
// percent text is ignored.
class TView : public ProgressView {
public:
    void ShowBar(int maximum, int position) override {
        barMaximum = maximum;
        barPosition = position;
    }
    void ShowStatus(const QString& text) override { status = text; }
    void ShowPercent(const QString&) override {}
    void ShowMessage(const QString& text) override { message = text; }

    int barMaximum = 0;
    int barPosition = 0;
    QString status;
    QString message;
};

TEST(ProgressBatchOutputerTest, TheBarMovesPerItemAndFailedItemsDoNotAdvanceIt) {
    test::TManualClock clock;
    TView view;
    TProgressBatchOutputer outputer(clock);
    outputer.AttachView(&view, u"tables"_s);
    outputer.Clear();
    outputer.SetTotal(4);

    const QString states[] = {u"Success"_s, u"Failed"_s, u"Partly"_s, u"Success"_s};
    int item = 0;
    for (const QString& state : states) {
        ++item;
        outputer.SetSource(u"S%1"_s.arg(item));
        outputer.SetState(state);
        // Failed items never get a row count, just as a failed conversion reports none.
        if (state != u"Failed"_s) {
            outputer.SetCount(10 * item);
        }
        clock.Advance(1000);
        outputer.SetDest(u"D%1"_s.arg(item));
        // Item 2 failed, so the bar still holds the single step of item 1.
        if (item == 2) {
            EXPECT_EQ(view.barPosition, 1);
        }
    }
    EXPECT_EQ(outputer.DoneCount(), 3);
    EXPECT_EQ(view.barMaximum, 4);
    EXPECT_EQ(view.barPosition, 3);
    // Four Advance(1000) steps make the 00:00:04 elapsed.
    EXPECT_EQ(view.status, u"3 tables / 4 tables    Elapsed: 00:00:04    Remaining: 00:00:01"_s);

    // The Total Records figure is the value passed to Finish, not a sum of the SetCount calls.
    outputer.Finish(70);
    EXPECT_EQ(view.status, u"3 tables / 4 tables    Elapsed: 00:00:04    Remaining: 00:00:01"
                           u"    Total Records: 70"_s);
    outputer.ShowMessage(u"Stopped"_s);
    EXPECT_EQ(view.message, u"Stopped"_s);
}

TEST(ProgressBatchOutputerTest, NothingMovesBeforeTheDestinationNameArrives) {
    test::TManualClock clock;
    TView view;
    TProgressBatchOutputer outputer(clock);
    outputer.AttachView(&view, u"tables"_s);
    outputer.Clear();
    outputer.SetTotal(2);
    outputer.SetSource(u"S1"_s);
    outputer.SetState(u"Success"_s);
    outputer.SetCount(5);
    // SetDest has not been called yet, so the view is untouched even though the row count is
    // already kept.
    EXPECT_EQ(view.barPosition, 0);
    EXPECT_TRUE(view.status.isEmpty());
    EXPECT_EQ(outputer.RowCount(), 5);
    // Clear resets both the done count and the row count, so one outputer can serve another run.
    outputer.Clear();
    EXPECT_EQ(outputer.DoneCount(), 0);
    EXPECT_EQ(outputer.RowCount(), 0);
}

} // namespace
} // namespace tarnwell
