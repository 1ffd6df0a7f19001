// The kernel's lock on a file that a run holds while it lives: a lock taken
// is on the very file its path names, also while other runs clear that file.

#include "platform/FileLock.h"

#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// A lock file whose copy has gone is removed by whoever holds it. A take
// that opened the file just before such a removal must not end up holding
// the removed file: the path would then name a file nobody holds, and a
// third run could take it as well. Two takers race here, one clearing the
// file after each take; every take, of either, is on the file the path
// names for as long as it is held.
TEST(FileLock, ATakenLockIsOnTheFileItsPathNamesWhileAnotherRunClearsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.lock"));
    constexpr int kRounds = 5000;
    std::atomic<int> strays{0};
    std::atomic<int> taken{0};
    const auto run = [&](bool clears) {
        for (int i = 0; i < kRounds; ++i) {
            FileLock lock;
            if (lock.take(path, true) != FileLock::Outcome::Taken)
                continue;
            ++taken;
            if (!lock.isAt(path))
                ++strays;
            if (clears)
                ::unlink(QFile::encodeName(path).constData());
        }
    };
    std::thread clearer(run, true);
    run(false);
    clearer.join();
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(strays.load(), 0);
}

} // namespace
