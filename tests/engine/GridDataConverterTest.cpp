/*
 * Exercises TGridDataConverter's record loop with fake readers and writers, so that each failure
 * path can be triggered on demand. The fixture's constructor hooks status callbacks that collect
 * errors, messages and finish calls. Use builds a fresh TReader and DirectConvertItem over the
 * given rows and sets the item on the converter, and each Execute then runs that item. TFakeWriter
 * fails according to the text of a value and counts its BeforeWork, AfterWork and AbandonWork
 * calls. It also reports a configured number of committed rows, which lets the tests check row
 * errors, error limits, stops, interrupts, lost connections and shared destinations.
 */
#include "engine/GridDataConverter.h"

#include "access/DbError.h"
#include "base/Exception.h"
#include "base/Interrupt.h"
#include "engine/RecordLoopItem.h"
#include "io/DataWriter.h"
#include "io/FilterDataReader.h"
#include "support/FakeDataReader.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::TFakeDataReader;

// Bytes the bad file is expected to begin with, ahead of its first row.
const QByteArray Bom = "\xEF\xBB\xBF";

// A fake reader that counts how often it is closed.
class TReader : public TFakeDataReader {
public:
    using TFakeDataReader::TFakeDataReader;
    // Counts calls instead of closing anything, so tests can check that the converter closes the
    // reader exactly once, also when Execute throws.
    void Close() override { ++closes; }
    int closes = 0;
};

// Keeps the rows it is given. A value starting with "bad" makes the row's Write fail as a
// rejected value, "refuse" fails while being set, and "lost" makes Write fail as a lost
// connection.
class TFakeWriter : public TDataWriter {
public:
    QStringList GetFieldNames() const override { return {u"a"_s, u"b"_s}; }
    // Setting failBeforeWork makes this throw before any row is written; the tests expect Execute
    // to rethrow it as a failure of the whole item.
    void BeforeWork() override {
        ++beforeWork;
        if (failBeforeWork) {
            throw Exception(u"cannot prepare"_s);
        }
    }
    void AfterWork() override {
        ++afterWork;
        if (failAfterWork) {
            // Thrown as a DbError with code 40001, which FailureEndsItem treats as ending the
            // item, as the last test checks.
            throw access::DbError(u"commit failed"_s, u"40001"_s, 0);
        }
    }
    void StartRecord() override { current.clear(); }
    // "refuse" throws before the value is appended, so that row fails in SetValue and never
    // reaches Write.
    void SetValue(int /*column*/, const QString& text) override {
        if (text == u"refuse"_s) {
            throw Exception(u"value refused"_s);
        }
        current.append(text);
    }
    void SetNull(int /*column*/) override { current.append(u"<null>"_s); }
    // onWrite runs before the values are checked, so a test can act on the n-th Write call even if
    // that row then fails; writes also counts failed calls.
    void Write() override {
        ++writes;
        if (onWrite) {
            onWrite(writes);
        }
        for (const QString& value : current) {
            // A row is appended to rows only after every value has passed both checks; any failing
            // value throws first.
            if (value.startsWith(u"bad"_s)) {
                throw Exception(u"value too long"_s);
            }
            if (value == u"lost"_s) {
                throw access::DbError(u"connection reset by peer"_s, u"08S01"_s, 0);
            }
        }
        rows.append(current);
    }
    QString GetDesc() const override { return u"To Table: W"_s; }
    std::optional<int> CommittedRows() const override { return committed; }
    void AbandonWork() override { ++abandoned; }

    QList<QStringList> rows;
    int abandoned = 0;
    // Empty by default; tests set it to the number of rows the writer claims as committed when the
    // item fails or is interrupted.
    std::optional<int> committed;
    QStringList current;
    int writes = 0;
    int beforeWork = 0;
    int afterWork = 0;
    bool failBeforeWork = false;
    bool failAfterWork = false;
    std::function<void(int)> onWrite;
};

