// The writes nobody asked for run off the owner's thread, one lane at a
// time: in the order they were asked for, a newer one replacing one still
// waiting, and their outcome back on the owner's thread.

#include "core/BackgroundWrites.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A write named `name` that records, on the owner's thread, its name, how
// many writes had finished when it was prepared, and whether it ran off the
// owner's thread. With `hold`, it waits for `go` first.
struct Recorder {
    QStringList finished;
    std::atomic<bool> go{false};
    std::atomic<int> worked{0};

    BackgroundWrites::Prepare write(const QString& name, bool hold = false)
    {
        return [this, name, hold] {
            const qsizetype before = finished.size();
            return BackgroundWrites::Work([this, name, hold, before] {
                for (int tries = 0; hold && !go && tries < 3000; ++tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const bool offThread = QThread::currentThread() != QCoreApplication::instance()->thread();
                ++worked;
                return BackgroundWrites::Finish([this, name, before, offThread] {
                    const bool onOwner = QThread::currentThread() == QCoreApplication::instance()->thread();
                    finished << QStringLiteral("%1 after %2%3%4")
                                    .arg(name)
                                    .arg(before)
                                    .arg(offThread ? QString() : QStringLiteral(", written on the owner's thread"))
                                    .arg(onOwner ? QString() : QStringLiteral(", finished off the owner's thread"));
                });
            });
        };
    }
};

TEST(BackgroundWrites, ANewerWriteReplacesOneStillWaitingAndEachStartsFromTheOnesBefore)
{
    BackgroundWrites writes;
    Recorder r;
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("first"), true));
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("second")));
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("third")));
    // Another lane is not held up by this one.
    writes.start(BackgroundWrites::Recovery, r.write(QStringLiteral("copy")));
    EXPECT_TRUE(writes.waitFor(BackgroundWrites::Recovery));
    EXPECT_TRUE(writes.busy(BackgroundWrites::Settings));
    r.go = true;
    EXPECT_TRUE(writes.waitFor(BackgroundWrites::Settings));
    EXPECT_EQ(r.finished, (QStringList{QStringLiteral("copy after 0"), QStringLiteral("first after 0"),
                                       QStringLiteral("third after 2")}));
    EXPECT_FALSE(writes.busy(BackgroundWrites::Settings));
}

TEST(BackgroundWrites, AWriteDroppedWhileWaitingNeverRuns)
{
    BackgroundWrites writes;
    Recorder r;
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("first"), true));
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("second")));
    writes.dropWaiting(BackgroundWrites::Settings);
    r.go = true;
    EXPECT_TRUE(writes.waitFor(BackgroundWrites::Settings));
    EXPECT_EQ(r.finished, QStringList{QStringLiteral("first after 0")});
}

// Settling waits for the running write only: what it would finish waits for
// the event loop, and a waiting write still comes after it.
TEST(BackgroundWrites, SettlingWaitsForTheRunningWriteWithoutItsFinish)
{
    BackgroundWrites writes;
    Recorder r;
    writes.start(BackgroundWrites::Recovery, r.write(QStringLiteral("first"), true));
    writes.start(BackgroundWrites::Recovery, r.write(QStringLiteral("second")));
    EXPECT_FALSE(writes.settle(BackgroundWrites::Recovery, QDeadlineTimer(0)));
    r.go = true;
    EXPECT_TRUE(writes.settle(BackgroundWrites::Recovery));
    EXPECT_EQ(r.worked, 1);
    EXPECT_TRUE(r.finished.isEmpty());
    EXPECT_TRUE(writes.waitFor(BackgroundWrites::Recovery));
    EXPECT_EQ(r.finished, (QStringList{QStringLiteral("first after 0"), QStringLiteral("second after 1")}));
}

// The owner goes while a write still runs: it waits for the write, and what
// the write would finish, which may touch the owner, never runs.
TEST(BackgroundWrites, AWriteStillRunningWhenTheOwnerGoesIsWaitedForAndNotFinished)
{
    Recorder r;
    std::thread release;
    {
        BackgroundWrites writes;
        writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("first"), true));
        release = std::thread([&] { r.go = true; });
    }
    release.join();
    EXPECT_EQ(r.worked, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.finished.isEmpty());
}

// Once the application is leaving (exit() called, so no event loop runs any
// more), waiting for a lane still sees its writes through, in order.
TEST(BackgroundWrites, WaitingAfterTheApplicationWasToldToExitStillSeesTheWritesThrough)
{
    BackgroundWrites writes;
    Recorder r;
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("first"), true));
    writes.start(BackgroundWrites::Settings, r.write(QStringLiteral("second")));
    QCoreApplication::exit(0);
    r.go = true;
    EXPECT_TRUE(writes.waitFor(BackgroundWrites::Settings));
    EXPECT_EQ(r.finished, (QStringList{QStringLiteral("first after 0"), QStringLiteral("second after 1")}));
    // The application's own loop, run and left, lets the next test's loops run again.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
