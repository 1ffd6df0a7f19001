// Two runs of the program on one account write the same settings file: the
// look at the file and the write over it are one step, so neither run's
// write lands unseen between the other's look and its rename.

#include "core/AnniversaryFile.h"
#include "core/ProgramPaths.h"
#include "core/SettingsLock.h"
#include "core/SettingsSave.h"
#include "platform/FileIO.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using Kind = SettingsFiles::SaveOutcome::Kind;

Anniversary everyYear(int month, int day, const QString& text)
{
    return Anniversary{QStringLiteral("0"), QString::number(month), QString::number(day), text};
}

QByteArray readLine()
{
    char line[64] = {};
    return std::fgets(line, sizeof line, stdin) ? QByteArray(line).trimmed() : QByteArray();
}

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// A run of the program in a process of its own, as far as the anniversary
// file goes: it reads the file and says "loaded"; at "save" on its standard
// input it adds the entry its first argument names and saves as a quit
// does. With "slow" as its second argument its write stops while it holds
// the settings folder's lock, between its look and its rename, says
// "paused" and goes on at "go". Last it says what came of the save: the
// outcome's kind and the kept file's path.
int anniversaryRun(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = ProgramPaths::anniversaryFile();
    AnniversaryList list;
    SettingsFiles::AtStart atStart;
    AnniversaryFile::load(path, list, &atStart);
    say("loaded");
    if (readLine() != "save")
        return 3;
    if (argc > 2 && std::strcmp(argv[2], "slow") == 0) {
        SettingsFiles::FolderLock::setWhileHeld([] {
            say("paused");
            readLine();
        });
    }
    list.append(everyYear(1, 1, QString::fromLocal8Bit(argv[1])));
    const SettingsFiles::SaveOutcome outcome = AnniversaryFile::save(path, list, atStart);
    say(QByteArray::number(int(outcome.kind)) + ' ' + outcome.keptAs.toUtf8());
    return 0;
}
const TestEnv::ChildEntry anniversaryRunEntry("anniversary-run", anniversaryRun);

class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override { QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively(); }
    void TearDown() override
    {
        for (QProcess* run : {&a, &b}) {
            run->kill();
            run->waitForFinished(Waiting::kStepMs);
        }
        QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
    }

    static bool start(QProcess& run, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(TestEnv::kChildVariable), QStringLiteral("anniversary-run"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), arguments);
        return run.waitForStarted(Waiting::kStepMs);
    }

    // The next line the run says, waiting at most `limitMs`; empty when it
    // says none by then.
    static QByteArray lineOf(QProcess& run, int limitMs = Waiting::kStepMs)
    {
        if (!Waiting::until([&] { return run.canReadLine() || run.state() != QProcess::Running; }, limitMs))
            return QByteArray();
        return run.readLine().trimmed();
    }

    // The texts of the entries in the anniversary file at `path`.
    static QStringList textsIn(const QString& path)
    {
        AnniversaryList list;
        AnniversaryFile::load(path, list);
        QStringList texts;
        for (const Anniversary& entry : list)
            texts << entry.tt.toString();
        return texts;
    }

    QProcess a;
    QProcess b;
};

// Run A's write is slow, and holds the lock from its look to its rename. Run
// B, started from the same file, saves meanwhile: it waits for A, then finds
// A's file there, keeps it under a second name and says so. Both entries are
// on disk, each where a run has told the user.
TEST_F(TwoRuns, AWriteThatLandsDuringAnotherRunsWriteIsNeverLost)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QString path = ProgramPaths::anniversaryFile();
    TestFiles::plant(path, AnniversaryFile::encode({everyYear(5, 5, QStringLiteral("こどもの日"))}));

    ASSERT_TRUE(start(a, {QStringLiteral("A1"), QStringLiteral("slow")}));
    ASSERT_TRUE(start(b, {QStringLiteral("B1")}));
    ASSERT_EQ(lineOf(a), QByteArray("loaded"));
    ASSERT_EQ(lineOf(b), QByteArray("loaded"));
    a.write("save\n");
    ASSERT_EQ(lineOf(a), QByteArray("paused"));
    b.write("save\n");
    // Without the lock, B's write lands now, while A waits. With it, B waits
    // for A: how long it is given here only decides whether its write could
    // have landed first.
    QByteArray bSaid = lineOf(b, 1000);
    a.write("go\n");
    const QByteArray aSaid = lineOf(a);
    if (bSaid.isEmpty())
        bSaid = lineOf(b);
    ASSERT_TRUE(Waiting::until([&] { return a.state() == QProcess::NotRunning && b.state() == QProcess::NotRunning; }));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);

    // Every entry, in the file or in a kept one a run told of.
    QStringList onDisk = textsIn(path);
    QStringList told;
    for (const QByteArray& said : {aSaid, bSaid}) {
        // The kind, then a space and the kept path as it is, spaces and all.
        ASSERT_FALSE(said.isEmpty());
        const qsizetype space = said.indexOf(' ');
        const Kind kind = Kind((space < 0 ? said : said.left(space)).toInt());
        const QString keptAs = space < 0 ? QString() : QString::fromUtf8(said.mid(space + 1));
        EXPECT_TRUE(kind == Kind::Saved || kind == Kind::SavedOtherKept) << said.toStdString();
        if (kind == Kind::SavedOtherKept) {
            ASSERT_FALSE(keptAs.isEmpty());
            told << keptAs;
            onDisk << textsIn(keptAs);
        }
    }
    EXPECT_TRUE(onDisk.contains(QStringLiteral("A1"))) << onDisk.join(u' ').toStdString();
    EXPECT_TRUE(onDisk.contains(QStringLiteral("B1"))) << onDisk.join(u' ').toStdString();
    // Nothing kept aside untold, and no lock file left behind.
    QStringList kept;
    for (const QString& name : QDir(ProgramPaths::settingsFolder()).entryList(QDir::Files | QDir::Hidden))
        if (name != QStringLiteral("anvsy"))
            kept << Folders::child(ProgramPaths::settingsFolder(), name);
    EXPECT_EQ(kept, told);
}

