/*
 * Checks RunOutcomeText, which turns the per-table results of a run, a stopped flag and a failure
 * text into the one sentence shown to the user. Each case in the table builds its items with the
 * Item and Skipping helpers and states the exact sentence expected. The loop compares every case
 * and labels a mismatch with the case name.
 */
#include "ui/wizard/RunOutcome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Builds one table's result. Refused defaults to 0 and FirstError to empty, so most cases give
// only source, destination, state and loaded count.
RunItemResult Item(const QString& source, const QString& dest, const QString& state, int loaded,
                   int refused = 0, const QString& error = QString()) {
    RunItemResult item;
    item.Source = source;
    item.Dest = dest;
    item.State = state;
    item.Loaded = loaded;
    item.Refused = refused;
    item.FirstError = error;
    return item;
}

// Takes the item by value and returns the changed copy, so it can wrap an Item(...) call directly
// inside a case.
RunItemResult Skipping(RunItemResult item, int skipped) {
    item.Skipped = skipped;
    return item;
}

struct OutcomeCase {
    const char* name;
    QList<RunItemResult> items;
    bool stopped;
    QString failure;
    QString expected;
};

TEST(RunOutcomeTest, TheRunInOneSentence) {
    // A multi-line error. The "refused rows" case expects only its last line, "CHECK constraint
    // failed: amount < 30", after "First error: ".
    const QString rowError = u"Write Data Error, at: Row 4\r\nCol: 0  Value: 4  Length: 1\r\n"
                             u"\r\nCHECK constraint failed: amount < 30"_s;
    // Worked cases: 10 + 20 rows from t1 and t2 into "merged" give "30 rows loaded into merged". A
    // Failed item's 99 rows are not counted, so that case reports 10 rows into 2 tables.
    const OutcomeCase cases[] = {
        {"all loaded",
         {Item(u"src"_s, u"dst"_s, u"Success"_s, 250)},
         false,
         {},
         u"Finished: 250 rows loaded into dst."_s},
        {"one row",
         {Item(u"src"_s, u"dst"_s, u"Success"_s, 1)},
         false,
         {},
         u"Finished: 1 row loaded into dst."_s},
        {"refused rows, the database's words",
         {Item(u"src"_s, u"dst"_s, u"Partly"_s, 9, 11, rowError)},
         false,
         {},
         u"Finished with errors: 9 rows loaded into dst, 11 rows refused. First error: CHECK "
         u"constraint failed: amount < 30"_s},
        {"rows the selection skipped",
         {Skipping(Item(u"src"_s, u"dst"_s, u"Success"_s, 30), 10)},
         false,
         {},
         u"Finished: 30 rows loaded into dst, 10 rows skipped."_s},
        {"skipped and refused",
         {Skipping(Item(u"src"_s, u"dst"_s, u"Partly"_s, 9, 1, u"bad value"_s), 1)},
         false,
         {},
         u"Finished with errors: 9 rows loaded into dst, 1 row refused, 1 row skipped. First "
         u"error: bad value"_s},
        {"similar tables into one",
         {Item(u"t1"_s, u"merged"_s, u"Success"_s, 10),
          Item(u"t2"_s, u"merged"_s, u"Success"_s, 20)},
         false,
         {},
         u"Finished: 30 rows loaded into merged."_s},
        {"a failed table counts no rows",
         {Item(u"t1"_s, u"t1"_s, u"Success"_s, 10),
          Item(u"t2"_s, u"t2"_s, u"Failed"_s, 99, 0, u"On record index 3, disk full"_s)},
         false,
         {},
         u"Finished with errors: 10 rows loaded into 2 tables, 0 rows refused, 1 table failed. "
         u"First error: On record index 3, disk full"_s},
        {"stopped",
         {Item(u"src"_s, u"dst"_s, u"Partly"_s, 4100)},
         true,
         {},
         u"Stopped: 4100 rows kept in dst"_s},
        {"nothing ran",
         {},
         false,
         u"Cannot open database \"x.db\""_s,
         u"Failed: Cannot open database \"x.db\""_s},
        {"one failed item",
         {Item(u"src"_s, u"dst"_s, u"Failed"_s, 0, 0, u"no such table: dst"_s)},
         false,
         {},
         u"Failed: no such table: dst"_s},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so one wrong sentence does not hide the cases after it.
    for (const OutcomeCase& c : cases) {
        EXPECT_EQ(RunOutcomeText(c.items, c.stopped, c.failure), c.expected) << c.name;
    }
}

} // namespace
} // namespace tarnwell
