// The settings files follow the user's changes while the program runs: a
// kill or a power cut a moment after a change loses nothing, a settings
// folder removed during the run comes back whole, and a write that fails is
// told once and tried again at quit.

#include "core/AnniversaryFile.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/PageSetup.h"
#include "core/PageSetupFile.h"
#include "core/PrefDlgValues.h"
#include "core/Preferences.h"
#include "core/ProgramPaths.h"
#include "platform/Folders.h"
#include "sheet/JapaneseFont.h"
#include "ui/AnnDlg.h"
#include "ui/AppPrintSetup.h"
#include "ui/PrefDlg.h"
#include "ui/Window1.h"

#include "support/HostileFiles.h"
#include "support/ModalDialogDriver.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using ModalDialogs::answerModal;
using ModalDialogs::Notices;

const QString kTyped = QStringLiteral("結婚記念日");

// The notices a step shows, in the order shown, each answered with its default button.
QStringList noticesOf(const std::function<void()>& step)
{
    Notices notices;
    step();
    return notices.said;
}

Anniversary everyYear(int month, int day, const QString& text)
{
    return Anniversary{0, QString::number(month), QString::number(day), text};
}

QString a5Portrait()
{
    return PageSetup::encode({QString(), QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                                     QMarginsF(10, 10, 10, 10), QPageLayout::Point)});
}

// The settings a run starts from: the default preferences with the page
// setup kept and no beep, one anniversary, an A5 portrait page. `folder` is
// made when it is missing.
void plantSettings(const QString& folder)
{
    ASSERT_TRUE(Folders::createFolder(folder));
    Preferences::IntPrefs pref = Globals::gPref;
    pref[PrefIndex::kKeepPageSetup] = 1;
    pref[PrefIndex::kBeep] = 0;
    TestFiles::plant(ProgramPaths::preferenceFileIn(folder), Preferences::encode(pref, Globals::gPrefS));
    TestFiles::plant(ProgramPaths::anniversaryFileIn(folder),
                     AnniversaryFile::encode({everyYear(5, 5, QStringLiteral("こどもの日"))}));
    TestFiles::plant(ProgramPaths::pageSetupFileIn(folder), PageSetupFile::encode(a5Portrait()));
}

// Answers the anniversary editor as a user would: "＋" adds a row, the text
// is typed into it (as an input method commits Japanese), and "閉じる" ends
// the editor unless `keepOpen`.
void addAnniversary(AnnDlg* dlg, bool keepOpen)
{
    QTest::mouseClick(dlg->BevelButton1, Qt::LeftButton);
    dlg->EditField1->setText(kTyped);
    if (!keepOpen)
        QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
}

// The program as main opens it, beside the test, in a settings folder of its
// own: it makes the change its argument names, says "changed" on its
// standard output and runs until it is killed.
int changeAndRun(int& argc, char** argv)
{
    QApplication qapp(argc, argv);
    JapaneseFont::installSubstitutes();
    App app;
    AppPrintSetup::install(app);
    PrefDlg::install(app);
    app.InitApp();
    Window1 window;
    window.InitApp();
    window.show();
    const QByteArray change = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const auto say = [] {
        std::printf("changed\n");
        std::fflush(stdout);
    };
    // The poll answers each dialog the change opens, from inside its loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (AnnDlg* dlg = ModalDialogs::takeShowing<AnnDlg>()) {
            const bool keepOpen = change == "anniversary-open";
            addAnniversary(dlg, keepOpen);
            if (keepOpen)
                say();
        } else if (PrefDlg* pref = ModalDialogs::takeShowing<PrefDlg>()) {
            pref->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->click();
            pref->findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
        } else if (QPageSetupDialog* page = ModalDialogs::takeShowing<QPageSetupDialog>()) {
            page->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            page->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
    });
    poll.start();
    QTimer::singleShot(0, &window, [&] {
        if (change.startsWith("anniversary")) {
            window.ShowAnnDlg();
        } else if (change == "preference") {
            app.ShowPrefDlg();
        } else if (change == "page-setup") {
            app.PrintSetup();
        }
        say();
    });
    return qapp.exec();
}
const TestEnv::ChildEntry changeAndRunEntry("settings-change-and-run", changeAndRun);

class SettingsWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        savedPref = Globals::gPref;
        savedPrefS = Globals::gPrefS;
        app = std::make_unique<App>();
        app->InitVal();
        app->InitColor();
        app->InitPref();
        Globals::gPref[PrefIndex::kBeep] = 0;
    }
    void TearDown() override
    {
        app.reset();
        Globals::gPref = savedPref;
        Globals::gPrefS = savedPrefS;
        Globals::gPrintSetup.clear();
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
    }

    // The program's start-up in this process: the application's sequence,
    // then the window's.
    std::unique_ptr<Window1> startProgram()
    {
        AppPrintSetup::install(*app);
        app->InitApp();
        auto w = std::make_unique<Window1>();
        w->InitApp();
        w->show();
        return w;
    }

    std::unique_ptr<App> app;
    Preferences::IntPrefs savedPref{};
    Preferences::TextPrefs savedPrefS{};
};

// Each change reaches its file while the program runs: killed a moment
// later, the next start finds it. The other files stay as they were.
TEST_F(SettingsWrites, AChangeReachesItsFileBeforeTheProgramIsKilled)
{
    const char* const changes[] = {"anniversary-closed", "anniversary-open", "preference", "page-setup"};
    const QString folderName = QFileInfo(ProgramPaths::settingsFolder()).fileName();
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        const QString config = TestEnv::home() + QStringLiteral("/killed-run-config");
        QDir(config).removeRecursively();
        const QString folder = config + u'/' + folderName;
        plantSettings(folder);
        const QByteArray prefBefore = TestFiles::bytesOf(ProgramPaths::preferenceFileIn(folder));
        const QByteArray anvsyBefore = TestFiles::bytesOf(ProgramPaths::anniversaryFileIn(folder));
        const QByteArray pageBefore = TestFiles::bytesOf(ProgramPaths::pageSetupFileIn(folder));
        const QString changed = QString::fromLatin1(change).startsWith(QStringLiteral("anniversary"))
                                    ? ProgramPaths::anniversaryFileIn(folder)
                                : QString::fromLatin1(change) == QStringLiteral("preference")
                                    ? ProgramPaths::preferenceFileIn(folder)
                                    : ProgramPaths::pageSetupFileIn(folder);
        const QByteArray unchanged = TestFiles::bytesOf(changed);

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(TestEnv::kChildVariable), QStringLiteral("settings-change-and-run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        // No print server answers: the page setup is on Qt's PDF printer.
        env.insert(QStringLiteral("CUPS_SERVER"), TestEnv::home() + QStringLiteral("/no-print-server.sock"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(change)});
        ASSERT_TRUE(run.waitForStarted(Waiting::kStepMs));
        ASSERT_TRUE(Waiting::until([&] { return run.canReadLine() || run.state() != QProcess::Running; }));
        ASSERT_EQ(run.readLine(), QByteArray("changed\n"));
        // The write, then the kill: nothing of the program's quit runs.
        ASSERT_TRUE(Waiting::until([&] { return TestFiles::bytesOf(changed) != unchanged; }));
        run.kill();
        ASSERT_TRUE(run.waitForFinished(Waiting::kStepMs));
        EXPECT_EQ(run.exitStatus(), QProcess::CrashExit);

        // The next start.
        AnniversaryList list;
        EXPECT_EQ(AnniversaryFile::load(ProgramPaths::anniversaryFileIn(folder), list),
                  AnniversaryFile::LoadResult::Loaded);
        Preferences::IntPrefs pref = Globals::gPref;
        Preferences::TextPrefs prefS = Globals::gPrefS;
        EXPECT_EQ(Preferences::load(folder, pref, prefS, Globals::gClr, Globals::gSheetW),
                  Preferences::LoadResult::Loaded);
        QString page;
        EXPECT_EQ(PageSetupFile::load(folder, page), PageSetupFile::LoadResult::Loaded);
        const auto format = PageSetup::decode(page);
        ASSERT_TRUE(format.has_value());
        if (changed == ProgramPaths::anniversaryFileIn(folder)) {
            ASSERT_EQ(list.size(), 2);
            EXPECT_EQ(list[1].tt, QVariant(kTyped));
        } else {
            EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::anniversaryFileIn(folder)), anvsyBefore);
        }
        if (changed == ProgramPaths::preferenceFileIn(folder)) {
            EXPECT_EQ(pref[PrefIndex::kNoDialogAfterFirstPage], 1);
        } else {
            EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFileIn(folder)), prefBefore);
        }
        if (changed == ProgramPaths::pageSetupFileIn(folder)) {
            EXPECT_EQ(format->layout.orientation(), QPageLayout::Landscape);
            EXPECT_EQ(format->layout.pageSize().id(), QPageSize::A5);
        } else {
            EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::pageSetupFileIn(folder)), pageBefore);
        }
        EXPECT_FALSE(QFile::exists(ProgramPaths::preferenceFileIn(folder) + QStringLiteral(".other")));
    }
}

