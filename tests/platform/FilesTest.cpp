/*
 * Tests of the platform file layer: where the program's folders lie, how whole files are written,
 * read, kept and typed, and how a folder is listed. A write goes through a hidden temporary named
 * `.morvelin~tmp~`, six letters or digits, `~` and the file's name, which is renamed over the
 * target, so a refused or killed write leaves the old bytes and no visible name. Several tests
 * fork a child with a lowered file size limit, or run as an ordinary user, so the disk or the
 * permissions refuse the write. The `FilesTest` fixture gives each test an empty folder under the
 * test home and removes it afterwards.
 */
#include "platform/FileIO.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {



class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestEnv::home() + QStringLiteral("/files-test");
        // Cleared before it is made, so entries left by a test that died before TearDown do not
        // upset the exact listings the later tests compare.
        QDir(dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir));
    }
    void TearDown() override { QDir(dir).removeRecursively(); }
    QString dir;
};

TEST(Folders, LieInTheUsersConfigurationAndDataFolders)
{
    EXPECT_EQ(Folders::settingsFolder(), TestEnv::home() + QStringLiteral("/.config/Morvelin初期設定"));
    EXPECT_EQ(Folders::datasetsFolder(), TestEnv::home() + QStringLiteral("/.local/share/Morvelin"));
    // With no folder there is no child path either: an empty folder gives an empty path, not
    // "/pref".
    EXPECT_EQ(Folders::child(QString(), QStringLiteral("pref")), QString());
}

// Each of the three folders follows its XDG variable only when that names an
// absolute path: a relative one would move with the folder the program was
// started from, and is ignored as an unset one is.
TEST(Folders, FollowTheirXdgVariableOnlyWhenItIsAnAbsolutePath)
{
    // Each XDG variable is paired with the getter it governs and the path under home that getter
    // falls back to.
    const struct {
        const char* variable;
        QString (*folder)();
        const char* fallback;
    } folders[] = {
        {"XDG_CONFIG_HOME", &Folders::preferencesFolder, "/.config"},
        {"XDG_DATA_HOME", &Folders::applicationSupportFolder, "/.local/share"},
        {"XDG_STATE_HOME", &Folders::stateFolder, "/.local/state"},
    };
    const QString elsewhere = TestEnv::home() + QStringLiteral("/elsewhere");
    for (const auto& f : folders) {
        SCOPED_TRACE(f.variable);
        // The variable's value is kept so it can be put back once all its cases have run.
        const QByteArray before = qgetenv(f.variable);
        const QString fallback = TestEnv::home() + QLatin1String(f.fallback);
        const struct {
            QByteArray value;
            QString expected;
        } cases[] = {
            {"relative/folder", fallback},
            {"./folder", fallback},
            {"../folder", fallback},
            {"", fallback},
            {QFile::encodeName(elsewhere) + "/./xdg/", elsewhere + QStringLiteral("/xdg")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value.toStdString());
            qputenv(f.variable, c.value);
            // For the last case `elsewhere/./xdg/` comes back as `elsewhere/xdg`: the "." step and
            // the trailing slash are dropped.
            EXPECT_EQ(f.folder().toStdString(), c.expected.toStdString());
        }
        qunsetenv(f.variable);
        // An unset variable falls back just as a relative or empty one does.
        EXPECT_EQ(f.folder().toStdString(), fallback.toStdString());
        qputenv(f.variable, before);
    }
}

// A name is taken by anything that holds it, a link that leads nowhere too:
// such a name is neither written through nor handed out as a free one.
TEST_F(FilesTest, SomethingIsAtANameWhateverHoldsIt)
{
    TestFiles::plant(dir + QStringLiteral("/file"), "x");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder")));
    // The link points at a name that does not exist, so only the link itself holds its name.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/file"), dir + QStringLiteral("/link")));
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"file", true}, {"folder", true}, {"dangling", true}, {"link", true}, {"nowhere", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileIO::somethingAt(dir + u'/' + QLatin1String(c.name)), c.taken);
    }
    // An empty path names nothing.
    EXPECT_FALSE(FileIO::somethingAt(QString()));
}

