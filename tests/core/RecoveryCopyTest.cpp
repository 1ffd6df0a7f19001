// The recovery copy of unsaved edits: its file, and how runs keep theirs and
// find the ones that runs which have ended left behind.

#include "core/DatasetDefaults.h"
#include "core/DatasetFile.h"
#include "core/RecoveryCopy.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Encodes a default dataset for a fixed date with only size set, so equal sizes give equal bytes
// and different sizes give different designs.
QByteArray aDataset(int32_t size)
{
    Dataset d;
    DatasetDefaults::initDataset(d, {}, QDate(2027, 4, 1));
    d.setValue(QStringLiteral("size"), size);
    return DatasetFile::encode(d);
}

// Fields in order: path, written, fileBytes (here fixed bytes that include one outside ASCII) and
// the encoded dataset.
RecoveryCopy::Content aCopy(const QString& path, int32_t size, const QDateTime& written)
{
    return RecoveryCopy::Content{path, written, QByteArrayLiteral("ver:3\xff old"), aDataset(size)};
}

// Compares field by field so that a failure names the field that differs.
void expectSame(const RecoveryCopy::Content& a, const RecoveryCopy::Content& b)
{
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.written, b.written);
    EXPECT_EQ(a.fileBytes, b.fileBytes);
    EXPECT_EQ(a.dataset, b.dataset);
}

// Keeps only the permission and special bits; returns 0 when stat fails, so a missing path never
// matches 0700 or 0600.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A UTC time with milliseconds, so a copy that reads back must keep both the milliseconds and the
// zone.
const QDateTime kWhen(QDate(2026, 12, 11), QTime(5, 30, 15, 250), Qt::UTC);

// A folder of recovery copies of its own for each test.
class RecoveryKeeperTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder under the test home.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Two levels down, with non-ASCII names; nothing exists there until a keeper makes it.
    QString folder() const { return dir.filePath(QStringLiteral("状態/Morvelin")); }
    // Hidden files are included, since the program's own names begin with a dot, and sorted by
    // name.
    QStringList names() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir{TestEnv::home() + QStringLiteral("/recovery.XXXXXX")};
};

} // namespace

TEST(RecoveryCopy, ACopyReadsBackAsItWasWritten)
{
    // An empty path, a path with spaces and non-ASCII characters, and empty fileBytes with a time
    // thirty years back; each must come back field for field.
    const RecoveryCopy::Content cases[] = {
        aCopy(QString(), 0, kWhen),
        aCopy(QStringLiteral("/home/利用者/.local/share/Morvelin/春 の 暦"), 2, kWhen),
        RecoveryCopy::Content{QStringLiteral("/d/x"), kWhen.addYears(-30), QByteArray(), aDataset(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        RecoveryCopy::Content read;
        ASSERT_TRUE(RecoveryCopy::decode(RecoveryCopy::encode(c), read));
        expectSame(read, c);
    }
}

// A copy whose design its dataset file holds now is of edits that were saved.
// The design counts, not incidental bytes of the file.
TEST(RecoveryCopy, ACopyIsSavedWhenItsFileHoldsItsDesign)
{
    QTemporaryDir dir{TestEnv::home() + QStringLiteral("/saved.XXXXXX")};
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("春"));
    // Two datasets that differ only in their picture path.
    const auto withPicture = [](const QString& picture) {
        Dataset d;
        DatasetDefaults::initDataset(d, {}, QDate(2027, 4, 1));
        d.setValue(QStringLiteral("size"), 1);
        d.setValue(QStringLiteral("pictPath"), picture);
        return DatasetFile::encode(d);
    };
    const struct {
        const char* what;
        QByteArray onDisk; // empty: no file
        bool saved;
    } cases[] = {
        {"the very bytes", aDataset(1), true},
        {"bytes after the layout", aDataset(1) + QByteArray("\0\0 trailing", 11), true},
        {"another design", aDataset(2), false},
        {"no file", QByteArray(), false},
        {"no dataset", QByteArray("ver:3 cut"), false},
    };
    // Each case plants its file fresh; an empty onDisk leaves the file removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (!c.onDisk.isEmpty())
            TestFiles::plant(file, c.onDisk);
        // The copy's design is aDataset(1). Trailing bytes still count as saved, so designs are
        // compared, not raw bytes.
        EXPECT_EQ(RecoveryCopy::isSaved(aCopy(file, 1, kWhen), {}), c.saved);
    }
    // A design never saved has no file to hold it.
    TestFiles::plant(file, aDataset(1));
    // With an empty path there is nothing to compare, even though a matching file exists.
    EXPECT_FALSE(RecoveryCopy::isSaved(aCopy(QString(), 1, kWhen), {}));
    // The picture is told by its path, whether it can be read or not.
    TestFiles::plant(file, withPicture(dir.filePath(QStringLiteral("missing.png"))));
    RecoveryCopy::Content copy = aCopy(file, 1, kWhen);
    copy.dataset = withPicture(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(RecoveryCopy::isSaved(copy, {}));
    copy.dataset = withPicture(dir.filePath(QStringLiteral("other.png")));
    EXPECT_FALSE(RecoveryCopy::isSaved(copy, {}));
}

TEST(RecoveryCopy, AnythingButAWholeCopyIsRefusedAndChangesNothing)
{
    const RecoveryCopy::Content good = aCopy(QStringLiteral("/d/春"), 1, kWhen);
    const QByteArray whole = RecoveryCopy::encode(good);
    const auto withPath = [&](const QString& path) {
        RecoveryCopy::Content c = good;
        c.path = path;
        return RecoveryCopy::encode(c);
    };
    const auto withDataset = [&](const QByteArray& dataset) {
        RecoveryCopy::Content c = good;
        c.dataset = dataset;
        return RecoveryCopy::encode(c);
    };
    QByteArray newer = whole;
    // Byte 0 is the tag's length and bytes 1 to 9 are "recovery:", so byte 10 is the version
    // digit.
    newer[10] = '2'; // "recovery:2"
    QByteArray badTime = whole;
    // Month 13 keeps the length but is no date.
    badTime.replace("2026-12-11T05:30:15.250Z", "2026-13-11T05:30:15.250Z");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"a later format", newer},
        {"a dataset file itself", aDataset(1)},
        {"a byte after the end", whole + 'x'},
        {"a relative path", withPath(QStringLiteral("Morvelin/春"))},
        {"a path among Qt's resources", withPath(QStringLiteral(":/icons/春"))},
        {"a time that is none", badTime},
        {"a design that is no dataset", withDataset(QByteArrayLiteral("ver:3"))},
    };
    // out starts as a different valid copy, so a decode that wrote any field before failing shows
    // up.
    RecoveryCopy::Content untouched = aCopy(QStringLiteral("/keep"), 3, kWhen.addDays(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryCopy::Content out = untouched;
        EXPECT_FALSE(RecoveryCopy::decode(c.bytes, out));
        expectSame(out, untouched);
    }
    // Cut short anywhere: a power cut in the middle of some other writer.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        RecoveryCopy::Content out = untouched;
        // Every prefix, the empty one included, is refused, and out stays as it was.
        EXPECT_FALSE(RecoveryCopy::decode(whole.left(n), out)) << n;
        expectSame(out, untouched);
    }
}

