/*
 * Tests the application's preference and page-setup persistence against real files under the test
 * home. Each test starts with the shared arrays cleared and no .config tree, runs the start-up
 * steps, then calls LoadPref, SavePref or SavePrintSetup and checks the files and reports they
 * produce. MessageBoxDriver answers any box these calls show, and its record says whether a notice
 * appeared and with what text. Damaged, oversize, folder, fifo and full-disk cases are planted
 * before start-up to reach each failure path. Expected preference bytes are compared with
 * Preferences::encode of the live arrays, so the tests follow the encoding rather than fixed
 * contents.
 */
#include "core/App.h"

#include "core/DatasetKeys.h"
#include "core/Globals.h"
#include "core/PageSetupFile.h"
#include "core/Preferences.h"
#include "core/ProgramPaths.h"
#include "core/SettingsSave.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "support/ModalDialogDriver.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <functional>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Runs the application's preference start-up on the program-wide arrays, as
// the opening sequence does, from a clean slate.
class AppPrefTest : public ::testing::Test {
protected:
    // Clears the .config tree and the five program-wide stores. The stores are globals shared
    // across App instances, so a fresh App alone would not stop one test seeing another's
    // settings.
    void SetUp() override
    {
        QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
        Globals::gPref.fill(0);
        Globals::gPrefS.fill(QString());
        Globals::gClr.fill(QColor(0, 0, 0));
        Globals::gSheetW.fill(0);
        Globals::gPrintSetup.clear();
    }
    // Clears .config again so a test's folders and files do not reach the next test.
    void TearDown() override
    {
        QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
        Globals::gPref[10] = 0;
    }
    // Keeps the opening order: values, then colours, then preferences. This puts the defaults in
    // place, and LoadPref then lays the file over them, so each test calls LoadPref only after
    // this. For example, gPref[40] reads 900 after start() and 905 after a saved file is loaded.
    void start()
    {
        app.InitVal();
        app.InitColor();
        app.InitPref();
    }
    App app;
};

// With no settings folder at all, LoadPref makes the folder without showing anything. A missing
// file is only announced when the folder already exists.
TEST_F(AppPrefTest, FirstRunShowsNothingAndQuitWritesTheDefaults)
{
    start();
    EXPECT_EQ(Globals::gPref[24], 0xFF6464);
    EXPECT_EQ(Globals::gPref[43], 1200);
    EXPECT_TRUE(Globals::gPrintSetup.contains(QStringLiteral("SetupString")));

    // kUntilStopped keeps the driver ready for any box until stopWaiting is set, so shown staying
    // false proves that LoadPref showed none.
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"), MessageBoxDriver::Action::Click,
                                         MessageBoxDriver::kUntilStopped);
    app.LoadPref();
    EXPECT_FALSE(seen->shown);
    seen->stopWaiting = true;
    EXPECT_TRUE(Folders::isFolder(ProgramPaths::settingsFolder()));

    app.SavePref();
    QFile file(ProgramPaths::preferenceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 346 bytes is the encoded size of the default arrays; the full-disk test relies on the same
    // size.
    EXPECT_EQ(file.size(), 346);
    EXPECT_EQ(file.readAll(), Preferences::encode(Globals::gPref, Globals::gPrefS));
}

// The folder exists but the file does not, so the loss is announced and gPref[0] keeps its default
// of 50.
TEST_F(AppPrefTest, MissingFileInAnExistingFolderIsAnnounced)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    start();
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
    app.LoadPref();
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。"));
    EXPECT_EQ(Globals::gPref[0], 50);
}

// Saves three changed values, wipes the arrays as a new run would, and checks that LoadPref brings
// them back over the defaults from start().
TEST_F(AppPrefTest, SavedPreferencesComeBackAtTheNextStart)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    start();
    Globals::gPref[3] = 1;
    Globals::gPref[5] = 1;
    Globals::gPref[40] = 905;
    app.SavePref();

    // The next run: fresh arrays, the same folder.
    Globals::gPref.fill(0);
    Globals::gPrefS.fill(QString());
    start();
    EXPECT_EQ(Globals::gPref[40], 900);
    app.LoadPref();
    EXPECT_EQ(Globals::gPref[3], 1);
    EXPECT_EQ(Globals::gPref[5], 1);
    EXPECT_EQ(Globals::gPref[40], 905);
    EXPECT_EQ(Globals::gPrefS[4], QStringLiteral("PNGf:png"));
}

