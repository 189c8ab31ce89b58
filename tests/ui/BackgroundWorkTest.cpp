/*
 * Tests of BackgroundWork: jobs posted to it run one after another on a thread other than the
 * caller's, Deliver hands a callback back to the thread of the owner object, and Finish waits for
 * every posted job, calling its callback again and again while a job has not ended. A delivery to
 * an owner that has been destroyed does not run. The job lambdas capture locals by reference,
 * which is sound only because Finish returns after every job has ended.
 */
#include "ui/BackgroundWork.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <vector>

namespace tarnwell {
namespace {

TEST(BackgroundWorkTest, JobsRunInOrderOffTheWindowThreadAndResultsComeBackToIt) {
    QObject owner;
    std::mutex lock;
    std::vector<int> order;
    std::vector<QThread*> threads;
    std::vector<QThread*> deliveredOn;
    {
        BackgroundWork work(&owner);
        for (int job = 0; job < 5; ++job) {
            work.Post([&, job] {
                // The first job sleeps 50 ms, so a worker that ran jobs side by side would record
                // 1 before 0.
                QThread::msleep(job == 0 ? 50 : 0); // a slow first job must not be overtaken
                {
                    // The lock is needed because the jobs write on the worker thread while the
                    // test thread reads the vectors afterwards.
                    const std::lock_guard<std::mutex> guard(lock);
                    order.push_back(job);
                    threads.push_back(QThread::currentThread());
                }
                work.Deliver([&] { deliveredOn.push_back(QThread::currentThread()); });
            });
        }
        EXPECT_TRUE(work.Busy());
        // Finish lets every posted job end, not only the one running.
        work.Finish();
        EXPECT_FALSE(work.Busy());
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        for (QThread* thread : threads) {
            EXPECT_NE(thread, QThread::currentThread());
        }
        // Deliveries arrive as queued events for the owner; sendPostedEvents runs them here on the
        // test thread, so each one records this thread.
        QCoreApplication::sendPostedEvents(&owner);
        ASSERT_EQ(deliveredOn.size(), 5u);
        for (QThread* thread : deliveredOn) {
            EXPECT_EQ(thread, QThread::currentThread());
        }

        // A finished worker takes jobs again.
        bool again = false;
        work.Post([&] { again = true; });
        work.Finish();
        EXPECT_TRUE(again);
    }
}

TEST(BackgroundWorkTest, FinishKeepsAskingWhileAJobWaitsForACancel) {
    QObject owner;
    BackgroundWork work(&owner);
    // Atomic, because the Finish callback sets it on the test thread while the job reads it on the
    // worker thread.
    std::atomic<bool> cancelled{false};
    int asked = 0;
    work.Post([&] {
        while (!cancelled) {
            QThread::msleep(5);
        }
    });
    work.Finish([&] {
        // The first requests are lost, as a cancel sent before a statement starts would be.
        if (++asked == 3) {
            cancelled = true;
        }
    });
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(work.Busy());
}

TEST(BackgroundWorkTest, DeliveriesToAnOwnerThatIsGoneAreDropped) {
    bool delivered = false;
    {
        QObject owner;
        BackgroundWork work(&owner);
        work.Post([&] { work.Deliver([&] { delivered = true; }); });
        work.Finish();
    }
    // processEvents would run any delivery still queued; owner is already gone, so delivered must
    // stay false.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace tarnwell