// The settings folder removed while the program runs: the next write, at
// quit with nothing changed or after a change to one file, makes it again,
// the user's alone, with every file the run holds, and the next start is
// no first run.
TEST_F(SettingsWrites, ARemovedSettingsFolderComesBackWithEveryFile)
{
    const struct {
        const char* what;
        bool quit; // else a change of the preferences, the program still running
    } cases[] = {
        {"quit with nothing changed", true},
        {"a preference changed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plantSettings(ProgramPaths::settingsFolder());
        const QByteArray anvsy = TestFiles::bytesOf(ProgramPaths::anniversaryFile());
        std::unique_ptr<Window1> w;
        EXPECT_TRUE(noticesOf([&] { w = startProgram(); }).isEmpty());
        const QString setup = Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString();
        ASSERT_FALSE(setup.isEmpty());
        const Preferences::IntPrefs before = Globals::gPref;
        ASSERT_TRUE(QDir(ProgramPaths::settingsFolder()).removeRecursively());

        if (c.quit) {
            EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
        } else {
            app->setPrefDlgRunner([](PrefDlgValues& values) {
                values.noDialogAfterFirst = true;
                return true;
            });
            app->ShowPrefDlg();
            // One pass writes every file: once the preferences are there, so is the rest.
            ASSERT_TRUE(Waiting::until([] { return QFile::exists(ProgramPaths::preferenceFile()); }));
            EXPECT_TRUE(w->isVisible());
        }
        // The user's alone.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_TRUE(Folders::isFolder(ProgramPaths::settingsFolder()));
        EXPECT_FALSE(QFileInfo(ProgramPaths::settingsFolder()).permissions() & others);
        EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::anniversaryFile()), anvsy);
        EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::pageSetupFile()), PageSetupFile::encode(setup));
        const Preferences::IntPrefs held = Globals::gPref;
        EXPECT_EQ(held[PrefIndex::kNoDialogAfterFirstPage], c.quit ? before[PrefIndex::kNoDialogAfterFirstPage] : 1);

        // The next start reads all of it, with no word of a first run.
        w.reset();
        Globals::gPrintSetup.clear();
        app = std::make_unique<App>();
        app->InitVal();
        app->InitColor();
        app->InitPref();
        EXPECT_TRUE(noticesOf([&] { w = startProgram(); }).isEmpty());
        EXPECT_EQ(Globals::gPref, held);
        EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString(), setup);
        EXPECT_EQ(w->pAnvsy.size(), 1);
        w.reset();
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
    }
}

// A steady stream of changes (typing in the open editor) reaches the file
// while it goes on: the write does not wait for a pause.
TEST_F(SettingsWrites, AStreamOfChangesReachesTheFileWhileItGoesOn)
{
    auto w = startProgram();
    bool reachedWhileTyping = false;
    answerModal<AnnDlg>([&] { w->ShowAnnDlg(); }, [&](AnnDlg* dlg) {
        QTest::mouseClick(dlg->BevelButton1, Qt::LeftButton);
        QString text;
        // Bounded only so that a fault cannot hang the test; each key comes
        // well within the write's delay of the one before.
        for (int key = 0; key < 1000 && !reachedWhileTyping; ++key) {
            text += QLatin1Char('a' + key % 26);
            dlg->EditField1->setText(text);
            QTest::qWait(20);
            AnniversaryList stored;
            reachedWhileTyping = AnniversaryFile::load(ProgramPaths::anniversaryFile(), stored)
                                     == AnniversaryFile::LoadResult::Loaded
                                 && !stored.isEmpty();
        }
        QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
    });
    EXPECT_TRUE(reachedWhileTyping);
}

