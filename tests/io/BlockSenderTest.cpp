/*
 * Checks that BlockSender runs each sent job on one worker thread other than the caller's and
 * reports whether a job is still out. It also checks that Wait hands a job's exception back once,
 * and that the destructor waits for a job still running.
 */
#include "io/BlockSender.h"

#include "base/Exception.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(BlockSenderTest, BlocksGoOutOneAtATimeOnOneThreadKeptForTheLoad) {
    BlockSender sender;
    std::set<std::thread::id> threads;
    int sent = 0;
    for (int block = 0; block < 4; ++block) {
        // Runs on the sender's thread; sent and threads are read only after Wait returns.
        sender.Send([&] {
            threads.insert(std::this_thread::get_id());
            ++sent;
        });
        // Out stays true from Send until Wait has collected the job.
        EXPECT_TRUE(sender.Out());
        sender.Wait();
        EXPECT_FALSE(sender.Out());
        EXPECT_EQ(sent, block + 1);
    }
    // All four jobs ran on that single thread, and it is not the test's own.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    sender.Wait(); // nothing out: returns at once
}

TEST(BlockSenderTest, AFailureComesBackOnceOnTheOwnersThread) {
    BlockSender sender;
    sender.Send([] { throw Exception(u"block refused"_s); });
    try {
        // Wait throws the job's exception again here, on the thread that owns the sender.
        sender.Wait();
        ADD_FAILURE() << "the job's failure was not given back";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"block refused"_s);
    }
    // The next block starts clean.
    bool ran = false;
    sender.Send([&] { ran = true; });
    // Once a failure has been given back, Wait on the next job raises nothing.
    EXPECT_NO_THROW(sender.Wait());
    EXPECT_TRUE(ran);
}

TEST(BlockSenderTest, GoingAwayWaitsForTheBlockStillOut) {
    // Atomic because the job writes it on the sender's thread while the test reads it here.
    std::atomic<bool> finished{false};
    {
        BlockSender sender;
        sender.Send([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }
    // The destructor at the end of the block waited out the 50 ms sleep, so the flag is set.
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace tarnwell