TEST_F(FilesTest, CreatingAFolderCreatesItsMissingParents)
{
    // Both `a` and `b` are missing, so two parents must be made before the last folder.
    const QString deep = dir + QStringLiteral("/a/b/Morvelin");
    EXPECT_FALSE(FileIO::somethingAt(deep));
    EXPECT_TRUE(Folders::createFolder(deep));
    EXPECT_TRUE(Folders::isFolder(deep));
    // Making a folder that is already there still succeeds.
    EXPECT_TRUE(Folders::createFolder(deep)); // already there
}

TEST_F(FilesTest, WholeFileWritesReplaceOrFailWithoutTrace)
{
    const QString path = dir + QStringLiteral("/pref");
    ASSERT_TRUE(FileIO::writeWhole(path, QByteArray(100, 'x')));
    ASSERT_TRUE(FileIO::writeWhole(path, QByteArray("short")));
    // Five bytes after one hundred: the file is replaced whole, not overwritten in place.
    EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("short")); // no tail of the longer old file

    EXPECT_FALSE(FileIO::writeWhole(dir + QStringLiteral("/missing/pref"), "x"));
    // A failed write into a missing folder does not make that folder.
    EXPECT_FALSE(FileIO::somethingAt(dir + QStringLiteral("/missing")));

    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder")));
    EXPECT_FALSE(FileIO::writeWhole(dir + QStringLiteral("/folder"), "x"));
    EXPECT_TRUE(Folders::isFolder(dir + QStringLiteral("/folder")));
    // `Files` leaves folders out, so the one entry counted is the `folder` test's own... rather,
    // only real files: any temporary left by the failed write would make this count 2.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1) << "a temporary file was left behind";
}

TEST_F(FilesTest, TheBoundedReaderReadsOnlyRegularFilesOfBoundedSize)
{
    const QString path = dir + QStringLiteral("/anvsy");
    QByteArray out("untouched");
    EXPECT_EQ(FileIO::readWhole(path, out), FileIO::ReadResult::Missing);

    TestFiles::plant(path, QByteArray(10, 'a'));
    // The bound is a number of bytes: 10 bytes under a bound of 9 is too large, and `out` keeps
    // what it held.
    EXPECT_EQ(FileIO::readWhole(path, out, 9), FileIO::ReadResult::TooLarge);
    EXPECT_EQ(out, QByteArray("untouched"));
    // A file exactly as long as the bound is read.
    EXPECT_EQ(FileIO::readWhole(path, out, 10), FileIO::ReadResult::Read);
    EXPECT_EQ(out, QByteArray(10, 'a'));

    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder")));
    EXPECT_EQ(FileIO::readWhole(dir + QStringLiteral("/folder"), out), FileIO::ReadResult::CannotOpen);
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling")));
    // A folder and a dangling link are both CannotOpen rather than Missing.
    EXPECT_EQ(FileIO::readWhole(dir + QStringLiteral("/dangling"), out), FileIO::ReadResult::CannotOpen);
}

