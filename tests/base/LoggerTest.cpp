/*
 * Tests named loggers and their appenders. Loggers are looked up by name, ignoring case, and each
 * appender on a logger gets the tagged text whose level passes that appender's threshold, in the
 * order the appenders were added. An appender leaves every logger it was on when it is destroyed,
 * and logging from several threads keeps each line whole. Further tests cover the file and memory
 * appenders: how they format lines, trim memory and report write errors. The last tests cover how
 * TExceptionStat counts errors logged on the global logger, and the debug log from TDebugHelper.
 */
#include "base/Logger.h"

#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/FileError.h"
#include "base/LogAppender.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Records what reaches it, and in which order relative to other appenders.
class TRecordingAppender : public TLogAppender {
public:
    // Both arguments are optional; with a null order list the appender only collects texts.
    explicit TRecordingAppender(QStringList* order = nullptr, QString name = QString())
        : order_(order), name_(std::move(name)) {}
    // Gets the text after the logger has added its level tag; adding the name to a shared list
    // shows when this appender ran relative to others.
    void Append(const QString& text) override {
        texts.append(text);
        if (order_ != nullptr) {
            order_->append(name_);
        }
    }
    QStringList texts;

private:
    QStringList* order_;
    QString name_;
};

// Levels 0 to 4 are tagged debug, info, warn, error and fatal; here info drops level 0 and errors
// drops levels below 3.
TEST(LoggerTest, TagsAndThresholdsDecideWhatEachAppenderGets) {
    // Loggers are shared by name across tests, so each test takes its own name.
    TLogger& logger = TLog::GetLogger(QStringLiteral("LoggerTest.thresholds"));
    TRecordingAppender all;
    TRecordingAppender info;
    info.SetLevelInfo();
    TRecordingAppender errors;
    errors.SetLevelError();
    logger.AddAppender(&all);
    logger.AddAppender(&info);
    logger.AddAppender(&errors);

    logger.Debug(QStringLiteral("d"));
    logger.Info(QStringLiteral("i"));
    logger.Log(2, QStringLiteral("w"));
    logger.Error(QStringLiteral("e"));
    logger.Log(4, QStringLiteral("f"));
    // Level 9 gets the debug tag, but 9 is above every threshold, so all three appenders take it.
    logger.Log(9, QStringLiteral("odd"));

    EXPECT_EQ(all.texts, (QStringList{u"[debug]\td"_s, u"[info]\ti"_s, u"[warn]\tw"_s,
                                      u"[error]\te"_s, u"[fatal]\tf"_s, u"[debug]\todd"_s}));
    // Level 9 is tagged as debug but still compared by its value.
    EXPECT_EQ(info.texts, (QStringList{u"[info]\ti"_s, u"[warn]\tw"_s, u"[error]\te"_s,
                                       u"[fatal]\tf"_s, u"[debug]\todd"_s}));
    EXPECT_EQ(errors.texts, (QStringList{u"[error]\te"_s, u"[fatal]\tf"_s, u"[debug]\todd"_s}));
}

// second is built first and added first, so the order checked is the order of AddAppender calls.
TEST(LoggerTest, AppendersAreCalledInRegistrationOrder) {
    TLogger& logger = TLog::GetLogger(QStringLiteral("LoggerTest.order"));
    QStringList order;
    TRecordingAppender second(&order, QStringLiteral("second"));
    TRecordingAppender first(&order, QStringLiteral("first"));
    logger.AddAppender(&second);
    logger.AddAppender(&first);
    logger.Info(QStringLiteral("x"));
    EXPECT_EQ(order, (QStringList{u"second"_s, u"first"_s}));
}

// GetLogger with no name returns the same logger as the name "global".
TEST(LoggerTest, NamesAreComparedWithoutRegardToCase) {
    EXPECT_EQ(&TLog::GetLogger(QStringLiteral("global")),
              &TLog::GetLogger(QStringLiteral("Global")));
    EXPECT_EQ(&TLog::GetLogger(), &TLog::GetLogger(QStringLiteral("GLOBAL")));
    EXPECT_EQ(&TLog::GetLogger(QStringLiteral("CmdLine")),
              &TLog::GetLogger(QStringLiteral("cmdline")));
    // Other names get a different logger.
    EXPECT_NE(&TLog::GetLogger(QStringLiteral("cmdline")), &TLog::GetLogger());
}

