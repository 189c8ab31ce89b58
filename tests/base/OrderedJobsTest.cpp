#include "base/OrderedJobs.h"

#include "base/Exception.h"
#include "base/LogAppender.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

const QString kLogger = u"ordered-jobs-test"_s;

// Job 0 waits until job 1 has ended, so job 1 is done first; the log still has job 0's lines
// first, each job's lines together, and every job finished in its order on the calling thread.
TEST(OrderedJobsTest, JobsFinishInTheirOrderWithTheirLinesTogether) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"jobs.log"_s);
    const test::TLogCapture capture(kLogger);
    std::promise<void> secondDone;
    std::shared_future<void> second = secondDone.get_future().share();
    std::vector<std::size_t> finished;
    const auto job = [&](int /*lane*/, std::size_t k) {
        if (k == 0) {
            // Waits for job 1; should it never come, the order below fails instead of hanging.
            second.wait_for(std::chrono::seconds(30));
        }
        TLog::GetLogger(kLogger).Info(u"job %1 begins"_s.arg(k));
        AppendLogLine(file, u"job %1 in the file"_s.arg(k));
        TLog::GetLogger(kLogger).ErrorAt(u"Row %1"_s.arg(k), u"job %1 ends"_s.arg(k));
        if (k == 1) {
            secondDone.set_value();
        }
    };
    const auto finish = [&](std::size_t k) {
        finished.push_back(k);
        TLog::GetLogger(kLogger).Info(u"job %1 finished"_s.arg(k));
    };

    const std::size_t ran = OrderedJobs::Run(
        2, 3, job, finish, [] { return false; }, [] {});

    EXPECT_EQ(ran, 3U);
    EXPECT_EQ(finished, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(capture.Lines(), (QStringList{u"[info]\tjob 0 begins"_s, u"[error]\tjob 0 ends"_s,
                                            u"[info]\tjob 0 finished"_s, u"[info]\tjob 1 begins"_s,
                                            u"[error]\tjob 1 ends"_s, u"[info]\tjob 1 finished"_s,
                                            u"[info]\tjob 2 begins"_s, u"[error]\tjob 2 ends"_s,
                                            u"[info]\tjob 2 finished"_s}));
    EXPECT_EQ(test::ReadLogLines(file), (QStringList{u"job 0 in the file"_s, u"job 1 in the file"_s,
                                                     u"job 2 in the file"_s}));
}

// A job that fails is raised at its turn after its own lines; the jobs after it are not
// finished and their lines are dropped, and the running ones are told to stop.
TEST(OrderedJobsTest, AFailingJobIsRaisedAtItsTurnAndNothingAfterItIsFinished) {
    const test::TLogCapture capture(kLogger);
    std::vector<std::size_t> finished;
    bool stoppedAll = false;
    const auto job = [&](int /*lane*/, std::size_t k) {
        TLog::GetLogger(kLogger).Info(u"job %1"_s.arg(k));
        if (k == 1) {
            throw Exception(u"job 1 failed"_s);
        }
    };
    const auto finish = [&](std::size_t k) {
        finished.push_back(k);
    };

    const QString error = test::ErrorOf([&] {
        OrderedJobs::Run(
            1, 4, job, finish, [] { return false; }, [&] { stoppedAll = true; });
    });

    EXPECT_EQ(error, u"job 1 failed"_s);
    EXPECT_EQ(finished, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(stoppedAll);
    EXPECT_EQ(capture.Lines(), (QStringList{u"[info]\tjob 0"_s, u"[info]\tjob 1"_s}));
}

// Once stopping says so no lane takes another job; the jobs that ran are finished.
TEST(OrderedJobsTest, NoJobStartsOnceStoppingSaysSo) {
    std::mutex mutex;
    std::vector<std::size_t> ran;
    std::vector<std::size_t> finished;
    bool stop = false;
    const auto job = [&](int /*lane*/, std::size_t k) {
        const std::lock_guard lock(mutex);
        ran.push_back(k);
        stop = true;
    };
    const auto stopping = [&] {
        const std::lock_guard lock(mutex);
        return stop;
    };

    const std::size_t count = OrderedJobs::Run(
        1, 5, job, [&](std::size_t k) { finished.push_back(k); }, stopping, [] {});

    EXPECT_EQ(count, 1U);
    EXPECT_EQ(ran, (std::vector<std::size_t>{0}));
    EXPECT_EQ(finished, (std::vector<std::size_t>{0}));
}

} // namespace
} // namespace tarnwell