TEST_F(FilesTest, AWriteTheDiskRefusesLeavesTheOldFileByteForByte)
{
    const QByteArray old("\x05pref2 the preferences of an earlier run", 41);
    // Smaller and larger than a 16 KiB write buffer: a writer that buffers
    // meets the refusal only when it flushes, and must report it all the same.
    for (const qsizetype size : {qsizetype(346), qsizetype(20 * 1024)}) {
        const QString path = dir + QStringLiteral("/pref");
        TestFiles::plant(path, old);
        // The child's files cannot grow past 64 bytes, less than either size, so the write must
        // fail; the child's answer is 1 for a reported success and 0 for a reported failure.
        const int code = HostileFiles::inChildWithFileSizeLimit(
            64, [&] { return FileIO::writeWhole(path, QByteArray(size, 'n')) ? 1 : 0; });
        EXPECT_EQ(code, 0) << size << " bytes: the failed write was reported as done";
        EXPECT_EQ(TestFiles::bytesOf(path), old) << size;
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pref")})
            << "a temporary file was left behind";

        // No file at all before: none after.
        const QString fresh = dir + QStringLiteral("/anvsy");
        // With no old file to keep, the refused write must not leave a new one.
        EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(
                      64, [&] { return FileIO::writeWhole(fresh, QByteArray(size, 'n')) ? 1 : 0; }),
                  0);
        EXPECT_FALSE(QFileInfo::exists(fresh));

        // The same write with room enough goes through.
        EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(
                      1024 * 1024, [&] { return FileIO::writeWhole(path, QByteArray(size, 'n')) ? 1 : 0; }),
                  1);
        EXPECT_EQ(TestFiles::bytesOf(path), QByteArray(size, 'n'));
    }
}

// Everything in the folder, hidden entries too.
QStringList entriesOf(const QString& dir)
{
    // `System` brings in fifos and dangling links; name order makes the lists comparable with
    // `QStringList` equality.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(FilesTest, TheTemporaryOfAWriteIsHiddenAndGoneAfterIt)
{
    const QString path = dir + QStringLiteral("/a dataset");
    // The temporary's name: the program's prefix, six letters or digits, a `~` and the target's
    // own name.
    const QRegularExpression temporary(QStringLiteral("^\\.morvelin~tmp~[A-Za-z0-9]{6}~a dataset$"));
    for (const FileIO::Access access : {FileIO::Access::Private, FileIO::Access::Shared}) {
        for (const bool replacing : {false, true}) {
            QFile::remove(path);
            if (replacing)
                TestFiles::plant(path, "the old design");
            bool written = false;
            // The same three events are expected whether the file existed or not, and for both
            // access kinds.
            const QStringList names = TestFiles::namesMadeIn(dir, [&] { written = FileIO::writeWhole(path, "the design", access); });
            ASSERT_TRUE(written);
            // The one name besides the file's own is hidden, and is the one renamed over the file.
            ASSERT_EQ(names.size(), 3) << names.join(u' ').toStdString();
            // The first event marks the temporary's name with `+`, the second the same name with
            // `<`, the third the file's own name with `>`.
            EXPECT_TRUE(names[0].startsWith(u'+') && temporary.match(names[0].mid(1)).hasMatch())
                << names[0].toStdString();
            EXPECT_EQ(names[1], u'<' + names[0].mid(1));
            EXPECT_EQ(names[2], QStringLiteral(">a dataset"));
            EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("a dataset")});
            EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("the design"));
        }
    }

    // The longest names the file system takes are written too, their
    // temporary cut short, never inside a character.
    for (const QString& longest : {QString(255, u'n'), QString(85, u'暦')}) {
        // 255 bytes either way: 255 ASCII letters, or 85 characters of three UTF-8 bytes each.
        ASSERT_EQ(QFile::encodeName(longest).size(), 255);
        const QString at = dir + u'/' + longest;
        bool written = false;
        const QStringList names = TestFiles::namesMadeIn(dir, [&] { written = FileIO::writeWhole(at, "the design"); });
        EXPECT_TRUE(written);
        ASSERT_EQ(names.size(), 3) << names.join(u' ').toStdString();
        // The prefix `.morvelin~tmp~XXXXXX~` takes 21 bytes, leaving 234 of the 255: 234 letters
        // `n`, or 78 characters of three bytes, so the temporary's name is itself 255 bytes.
        EXPECT_TRUE(names[0].startsWith(QStringLiteral("+.morvelin~tmp~"))
                    && names[0].endsWith(u'~' + longest.left(longest[0] == u'n' ? 234 : 78)))
            << names[0].toStdString();
        EXPECT_EQ(TestFiles::bytesOf(at), QByteArray("the design"));
        EXPECT_TRUE(QFile::remove(at));
    }

    // A write the disk refuses leaves no name behind either.
    EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(
                  4, [&] { return FileIO::writeWhole(path, QByteArray(100, 'n')) ? 1 : 0; }),
              0);
    EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("a dataset")});
    EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("the design"));
}

