// The quit's save of each settings file, from what start-up read, what the
// run holds and what is on disk by then: nothing is written when nothing
// changed, and no file is replaced before what it held has a name of its own.

#include "core/AnniversaryFile.h"
#include "core/BackgroundWrites.h"
#include "core/PageSetupFile.h"
#include "core/Preferences.h"
#include "core/ProgramPaths.h"
#include "core/SettingsAtStart.h"
#include "core/SettingsSave.h"
#include "core/SettingsWrites.h"
#include "platform/Folders.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

namespace {

using Kind = SettingsFiles::SaveOutcome::Kind;

// One settings file as a run sees it: four versions of its bytes and the
// three steps of a run (start-up, an edit, the quit).
class SettingsFile {
public:
    virtual ~SettingsFile() = default;
    virtual QString path() const = 0;
    // What start-up reads (A), what an edit makes of it (B), what someone
    // else saves meanwhile (C), and a damaged file (D).
    virtual QByteArray version(char which) const = 0;
    virtual void start() = 0;
    virtual void edit() = 0;
    virtual SettingsFiles::SaveOutcome quit() = 0;
};

class PreferenceFile final : public SettingsFile {
public:
    PreferenceFile() { m_fresh = fresh(); }
    QString path() const override { return ProgramPaths::preferenceFile(); }
    QByteArray version(char which) const override
    {
        State s = m_fresh;
        switch (which) {
        case 'A':
            s.pref[5] = 1;
            break;
        case 'B':
            s.pref[5] = 1;
            s.pref[4] = 1;
            break;
        case 'C':
            s.pref[10] = 0;
            break;
        default:
            s.pref[5] = 1;
            return Preferences::encode(s.pref, s.prefS).left(100);
        }
        return Preferences::encode(s.pref, s.prefS);
    }
    void start() override
    {
        m_run = m_fresh;
        Preferences::load(ProgramPaths::settingsFolder(), m_run.pref, m_run.prefS, m_run.clr, m_run.sheetW, &m_readFrom,
                          &m_atStart);
    }
    void edit() override
    {
        m_run.pref[5] = 1;
        m_run.pref[4] = 1;
    }
    SettingsFiles::SaveOutcome quit() override
    {
        return Preferences::save(ProgramPaths::settingsFolder(), m_run.pref, m_run.prefS, &m_readFrom, m_atStart);
    }
    // What a run that read no file holds.
    QByteArray defaults() const { return Preferences::encode(m_fresh.pref, m_fresh.prefS); }

private:
    struct State {
        Preferences::IntPrefs pref{};
        Preferences::TextPrefs prefS{};
        Preferences::Palette clr{};
        Preferences::SheetWidths sheetW{};
    };
    static State fresh()
    {
        State s;
        QVariantMap printSetup;
        Preferences::initVal(printSetup, s.sheetW);
        Preferences::initColor(s.clr);
        Preferences::initPref(s.pref, s.prefS, s.clr, s.sheetW);
        return s;
    }
    State m_fresh;
    State m_run;
    Preferences::TextPrefBytes m_readFrom{};
    SettingsFiles::AtStart m_atStart;
};

class AnniversaryFileOfRun final : public SettingsFile {
public:
    QString path() const override { return ProgramPaths::anniversaryFile(); }
    QByteArray version(char which) const override
    {
        switch (which) {
        case 'A':
            return AnniversaryFile::encode(a());
        case 'B':
            return AnniversaryFile::encode(b());
        case 'C':
            return AnniversaryFile::encode({day(3, 3, QStringLiteral("ひな祭り"))});
        default:
            return AnniversaryFile::encode(a()).chopped(2);
        }
    }
    void start() override
    {
        m_list.clear();
        AnniversaryFile::load(path(), m_list, &m_atStart);
    }
    void edit() override { m_list = b(); }
    SettingsFiles::SaveOutcome quit() override { return AnniversaryFile::save(path(), m_list, m_atStart); }

private:
    static Anniversary day(int m, int d, const QString& text)
    {
        return Anniversary{QStringLiteral("0"), QString::number(m), QString::number(d), text};
    }
    static AnniversaryList a() { return {day(5, 5, QStringLiteral("こどもの日")), day(7, 7, QStringLiteral("七夕"))}; }
    static AnniversaryList b() { return {day(5, 5, QStringLiteral("こどもの日")), day(12, 24, QStringLiteral("イブ"))}; }
    AnniversaryList m_list;
    SettingsFiles::AtStart m_atStart;
};

class PageSetupFileOfRun final : public SettingsFile {
public:
    QString path() const override { return ProgramPaths::pageSetupFile(); }
    QByteArray version(char which) const override
    {
        if (which == 'D')
            return PageSetupFile::encode(text('A')).left(20);
        return PageSetupFile::encode(text(which));
    }
    void start() override
    {
        m_text.clear();
        PageSetupFile::load(ProgramPaths::settingsFolder(), m_text, &m_atStart);
    }
    void edit() override { m_text = text('B'); }
    SettingsFiles::SaveOutcome quit() override
    {
        return PageSetupFile::save(ProgramPaths::settingsFolder(), /*keepPageSetup=*/true, m_text, m_atStart);
    }

private:
    static QString text(char which)
    {
        return QStringLiteral("Morvelin page setup 1\nsize=%1 595\n").arg(which == 'A' ? 420 : which == 'B' ? 421 : 422);
    }
    QString m_text;
    SettingsFiles::AtStart m_atStart;
};

struct FileKind {
    const char* name;
    std::function<std::unique_ptr<SettingsFile>()> make;
};
void PrintTo(const FileKind& kind, std::ostream* out) { *out << kind.name; }

class SettingsAtQuit : public ::testing::TestWithParam<FileKind> {
protected:
    void SetUp() override
    {
        QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
        ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    }
    void TearDown() override { QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively(); }
};

// The table's versions: 'A' to 'D' as SettingsFile::version, '-' for no
// file, 'F' for a folder in the file's place; at quit also 'R' for the
// settings folder removed, 'P' for a regular file in the settings folder's
// place.
TEST_P(SettingsAtQuit, NothingUnchangedIsWrittenAndNoVersionIsLost)
{
    const struct {
        const char* what;
        char read;    // what start-up found
        bool edited;  // the run changed it (from A, or from what start-up took of D)
        char onDisk;  // what is there at quit: 'A' to 'D', '-', 'F', 'R', 'P', or '=' for as read
        bool fullDisk;
        Kind result;
        char after;   // what the place holds after the quit
        char other;   // what "<name>.other" holds, '-' for nothing
        char damaged; // what "<name>.damaged" holds
    } cases[] = {
        {"unchanged", 'A', false, '=', false, Kind::NothingToSave, 'A', '-', '-'},
        {"unchanged, saved elsewhere meanwhile", 'A', false, 'C', false, Kind::NothingToSave, 'C', '-', '-'},
        {"unchanged, removed meanwhile", 'A', false, '-', false, Kind::Saved, 'A', '-', '-'},
        {"unchanged, a folder in its place meanwhile", 'A', false, 'F', false, Kind::NothingToSave, 'F', '-', '-'},
        {"changed", 'A', true, '=', false, Kind::Saved, 'B', '-', '-'},
        {"changed, saved elsewhere meanwhile", 'A', true, 'C', false, Kind::SavedOtherKept, 'B', 'C', '-'},
        {"changed, the same change saved elsewhere", 'A', true, 'B', false, Kind::NothingToSave, 'B', '-', '-'},
        {"changed, removed meanwhile", 'A', true, '-', false, Kind::Saved, 'B', '-', '-'},
        {"no file, made in the run", '-', true, '=', false, Kind::Saved, 'B', '-', '-'},
        {"no file, one saved elsewhere meanwhile", '-', true, 'C', false, Kind::SavedOtherKept, 'B', 'C', '-'},
        {"damaged, changed", 'D', true, '=', false, Kind::SavedDamagedKept, 'B', '-', 'D'},
        {"damaged, saved elsewhere meanwhile", 'D', true, 'C', false, Kind::SavedOtherKept, 'B', 'C', '-'},
        {"changed, a folder in its place meanwhile", 'A', true, 'F', false, Kind::NotAFile, 'F', '-', '-'},
        {"changed, the settings folder removed meanwhile", 'A', true, 'R', false, Kind::Saved, 'B', '-', '-'},
        {"unchanged, the settings folder removed meanwhile", 'A', false, 'R', false, Kind::Saved, 'A', '-', '-'},
        {"unchanged, the settings folder removed, the disk full", 'A', false, 'R', true, Kind::CannotWrite, '-', '-', '-'},
        {"changed, a file in the settings folder's place", 'A', true, 'P', false, Kind::NoFolder, '-', '-', '-'},
        {"changed, the disk full", 'A', true, '=', true, Kind::CannotWrite, 'A', '-', '-'},
        {"changed elsewhere, the disk full", 'A', true, 'C', true, Kind::CannotWrite, 'C', '-', '-'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
        const std::unique_ptr<SettingsFile> file = GetParam().make();
        const QString path = file->path();
        const auto put = [&](char which) {
            QDir(path).removeRecursively();
            QFile::remove(path);
            if (which == 'F') {
                ASSERT_TRUE(QDir().mkpath(path));
            } else if (which != '-') {
                TestFiles::plant(path, file->version(which));
            }
        };
        const auto expected = [&](char which) -> QByteArray {
            if (which == 'F')
                return "<folder>";
            return which == '-' ? QByteArray("<none>") : file->version(which);
        };
        const auto actual = [](const QString& at) {
            return QFileInfo(at).isDir() ? QByteArray("<folder>") : TestFiles::bytesOf(at);
        };

        put(c.read);
        file->start();
        if (c.edited)
            file->edit();
        if (c.onDisk == 'R' || c.onDisk == 'P') {
            ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());
            if (c.onDisk == 'P')
                TestFiles::plant(ProgramPaths::settingsFolder(), "no folder");
        } else if (c.onDisk != '=') {
            put(c.onDisk);
        }
        SettingsFiles::SaveOutcome outcome;
        if (c.fullDisk) {
            HostileFiles::FileSizeLimit full(16);
            ASSERT_TRUE(full.active());
            outcome = file->quit();
        } else {
            outcome = file->quit();
        }
        const Kind result = outcome.kind;
        EXPECT_EQ(result, c.result);
        // What the user is told: the name the other version was kept under,
        // the errno of a write refused, what stands in the folder's way.
        if (result == Kind::SavedOtherKept) {
            EXPECT_EQ(outcome.keptAs, path + QStringLiteral(".other"));
        }
        if (result == Kind::SavedDamagedKept) {
            EXPECT_EQ(outcome.keptAs, path + QStringLiteral(".damaged"));
        }
        if (result == Kind::CannotWrite) {
            EXPECT_EQ(outcome.error, EFBIG);
        }
        if (result == Kind::NoFolder) {
            EXPECT_EQ(outcome.place, ProgramPaths::settingsFolder());
            EXPECT_EQ(outcome.error, ENOTDIR);
        }
        EXPECT_EQ(outcome.lost(), result == Kind::NoFolder || result == Kind::NotAFile || result == Kind::CannotWrite);
        EXPECT_EQ(actual(path).toHex(), expected(c.after).toHex());
        EXPECT_EQ(actual(path + QStringLiteral(".other")).toHex(), expected(c.other).toHex());
        EXPECT_EQ(actual(path + QStringLiteral(".damaged")).toHex(), expected(c.damaged).toHex());

        // What a quit wrote is what the next quit of the same run compares with.
        if (result == Kind::Saved || result == Kind::SavedOtherKept || result == Kind::SavedDamagedKept) {
            EXPECT_EQ(file->quit().kind, Kind::NothingToSave);
        }
        if (c.onDisk == 'P') {
            QFile::remove(ProgramPaths::settingsFolder());
        }
    }
}

// A first run finds no preference file and holds the defaults. Unchanged, it
// writes them only where nothing is yet: another copy may have saved its
// preferences meanwhile.
TEST(FirstRunPreferences, AreWrittenOnlyIntoAnEmptyPlaceWhenUnchanged)
{
    const struct {
        const char* what;
        char atQuit; // '-' nothing there, 'C' another copy's file, 'R' the settings folder removed
        bool edited;
        Kind result;
        char after; // '0' the defaults, 'B' the edit, 'C' the other copy's
        char other; // what "pref.other" holds
    } cases[] = {
        {"unchanged, still empty", '-', false, Kind::Saved, '0', '-'},
        {"unchanged, the folder removed", 'R', false, Kind::Saved, '0', '-'},
        {"unchanged, saved elsewhere meanwhile", 'C', false, Kind::NothingToSave, 'C', '-'},
        {"changed, saved elsewhere meanwhile", 'C', true, Kind::SavedOtherKept, 'B', 'C'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
        PreferenceFile file;
        const QString path = file.path();
        const auto version = [&](char which) -> QByteArray {
            if (which == '-')
                return "<none>";
            if (which != '0')
                return file.version(which);
            PreferenceFile fresh;
            return fresh.defaults();
        };
        file.start(); // makes the settings folder, as a first run does
        ASSERT_TRUE(Folders::isFolder(ProgramPaths::settingsFolder()));
        if (c.edited)
            file.edit();
        if (c.atQuit == 'R') {
            ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());
        }
        if (c.atQuit == 'C') {
            TestFiles::plant(path, file.version('C'));
        }
        EXPECT_EQ(file.quit().kind, c.result);
        EXPECT_EQ(TestFiles::bytesOf(path).toHex(), version(c.after).toHex());
        EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".other")).toHex(), version(c.other).toHex());
        EXPECT_EQ(file.quit().kind, Kind::NothingToSave);
    }
    QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
}