// The notice names the file and says what is wrong with it.
TEST_F(AppPrefTest, DamagedFileIsAnnouncedAndTheDefaultsStay)
{
    // Each case damages the file a different way; why is filled in with the file's path through
    // arg().
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why; // names the file as %1
    } cases[] = {
        {"cut short", [] { TestFiles::plant(ProgramPaths::preferenceFile(), QByteArray("\x05pref2\0\0\0\x33\0\0", 12)); },
         "「%1」は壊れているか、初期設定ファイルではありません。"},
        {"larger than any preference file",
         [] { TestFiles::plant(ProgramPaths::preferenceFile(), QByteArray(FileIO::kMaxSettingsFileBytes + 1, 'x')); },
         "「%1」は初期設定ファイルにしては大きすぎます。"},
        {"a folder in its place", [] { ASSERT_TRUE(Folders::createFolder(ProgramPaths::preferenceFile())); },
         "「%1」はファイルではありません。"},
    };
    // Each pass rebuilds the folder, so one case's planted file or folder is gone before the next.
    // Each pass also reruns start(), so the defaults checked at the end come from that pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
        c.make();
        start();
        auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
        app.LoadPref();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->text, QStringLiteral("初期設定ファイルを読み込めません。"));
        // The detail line is the case's reason with the path filled in, followed by a fixed line
        // about starting with the defaults.
        EXPECT_EQ(seen->informativeText, QString::fromUtf8(c.why).arg(ProgramPaths::preferenceFile())
                                             + QStringLiteral("\nデフォルトの設定で起動します。"));
        EXPECT_EQ(Globals::gPref[0], 50);
        EXPECT_EQ(Globals::gPref[40], 900);
    }
}

// A folder at the file's path makes the save fail as NotAFile, which counts as lost. The folder is
// left in place, not removed to make room.
TEST_F(AppPrefTest, UnwritableFileAtQuitIsReported)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::preferenceFile())); // a folder where the file should be
    start();
    const SettingsFiles::SaveReport report = app.SavePref();
    EXPECT_EQ(report.what, QStringLiteral("初期設定"));
    EXPECT_EQ(report.path, ProgramPaths::preferenceFile());
    EXPECT_EQ(report.outcome.kind, SettingsFiles::SaveOutcome::Kind::NotAFile);
    EXPECT_TRUE(report.outcome.lost());
    EXPECT_TRUE(Folders::isFolder(ProgramPaths::preferenceFile()));
}

// The folder is deleted after loading; SavePref makes it again and writes the current arrays.
TEST_F(AppPrefTest, ASettingsFolderGoneAtQuitIsMadeAgain)
{
    start();
    app.LoadPref();
    ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());
    EXPECT_EQ(app.SavePref().outcome.kind, SettingsFiles::SaveOutcome::Kind::Saved);
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()), Preferences::encode(Globals::gPref, Globals::gPrefS));
}

// A kept page setup that this run could not apply, having no printer, is
// still the user's: untouched while it is there, written back when the
// settings folder is removed during the run.
TEST_F(AppPrefTest, AKeptPageSetupWithNoPrinterToApplyItToComesBackWithTheFolder)
{
    // kKeepPageSetup is set and a stored setup is planted before LoadPrintSetup. The first save
    // reports NothingToSave and leaves the file alone. Once the folder is removed, the save writes
    // the same stored bytes back.
    start();
    app.LoadPref();
    Globals::gPref[PrefIndex::kKeepPageSetup] = 1;
    const QByteArray stored = PageSetupFile::encode(QStringLiteral("the user's page setup"));
    TestFiles::plant(ProgramPaths::pageSetupFile(), stored);
    app.LoadPrintSetup();

    EXPECT_EQ(app.SavePrintSetup().outcome.kind, SettingsFiles::SaveOutcome::Kind::NothingToSave);
    ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());
    EXPECT_EQ(app.SavePrintSetup().outcome.kind, SettingsFiles::SaveOutcome::Kind::Saved);
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::pageSetupFile()), stored);
}