TEST_F(FilesTest, AWriteKilledHalfWayLeavesTheOldFileAndNothingAListingShows)
{
    const QString path = dir + QStringLiteral("/a dataset");
    TestFiles::plant(path, "the saved design");
    // The child dies of the file size limit in the middle of its write, the
    // way a kill or a crash ends a save: nothing of the write's own clean-up runs.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ; its default action ends the child, whatever
        // disposition it inherited.
        std::signal(SIGXFSZ, SIG_DFL);
        // SIGXFSZ's default action also dumps core; a core limit of 0 keeps the dump from being
        // written.
        const struct rlimit noCore {0, 0};
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        // Only the soft limit is lowered; the hard limit stays as it was.
        size.rlim_cur = 64;
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        // 20 KiB is far past the 64 byte limit, so the child dies inside this call.
        FileIO::writeWhole(path, QByteArray(20 * 1024, 'n'));
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // An ordinary exit would mean the limit was never met and the test proves nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut short";

    EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("the saved design"));
    // Where the file system has unnamed files nothing is left at all; where
    // it has none, the hidden temporary.
    for (const QString& name : entriesOf(dir))
        EXPECT_TRUE(name == QStringLiteral("a dataset") || name.startsWith(QStringLiteral(".morvelin~tmp~")))
            << name.toStdString();
    QStringList visible;
    // The listing marks the hidden temporary as not visible, so a user sees only the dataset.
    for (const Folders::Item& item : Folders::items(dir)) {
        if (item.visible)
            visible << item.name;
    }
    EXPECT_EQ(visible, QStringList{QStringLiteral("a dataset")});

    // Whatever the killed write left does not stand in the way of the next save.
    ASSERT_TRUE(FileIO::writeWhole(path, "saved again"));
    EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("saved again"));
}

