/*
 * Tests the two conversion outputers. The log outputer writes an item's source and destination
 * descriptions and a summary to a log file. The progress outputer drives a view and its own
 * progress monitor. Every test gives the outputer a TConvertStatus and calls Attach before the
 * status starts. The status runs on a manual clock, so elapsed times and redraw counts come out
 * the same on every run. One test runs a real TGridDataConverter over a fake reader and a writer
 * that refuses some rows, so the log also shows per-row failures and the early stop.
 */
#include "engine/Outputer.h"

#include "engine/ConvertStatus.h"
#include "engine/GridDataConverter.h"
#include "engine/RecordLoopItem.h"
#include "io/DataWriter.h"
#include "support/FakeDataReader.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Refuses every row whose first value starts with "bad".
class TPickyWriter : public TDataWriter {
public:
    QStringList GetFieldNames() const override { return {u"a"_s}; }
    // Clearing here keeps a value from an earlier row from deciding whether this row is refused.
    void StartRecord() override { first_.clear(); }
    void SetValue(int column, const QString& text) override {
        if (column == 0) {
            first_ = text;
        }
    }
    void Write() override {
        // The thrown message reappears in the log as the last part of that row's "Write Data
        // Error" entry.
        if (first_.startsWith(u"bad"_s)) {
            throw Exception(u"value too long"_s);
        }
    }
    QString GetDesc() const override { return u"To Table: W"_s; }

private:
    QString first_;
};

class OutputerTest : public ::testing::Test {
protected:
    QString LogFile() const { return dir_.filePath(u"run.log"_s); }
    QStringList Lines() const { return test::ReadLogLines(LogFile()); }

    // A finished item of the given counts that took ms.
    void Finish(TConvertOutputer& outputer, int converted, int errors, double ms) {
        outputer.SetStatus(&status_);
        outputer.Attach();
        // TotalRows is the sum of both counts, so a finished item reads as complete.
        status_.TotalRows = converted + errors;
        status_.Start();
        status_.SourceDescription = u"From Table: HR.EMP"_s;
        status_.DestDescription = u"To Table: EMP"_s;
        status_.ConvertedCount = converted;
        status_.ErrorCount = errors;
        // The time between Start and Finish becomes the elapsed text; for example 65400 ms rounds
        // to 00:01:05.
        clock_.Advance(ms);
        status_.Finish();
    }

    QTemporaryDir dir_;
    test::TManualClock clock_;
    TConvertStatus status_{clock_};
};