// One appender is added to two loggers; destroying it must remove it from both.
TEST(LoggerTest, DestroyedAppenderLeavesItsLoggers) {
    TLogger& a = TLog::GetLogger(QStringLiteral("LoggerTest.leaveA"));
    TLogger& b = TLog::GetLogger(QStringLiteral("LoggerTest.leaveB"));
    TRecordingAppender survivor;
    {
        // A unique_ptr in an inner block ends the appender's life at a known point while the
        // loggers live on.
        auto doomed = std::make_unique<TRecordingAppender>();
        a.AddAppender(doomed.get());
        b.AddAppender(doomed.get());
        a.AddAppender(&survivor);
        EXPECT_TRUE(b.HasAppender(doomed.get()));
    }
    // Under the address sanitizer a write to the freed appender would abort here.
    a.Info(QStringLiteral("after"));
    b.Info(QStringLiteral("after"));
    EXPECT_EQ(survivor.texts, QStringList{u"[info]\tafter"_s});

    // RemoveAppender detaches without destroying, so survivor still holds just its first line.
    a.RemoveAppender(&survivor);
    a.Info(QStringLiteral("removed"));
    EXPECT_EQ(survivor.texts.size(), 1);
}

// A run logs from its own thread while the window logs and appenders come and go on others:
// every line arrives whole, none is lost, and no appender is written after it left.
TEST(LoggerTest, ThreadsLogAndAppendersComeAndGoWithoutLosingLines) {
    TLogger& logger = TLog::GetLogger(QStringLiteral("LoggerTest.threads"));
    TMemoryLogAppender memory;
    CountLogAppender count;
    logger.AddAppender(&memory);
    logger.AddAppender(&count);
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    // Atomic so the churn thread sees the flag set by the main thread.
    std::atomic<bool> done = false;
    // Each pass adds a short-lived appender that is destroyed at the end of the pass, so adding
    // and removing race the writers' Info calls.
    std::thread churn([&] {
        while (!done) {
            CountLogAppender passing;
            logger.AddAppender(&passing);
            (void)memory.Lines(); // read while others write
        }                         // leaves the logger here
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&logger, t] {
            for (int i = 0; i < kLines; ++i) {
                // The thread number and line index in each line let the order be checked later.
                logger.Info(QStringLiteral("thread %1 line %2").arg(t).arg(i));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Set only after all writers joined, so the churn runs for the whole time lines are written.
    done = true;
    churn.join();

    // 4 threads times 2000 lines gives 8000 lines; none may be dropped while appenders change.
    EXPECT_EQ(count.Count(), kThreads * kLines);
    const QStringList lines = memory.Lines();
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // Each thread's lines arrive whole and in its own order.
    std::vector<int> next(kThreads, 0);
    // The $ anchor makes a line that was cut or mixed with another fail; the part before the tag
    // is the memory appender's timestamp.
    static const QRegularExpression shape(
        QStringLiteral("\\t\\[info\\]\\tthread (\\d) line (\\d+)$"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int thread = match.captured(1).toInt();
        // Lines from different threads may interleave, but each thread's indexes must come as 0,
        // 1, 2 and so on.
        EXPECT_EQ(match.captured(2).toInt(), next[thread]++);
    }
}

// Two calls on one path append, not overwrite; é must be stored as the UTF-8 bytes C3 A9, followed
// by CR LF.
TEST(LogAppenderTest, AppendLogLineWritesTimestampedUtf8LinesWithCrLf) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.log"));
    AppendLogLine(file, QStringLiteral("[info]\tcafé"));
    AppendLogLine(file, QStringLiteral("second"));

    const QByteArray bytes = test::ReadBytes(file);
    // No UTF-8 byte order mark at the start.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("caf\xC3\xA9\r\n"));
    // The text of each line comes back as written, in write order.
    EXPECT_EQ(test::ReadLogLines(file), (QStringList{u"[info]\tcafé"_s, u"second"_s}));
}

// An empty file name is a quiet no-op for both the free function and the appender.
TEST(LogAppenderTest, EmptyFileNameWritesNothing) {
    EXPECT_NO_THROW(AppendLogLine(QString(), QStringLiteral("x")));
    TFileLogAppender appender{QString()};
    EXPECT_NO_THROW(appender.Append(QStringLiteral("x")));
}

TEST(LogAppenderTest, UnwritableFileRaisesTheIoError) {
    QTemporaryDir dir;
    struct Case {
        QString path;
        QString message;
    };
    // The message names the file and says what went wrong: a run writes several files.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing/run.log")), SystemErrorText(ENOENT)},
        {dir.path(), SystemErrorText(EISDIR)}, // a folder, not a file
        {QStringLiteral("/dev/full"), SystemErrorText(ENOSPC)},
    };
    for (const Case& c : cases) {
        // If /dev/full is absent the case is reported as a failure, not skipped.
        if (c.path.startsWith(QStringLiteral("/dev/")) && !QFileInfo::exists(c.path)) {
            ADD_FAILURE() << c.path.toStdString() << " is missing";
            continue;
        }
        try {
            AppendLogLine(c.path, QStringLiteral("x"));
            // Reached only when AppendLogLine did not throw.
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const FileError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write \"") + c.path +
                                       QStringLiteral("\": ") + c.message);
        }
    }
}