// ~/.config a regular file: no settings folder can be made. Start-up says
// so, naming what is in the way; the quit reports it too.
TEST_F(AppPrefTest, ASettingsFolderThatCannotBeMadeIsToldAtStartAndReportedAtQuit)
{
    // A regular file at .config blocks the folder. The start-up notice names the folder, the
    // detail names the file in the way, and the save reports NoFolder with ENOTDIR, leaving the
    // file's bytes unchanged.
    const QString config = TestEnv::home() + QStringLiteral("/.config");
    TestFiles::plant(config, "not a folder");
    start();
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
    app.LoadPref();
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QStringLiteral("設定フォルダ「%1」を作れません。").arg(ProgramPaths::settingsFolder()));
    EXPECT_EQ(seen->informativeText,
              QStringLiteral("「%1」はフォルダではありません。\nこのままでは、終了するときに設定を保存できません。")
                  .arg(config));

    Globals::gPref[5] = 1;
    const SettingsFiles::SaveOutcome outcome = app.SavePref().outcome;
    EXPECT_EQ(outcome.kind, SettingsFiles::SaveOutcome::Kind::NoFolder);
    EXPECT_EQ(outcome.place, config);
    EXPECT_EQ(outcome.error, ENOTDIR);
    EXPECT_EQ(TestFiles::bytesOf(config), QByteArray("not a folder"));
    // Removed as a file here, because TearDown clears .config as a folder.
    QFile::remove(config);
}

QFileDevice::Permissions permissionsOf(const QString& path)
{
    // The User bits follow whoever runs the test, so they are masked out. Only the Owner, Group
    // and Other bits are compared.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(AppPrefTest, TheFirstRunsFolderAndFilesAreTheUsersAlone)
{
    // Under umask 022 a plain create would give group and others read access. Expecting 0700 for
    // the folder and 0600 for the file shows the program narrows the modes itself.
    const mode_t umaskBefore = ::umask(022);
    start();
    app.LoadPref();
    EXPECT_EQ(permissionsOf(ProgramPaths::settingsFolder()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    app.SavePref();
    EXPECT_EQ(permissionsOf(ProgramPaths::preferenceFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::umask(umaskBefore);
}

TEST_F(AppPrefTest, AnExistingFolderKeepsItsPermissions)
{
    const mode_t umaskBefore = ::umask(022);
    // A folder made here by mkpath keeps its group and other bits through load and save. Only
    // folders the program creates are narrowed.
    ASSERT_TRUE(QDir().mkpath(ProgramPaths::settingsFolder()));
    const QFileDevice::Permissions before = permissionsOf(ProgramPaths::settingsFolder());
    start();
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK")); // no PreferenceFile yet
    app.LoadPref();
    EXPECT_TRUE(seen->shown);
    app.SavePref();
    EXPECT_EQ(permissionsOf(ProgramPaths::settingsFolder()), before);
    ::umask(umaskBefore);
}

TEST_F(AppPrefTest, AFullDiskAtQuitIsReportedAndTheOldFileStays)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    start();
    Globals::gPref[5] = 1;
    app.SavePref();
    const QByteArray before = TestFiles::bytesOf(ProgramPaths::preferenceFile());
    ASSERT_EQ(before.size(), 346);

    Globals::gPref[5] = 0;
    SettingsFiles::SaveOutcome outcome;
    {
        // The 100-byte limit is below the 346 bytes needed, so the write fails with EFBIG and the
        // earlier file survives intact. The limit ends with the block, so the next save succeeds.
        HostileFiles::FileSizeLimit full(100);
        ASSERT_TRUE(full.active());
        outcome = app.SavePref().outcome;
    }
    EXPECT_EQ(outcome.kind, SettingsFiles::SaveOutcome::Kind::CannotWrite);
    EXPECT_EQ(outcome.error, EFBIG);
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()), before);
    // Room made again: the same run's quit now stores the preferences.
    EXPECT_EQ(app.SavePref().outcome.kind, SettingsFiles::SaveOutcome::Kind::Saved);
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()), Preferences::encode(Globals::gPref, Globals::gPrefS));
}