// The step each file takes, from what start-up found, whether the run
// changed what it holds, and what its place holds when the step is taken.
TEST(SaveStep, FollowsWhatStartUpFoundWhatTheRunHoldsAndWhatThePlaceHolds)
{
    using SettingsFiles::Place;
    using SettingsFiles::SaveStep;
    using FirstRun = SettingsFiles::FirstRun;
    const QByteArray a("A"), b("B"), c("C"), d("D");
    const Place missing;
    const Place unread{Place::Kind::Unread, {}, EACCES};
    const auto read = [](const QByteArray& bytes) { return Place{Place::Kind::Read, bytes, 0}; };
    // Start-up's view: read whole (A), a damaged file taken in as far as it
    // went (D, holding A), nothing there, something it could not read.
    const SettingsFiles::AtStart whole{read(a), true, a};
    const SettingsFiles::AtStart damaged{read(d), false, a};
    const SettingsFiles::AtStart none{missing, false, a};
    const SettingsFiles::AtStart notRead{unread, false, a};
    const struct {
        const char* what;
        const SettingsFiles::AtStart& atStart;
        QByteArray held;
        Place now;
        FirstRun firstRun;
        SaveStep step;
    } cases[] = {
        {"unchanged, present", whole, a, read(a), FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"unchanged, missing", whole, a, missing, FirstRun::LeavesNoFile, SaveStep::Write},
        {"unchanged, another's", whole, a, read(c), FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"unchanged, unreadable now", whole, a, unread, FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"changed, present", whole, b, read(a), FirstRun::LeavesNoFile, SaveStep::Write},
        {"changed, missing", whole, b, missing, FirstRun::LeavesNoFile, SaveStep::Write},
        {"changed, another's", whole, b, read(c), FirstRun::LeavesNoFile, SaveStep::KeepOtherThenWrite},
        {"changed, already the same", whole, b, read(b), FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"changed, unreadable now", whole, b, unread, FirstRun::LeavesNoFile, SaveStep::KeepOtherThenWrite},
        {"damaged, unchanged, present", damaged, a, read(d), FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"damaged, unchanged, missing", damaged, a, missing, FirstRun::LeavesNoFile, SaveStep::Write},
        {"damaged, changed, present", damaged, b, read(d), FirstRun::LeavesNoFile, SaveStep::KeepDamagedThenWrite},
        {"damaged, changed, another's", damaged, b, read(c), FirstRun::LeavesNoFile, SaveStep::KeepOtherThenWrite},
        {"none, unchanged, missing", none, a, missing, FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"none, unchanged, missing, a first run's preferences", none, a, missing, FirstRun::FillsAnEmptyPlace,
         SaveStep::Write},
        {"none, unchanged, another's", none, a, read(c), FirstRun::FillsAnEmptyPlace, SaveStep::Nothing},
        {"none, changed, missing", none, b, missing, FirstRun::LeavesNoFile, SaveStep::Write},
        {"not read, unchanged, missing", notRead, a, missing, FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"not read, unchanged, still unreadable", notRead, a, unread, FirstRun::LeavesNoFile, SaveStep::Nothing},
        {"not read, changed, still unreadable", notRead, b, unread, FirstRun::LeavesNoFile,
         SaveStep::KeepDamagedThenWrite},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(SettingsFiles::saveStep(t.atStart, t.held, t.now, t.firstRun), t.step);
    }
}