TEST_F(RecoveryKeeperTest, ARunsCopyIsTheUsersAloneWrittenOverAndRemoved)
{
    // Making a keeper writes nothing to disk.
    RecoveryKeeper keeper(folder());
    // There is no file name until the first keep.
    EXPECT_TRUE(keeper.file().isEmpty());
    keeper.drop();
    EXPECT_FALSE(QFileInfo::exists(folder())) << "nothing is made before there is something to keep";

    // The second keep writes over the first under the same name.
    ASSERT_TRUE(keeper.keep(aCopy(QString(), 0, kWhen)));
    ASSERT_TRUE(keeper.keep(aCopy(QStringLiteral("/d/夏"), 2, kWhen.addSecs(2))));
    EXPECT_EQ(QFileInfo(keeper.file()).path(), folder());
    // Folder 0700 and file 0600: only their owner may read them.
    EXPECT_EQ(modeOf(folder()), mode_t(0700));
    EXPECT_EQ(modeOf(keeper.file()), mode_t(0600));
    RecoveryCopy::Content read;
    ASSERT_TRUE(RecoveryCopy::decode(TestFiles::bytesOf(keeper.file()), read));
    expectSame(read, aCopy(QStringLiteral("/d/夏"), 2, kWhen.addSecs(2)));

    // drop removes the copy, but the keeper keeps its file name, so the next keep writes it again.
    keeper.drop();
    EXPECT_FALSE(QFileInfo::exists(keeper.file()));
    // The next edits make the copy again, under the same run.
    ASSERT_TRUE(keeper.keep(aCopy(QString(), 1, kWhen)));
    EXPECT_TRUE(QFileInfo::exists(keeper.file()));
}

TEST_F(RecoveryKeeperTest, ARunThatLivesKeepsItsCopyFromEveryOtherRun)
{
    // Held through a unique_ptr so that its destructor can run mid-test, ending that run while
    // second lives on.
    auto first = std::make_unique<RecoveryKeeper>(folder());
    ASSERT_TRUE(first->keep(aCopy(QStringLiteral("/d/春"), 1, kWhen)));
    const QString firstFile = first->file();

    RecoveryKeeper second(folder());
    // A live run's copy is never offered to another run.
    EXPECT_TRUE(second.claimLeftBehind().empty());
    ASSERT_TRUE(second.keep(aCopy(QString(), 2, kWhen)));
    // Each run keeps its copy under its own name.
    EXPECT_NE(second.file(), firstFile);
    second.drop();
    // second's drop removed only its own copy.
    EXPECT_TRUE(QFileInfo::exists(firstFile));

    // The first run ends: its copy is left for the next.
    first.reset();
    ASSERT_TRUE(QFileInfo::exists(firstFile));
    // Each LeftCopy holds its file while it exists.
    std::vector<LeftCopy> left = second.claimLeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, firstFile);
    ASSERT_TRUE(left[0].readable);
    expectSame(left[0].content, aCopy(QStringLiteral("/d/春"), 1, kWhen));
    // While one run holds it, no other run is offered it.
    RecoveryKeeper third(folder());
    EXPECT_TRUE(third.claimLeftBehind().empty());
    // Let go without an answer, it waits for the next start.
    left.clear();
    EXPECT_EQ(third.claimLeftBehind().size(), 1u);
}