TEST_F(FilesTest, ALinkKeepsPointingAtTheFileItNamesAndAReadOnlyFileIsLeftAlone)
{
    const QString real = dir + QStringLiteral("/real");
    const QString link = dir + QStringLiteral("/link");
    TestFiles::plant(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(FileIO::writeWhole(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::bytesOf(real), QByteArray("through the link"));
    // The write went through the link: it is still a link, the target got the bytes, and nothing
    // else was left.
    EXPECT_EQ(entriesOf(dir), (QStringList{QStringLiteral("link"), QStringLiteral("real")}));

    // Only the owner's own permission keeps even the owner out; root writes
    // anyway, so this runs as an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner));
    // The child runs as an ordinary user, since root would write the read-only file regardless.
    const HostileFiles::OrdinaryUserRun run = HostileFiles::inChildAsOrdinaryUser(dir, [&] {
        return FileIO::writeWhole(real, "over it") ? QStringLiteral("written") : QStringLiteral("refused");
    });
    if (!run.ran)
        GTEST_SKIP() << "no ordinary user to try a read-only file as: " << run.whyNot.toStdString();
    // The refusal leaves the target's bytes and the folder's listing as they were.
    EXPECT_EQ(run.answer.toStdString(), "refused");
    EXPECT_EQ(TestFiles::bytesOf(real), QByteArray("through the link"));
    EXPECT_EQ(entriesOf(dir), (QStringList{QStringLiteral("link"), QStringLiteral("real")}));
}

TEST_F(FilesTest, TheProgramsOwnFilesAreTheUsersAlone)
{
    // A known umask makes the expected modes independent of the runner's; it is restored at the
    // end.
    const mode_t umaskBefore = ::umask(022);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions usual = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Qt's User flags describe the current user's access, not the mode bits, so they are masked
    // out before comparing.
    const auto permissionsOf = [](const QString& path) {
        return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };

    const QString fresh = dir + QStringLiteral("/anvsy");
    ASSERT_TRUE(FileIO::writeWhole(fresh, "new"));
    // Private gives owner read and write only, though a umask of 022 alone would allow group and
    // others to read.
    EXPECT_EQ(permissionsOf(fresh), ownerOnly);

    // A file already there and readable by all is made private too.
    const QString older = dir + QStringLiteral("/pref");
    TestFiles::plant(older, "old");
    ASSERT_TRUE(QFile::setPermissions(older, usual));
    ASSERT_TRUE(FileIO::writeWhole(older, "newer"));
    EXPECT_EQ(permissionsOf(older), ownerOnly);
    EXPECT_EQ(TestFiles::bytesOf(older), QByteArray("newer"));

    // A file made for passing on follows the umask, and keeps the mode the
    // user gave it when it is replaced.
    const QString shared = dir + QStringLiteral("/month.png");
    ASSERT_TRUE(FileIO::writeWhole(shared, "png", FileIO::Access::Shared));
    // Shared under umask 022 gives owner read and write, group and others read.
    EXPECT_EQ(permissionsOf(shared), usual);
    const QFileDevice::Permissions groupToo = usual | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(shared, groupToo));
    ASSERT_TRUE(FileIO::writeWhole(shared, "png again", FileIO::Access::Shared));
    // Replacing a shared file keeps the group write bit the user added.
    EXPECT_EQ(permissionsOf(shared), groupToo);
    ::umask(077);
    ASSERT_TRUE(FileIO::writeWhole(dir + QStringLiteral("/other.png"), "png", FileIO::Access::Shared));
    // Under umask 077 a new shared file ends up owner only.
    EXPECT_EQ(permissionsOf(dir + QStringLiteral("/other.png")), ownerOnly);
    ::umask(umaskBefore);
}

TEST_F(FilesTest, NewFoldersArePrivateAndExistingOnesKeepTheirPermissions)
{
    const mode_t umaskBefore = ::umask(022);
    const QFileDevice::Permissions privateFolder
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto permissionsOf = [](const QString& path) {
        return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };

    const QString parent = dir + QStringLiteral("/.local/share");
    ASSERT_TRUE(Folders::createFolder(parent + QStringLiteral("/Morvelin")));
    EXPECT_EQ(permissionsOf(parent + QStringLiteral("/Morvelin")), privateFolder);
    // The parents made on the way, `.local` and `share`, are private as well.
    EXPECT_EQ(permissionsOf(parent), privateFolder); // the missing parents too
    EXPECT_EQ(permissionsOf(dir + QStringLiteral("/.local")), privateFolder);

    const QString existing = dir + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkdir(existing));
    const QFileDevice::Permissions before = permissionsOf(existing);
    // A plain mkdir under umask 022 gives owner all, group and others read and execute, so it
    // differs from the private mode.
    ASSERT_NE(before, privateFolder);
    EXPECT_TRUE(Folders::createFolder(existing));
    EXPECT_EQ(permissionsOf(existing), before);
    ASSERT_TRUE(Folders::createFolder(existing + QStringLiteral("/inner")));
    // Neither making an existing folder nor making a folder inside it changes its mode.
    EXPECT_EQ(permissionsOf(existing), before);

    TestFiles::plant(dir + QStringLiteral("/plain"), "x");
    // `plain` is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(Folders::createFolder(dir + QStringLiteral("/plain/inner"))); // a file in the way
    ::umask(umaskBefore);
}