// The summary gains ".  N rows can not convert." only when the error count is not zero; with no
// errors it ends after the elapsed time.
TEST_F(OutputerTest, LogOutputerEndsAnItemWithItsDescriptionsAndSummary) {
    const struct {
        int errors;
        const char* summary;
    } cases[] = {
        {0, "1234 records    Elapsed: 00:01:05"},
        {3, "1234 records    Elapsed: 00:01:05.  3 rows can not convert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors);
        // Each case gets a fresh log, so the comparison sees only the lines of that case.
        QFile::remove(LogFile());
        TLogConvertOutputer outputer;
        outputer.SetLogFile(LogFile());
        Finish(outputer, 1234, c.errors, 65400);
        EXPECT_EQ(Lines(), (QStringList{u"From Table: HR.EMP"_s, u"To Table: EMP"_s,
                                        QString::fromLatin1(c.summary)}));
    }
}

// Without SetLogFile the outputer must not even create the file.
TEST_F(OutputerTest, LogOutputerWritesNothingWithoutALogFile) {
    TLogConvertOutputer outputer;
    Finish(outputer, 5, 0, 10);
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(OutputerTest, LogOutputerReportsTheLoopsFailuresAndItsEarlyStop) {
    QList<QStringList> rows;
    for (int i = 1; i <= 5; ++i) {
        // Rows 1 to 5 are bad1, ok, bad3, bad4 and bad5. With two errors allowed, the failures at
        // rows 1 and 3 are tolerated and the third, at row 4, ends the run. Row 5 is never
        // written, and the converted count is 1.
        rows.append({i == 2 ? u"ok"_s : u"bad"_s + QString::number(i)});
    }
    test::TFakeDataReader reader({u"a"_s}, rows, dir_.filePath(u"t_bad.csv"_s));
    TPickyWriter writer;
    DirectConvertItem item(reader, writer);
    item.SetErrorsToAllow(2);
    TGridDataConverter converter(clock_);
    converter.SetItem(&item);
    TLogConvertOutputer outputer;
    outputer.SetLogFile(LogFile());
    // The outputer listens to the converter's own status, not the fixture's, because the converter
    // is what fires the events here.
    outputer.SetStatus(&converter.Status());
    outputer.Attach();
    converter.Execute();

    // QString::arg fills both %1 places. Length 4 is the length of "bad1", "bad3" or "bad4". The
    // message after the blank line is the one TPickyWriter throws.
    const auto writeError = [](int row) {
        return u"Write Data Error, at:  Row %1\r\nCol: 0  Value: bad%1  Length: 4\r\n\r\n"
               u"value too long"_s.arg(row);
    };
    EXPECT_EQ(Lines(),
              (QStringList{writeError(1), writeError(3), writeError(4),
                           u"Maxinum error count (2) exceeded. "_s,
                           u"After record index 4, Please see the Bad File: "_s +
                               dir_.filePath(u"t_bad.csv"_s) + u"."_s,
                           u"From Table: T"_s, u"To Table: W"_s,
                           u"1 records    Elapsed: 00:00:00.  3 rows can not convert."_s}));
}

// The table fits one redraw per hundredth of the total, rounded up and kept between 1 and 100. For
// example 250 gives 3 and 101 gives 2. An unknown total (-1) gets the largest interval, 100.
TEST(ProgressConvertOutputerTest, UpdateIntervalFollowsTheTotal) {
    const struct {
        int total;
        int interval;
    } cases[] = {{0, 1},     {50, 1},      {99, 1},      {100, 1},     {101, 2}, {250, 3},
                 {5000, 50}, {10000, 100}, {10001, 100}, {50000, 100}, {-1, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(TProgressConvertOutputer::UpdateIntervalFor(c.total), c.interval) << c.total;
    }
}

// Keeps what the outputer shows.
class TRecordingView : public ProgressView, public OutputArea {
public:
    void ShowBar(int, int position) override { barPosition = position; }
    void ShowStatus(const QString& text) override {
        ++statusCount;
        status = text;
    }
    void ShowPercent(const QString& text) override { percent = text; }
    void ShowMessage(const QString& text) override { message = text; }
    void AddLine(const QString& text) override { lines.append(text); }
    void Clear() override { lines.clear(); }

    int barPosition = 0;
    int statusCount = 0;
    QString status;
    QString percent;
    QString message;
    QStringList lines;
};

TEST_F(OutputerTest, ProgressOutputerRedrawsByItsIntervalAndSummarisesTheItem) {
    TRecordingView view;
    TProgressConvertOutputer outputer(clock_);
    outputer.AttachView(&view, &view);
    outputer.SetLogFile(LogFile());
    outputer.SetStatus(&status_);
    outputer.Attach();

    status_.TotalRows = 250;
    status_.SourceDescription = u"From Table: T"_s;
    status_.DestDescription = u"To Table: W"_s;
    // Attach may already have shown text, so the counter is zeroed and only progress redraws are
    // counted.
    view.statusCount = 0;
    status_.Start();
    for (int done = 1; done <= 250; ++done) {
        status_.ConvertedCount = done;
        status_.FireProgress();
    }
    // Row 0 at the start and every third row: 0, 3, ..., 249.
    EXPECT_EQ(view.statusCount, 84);
    // A total of 250 set before Start yields interval 3, the same value UpdateIntervalFor gives.
    EXPECT_EQ(outputer.Monitor().UpdateInterval(), 3);

    status_.ErrorCount = 2;
    status_.LastError = u"Write Data Error"_s;
    // This message follows "Error, please see log." in the view, because the error count is not
    // zero.
    status_.Message = u"Maxinum error count (1) exceeded. "_s;
    clock_.Advance(2000);
    status_.Finish();
    const QString summary = u"250 records,    Elapsed: 00:00:02.    From Table: T,    To Table: "
                            u"W.    2 rows can not convert."_s;
    EXPECT_EQ(view.status, summary);
    EXPECT_EQ(view.percent, u"100 %"_s);
    EXPECT_EQ(view.barPosition, 250);
    EXPECT_EQ(view.message, u"Error, please see log.    Maxinum error count (1) exceeded. "_s);
    EXPECT_EQ(view.lines, QStringList{summary});
    // The same summary line goes to the output area and to the log file.
    EXPECT_EQ(Lines(), QStringList{summary});

    outputer.Clear();
    EXPECT_TRUE(view.lines.isEmpty());
    EXPECT_TRUE(view.percent.isEmpty());
}

TEST_F(OutputerTest, ProgressOutputerSummaryWithoutFailures) {
    TRecordingView view;
    TProgressConvertOutputer outputer(clock_);
    outputer.AttachView(&view, &view);
    // 500 ms rounds down to 00:00:00, and with no errors the view's message stays empty.
    Finish(outputer, 10, 0, 500);
    EXPECT_EQ(view.status,
              u"10 records,    Elapsed: 00:00:00.    From Table: HR.EMP,    To Table: EMP.    "_s);
    EXPECT_TRUE(view.message.isEmpty());

    // With one description missing, neither is shown.
    status_.DestDescription.clear();
    // Finishing a second time redraws the summary from the status as it is now.
    status_.Finish();
    EXPECT_EQ(view.status, u"10 records,    Elapsed: 00:00:00.    "_s);
}

} // namespace
} // namespace tarnwell