TEST_F(RecoveryKeeperTest, ACopyOfAKilledRunIsLeftBehind)
{
    // SIGKILL ends the child with no destructor run, as a crash would. An exitCode of 1 or 2 would
    // mean the keep failed or the kill never happened.
    const auto killed = HostileFiles::Detail::inChild([&](int) {
        RecoveryKeeper keeper(folder());
        if (!keeper.keep(aCopy(QString(), 3, kWhen)))
            return 1;
        ::raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(killed.exitCode, -1);
    // The next run finds the killed run's copy, readable.
    RecoveryKeeper next(folder());
    const std::vector<LeftCopy> left = next.claimLeftBehind();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left[0].readable);
    EXPECT_EQ(left[0].content.dataset, aDataset(3));
}

TEST_F(RecoveryKeeperTest, LeftCopiesComeUnreadableFirstThenNewestFirst)
{
    {
        // Both keepers end when the block closes, leaving two readable copies written 60 seconds
        // apart.
        RecoveryKeeper older(folder());
        RecoveryKeeper newer(folder());
        ASSERT_TRUE(older.keep(aCopy(QStringLiteral("/d/古"), 1, kWhen)));
        ASSERT_TRUE(newer.keep(aCopy(QStringLiteral("/d/新"), 2, kWhen.addSecs(60))));
    }
    // A run killed after its edits were saved leaves only its lock.
    const auto killed = HostileFiles::Detail::inChild([&](int) {
        RecoveryKeeper none(folder());
        if (!none.keep(aCopy(QString(), 0, kWhen)))
            return 1;
        none.drop();
        ::raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(killed.exitCode, -1);
    // The lock files no copy goes with.
    const auto lone = [&] {
        QStringList found;
        for (const QString& lock : names().filter(QStringLiteral(".lock"))) {
            if (!names().contains(lock.chopped(5) + QStringLiteral(".unsaved")))
                found << lock;
        }
        return found;
    };
    ASSERT_EQ(lone().size(), 1);
    // A current tag without a whole copy after it: unreadable.
    TestFiles::plant(Folders::child(folder(), QStringLiteral(".morvelin~7b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e.unsaved")), "recovery:1 garbage");
    // A length byte of 10, then "recovery:2": a copy of a later format.
    TestFiles::plant(Folders::child(folder(), QStringLiteral(".morvelin~8c3d4e5f-6a7b-4c8d-9e0f-1a2b3c4d5e6f.unsaved")),
                     QByteArray("\x0a" "recovery:2" "what a later program writes"));
    RecoveryKeeper next(folder());
    const std::vector<LeftCopy> left = next.claimLeftBehind();
    // The two unreadable copies come first, here the damaged one ahead of the later-format one.
    // The readable ones follow, the copy written later first.
    ASSERT_EQ(left.size(), 4u);
    EXPECT_FALSE(left[0].readable);
    EXPECT_FALSE(left[0].newer);
    EXPECT_EQ(QFileInfo(left[0].file).fileName(), QStringLiteral(".morvelin~7b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e.unsaved"));
    EXPECT_FALSE(left[1].readable);
    EXPECT_TRUE(left[1].newer);
    EXPECT_EQ(left[2].content.path, QStringLiteral("/d/新"));
    EXPECT_EQ(left[3].content.path, QStringLiteral("/d/古"));
    // Claiming also removes the lock file with no copy.
    EXPECT_TRUE(lone().isEmpty());
}

TEST_F(RecoveryKeeperTest, ALeftCopyIsTakenOverRemovedOrKeptAside)
{
    // Ends a run that kept a copy and returns the file it left.
    const auto leaveOne = [&](int32_t size) {
        RecoveryKeeper ended(folder());
        EXPECT_TRUE(ended.keep(aCopy(QString(), size, kWhen)));
        return ended.file();
    };
    RecoveryKeeper run(folder());

    // Taken over: the run's own copy from now on, written over and removed as one.
    const QString adopted = leaveOne(1);
    std::vector<LeftCopy> left = run.claimLeftBehind();
    ASSERT_EQ(left.size(), 1u);
    // adopt makes the left copy the run's own: later keeps write to that file, and no second
    // .unsaved appears.
    run.adopt(std::move(left[0]));
    EXPECT_EQ(run.file(), adopted);
    ASSERT_TRUE(run.keep(aCopy(QString(), 2, kWhen)));
    EXPECT_EQ(names().filter(QStringLiteral(".unsaved")), QStringList{QFileInfo(adopted).fileName()});
    RecoveryKeeper other(folder());
    EXPECT_TRUE(other.claimLeftBehind().empty()) << "taken over means held";
    run.drop();
    EXPECT_FALSE(QFileInfo::exists(adopted));

    // Removed for good.
    const QString discarded = leaveOne(2);
    left = run.claimLeftBehind();
    ASSERT_EQ(left.size(), 1u);
    // discard removes the copy and its lock, leaving only the run's own lock.
    EXPECT_TRUE(run.discard(std::move(left[0])));
    EXPECT_FALSE(QFileInfo::exists(discarded));
    EXPECT_EQ(names().filter(QStringLiteral(".lock")).size(), 1) << "only the run's own lock file stays";

    // Kept aside, byte for byte, under names no run offers again, numbered
    // as every file the program keeps aside.
    for (const char* expected : {".damaged", ".damaged.2", ".damaged.3"}) {
        SCOPED_TRACE(expected);
        // Each round plants the same unreadable name again.
        const QString file = Folders::child(folder(), QStringLiteral(".morvelin~9d4e5f6a-7b8c-4d9e-8f0a-2b3c4d5e6f7a.unsaved"));
        TestFiles::plant(file, "not a copy");
        left = run.claimLeftBehind();
        ASSERT_EQ(left.size(), 1u);
        // keepAside replaces .unsaved with .damaged, numbering from .2 when that name is taken.
        const QString aside = run.keepAside(std::move(left[0]));
        EXPECT_EQ(aside, Folders::child(folder(), QStringLiteral(".morvelin~9d4e5f6a-7b8c-4d9e-8f0a-2b3c4d5e6f7a") + QLatin1String(expected)));
        EXPECT_EQ(TestFiles::bytesOf(aside), QByteArray("not a copy"));
        EXPECT_FALSE(QFileInfo::exists(file));
        // A kept-aside file is not offered again.
        EXPECT_TRUE(run.claimLeftBehind().empty());
    }
    EXPECT_EQ(names().filter(QStringLiteral(".lock")).size(), 1);
}

TEST_F(RecoveryKeeperTest, ACopyThatCannotBeWrittenSaysWhyAndLeavesTheLastOne)
{
    // A file where the folder goes.
    TestFiles::plant(dir.filePath(QStringLiteral("状態")), "a file");
    {
        RecoveryKeeper keeper(folder());
        QString why;
        EXPECT_FALSE(keeper.keep(aCopy(QString(), 1, kWhen), &why));
        EXPECT_TRUE(why.contains(dir.filePath(QStringLiteral("状態")))) << why.toStdString();
    }
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("状態"))));

    // A full disk: the copy written before stays whole; the first copy of
    // a run says which file and why as well as any later one.
    RecoveryKeeper keeper(folder());
    ASSERT_TRUE(keeper.keep(aCopy(QString(), 1, kWhen)));
    const QByteArray before = TestFiles::bytesOf(keeper.file());
    // True only when the keep fails and its reason names both the copy's file and the EFBIG text.
    const auto saysWhy = [](RecoveryKeeper& k, int32_t size) {
        QString why;
        return !k.keep(aCopy(QStringLiteral("/d/冬"), size, kWhen.addSecs(5)), &why)
            && why.contains(QFileInfo(k.file()).fileName()) && why.contains(FileIO::reasonText(EFBIG));
    };
    // With a 16-byte file size limit in the child, writes past 16 bytes fail with EFBIG. The
    // keeper's earlier copy must stay as it was.
    EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(16, [&] { return saysWhy(keeper, 2) ? 0 : 1; }), 0);
    // A fresh keeper whose very first copy fails must still name its file.
    EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(16, [&] {
                  RecoveryKeeper first(folder());
                  return saysWhy(first, 3) ? 0 : 1;
              }), 0);
    EXPECT_EQ(TestFiles::bytesOf(keeper.file()), before);

    // A folder the user may not write to.
    const auto rights = [&](QFileDevice::Permissions p) { return QFile::setPermissions(folder(), p); };
    // Run as an ordinary user, since permission bits do not stop a privileged one. The test is
    // skipped where this cannot be done.
    const HostileFiles::OrdinaryUserRun run = HostileFiles::inChildAsOrdinaryUser(dir.filePath(QStringLiteral("状態")), [&] {
        if (!rights(QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            return QStringLiteral("cannot close the folder");
        RecoveryKeeper another(folder());
        QString why;
        const bool written = another.keep(aCopy(QString(), 3, kWhen), &why);
        rights(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return written ? QStringLiteral("written") : why;
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_NE(run.answer, QStringLiteral("written"));
    EXPECT_TRUE(run.answer.contains(folder())) << run.answer.toStdString();
    EXPECT_TRUE(run.answer.contains(FileIO::reasonText(EACCES))) << run.answer.toStdString();
    // The file named is the copy the user is told of, not its lock file.
    EXPECT_TRUE(run.answer.contains(QStringLiteral(".unsaved」"))) << run.answer.toStdString();
    EXPECT_FALSE(run.answer.contains(QStringLiteral(".lock"))) << run.answer.toStdString();
}

TEST_F(RecoveryKeeperTest, ALockFileNobodyHoldsLeavesItsCopyWhateverItSays)
{
    // What a lock file says of its run (a process id, which in a container
    // every run shares; a host; a machine) decides nothing: only whether a
    // live process holds its lock.
    const QByteArray liveHere = QByteArray::number(qint64(::getpid())) + "\nmorvelin\n"
                                + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n";
    const struct {
        const char* what;
        std::optional<QByteArray> says; // none: no lock file at all
    } cases[] = {
        {"empty, as a power cut leaves it", QByteArray()},
        {"naming this very process on this host", liveHere},
        {"naming process 1 on another machine", QByteArrayLiteral("1\nmorvelin\nelsewhere\n0123456789abcdef\n")},
        {"no lock file", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder.
        QDir(folder()).removeRecursively();
        QString copy;
        {
            RecoveryKeeper ended(folder());
            ASSERT_TRUE(ended.keep(aCopy(QStringLiteral("/d/春"), 2, kWhen)));
            copy = ended.file();
        }
        // The lock has the copy's name with .lock in place of .unsaved.
        const QString lock = copy.chopped(int(strlen(".unsaved"))) + QStringLiteral(".lock");
        ASSERT_TRUE(QFile::remove(lock));
        if (c.says)
            TestFiles::plant(lock, *c.says);
        RecoveryKeeper next(folder());
        const std::vector<LeftCopy> left = next.claimLeftBehind();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].readable);
        // Held now, also where the file had to be made.
        RecoveryKeeper third(folder());
        EXPECT_TRUE(third.claimLeftBehind().empty());
    }
}

TEST_F(RecoveryKeeperTest, ACopyIsHeldExactlyWhileItsRunLives)
{
    // The run, a process of its own, keeps a copy, starts a program that
    // outlives it, and waits to be killed. The program says when it runs:
    // until its exec is through, it still holds every descriptor of the run,
    // the lock's among them, and the lock would outlive the run for that
    // moment.
    int ready[2];
    int running[2];
    // Both pipes close on exec, so the spawned shell gets only the write end that adddup2 places
    // at descriptor 3.
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(running, O_CLOEXEC), 0);
    // The forked child is the run. It keeps a copy, spawns sh (which writes a line to descriptor 3
    // and then execs sleep), sends the spawned pid, and pauses until killed.
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        RecoveryKeeper keeper(folder());
        pid_t started = 0;
        posix_spawn_file_actions_t actions;
        char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                              const_cast<char*>("echo >&3; exec /bin/sleep 60"), nullptr};
        // On any failure the child exits with 1 before the pid is written, so the parent's read
        // sees end of file and heard stays false.
        if (!keeper.keep(aCopy(QStringLiteral("/d/夏"), 1, kWhen)) || ::posix_spawn_file_actions_init(&actions) != 0
            || ::posix_spawn_file_actions_adddup2(&actions, running[1], 3) != 0
            || ::posix_spawn(&started, "/bin/sh", &actions, nullptr, argv, environ) != 0
            || ::write(ready[1], &started, sizeof started) != ssize_t(sizeof started))
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    ::close(running[1]);
    pid_t started = 0;
    // Returns once the run has kept its copy and started the program.
    const bool heard = ::read(ready[0], &started, sizeof started) == ssize_t(sizeof started);
    char line = 0;
    // sh can write only once the spawn's exec is through, so from then on the spawned process
    // holds no descriptor of the run.
    const bool runs = heard && ::read(running[0], &line, 1) == 1;
    ::close(ready[0]);
    ::close(running[0]);
    // Only the run is this process's child and can be waited for; the spawned program is the run's
    // child, so it is only killed.
    const auto end = [](pid_t pid, bool ours) {
        ::kill(pid, SIGKILL);
        int status = 0;
        return !ours || (::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status));
    };
    RecoveryKeeper next(folder());
    // Checked while the run lives: its copy is not offered.
    const bool heldWhileAlive = next.claimLeftBehind().empty();
    const bool killed = end(run, true);
    // Killed outright: the copy is left, though the program it started lives on.
    const std::vector<LeftCopy> left = next.claimLeftBehind();
    // The program is killed only after the claim, so the claim happened while it still lived.
    if (heard)
        end(started, false);
    // The ASSERTs come after all cleanup, so a failure leaves no process behind.
    ASSERT_TRUE(heard) << "the run kept no copy";
    ASSERT_TRUE(runs) << "the program the run started did not start";
    ASSERT_TRUE(killed);
    EXPECT_TRUE(heldWhileAlive);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left[0].readable);
    expectSame(left[0].content, aCopy(QStringLiteral("/d/夏"), 1, kWhen));
}