TEST_F(FilesTest, AFifoIsNeverOpenedReadListedOrReplaced)
{
    const QString path = dir + QStringLiteral("/pref");
    // `WatchedFifo` reports afterwards whether anyone opened the fifo for reading and whether it
    // is still there.
    HostileFiles::WatchedFifo fifo(path);
    ASSERT_TRUE(fifo.made());

    QByteArray out("untouched");
    EXPECT_EQ(FileIO::readWhole(path, out), FileIO::ReadResult::CannotOpen);
    EXPECT_EQ(out, QByteArray("untouched"));
    QFile file(path);
    EXPECT_EQ(FileIO::openForReading(file), FileIO::OpenResult::CannotOpen);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(FileIO::writeWhole(path, "over it"));
    // A fifo has no type, as opposed to a file carrying the program's tag.
    EXPECT_EQ(FileTypes::macTypeOf(path), QString());

    TestFiles::plant(dir + QStringLiteral("/a dataset"), QByteArray("\x05ver:3", 6));
    const QList<Folders::Item> items = Folders::items(dir);
    // The fifo is left out of the listing altogether; only the tagged file appears.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name, QStringLiteral("a dataset"));
    EXPECT_EQ(items[0].macType, QStringLiteral("pref"));

    // None of the calls above opened the fifo, and the refused write did not replace it.
    EXPECT_FALSE(fifo.openedForReading());
    EXPECT_TRUE(fifo.stillThere());
}