// Rules of their own that a removed settings folder does not change: an
// anniversary list empty all along leaves no file, and a page setup that is
// not kept is not written.
TEST(SettingsFolderRemoved, LeavesNoFileWhereTheRunHasNothingToStore)
{
    QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QString setup = QStringLiteral("Morvelin page setup 1\nsize=420 595\n");
    TestFiles::plant(ProgramPaths::pageSetupFile(), PageSetupFile::encode(setup));
    AnniversaryList list;
    SettingsFiles::AtStart anvsyAtStart;
    ASSERT_EQ(AnniversaryFile::load(ProgramPaths::anniversaryFile(), list, &anvsyAtStart),
              AnniversaryFile::LoadResult::NoFile);
    QString text;
    SettingsFiles::AtStart pageAtStart;
    ASSERT_EQ(PageSetupFile::load(ProgramPaths::settingsFolder(), text, &pageAtStart),
              PageSetupFile::LoadResult::Loaded);
    ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());

    EXPECT_EQ(AnniversaryFile::save(ProgramPaths::anniversaryFile(), list, anvsyAtStart).kind,
              Kind::NothingToSave);
    EXPECT_EQ(PageSetupFile::save(ProgramPaths::settingsFolder(), /*keepPageSetup=*/false, text, pageAtStart).kind,
              Kind::NothingToSave);
    EXPECT_FALSE(QFileInfo::exists(ProgramPaths::settingsFolder()));
    // Kept again, the page setup the run holds comes back.
    EXPECT_EQ(PageSetupFile::save(ProgramPaths::settingsFolder(), /*keepPageSetup=*/true, text, pageAtStart).kind,
              Kind::Saved);
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::pageSetupFile()), PageSetupFile::encode(setup));
    QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively();
}