// A run killed while it wrote a file leaves the write's hidden temporary;
// the next start clears it out of each folder the program alone writes in.
TEST_F(AppPrefTest, TheStartClearsWhatKilledWritesLeftInTheProgramsFolders)
{
    const time_t now = ::time(nullptr);
    // Sets both the access time and the modification time to age seconds before now.
    const auto plantAged = [now](const QString& path, time_t age) {
        TestFiles::plant(path, "left");
        const struct timeval times[2] = {{now - age, 0}, {now - age, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    };
    QStringList old, kept;
    for (const QString& folder : {Folders::settingsFolder(), Folders::datasetsFolder(), Folders::recoveryFolder()}) {
        ASSERT_TRUE(Folders::createFolder(folder));
        // A temporary planted 90 seconds old must be removed, while one 5 seconds old is kept.
        // Hidden files of the user's own are kept even at 7200 seconds, so age alone does not
        // decide.
        old << Folders::child(folder, QStringLiteral(".morvelin~tmp~k3J9qZ~pref"));
        plantAged(old.constLast(), 90);
        kept << Folders::child(folder, QStringLiteral(".morvelin~tmp~x7Yb2W~pref"));
        plantAged(kept.constLast(), 5);
        // The user's own hidden files, named as another program names its temporaries.
        for (const char* users : {".notes.config", ".backup.Xa9b3c"}) {
            kept << Folders::child(folder, QLatin1String(users));
            plantAged(kept.constLast(), 7200);
        }
    }
    // Answers any box InitApp shows until the test stops waiting.
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"), MessageBoxDriver::Action::Click,
                                         MessageBoxDriver::kUntilStopped);
    app.InitApp();
    seen->stopWaiting = true;
    for (const QString& path : old)
        EXPECT_FALSE(FileIO::somethingAt(path)) << qPrintable(path);
    for (const QString& path : kept)
        EXPECT_TRUE(FileIO::somethingAt(path)) << qPrintable(path);
    // These two folders are removed here, since TearDown clears only .config.
    QDir(Folders::datasetsFolder()).removeRecursively();
    QDir(Folders::recoveryFolder()).removeRecursively();
}

TEST_F(AppPrefTest, AFifoInPlaceOfTheFileIsReportedAndNeverOpened)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    // Opening a fifo for reading waits for a writer. WatchedFifo records whether such an open
    // happened, and the test requires none through both load and save, with the fifo still in
    // place.
    HostileFiles::WatchedFifo fifo(ProgramPaths::preferenceFile());
    ASSERT_TRUE(fifo.made());
    start();
    auto opening = MessageBoxDriver::answer(QStringLiteral("OK"));
    app.LoadPref();
    ASSERT_TRUE(opening->shown);
    EXPECT_EQ(opening->text, QStringLiteral("初期設定ファイルを読み込めません。"));
    EXPECT_EQ(Globals::gPref[0], 50);

    EXPECT_EQ(app.SavePref().outcome.kind, SettingsFiles::SaveOutcome::Kind::NotAFile);
    EXPECT_FALSE(fifo.openedForReading());
    EXPECT_TRUE(fifo.stillThere());
}

TEST_F(AppPrefTest, ADamagedFileIsKeptBesideTheOneWrittenAtQuit)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    // The same twelve bytes as the test's cut-short case.
    const QByteArray damaged("\x05pref2\0\0\0\x33\0\0", 12);
    QFile file(ProgramPaths::preferenceFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    start();
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
    app.LoadPref();
    ASSERT_TRUE(seen->shown);
    const SettingsFiles::SaveOutcome outcome = app.SavePref().outcome;
    // The unreadable file is moved aside to .damaged before the new file is written, and its bytes
    // are kept unchanged.
    EXPECT_EQ(outcome.kind, SettingsFiles::SaveOutcome::Kind::SavedDamagedKept);
    EXPECT_EQ(outcome.keptAs, ProgramPaths::preferenceFile() + QStringLiteral(".damaged"));
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()), Preferences::encode(Globals::gPref, Globals::gPrefS));
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile() + QStringLiteral(".damaged")), damaged);

    // The file written is sound: a later quit keeps nothing more aside.
    app.SavePref();
    // The file written at the first save loads as sound, so a later save sets nothing more aside.
    EXPECT_FALSE(QFileInfo::exists(ProgramPaths::preferenceFile() + QStringLiteral(".damaged.2")));
}

} // namespace