TEST_F(RecoveryKeeperTest, AFolderRemovedWhileTheRunGoesOnIsMadeAgainAndHeld)
{
    RecoveryKeeper run(folder());
    ASSERT_TRUE(run.keep(aCopy(QString(), 1, kWhen)));
    const QString file = run.file();
    const QString lock = file.chopped(int(strlen(".unsaved"))) + QStringLiteral(".lock");
    // A second keeper, to check that the lock stays held.
    RecoveryKeeper other(folder());

    // Removes the folder above the copies folder too.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("状態"))).removeRecursively());
    // The next keep makes both levels again with 0700 and writes the copy under the same name.
    ASSERT_TRUE(run.keep(aCopy(QString(), 2, kWhen)));
    EXPECT_EQ(run.file(), file);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("状態"))), mode_t(0700));
    EXPECT_EQ(modeOf(folder()), mode_t(0700));
    RecoveryCopy::Content read;
    ASSERT_TRUE(RecoveryCopy::decode(TestFiles::bytesOf(file), read));
    expectSame(read, aCopy(QString(), 2, kWhen));
    EXPECT_TRUE(other.claimLeftBehind().empty()) << "the run holds its lock in the new folder";

    // Only the lock file removed, by a clean-up of the folder.
    ASSERT_TRUE(QFile::remove(lock));
    // The keep makes the lock file again and holds it.
    ASSERT_TRUE(run.keep(aCopy(QString(), 3, kWhen)));
    EXPECT_TRUE(QFileInfo::exists(lock));
    EXPECT_TRUE(other.claimLeftBehind().empty());
}