// An item of a session whose items share one destination.
class TSharedItem : public DirectConvertItem {
public:
    // first and last decide whether this item opens and closes the shared writer.
    TSharedItem(TDataReader& reader, TDataWriter& writer, bool first, bool last)
        : DirectConvertItem(reader, writer), first_(first), last_(last) {}
    // Returning true marks the item as part of a session, so the converter consults IsFirstItem
    // and IsLastItem before calling BeforeWork and AfterWork.
    bool InSet() const override { return true; }
    bool IsFirstItem() const override { return first_; }
    bool IsLastItem() const override { return last_; }

private:
    bool first_;
    bool last_;
};

// Rows "1".."n" with a second column "v1".."vn"; values of listed rows replaced.
QList<QStringList> Rows(int count, const QMap<int, QStringList>& replaced = {}) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        // replaced.value falls back to the default pair when i is not a key. For example, Rows(3,
        // {{2, {x, y}}}) gives {1, v1}, {x, y}, {3, v3}.
        rows.append(replaced.value(i, {QString::number(i), u"v"_s + QString::number(i)}));
    }
    return rows;
}

class GridDataConverterTest : public ::testing::Test {
protected:
    // The callbacks are attached once, here; Use replaces only the item, so they stay in place for
    // every Execute within a test.
    GridDataConverterTest() {
        TConvertStatus& status = converter_.Status();
        status.OnError = [this](TConvertStatus& s) {
            errors_.append(s.LastError);
        };
        status.OnMessage = [this](TConvertStatus& s) {
            messages_.append(s.Message);
        };
        status.OnFinish = [this](TConvertStatus&) {
            ++finishes_;
        };
    }

    // Sets up one item over rows; returns its reader.
    TReader& Use(const QList<QStringList>& rows, int errorsToAllow = 0) {
        // Each call replaces reader_ and item_, so every loop case starts from a reader whose
        // closes is zero. All readers write failed rows to the same bad file path.
        reader_ = std::make_unique<TReader>(QStringList{u"a"_s, u"b"_s}, rows, BadFile());
        item_ = std::make_unique<DirectConvertItem>(*reader_, writer_);
        item_->SetErrorsToAllow(errorsToAllow);
        converter_.SetItem(item_.get());
        return *reader_;
    }

    QString BadFile() const { return dir_.filePath(u"t_bad.csv"_s); }
    const TConvertStatus& Status() const { return converter_.Status(); }

    QTemporaryDir dir_;
    test::TManualClock clock_;
    // Declared after clock_ because it is constructed from it, and members are initialized in
    // declaration order.
    TGridDataConverter converter_{clock_};
    // One writer serves the whole fixture. Loops clear rows themselves, while counters such as
    // writes, beforeWork and afterWork keep adding up.
    TFakeWriter writer_;
    std::unique_ptr<TReader> reader_;
    std::unique_ptr<DirectConvertItem> item_;
    QStringList errors_;
    QStringList messages_;
    int finishes_ = 0;
};