// Thresholds still apply when file appenders are used through a logger.
TEST(LogAppenderTest, FileAppenderThroughLoggerKeepsThreshold) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cmd.log"));
    TLogger& logger = TLog::GetLogger(QStringLiteral("LoggerTest.file"));
    TFileLogAppender cmdline(file);
    cmdline.SetLevelInfo();
    const QString exceptionFile = dir.filePath(QStringLiteral("exception.log"));
    TFileLogAppender exceptionLog(exceptionFile);
    exceptionLog.SetLevelError();
    logger.AddAppender(&cmdline);
    logger.AddAppender(&exceptionLog);

    logger.Debug(QStringLiteral("hidden"));
    logger.Info(QStringLiteral("shown"));

    EXPECT_EQ(test::ReadLogLines(file), QStringList{u"[info]\tshown"_s});
    // No line reached the error-level appender, so its file was never created.
    EXPECT_FALSE(QFile::exists(exceptionFile));
}

// The limit is only checked on every 1001st append, so 1000 lines of 600 characters (over 600000)
// stay whole.
TEST(MemoryLogAppenderTest, TrimsToMaxSizeAtEvery1001stAppend) {
    const QString line(600, QLatin1Char('x'));
    TMemoryLogAppender appender(1024);
    for (int i = 0; i < 1000; ++i) {
        appender.Append(line);
    }
    EXPECT_GT(appender.GetText().size(), 1000 * 600);

    // The 1001st append trims to exactly 1024 characters; a "......" marker starts the text and
    // the newest line stays whole, with CR LF.
    appender.Append(line);
    const QString text = appender.GetText();
    EXPECT_EQ(text.size(), 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("......")));
    EXPECT_TRUE(text.endsWith(line + QStringLiteral("\r\n")));

    // The next check is again 1001 appends away.
    appender.Append(line);
    // Right after a trim the count starts again, so one more line goes past the limit.
    EXPECT_GT(appender.GetText().size(), 1024);
}