// The writes made while the program runs show a file that could not be
// stored at every write, as its reason may change, until one stores it; a
// version kept aside each time. The retry goes on while any file is unstored.
TEST(WritesWhileRunning, AFailureIsShownUntilItsFileIsStored)
{
    using SettingsFiles::RunNotice;
    const QString pref = QStringLiteral("/s/pref");
    const QString anvsy = QStringLiteral("/s/anvsy");
    const struct {
        const QString& path;
        Kind kind;
        RunNotice told;
        bool unstoredAfter;
    } writes[] = {
        {pref, Kind::CannotWrite, RunNotice::NotStored, true},
        {pref, Kind::CannotWrite, RunNotice::NotStored, true},
        {pref, Kind::NoFolder, RunNotice::NotStored, true},
        {anvsy, Kind::NotAFile, RunNotice::NotStored, true},
        {anvsy, Kind::CannotKeep, RunNotice::NotStored, true},
        {pref, Kind::Saved, RunNotice::Stored, true},
        {pref, Kind::Saved, RunNotice::Nothing, true},
        {anvsy, Kind::NothingToSave, RunNotice::Stored, false},
        {pref, Kind::CannotWrite, RunNotice::NotStored, true},
        {anvsy, Kind::SavedOtherKept, RunNotice::Kept, true},
        {anvsy, Kind::SavedOtherKept, RunNotice::Kept, true},
        {pref, Kind::SavedDamagedKept, RunNotice::Kept, false},
        {anvsy, Kind::CannotWrite, RunNotice::NotStored, true},
    };
    SettingsFiles::RunNotices notices;
    EXPECT_FALSE(notices.anyUnstored());
    int step = 0;
    for (const auto& w : writes) {
        SCOPED_TRACE(step++);
        EXPECT_EQ(notices.after({QStringLiteral("x"), w.path, SettingsFiles::SaveOutcome(w.kind)}), w.told);
        EXPECT_EQ(notices.anyUnstored(), w.unstoredAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsAtQuit,
    ::testing::Values(FileKind{"Preferences", [] { return std::make_unique<PreferenceFile>(); }},
                      FileKind{"Anniversaries", [] { return std::make_unique<AnniversaryFileOfRun>(); }},
                      FileKind{"PageSetup", [] { return std::make_unique<PageSetupFileOfRun>(); }}),
    [](const ::testing::TestParamInfo<FileKind>& test) { return std::string(test.param.name); });

} // namespace

namespace {

AnniversaryList oneEntry(const QString& text)
{
    return {Anniversary{QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("7"), text}};
}

// Two anniversary lists of one run, `a` and `b`, read at its start, with
// the run's timed writes of them held before they write until `go`; `b` is
// then saved by another run and taken up.
class TwoFilesTakenUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folders::createFolder(folder));
        for (const auto& [path, list, atStart, text] :
             {std::tuple{&a, &listA, &atA, "a"}, std::tuple{&b, &listB, &atB, "b"}}) {
            TestFiles::plant(*path, AnniversaryFile::fileWrite(*path, oneEntry(QString::fromLatin1(text))).held);
            ASSERT_EQ(AnniversaryFile::load(*path, *list, atStart), AnniversaryFile::LoadResult::Loaded);
        }
        BackgroundWrites::setBeforeWrite([this](BackgroundWrites::Lane) {
            for (int tries = 0; !go && tries < 10000; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

    void TearDown() override
    {
        BackgroundWrites::setBeforeWrite({});
        QFile::remove(a);
        QFile::remove(b);
    }

    // What the run holds for both files, as a write takes it.
    QList<SettingsFiles::Pending> files()
    {
        return {{QStringLiteral("A"), AnniversaryFile::fileWrite(a, listA), &atA, &owner},
                {QStringLiteral("B"), AnniversaryFile::fileWrite(b, listB), &atB, &owner}};
    }

    // Another run saves `b`, and this run, with nothing of it unwritten,
    // takes it up; the bytes it saved.
    QByteArray anotherRunSavesB()
    {
        const QByteArray theirs = AnniversaryFile::fileWrite(b, oneEntry(QStringLiteral("b, another run's"))).held;
        TestFiles::plant(b, theirs);
        EXPECT_TRUE(AnniversaryFile::reload(b, listB, atB));
        return theirs;
    }

    // The files named `b` or after it: `b` alone when nothing was set aside.
    QStringList filesOfB() const
    {
        return QDir(folder).entryList({QFileInfo(b).fileName() + u'*'}, QDir::Files | QDir::Hidden);
    }

    const QString folder = ProgramPaths::settingsFolder();
    const QString a = Folders::child(folder, QStringLiteral("taken-a"));
    const QString b = Folders::child(folder, QStringLiteral("taken-b"));
    AnniversaryList listA;
    AnniversaryList listB;
    SettingsFiles::AtStart atA;
    SettingsFiles::AtStart atB;
    QObject owner;
    std::atomic<bool> go{false};
    BackgroundWrites writes;
};

} // namespace

// Another run saves a file while this run's timed write of the settings
// runs, and this run, with nothing of that file unwritten, takes it up. The
// write had nothing to store there: it must not put back the state it
// started from, or the next change would set aside as another run's the
// very version the run took up.
TEST_F(TwoFilesTakenUp, DuringAWriteAreNotSetAsideAtTheNextChange)
{
    listA = oneEntry(QStringLiteral("a, changed"));
    QList<SettingsFiles::SaveReport> reports;
    SettingsFiles::writeInBackground(
        writes, [this] { return files(); },
        [&reports](const QList<SettingsFiles::SaveReport>& r) { reports = r; });
    const QByteArray theirs = anotherRunSavesB();
    go = true;
    ASSERT_TRUE(writes.waitFor(BackgroundWrites::Settings));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].outcome.kind, Kind::Saved);
    EXPECT_EQ(reports[1].outcome.kind, Kind::NothingToSave);
    EXPECT_EQ(TestFiles::bytesOf(b), theirs);

    listB.append(oneEntry(QStringLiteral("b, this run's"))[0]);
    EXPECT_EQ(AnniversaryFile::save(b, listB, atB).kind, Kind::Saved);
    EXPECT_EQ(filesOfB(), QStringList{QFileInfo(b).fileName()});
}