TEST_F(GridDataConverterTest, CopiesEveryRowAndLogsItsSteps) {
    // Row 4's second value is null; it reaches the writer through SetNull and is stored as <null>.
    Use(Rows(10, {{4, {u"4"_s, TFakeDataReader::NullValue}}}));
    test::TLogCapture log;
    EXPECT_TRUE(converter_.Execute());

    ASSERT_EQ(writer_.rows.size(), 10);
    EXPECT_EQ(writer_.rows[0], (QStringList{u"1"_s, u"v1"_s}));
    EXPECT_EQ(writer_.rows[3], (QStringList{u"4"_s, u"<null>"_s}));
    EXPECT_EQ(writer_.rows[9], (QStringList{u"10"_s, u"v10"_s}));
    EXPECT_EQ(Status().ConvertedCount, 10);
    EXPECT_EQ(Status().TotalRows, 10);
    EXPECT_EQ(Status().ErrorCount, 0);
    EXPECT_EQ(converter_.ProcessedCount(), 10);
    EXPECT_EQ(Status().SourceDescription, u"From Table: T"_s);
    EXPECT_EQ(Status().DestDescription, u"To Table: W"_s);
    EXPECT_EQ(writer_.beforeWork, 1);
    EXPECT_EQ(writer_.afterWork, 1);
    EXPECT_EQ(reader_->closes, 1);
    EXPECT_EQ(finishes_, 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    // No row failed, so no bad file is left behind, even though the log shows its creation being
    // started.
    EXPECT_FALSE(QFileInfo::exists(BadFile()));
    // The expected log fixes the setup order. Reader, writer and bad file are created first, then
    // the reader is opened and the total counted. BeforeWork runs before the first row and
    // AfterWork after the last.
    EXPECT_EQ(log.Lines(),
              (QStringList{
                  u"[debug]\tTGridDataConverter.Init ConvertItem.Prepare"_s,
                  u"[debug]\tTGridDataConverter.Init DataReader"_s,
                  u"[debug]\tTGridDataConverter.Init DataWriter"_s,
                  u"[debug]\tTGridDataConverter.Init BadFileCreator"_s,
                  u"[debug]\tTGridDataConverter.SetupNeedDebugOnRecordLevel: -1"_s,
                  u"[debug]\tTGridDataConverter.Init DataReader.Open"_s,
                  u"[debug]\tTGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"_s,
                  u"[debug]\tTGridDataConverter.Init BadFileCreator.StartCreate"_s,
                  u"[debug]\tCalcTotalRows: 10"_s,
                  u"[debug]\tTGridDataConverter.StartConvert DataWriter.BeforeWork"_s,
                  u"[debug]\tTGridDataConverter.StartConvert DataReader.GotoIndex"_s,
                  u"[debug]\tTGridDataConverter.StartConvert Done"_s,
                  u"[debug]\tTGridDataConverter.EndConvert DataWriter.AfterWork"_s,
                  u"[debug]\tTGridDataConverter.EndConvert Done"_s,
              }));
}

// Every row fails at Write. With 3 errors allowed, the fourth error passes the limit, so the loop
// stops after 4 of the 10 rows and the message names the limit.
TEST_F(GridDataConverterTest, ErrorLimitStopsAfterTheFirstRowPastIt) {
    QMap<int, QStringList> failing;
    for (int i = 1; i <= 10; ++i) {
        failing.insert(i, {u"bad"_s + QString::number(i), u"x\"y"_s});
    }
    Use(Rows(10, failing), 3);
    test::TLogCapture log;
    converter_.Execute();

    EXPECT_EQ(writer_.writes, 4);
    EXPECT_EQ(converter_.ProcessedCount(), 4);
    EXPECT_EQ(Status().ErrorCount, 4);
    EXPECT_EQ(Status().ConvertedCount, 0);
    EXPECT_EQ(Status().Message, u"Maxinum error count (3) exceeded. "_s);
    EXPECT_EQ(messages_, QStringList{u"Maxinum error count (3) exceeded. "_s});
    EXPECT_TRUE(log.Lines().contains(u"[info]\tMaxinum error count (3) exceeded. "_s));
    // Rows that failed keep the total as announced.
    EXPECT_EQ(Status().TotalRows, 10);
    EXPECT_EQ(finishes_, 1);
    // Failed rows are written as quoted CSV with embedded quotes doubled, so x"y becomes "x""y".
    EXPECT_EQ(test::ReadBytes(BadFile()),
              Bom + "\"bad1\",\"x\"\"y\"\r\n\"bad2\",\"x\"\"y\"\r\n\"bad3\",\"x\"\"y\"\r\n"
                    "\"bad4\",\"x\"\"y\"\r\n");
    // There are four row errors plus a closing error that points to the bad file, reported after
    // record index 4.
    ASSERT_EQ(errors_.size(), 5);
    EXPECT_EQ(errors_.last(),
              u"After record index 4, Please see the Bad File: "_s + BadFile() + u"."_s);
}

TEST_F(GridDataConverterTest, WithoutALimitEveryRowIsTried) {
    QMap<int, QStringList> failing;
    for (int i = 1; i <= 30; ++i) {
        failing.insert(i, {u"bad"_s, u"x"_s});
    }
    // An allowance of 0 means no limit: all 30 rows are tried and no limit message is raised.
    Use(Rows(30, failing), 0);
    converter_.Execute();

    EXPECT_EQ(writer_.writes, 30);
    EXPECT_EQ(Status().ErrorCount, 30);
    EXPECT_TRUE(Status().Message.isEmpty());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(GridDataConverterTest, RowFailuresAreDescribedAndRejectedRowsGoToTheBadFile) {
    struct Case {
        const char* label;
        QList<QStringList> rows;
        QString lastError;
        QString debugLine;
        QByteArray badFile; // empty: no file left
    };
    // Each case fails one row at a different step: reading, SetValue or Write. A row that fails
    // while being read is not written to the bad file, so no file is left. In the write case, the
    // error shows each value trimmed with its length, " xé " as xé of length 2, while the bad file
    // keeps the spaces.
    const Case cases[] = {
        {"read", Rows(8, {{7, {u"7"_s, TFakeDataReader::FailValue}}}),
         u"Read Data Error, at:  Row 7\r\ncannot read"_s,
         u"[debug]\tTGridDataConverter.ConvertOneRecord DataReader.FilteredValue(1)"_s, ""},
        {"set value", Rows(3, {{2, {u"2"_s, u"refuse"_s}}}),
         u"Set Value Error, at  Row 2, Col: 1 [b], Value: refuse\r\nvalue refused"_s,
         u"[debug]\tTGridDataConverter.ConvertOneRecord DataWriter.SetValue(1)"_s,
         Bom + "\"2\",\"refuse\"\r\n"},
        {"write", Rows(3, {{1, {u"bad"_s, u" x\u00e9 "_s}}}),
         u"Write Data Error, at:  Row 1\r\nCol: 0  Value: bad  Length: 3\r\n"
         u"Col: 1  Value: x\u00e9  Length: 2\r\n\r\nvalue too long"_s,
         u"[debug]\tTGridDataConverter.ConvertOneRecord DataWriter.Write  Row 1: value too long"_s,
         Bom + "\"bad\",\" x\xC3\xA9 \"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        errors_.clear();
        writer_.rows.clear();
        // Exactly one row fails in each case, so all the others are expected to be converted.
        const qsizetype good = c.rows.size() - 1;
        Use(c.rows);
        test::TLogCapture log;
        converter_.Execute();

        ASSERT_FALSE(errors_.isEmpty());
        EXPECT_EQ(errors_.first(), c.lastError);
        EXPECT_EQ(Status().ErrorCount, 1);
        EXPECT_EQ(Status().ConvertedCount, good);
        EXPECT_EQ(writer_.rows.size(), good);
        EXPECT_TRUE(log.Lines().contains(c.debugLine)) << log.Lines().join(u'\n').toStdString();
        // The error log line carries only the last line of the error text, the underlying message,
        // and appears once.
        EXPECT_EQ(
            log.Lines().count(u"[error]\t"_s + c.lastError.mid(c.lastError.lastIndexOf(u'\n') + 1)),
            1);
        if (c.badFile.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(BadFile()));
            EXPECT_EQ(errors_.size(), 1);
        } else {
            EXPECT_EQ(test::ReadBytes(BadFile()), c.badFile);
            // When a bad file is left, the last error points to it, and the index it names equals
            // the row count.
            EXPECT_EQ(errors_.last(), u"After record index "_s + QString::number(c.rows.size()) +
                                          u", Please see the Bad File: "_s + BadFile() + u"."_s);
        }
    }
}

// Detailed Write debug lines stop after 20 errors, replaced by a single "Error Count>20" line, and
// error log lines stop at 5. Read failures count toward the 20 as well, so after 20 read failures
// no Write line is detailed.
TEST_F(GridDataConverterTest, FailedRowsAreLoggedInDetailOnlyUpToTheirLimits) {
    struct Case {
        const char* label;
        int readFailures; // the first rows fail while being read, the rest while being written
        int rows;
        QStringList writeLines;
    };
    QStringList twentyWrites;
    for (int i = 1; i <= 20; ++i) {
        twentyWrites.append(u"TGridDataConverter.ConvertOneRecord DataWriter.Write  Row "_s +
                            QString::number(i) + u": value too long"_s);
    }
    const QString overLimit =
        u"TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"_s;
    const Case cases[] = {
        {"writes only", 0, 25, twentyWrites + QStringList{overLimit}},
        {"after twenty read failures", 20, 23, {overLimit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QMap<int, QStringList> failing;
        for (int i = 1; i <= c.rows; ++i) {
            failing.insert(i,
                           {i <= c.readFailures ? TFakeDataReader::FailValue : u"bad"_s, u"x"_s});
        }
        Use(Rows(c.rows, failing));
        test::TLogCapture log;
        converter_.Execute();

        EXPECT_EQ(Status().ErrorCount, c.rows);
        QStringList writeLines;
        int rowErrorLines = 0;
        for (const QString& line : log.Lines()) {
            if (line.startsWith(
                    u"[debug]\tTGridDataConverter.ConvertOneRecord DataWriter.Write"_s)) {
                // mid(8) drops the "[debug]" prefix and its tab, which together take 8 characters.
                writeLines.append(line.mid(8));
            }
            if (line == u"[error]\tvalue too long"_s || line == u"[error]\tcannot read"_s) {
                ++rowErrorLines;
            }
        }
        EXPECT_EQ(writeLines, c.writeLines);
        // Both cases produce more than five failures, yet only five error lines, the same number
        // LoggedErrors reports.
        EXPECT_EQ(rowErrorLines, 5);
        EXPECT_EQ(converter_.LoggedErrors(), 5);
    }
}

// The first run reaches the cap of five logged errors. The second run must log its own two errors
// again, which shows that ErrorCount and LoggedErrors start over for each item.
TEST_F(GridDataConverterTest, AnItemStartsWithFreshCounts) {
    QMap<int, QStringList> failing;
    for (int i = 1; i <= 6; ++i) {
        failing.insert(i, {u"bad"_s, u"x"_s});
    }
    Use(Rows(6, failing));
    converter_.Execute();
    ASSERT_EQ(Status().ErrorCount, 6);
    ASSERT_EQ(converter_.LoggedErrors(), 5);

    Use(Rows(4, {{2, {u"bad"_s, u"x"_s}}, {3, {u"bad"_s, u"x"_s}}}));
    test::TLogCapture log;
    converter_.Execute();
    EXPECT_EQ(Status().ErrorCount, 2);
    EXPECT_EQ(Status().ConvertedCount, 2);
    EXPECT_EQ(converter_.LoggedErrors(), 2);
    EXPECT_EQ(log.Lines().count(u"[error]\tvalue too long"_s), 2);
}

TEST_F(GridDataConverterTest, AStopEndsTheItemBeforeTheNextRow) {
    Use(Rows(1000));
    // Stop is called from the progress callback at the 500th converted row. No further row is
    // written, yet AfterWork still runs once, so the rows already written are committed.
    converter_.Status().OnProgress = [this](TConvertStatus& s) {
        if (s.ConvertedCount == 500) {
            converter_.Stop();
        }
    };
    converter_.Execute();

    EXPECT_TRUE(converter_.IsStopped());
    EXPECT_EQ(writer_.rows.size(), 500);
    EXPECT_EQ(converter_.ProcessedCount(), 500);
    EXPECT_EQ(Status().ConvertedCount, 500);
    EXPECT_EQ(Status().TotalRows, 1000);
    EXPECT_EQ(finishes_, 1);
    EXPECT_EQ(writer_.afterWork, 1);
}

// SIGTERM during row 500 of 1000: the loop ends before row 501, the writer's open block is
// abandoned (rolled back) instead of committed, and the item tells the rows committed before.
TEST_F(GridDataConverterTest, AnInterruptAbandonsTheOpenBlockAndTellsTheCommittedRows) {
    Use(Rows(1000));
    // The writer claims 400 of the 500 written rows as committed, and the status reports that
    // figure rather than the rows written.
    writer_.committed = 400;
    // Kept for the whole test, so the raised SIGTERM is recorded and can be read back through
    // InterruptSignal.
    const InterruptHandlers handlers;
    converter_.Status().OnProgress = [](TConvertStatus& s) {
        if (s.ConvertedCount == 500) {
            std::raise(SIGTERM);
        }
    };
    converter_.Execute();
    const int signal = InterruptSignal();
    // Cleared so that the recorded signal does not carry over into later tests.
    ClearInterrupt();

    EXPECT_EQ(signal, SIGTERM);
    EXPECT_TRUE(converter_.Interrupted());
    EXPECT_EQ(writer_.rows.size(), 500);
    EXPECT_EQ(writer_.afterWork, 0);
    EXPECT_EQ(writer_.abandoned, 1);
    EXPECT_EQ(Status().ConvertedCount, 400);
    EXPECT_EQ(converter_.CommittedAtFailure(), 400);
    EXPECT_EQ(messages_, QStringList{u"Interrupted: 400 rows committed"_s});
    EXPECT_EQ(finishes_, 1);
}

TEST_F(GridDataConverterTest, AStopFromAnotherThreadEndsTheItem) {
    Use(Rows(10));
    // The two promises form a handshake. Write 3 blocks until the other thread has called Stop, so
    // the stop always lands during row 3 and exactly 3 rows are kept.
    std::promise<void> reachedRow3;
    std::promise<void> stopped;
    std::future<void> stoppedFuture = stopped.get_future();
    writer_.onWrite = [&](int row) {
        if (row == 3) {
            reachedRow3.set_value();
            stoppedFuture.wait();
        }
    };
    std::thread stopper([&] {
        reachedRow3.get_future().wait();
        converter_.Stop();
        stopped.set_value();
    });
    converter_.Execute();
    stopper.join();

    EXPECT_TRUE(converter_.IsStopped());
    EXPECT_EQ(writer_.rows.size(), 3);
    EXPECT_EQ(finishes_, 1);
}

TEST_F(GridDataConverterTest, TheAnnouncedTotalBoundsTheRowsUnlessItIsUnknown) {
    struct Case {
        int announced;
        qsizetype written;
        int totalAfter;
    };
    const Case cases[] = {
        {12, 10, 10}, // delivered fewer: the total follows what was converted
        {5, 5, 5},    // the end guard
        {0, 0, 0},
        {-1, 10, 10}, // the count failed: read to the reader's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        writer_.rows.clear();
        // SetRecordCount overrides the count the reader announces, and -1 means the count is
        // unknown. With 5 announced, only 5 of the 10 rows are read.
        Use(Rows(10)).SetRecordCount(c.announced);
        converter_.Execute();
        EXPECT_EQ(writer_.rows.size(), c.written);
        EXPECT_EQ(Status().ConvertedCount, c.written);
        EXPECT_EQ(Status().TotalRows, c.totalAfter);
    }
}

TEST_F(GridDataConverterTest, ARowWindowNeverYieldsTheRowsItSkips) {
    struct Case {
        const char* label;
        int skip;
        int load;
        int announced; // the inner reader's count
        QList<QStringList> written;
    };
    const Case cases[] = {
        {"window", 1, 1, 3, {{u"2"_s, u"v2"_s}}},
        {"nothing to load", 2, 0, 3, {}},
        {"count failed", 2, 5, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writer_.rows.clear();
        Use(Rows(3)).SetRecordCount(c.announced);
        // The window is given skip + 1 and load and reads through reader_. With skip 1 and load 1
        // over rows 1 to 3 it yields only row 2; when the inner count is unknown, it is expected
        // to yield nothing.
        TPartRowDataReader window(reader_.get(), c.skip + 1, c.load);
        DirectConvertItem item(window, writer_);
        converter_.SetItem(&item);
        converter_.Execute();
        EXPECT_EQ(writer_.rows, c.written);
        EXPECT_EQ(Status().ConvertedCount, c.written.size());
        EXPECT_EQ(Status().ErrorCount, 0);
    }
}

TEST_F(GridDataConverterTest, ALostConnectionEndsTheItemAtOnceWithTheDatabaseMessage) {
    // Row 3 makes Write throw a DbError for a lost connection. The DbError leaves Execute, no row
    // error is counted, and the writer's committed count of 2 is reported as a message.
    Use(Rows(6, {{3, {u"lost"_s, u"x"_s}}}), 0);
    writer_.committed = 2;
    try {
        converter_.Execute();
        FAIL() << "no error";
    } catch (const access::DbError& e) {
        EXPECT_EQ(e.Message(), u"connection reset by peer"_s);
    }
    EXPECT_EQ(writer_.writes, 3);
    EXPECT_EQ(Status().ErrorCount, 0);
    EXPECT_EQ(errors_, QStringList{u"On record index 3, connection reset by peer"_s});
    EXPECT_EQ(messages_, QStringList{u"2 rows committed."_s});
    EXPECT_EQ(writer_.afterWork, 0);
    EXPECT_EQ(finishes_, 0);
    // The reader is still closed exactly once, even though Execute throws.
    EXPECT_EQ(reader_->closes, 1);
    EXPECT_FALSE(QFileInfo::exists(BadFile()));
}

// A failure in BeforeWork is reported at record index 1 with no committed-rows message. A failure
// in AfterWork, after all three rows, is reported after index 3 and followed by the committed
// count.
TEST_F(GridDataConverterTest, FailuresOutsideTheRowsEndTheItemAsFailed) {
    struct Case {
        const char* label;
        bool failBeforeWork;
        bool failAfterWork;
        QString error;
        qsizetype written;
        bool committedLogged; // the rows committed before the failure
    };
    const Case cases[] = {
        {"before work", true, false, u"On record index 1, cannot prepare"_s, 0, false},
        {"last commit", false, true, u"After record index 3, commit failed"_s, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        errors_.clear();
        writer_.rows.clear();
        writer_.failBeforeWork = c.failBeforeWork;
        writer_.failAfterWork = c.failAfterWork;
        writer_.committed = 0;
        messages_.clear();
        Use(Rows(3));
        EXPECT_THROW(converter_.Execute(), Exception);
        EXPECT_EQ(errors_, QStringList{c.error});
        EXPECT_EQ(messages_.contains(u"0 rows committed."_s), c.committedLogged);
        EXPECT_EQ(writer_.rows.size(), c.written);
        EXPECT_EQ(finishes_, 0);
        EXPECT_EQ(reader_->closes, 1);
    }
}

// Within a session only the first item calls BeforeWork and only the last calls AfterWork. A
// stopped item also calls AfterWork, since no item follows it.
TEST_F(GridDataConverterTest, ASharedDestinationIsOpenedByTheFirstItemAndClosedByTheLast) {
    struct Case {
        bool first;
        bool last;
        bool stop;
        int beforeWork;
        int afterWork;
    };
    const Case cases[] = {
        {true, false, false, 1, 0},
        {false, false, false, 0, 0},
        {false, true, false, 0, 1},
        // No item follows a stopped one: its rows are committed now.
        {false, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.last << c.stop);
        TFakeWriter writer;
        TReader reader({u"a"_s, u"b"_s}, Rows(3), BadFile());
        TSharedItem item(reader, writer, c.first, c.last);
        converter_.SetItem(&item);
        // With stop set, Stop is called at the first progress call, so only one row is written.
        converter_.Status().OnProgress = [&](TConvertStatus&) {
            if (c.stop) {
                converter_.Stop();
            }
        };
        converter_.Execute();
        EXPECT_EQ(writer.beforeWork, c.beforeWork);
        EXPECT_EQ(writer.afterWork, c.afterWork);
        EXPECT_EQ(writer.rows.size(), c.stop ? 1 : 3);
    }
}

// In these cases, codes of classes 08 and 40 and errors of kind TransactionFailed end the item,
// also when wrapped with context. 23505, 22001 and a plain Exception count only as row failures.
TEST(FailureEndsItemTest, OnlyALostConnectionOrAFailedTransactionEndsTheItem) {
    EXPECT_TRUE(FailureEndsItem(access::DbError(u"gone"_s, u"08S01"_s, 0)));
    EXPECT_TRUE(FailureEndsItem(access::DbError(u"gone"_s, u"08003"_s, 0)));
    EXPECT_TRUE(FailureEndsItem(access::DbError(u"rolled back"_s, u"40001"_s, 0)));
    EXPECT_TRUE(FailureEndsItem(access::DbError(u"commit failed"_s, u"HY000"_s, 0,
                                                access::DbErrorKind::TransactionFailed)));
    // A writer that puts its context in front keeps what the cause means.
    EXPECT_TRUE(FailureEndsItem(
        access::DbError(u"Write Error: gone"_s, access::DbError(u"gone"_s, u"08S01"_s, 0))));
    EXPECT_FALSE(FailureEndsItem(access::DbError(u"duplicate key"_s, u"23505"_s, 0)));
    EXPECT_FALSE(FailureEndsItem(access::DbError(u"value too long"_s, u"22001"_s, 0)));
    EXPECT_FALSE(FailureEndsItem(Exception(u"not a number"_s)));
}

} // namespace
} // namespace tarnwell