TEST_F(FilesTest, AKeptFileKeepsItsBytesWhenTheFileIsReplaced)
{
    const QString path = dir + QStringLiteral("/anvsy");
    TestFiles::plant(path, "damaged bytes");
    ASSERT_TRUE(FileIO::keepUnder(path, path + QStringLiteral(".damaged")));
    ASSERT_TRUE(FileIO::writeWhole(path, "the new list"));
    EXPECT_EQ(TestFiles::bytesOf(path), QByteArray("the new list"));
    // The kept name still holds the damaged bytes after the file itself is replaced.
    EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".damaged")), QByteArray("damaged bytes"));

    // Never over something already there, never from what is no regular file.
    EXPECT_FALSE(FileIO::keepUnder(path, path + QStringLiteral(".damaged")));
    EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".damaged")), QByteArray("damaged bytes"));
    EXPECT_FALSE(FileIO::keepUnder(dir + QStringLiteral("/missing"), dir + QStringLiteral("/kept")));
    // A missing file and a folder are both refused, and nothing is made at the kept name.
    EXPECT_FALSE(FileIO::keepUnder(dir, dir + QStringLiteral("/kept")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/kept")));
}

// The size the file system reports is only a first guess: a file that holds
// more than it said (as /proc's files do, all of size 0) is still read whole,
// and still no further than the bound.
TEST(BoundedReader, AFileHoldingMoreThanItsReportedSizeIsReadWholeWithinTheBound)
{
    const QFileInfo status(QStringLiteral("/proc/self/status"));
    // On Linux `/proc/self/status` reports a size of 0 though it holds text; elsewhere the test
    // has nothing to check.
    if (!status.isFile() || status.size() != 0)
        GTEST_SKIP() << "no /proc file system here";
    QByteArray out;
    ASSERT_EQ(FileIO::readWhole(status.filePath(), out), FileIO::ReadResult::Read);
    EXPECT_TRUE(out.startsWith("Name:")) << out.left(40).constData();
    EXPECT_TRUE(out.endsWith('\n'));
    EXPECT_GT(out.size(), 200);

    QByteArray kept("untouched");
    // The bound of 16 bytes is below the file's content, so the read is refused and `kept` is
    // untouched.
    EXPECT_EQ(FileIO::readWhole(status.filePath(), kept, 16), FileIO::ReadResult::TooLarge);
    EXPECT_EQ(kept, QByteArray("untouched"));
}

TEST(FileTypes, TheProgramsFilesAreOfTypePrefWithNoExtension)
{
    const FileType& pref = FileTypes::prefFile();
    EXPECT_EQ(pref.name, QStringLiteral("prefFile"));
    EXPECT_EQ(pref.macType, QStringLiteral("pref"));
    EXPECT_EQ(pref.macCreator, QStringLiteral("Tkwz"));
    EXPECT_TRUE(pref.extensions.isEmpty());
    EXPECT_EQ(FileTypes::table().size(), 7u);
    // The table holds seven types and the program's own is the last entry, the same object
    // `prefFile` returns.
    EXPECT_EQ(&FileTypes::table().back(), &pref);
}

TEST(FileTypes, OwnFilesAreKnownByTheirOpeningTag)
{
    // A head is ours when a length byte is followed by that many bytes forming a known tag: `ver:`
    // with digits, `pref2`, `pref` or `printSetup`.
    const struct {
        QByteArray head;
        bool ours;
    } cases[] = {
        {QByteArray("\x05ver:3\x04" "2009"), true},
        {QByteArray("\x05ver:1\0\0\0\0", 10), true},
        {QByteArray("\x06ver:12"), true},
        {QByteArray("\x05pref2\0\0\0\x33", 10), true},
        {QByteArray("\x04pref\0\0\0\x33", 9), true},
        {QByteArray("\x0aprintSetup\0\0\0\0", 15), true},
        {QByteArray("\x04ver:"), false},
        {QByteArray("\x05ver:a"), false},
        {QByteArray("\x05Pref2"), false},
        {QByteArray("\x05prefs"), false},
        {QByteArray("\x0apref"), false}, // length byte beyond the data
        {QByteArray("\x89PNG\r\n\x1a\n"), false},
        {QByteArray("ver:3"), false},
        {QByteArray(), false},
    };
    // For instance `\x0apref` claims 10 bytes where only 4 follow, and `\x05ver:a` has a letter
    // where a digit must be; tags are matched with their exact case.
    for (const auto& c : cases)
        EXPECT_EQ(FileTypes::startsWithProgramTag(c.head), c.ours) << c.head.toHex().constData();
}

TEST_F(FilesTest, ListingGivesEveryEntryInNameOrderWithItsKind)
{
    TestFiles::plant(dir + QStringLiteral("/b 通常"), QByteArray("\x05ver:3", 6));
    TestFiles::plant(dir + QStringLiteral("/a memo"), "just a text");
    TestFiles::plant(dir + QStringLiteral("/.hidden"), QByteArray("\x05ver:3", 6));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/c folder")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/b 通常"), dir + QStringLiteral("/d link")));

    const QList<Folders::Item> items = Folders::items(dir);
    // Five entries, the hidden file, the folder and the link included.
    ASSERT_EQ(items.size(), 5);
    QStringList names;
    for (const auto& item : items)
        names << item.name;
    // Name order puts `.hidden` first and the link last.
    EXPECT_EQ(names, (QStringList{".hidden", "a memo", "b 通常", "c folder", "d link"}));

    EXPECT_FALSE(items[0].visible);
    EXPECT_EQ(items[1].macType, QString());
    EXPECT_TRUE(items[2].visible);
    // The tagged regular file is neither an alias nor a folder, and is typed `pref`.
    EXPECT_FALSE(items[2].alias);
    EXPECT_FALSE(items[2].directory);
    EXPECT_EQ(items[2].macType, QStringLiteral("pref"));
    // An item's path is the one `child` builds from the folder and the item's name.
    EXPECT_EQ(Folders::child(dir, items[2].name), items[2].path);
    EXPECT_TRUE(items[3].directory);
    EXPECT_EQ(items[3].macType, QString());
    // The symbolic link is listed as an alias.
    EXPECT_TRUE(items[4].alias);

    // A missing folder lists as empty and a missing file has no type.
    EXPECT_TRUE(Folders::items(dir + QStringLiteral("/missing")).isEmpty());
    EXPECT_EQ(FileTypes::macTypeOf(dir + QStringLiteral("/missing")), QString());
}

} // namespace