// Another run saves a file while this run's timed write waits behind one
// still running, and this run, with nothing of that file unwritten, takes
// it up. The waiting write stores what the run holds as it starts: the
// version taken up, not the one the run held when the write was asked for,
// which would go over the other run's unseen.
TEST_F(TwoFilesTakenUp, WhileAWriteWaitsBehindAnotherAreStoredAsTakenUp)
{
    QList<QList<SettingsFiles::SaveReport>> reports;
    const auto told = [&reports](const QList<SettingsFiles::SaveReport>& r) { reports.append(r); };
    listA = oneEntry(QStringLiteral("a, changed"));
    SettingsFiles::writeInBackground(writes, [this] { return files(); }, told);
    listA = oneEntry(QStringLiteral("a, changed again"));
    SettingsFiles::writeInBackground(writes, [this] { return files(); }, told);
    const QByteArray theirs = anotherRunSavesB();
    go = true;
    ASSERT_TRUE(writes.waitFor(BackgroundWrites::Settings));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1][0].outcome.kind, Kind::Saved);
    EXPECT_EQ(reports[1][1].outcome.kind, Kind::NothingToSave);
    EXPECT_EQ(TestFiles::bytesOf(a), AnniversaryFile::fileWrite(a, listA).held);
    EXPECT_EQ(TestFiles::bytesOf(b), theirs);
    EXPECT_EQ(filesOfB(), QStringList{QFileInfo(b).fileName()});
}