// Another run holds the lock. A write made while the program runs tries it
// once: it is told as not stored, the file being in use, and leaves the file
// as it was; the run keeps its list. The quit waits for the lock, and stores
// the list once the other run lets go within the wait; a lock held for all
// of the wait gives up, as the timed write does.
TEST_F(TwoRuns, ABusyLockIsTriedOnceWhileTheProgramRunsAndWaitedForOnlyByTheQuit)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QString path = ProgramPaths::anniversaryFile();
    const QByteArray before = AnniversaryFile::encode({everyYear(5, 5, QStringLiteral("こどもの日"))});
    TestFiles::plant(path, before);
    AnniversaryList list;
    SettingsFiles::AtStart atStart;
    ASSERT_EQ(AnniversaryFile::load(path, list, &atStart), AnniversaryFile::LoadResult::Loaded);
    list.append(everyYear(1, 1, QStringLiteral("元日")));
    const SettingsFiles::FileWrite write = AnniversaryFile::fileWrite(path, list);

    FileLock otherRun;
    const QString lockFile = Folders::child(ProgramPaths::settingsFolder(), SettingsFiles::lockFileName());
    ASSERT_EQ(otherRun.take(lockFile, true), FileLock::Outcome::Taken);
    int waits = 0;
    SettingsFiles::FolderLock::setWhileWaiting([&] { ++waits; });
    const SettingsFiles::SaveOutcome busy = SettingsFiles::save(write, atStart, SettingsFiles::kNoLockWait);
    EXPECT_EQ(busy.kind, Kind::CannotWrite);
    EXPECT_EQ(FileIO::reasonText(busy.error), QStringLiteral("ファイルが使用中です。"));
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(TestFiles::bytesOf(path), before);

    // A wait with a short bound, the lock held all along.
    EXPECT_EQ(SettingsFiles::save(write, atStart, 50).error, EBUSY);
    EXPECT_GT(waits, 0);
    EXPECT_EQ(TestFiles::bytesOf(path), before);

    // The quit's wait: the other run lets go while it waits.
    SettingsFiles::FolderLock::setWhileWaiting([&] { otherRun.release(); });
    EXPECT_EQ(SettingsFiles::save(write, atStart, SettingsFiles::kLockWaitMs).kind, Kind::Saved);
    SettingsFiles::FolderLock::setWhileWaiting({});
    EXPECT_EQ(textsIn(path), (QStringList{QStringLiteral("こどもの日"), QStringLiteral("元日")}));
    EXPECT_EQ(QDir(ProgramPaths::settingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"anvsy"});
}

// The lock file a run holds is removed as it lets go, but only while the
// path names the very file it holds: one made again meanwhile by another
// run (after something took the first away) is that run's, and stays.
TEST_F(TwoRuns, ALockFileMadeAgainByAnotherRunIsNotRemovedByTheFirst)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QString lockFile = Folders::child(ProgramPaths::settingsFolder(), SettingsFiles::lockFileName());
    FileLock otherRun;
    {
        const SettingsFiles::FolderLock first(ProgramPaths::settingsFolder(), SettingsFiles::kNoLockWait);
        ASSERT_FALSE(first.busy());
        ASSERT_TRUE(QFile::remove(lockFile));
        ASSERT_EQ(otherRun.take(lockFile, true), FileLock::Outcome::Taken);
    }
    EXPECT_TRUE(otherRun.isAt(lockFile));
    // And the other run's own lock still keeps out a third.
    EXPECT_TRUE(SettingsFiles::FolderLock(ProgramPaths::settingsFolder(), SettingsFiles::kNoLockWait).busy());
}

// Where the file system takes no locks, the write goes on unlocked, as it
// would with no other run, and leaves no lock file.
TEST_F(TwoRuns, AFileSystemWithoutLocksStillTakesTheWrite)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QString path = ProgramPaths::anniversaryFile();
    const HostileFiles::ChildAnswer run = HostileFiles::inChildWithoutFileLocks([&] {
        AnniversaryList list;
        SettingsFiles::AtStart atStart;
        AnniversaryFile::load(path, list, &atStart);
        list.append(everyYear(1, 1, QStringLiteral("元日")));
        return QString::number(int(AnniversaryFile::save(path, list, atStart).kind));
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_EQ(run.answer, QString::number(int(Kind::Saved)));
    EXPECT_EQ(textsIn(path), QStringList{QStringLiteral("元日")});
    EXPECT_EQ(QDir(ProgramPaths::settingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"anvsy"});
}

} // namespace