TEST_F(RecoveryKeeperTest, ACopyOfALaterFormatIsLeftUntouched)
{
    // A length byte, then the tag, then arbitrary bytes, as a file would start.
    const auto tagged = [](const QByteArray& tag) { return char(tag.size()) + tag + QByteArray("and what follows"); };
    const struct {
        const char* tag;
        bool newer;
    } tags[] = {
        {"recovery:2", true},   {"recovery:10", true}, {"recovery:1", false},  {"recovery:0", false},
        {"recovery:", false},   {"recovery:2x", false}, {"recovery:+2", false}, {"recovery: 2", false},
        {"Recovery:2", false},  {"ver:3", false},
    };
    // Only "recovery:" followed by plain digits above 1 counts as newer. A sign, a space, a
    // suffix, an empty number or a different case does not.
    for (const auto& t : tags)
        EXPECT_EQ(RecoveryCopy::isNewerFormat(tagged(t.tag)), t.newer) << t.tag;

    const QString later = Folders::child(folder(), QStringLiteral(".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved"));
    const QByteArray bytes = tagged("recovery:2");
    ASSERT_TRUE(Folders::createFolder(folder()));
    TestFiles::plant(later, bytes);
    RecoveryKeeper run(folder());
    {
        const std::vector<LeftCopy> left = run.claimLeftBehind();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].newer);
        EXPECT_FALSE(left[0].readable);
    }
    // The later-format file is left byte for byte.
    EXPECT_EQ(TestFiles::bytesOf(later), bytes);
    // Not even a lock file is made beside it.
    EXPECT_EQ(names(), QStringList{QStringLiteral(".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved")});
    EXPECT_TRUE(run.claimLeftBehind().empty()) << "told once a run";
    // A new run is told of it again.
    RecoveryKeeper next(folder());
    EXPECT_EQ(next.claimLeftBehind().size(), 1u);
    EXPECT_EQ(names(), QStringList{QStringLiteral(".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved")});
}