// A write that fails while the program runs is told once, naming the file
// and why, however many changes follow; the program goes on, and the quit
// stores the file once it can.
TEST_F(SettingsWrites, AFailedWriteIsToldOnceAndStoredAtQuit)
{
    // A preference file larger than the disk lets any file grow.
    Globals::gPrefS[9] = QString(600, QLatin1Char('x'));
    plantSettings(ProgramPaths::settingsFolder());
    auto w = startProgram();
    QTimer* timer = w->findChild<QTimer*>(QStringLiteral("SettingsTimer"));
    ASSERT_NE(timer, nullptr);
    // Three changes, one after the other, each to a preference of its own.
    int change = 0;
    app->setPrefDlgRunner([&change](PrefDlgValues& values) {
        values.keepPageSetup = false;
        values.beep = change >= 1;
        values.noDialogAfterFirst = change >= 2;
        return true;
    });
    Notices notices;
    {
        HostileFiles::FileSizeLimit full(600);
        ASSERT_TRUE(full.active());
        for (; change < 3; ++change) {
            SCOPED_TRACE(change);
            app->ShowPrefDlg();
            ASSERT_TRUE(timer->isActive());
            EXPECT_TRUE(Waiting::until([&] { return !timer->isActive() && !notices.said.isEmpty(); }));
        }
    }
    const QString path = ProgramPaths::preferenceFile();
    EXPECT_EQ(notices.said,
              QStringList{QStringLiteral("初期設定ファイルを保存できません。 / 「%1」に書き込めません。\n"
                                         "ファイルの大きさの上限を超えます。\n"
                                         "作業はこのまま続けられます。次の変更のときと終了するときに、"
                                         "もう一度保存を試みます。")
                              .arg(path)});
    EXPECT_TRUE(w->isVisible());

    // Room again: the quit stores it, asking nothing.
    EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
    EXPECT_EQ(TestFiles::bytesOf(path), Preferences::encode(Globals::gPref, Globals::gPrefS));
}

// Preferences another copy of the program saved during the run are kept
// under a second name before the write a change makes, and the user is told
// that name; the next change replaces only what this run wrote.
TEST_F(SettingsWrites, PreferencesSavedElsewhereAreKeptAsideAndTold)
{
    plantSettings(ProgramPaths::settingsFolder());
    auto w = startProgram();
    Preferences::IntPrefs theirs = Globals::gPref;
    theirs[PrefIndex::kPrintResolution] = 1;
    const QByteArray other = Preferences::encode(theirs, Globals::gPrefS);
    TestFiles::plant(ProgramPaths::preferenceFile(), other);
    QTimer* timer = w->findChild<QTimer*>(QStringLiteral("SettingsTimer"));
    ASSERT_NE(timer, nullptr);
    bool beep = false;
    app->setPrefDlgRunner([&beep](PrefDlgValues& values) {
        values.beep = beep;
        return true;
    });
    Notices notices;
    for (const bool on : {true, false}) {
        beep = on;
        app->ShowPrefDlg();
        ASSERT_TRUE(Waiting::until([&] { return !timer->isActive(); }));
        EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()),
                  Preferences::encode(Globals::gPref, Globals::gPrefS, &Globals::gPrefSBytes));
    }
    const QString path = ProgramPaths::preferenceFile();
    EXPECT_EQ(notices.said,
              QStringList{QStringLiteral("初期設定ファイルは、起動の後にほかから書き換えられていました。 / "
                                         "書き換えられたファイルを「%1.other」として残し、この起動での初期設定を保存しました。")
                              .arg(path)});
    EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".other")), other);
    EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
}

} // namespace