// A whole script logged as one line: the file gets every character, the bounded memory log
// keeps only its end, and neither holds a second copy of it.
TEST(LogAppenderTest, LongTextIsWrittenWholeAndKeptBoundedInMemory) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("run.log"));
    TLogger& logger = TLog::GetLogger(QStringLiteral("LoggerTest.long"));
    TFileLogAppender fileLog(file);
    TMemoryLogAppender memoryLog(1024);
    logger.AddAppender(&fileLog);
    logger.AddAppender(&memoryLog);
    QString text;
    for (int i = 0; i < 300000; ++i) {
        // Each piece holds an accented letter, a character outside the BMP and CR LF, so the whole
        // text is one long line with line breaks inside it.
        text += QStringLiteral("caf\u00e9 \U0001F600 %1;\r\n").arg(i);
    }
    text += QStringLiteral("end");
    logger.Info(text);
    // Detached before the checks so nothing else reaches these appenders.
    logger.RemoveAppender(&fileLog);
    logger.RemoveAppender(&memoryLog);

    // The file keeps the whole text after the tag.
    EXPECT_EQ(test::ReadLogLines(file), QStringList{u"[info]\t"_s + text});
    ASSERT_EQ(memoryLog.Lines().size(), 1);
    // Allows 64 characters above the 1024 limit.
    EXPECT_LE(memoryLog.GetText().size(), 1024 + 64);
    EXPECT_TRUE(memoryLog.GetText().endsWith(u"299999;\r\nend\r\n"_s));
    // The cut falls inside the text, just after the tag, which is kept.
    EXPECT_TRUE(memoryLog.GetText().contains(u"[info]\t......"_s));
}

TEST(MemoryLogAppenderTest, LinesCarryTimestampAndTabAndZeroMeansNoLimit) {
    // Default construction has no size limit, so 2002 lines pass two trim checks and all stay.
    TMemoryLogAppender appender;
    for (int i = 0; i < 2002; ++i) {
        appender.Append(QStringLiteral("line"));
    }
    EXPECT_EQ(appender.Lines().size(), 2002);
    // Timestamp is year-month-day hour:minute:second:milliseconds, then a tab, then the text.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\tline$"))
                    .match(appender.Lines().first())
                    .hasMatch());
    EXPECT_TRUE(appender.GetText().endsWith(QStringLiteral("\tline\r\n")));
    appender.Clear();
    EXPECT_TRUE(appender.GetText().isEmpty());
}

TEST(ExceptionStatTest, CountsErrorsOnGlobalAndReportsOnce) {
    QStringList reported;
    // The reporter gets the message that ReportIfErrors passes in.
    TExceptionStat::SetReporter([&reported](const QString& m) { reported.append(m); });
    TExceptionStat::Start();
    TLog::GetLogger().Info(QStringLiteral("not an error"));
    // Info-level lines on the global logger are not counted.
    EXPECT_FALSE(TExceptionStat::HasErrors());
    TExceptionStat::ReportIfErrors(QStringLiteral("Convert Has Exception."));
    // With no errors the reporter is not called.
    EXPECT_TRUE(reported.isEmpty());

    TLog::GetLogger().Error(QStringLiteral("boom"));
    EXPECT_TRUE(TExceptionStat::HasErrors());
    TExceptionStat::ReportIfErrors(QStringLiteral("Convert Has Exception."));
    EXPECT_EQ(reported, QStringList{u"Convert Has Exception."_s});
    // Reporting resets the count, so a second report would stay silent.
    EXPECT_FALSE(TExceptionStat::HasErrors());

    TExceptionStat::Stop();
    TLog::GetLogger().Error(QStringLiteral("after stop"));
    // After Stop, errors on the global logger are no longer counted.
    EXPECT_FALSE(TExceptionStat::HasErrors());
    // Cleared because the lambda refers to a local that ends with this test.
    TExceptionStat::SetReporter(nullptr);
}

TEST(ExceptionStatTest, DebugLogKeepsEveryLevel) {
    TDebugHelper::Install();
    TDebugHelper::Clear();
    TLog::GetLogger().Debug(QStringLiteral("step one"));
    // Unlike the info-level appenders above, the debug log also keeps debug lines.
    EXPECT_TRUE(TDebugHelper::GetText().contains(QStringLiteral("\t[debug]\tstep one\r\n")));
    TDebugHelper::Clear();
    EXPECT_TRUE(TDebugHelper::GetText().isEmpty());
}

} // namespace
} // namespace tarnwell