TEST_F(RecoveryKeeperTest, ARunOnAFileSystemThatTakesNoLocksStillKeepsAndFindsCopies)
{
    {
        RecoveryKeeper ended(folder());
        ASSERT_TRUE(ended.keep(aCopy(QStringLiteral("/d/春"), 1, kWhen)));
        // On the test's own file system, locks are taken.
        EXPECT_FALSE(ended.locksRefused());
    }
    // In a child where file locks are refused, the run still offers the ended run's copy, keeps
    // its own and reports that locks were refused.
    const HostileFiles::ChildAnswer run = HostileFiles::inChildWithoutFileLocks([&] {
        RecoveryKeeper keeper(folder());
        QStringList said;
        const std::vector<LeftCopy> left = keeper.claimLeftBehind();
        said << QStringLiteral("offered %1").arg(left.size());
        if (!left.empty() && left[0].readable)
            said << left[0].content.path;
        said << (keeper.keep(aCopy(QString(), 2, kWhen)) ? QStringLiteral("kept") : QStringLiteral("not kept"));
        said << (QFileInfo::exists(keeper.file()) ? QStringLiteral("on disk") : QStringLiteral("not on disk"));
        said << (keeper.locksRefused() ? QStringLiteral("refused") : QStringLiteral("locked"));
        return said.join(QLatin1Char(' '));
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_EQ(run.answer, QStringLiteral("offered 1 /d/春 kept on disk refused"));
}

// Where the file system takes no locks, no lock file outlives its copy: not
// the run's own once its edits are saved, not a removed copy's, and none is
// made beside a copy of a later format, which is only told.
TEST_F(RecoveryKeeperTest, OnAFileSystemThatTakesNoLocksNoLockFileOutlivesItsCopy)
{
    {
        RecoveryKeeper ended(folder());
        ASSERT_TRUE(ended.keep(aCopy(QStringLiteral("/d/春"), 1, kWhen)));
    }
    const QString later = Folders::child(folder(), QStringLiteral(".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved"));
    TestFiles::plant(later, QByteArray("\x0a" "recovery:2" "what a later program writes"));
    const HostileFiles::ChildAnswer run = HostileFiles::inChildWithoutFileLocks([&] {
        QStringList said;
        {
            RecoveryKeeper keeper(folder());
            std::vector<LeftCopy> left = keeper.claimLeftBehind();
            // Readable copies are discarded; the later-format one is only told.
            for (LeftCopy& copy : left) {
                if (copy.readable && !keeper.discard(std::move(copy)))
                    said << QStringLiteral("not discarded");
            }
            // The ended run's copy went with its lock, leaving only the later-format file.
            said << names().join(u' ');
            // Keep then drop removes the run's copy and, with no lock held, its lock file too.
            if (!keeper.keep(aCopy(QString(), 2, kWhen)) || !keeper.drop())
                said << QStringLiteral("not kept and dropped");
            said << (keeper.locksRefused() ? QStringLiteral("refused") : QStringLiteral("locked"));
        }
        // After the keeper's destructor, the folder still holds only the later-format file.
        said << names().join(u' ');
        return said.join(QStringLiteral(" | "));
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_EQ(run.answer.toStdString(), ".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved | refused | .morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved");
}

// The state folder may be the datasets folder (XDG_STATE_HOME set to
// XDG_DATA_HOME): of what is there, a run takes for copies and locks only the
// names the program makes, with an id drawn as it draws them. The user's
// files, hidden or visible, whatever their names and bytes, are neither
// offered, removed nor renamed; the program's own are handled as ever.
TEST_F(RecoveryKeeperTest, OnlyTheProgramsOwnNamesAreTakenForCopiesOrLocks)
{
    ASSERT_TRUE(Folders::createFolder(folder()));
    const QByteArray aCopyFile = RecoveryCopy::encode(aCopy(QStringLiteral("/d/前"), 1, kWhen));
    // Three ids in the program's form: a copy with its lock, a damaged copy, and a lock with no
    // copy.
    const QString offered = QStringLiteral("2b1e8c3a-5f4d-4f0e-9a7b-1c2d3e4f5a6b");
    const QString damaged = QStringLiteral("0c9d8e7f-6a5b-4c3d-8e1f-a0b1c2d3e4f5");
    const QString lone = QStringLiteral("f0e1d2c3-b4a5-4968-8776-655443322110");
    // The fate expected for each planted file. The user's files include names one step from the
    // program's: an id without the prefix, an upper-case id, an id in braces, a lock holding
    // bytes, and a temporary name cut short. Each must stay as it is.
    enum Fate { Untouched, Offered, KeptAside, Removed };
    const struct {
        QString name;
        QByteArray bytes;
        Fate fate;
    } files[] = {
        // The user's.
        {QStringLiteral("年賀.lock"), aDataset(1), Untouched},
        {QStringLiteral("旅行.unsaved"), aDataset(2), Untouched},
        {QStringLiteral("旅行.lock"), QByteArray(), Untouched},
        {QStringLiteral(".notes.config"), "the user's", Untouched},
        {QStringLiteral(".morvelin~notes.lock"), QByteArray(), Untouched},
        {QStringLiteral(".morvelin~junk.unsaved"), "junk", Untouched},
        {QStringLiteral(".morvelin~旅行.unsaved"), aCopyFile, Untouched},
        {QStringLiteral("123e4567-e89b-12d3-a456-426614174000.lock"), QByteArray(), Untouched},
        {QStringLiteral("9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d.unsaved"), aCopyFile, Untouched},
        {QStringLiteral(".morvelin~123E4567-E89B-12D3-A456-426614174000.lock"), QByteArray(), Untouched},
        {QStringLiteral(".morvelin~{123e4567-e89b-12d3-a456-426614174000}.lock"), QByteArray(), Untouched},
        {QStringLiteral(".morvelin~123e4567-e89b-12d3-a456-426614174000.lock"), "not empty", Untouched},
        // What a write of a copy cut short between its link and its rename left.
        {QStringLiteral(".morvelin~tmp~Ab3xYz~.morvelin~") + offered + QStringLiteral(".unsaved"), aCopyFile, Untouched},
        // The program's own: a copy and its lock, a damaged copy, and a lock
        // file whose run ended without a copy.
        {OwnNames::own(offered + QStringLiteral(".unsaved")), aCopyFile, Offered},
        {OwnNames::own(offered + QStringLiteral(".lock")), QByteArray(), Removed},
        {OwnNames::own(damaged + QStringLiteral(".unsaved")), "recovery:1 cut sh", KeptAside},
        {OwnNames::own(lone + QStringLiteral(".lock")), QByteArray(), Removed},
    };
    for (const auto& f : files)
        TestFiles::plant(Folders::child(folder(), f.name), f.bytes);

    QStringList handled;
    {
        RecoveryKeeper run(folder());
        // The readable copy is discarded and the damaged one kept aside; both are named by
        // OwnNames::own of their id.
        for (LeftCopy& left : run.claimLeftBehind()) {
            const QString name = QFileInfo(left.file).fileName();
            handled << name;
            if (left.readable) {
                EXPECT_EQ(left.content.path, QStringLiteral("/d/前"));
                EXPECT_TRUE(run.discard(std::move(left)));
            } else {
                EXPECT_EQ(run.keepAside(std::move(left)), Folders::child(folder(), OwnNames::own(damaged + QStringLiteral(".damaged"))));
            }
        }
    }
    QStringList expectedHandled;
    // Besides the untouched files, only the damaged copy's new name remains; the offered copy, its
    // lock and the lone lock are gone.
    QStringList expectedLeft{OwnNames::own(damaged + QStringLiteral(".damaged"))};
    for (const auto& f : files) {
        if (f.fate == Offered || f.fate == KeptAside)
            expectedHandled << f.name;
        if (f.fate == Untouched) {
            expectedLeft << f.name;
            EXPECT_EQ(TestFiles::bytesOf(Folders::child(folder(), f.name)), f.bytes) << f.name.toStdString();
        }
    }
    // Sorted, since the order of the claim is not what is checked here.
    handled.sort();
    expectedHandled.sort();
    expectedLeft.sort();
    EXPECT_EQ(handled, expectedHandled);
    QStringList left = names();
    left.sort();
    EXPECT_EQ(left, expectedLeft);
}

TEST_F(RecoveryKeeperTest, CopiesInAFolderNothingCanBeWrittenToAreOfferedAndRemovalIsRetried)
{
    // Two runs ended: one left its lock file, the other none.
    QString withLock, withoutLock;
    {
        RecoveryKeeper a(folder());
        RecoveryKeeper b(folder());
        ASSERT_TRUE(a.keep(aCopy(QStringLiteral("/d/a"), 1, kWhen)));
        ASSERT_TRUE(b.keep(aCopy(QStringLiteral("/d/b"), 2, kWhen.addSecs(1))));
        withLock = a.file();
        withoutLock = b.file();
    }
    // Removing b's lock leaves one ended run with a lock file and one without.
    ASSERT_TRUE(QFile::remove(withoutLock.chopped(int(strlen(".unsaved"))) + QStringLiteral(".lock")));

    // A full disk: nothing needs writing to tell or to remove.
    EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(0, [&] {
                  RecoveryKeeper run(folder());
                  std::vector<LeftCopy> left = run.claimLeftBehind();
                  return left.size() == 2 && left[0].readable && left[1].readable ? 0 : 1;
              }), 0);

    const QString state = dir.filePath(QStringLiteral("状態"));
    const auto rights = [&](const QString& path, QFileDevice::Permissions p) { return QFile::setPermissions(path, p); };
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const HostileFiles::OrdinaryUserRun run = HostileFiles::inChildAsOrdinaryUser(state, [&] {
        QStringList said;
        // Collects the names of failed checks, so an empty answer means every one passed.
        const auto check = [&](bool ok, const char* what) {
            if (!ok)
                said << QString::fromLatin1(what);
        };
        RecoveryKeeper keeper(folder());
        check(keeper.keep(aCopy(QString(), 5, kWhen)), "the run's copy written");
        // A read-only folder, and a lock file its user may only read.
        check(rights(withLock.chopped(int(strlen(".unsaved"))) + QStringLiteral(".lock"), QFileDevice::ReadOwner)
                  && rights(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner),
              "rights taken");
        const QStringList before = names();
        {
            std::vector<LeftCopy> left = keeper.claimLeftBehind();
            check(left.size() == 2 && left[0].readable && left[1].readable, "both offered");
            if (left.size() == 2) {
                int error = 0;
                // discard reports EACCES through error and returns false; keepAside does the same
                // with an empty name.
                check(!keeper.discard(std::move(left[1]), &error) && error == EACCES, "removal refused");
                check(keeper.keepAside(std::move(left[0]), &error).isEmpty() && error == EACCES, "renaming refused");
            }
        }
        // A copy refused once is not offered again in this run.
        check(keeper.claimLeftBehind().empty(), "not given again in this run");
        // The run's own copy, of edits saved since: kept until it can go.
        int error = 0;
        // The run's own copy holds edits saved since, so drop is tried. It fails with EACCES and
        // the copy stays.
        check(!keeper.drop(&error) && error == EACCES && QFileInfo::exists(keeper.file()), "drop refused");
        RecoveryKeeper later(folder());
        // A later run is offered both left copies again, but not the live keeper's.
        check(later.claimLeftBehind().size() == 2, "a later run is offered both, not the live one's");
        check(names() == before, "nothing made or removed");
        rights(folder(), open);
        // Once write is back, the same drop succeeds.
        check(keeper.drop() && !QFileInfo::exists(keeper.file()), "dropped once it can be");
        return said.join(QStringLiteral(", "));
    });
    // Write is restored here too, so the temporary folder can be removed even if the child stopped
    // early.
    rights(folder(), open);
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_EQ(run.answer, QString());
}
