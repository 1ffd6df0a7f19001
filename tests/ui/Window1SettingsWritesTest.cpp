// The settings files follow the user's changes while the program runs: a
// kill or a power cut a moment after a change loses nothing, a settings
// folder removed during the run comes back whole, and a write that fails is
// shown in the window, without taking the user's keys, and tried again on
// its own until it is stored.

#include "core/AnniversaryFile.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/PageSetup.h"
#include "core/PageSetupFile.h"
#include "core/PrefDlgValues.h"
#include "core/Preferences.h"
#include "core/ProgramPaths.h"
#include "core/KeptAtEnd.h"
#include "core/SettingsLock.h"
#include "platform/EndSignals.h"
#include "platform/FileIO.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"
#include "sheet/JapaneseFont.h"
#include "ui/AnnDlg.h"
#include "ui/AppPrintSetup.h"
#include "ui/NoticeBar.h"
#include "ui/PrefDlg.h"
#include "ui/RowReorderList.h"
#include "ui/SettingsNotices.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>
#include <unistd.h>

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
// standard output and runs until it is killed or gets an end signal.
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
    // A logout's signal ends the run as it ends the program's.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &window, &Window1::EndSession);
    endSignals.start();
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

// Starts that program in `run` on the settings under `config` (its
// XDG_CONFIG_HOME), making `change`, and waits until it says it made it.
// No print server answers it: its page setup is on Qt's PDF printer.
void startChangeAndRun(QProcess& run, const QString& config, const QString& change)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(TestEnv::kChildVariable), QStringLiteral("settings-change-and-run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("CUPS_SERVER"), TestEnv::home() + QStringLiteral("/no-print-server.sock"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {change});
    ASSERT_TRUE(run.waitForStarted(Waiting::kStepMs));
    ASSERT_TRUE(Waiting::until([&] { return run.canReadLine() || run.state() != QProcess::Running; }));
    ASSERT_EQ(run.readLine(), QByteArray("changed\n"));
}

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
        ASSERT_NO_FATAL_FAILURE(startChangeAndRun(run, config, QString::fromLatin1(change)));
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

// The session ends (SIGTERM) while another run holds the settings folder's
// lock, and this run has an anniversary it has not stored: the run ends
// without waiting for the other one, its list kept beside the file under
// the program's own name, and the next start tells where.
TEST_F(SettingsWrites, AnEndSignalBehindAnotherRunsLockKeepsTheEditBesideItsFile)
{
    const QString config = TestEnv::home() + QStringLiteral("/ended-run-config");
    QDir(config).removeRecursively();
    const QString folder = config + u'/' + QFileInfo(ProgramPaths::settingsFolder()).fileName();
    plantSettings(folder);
    const QString path = ProgramPaths::anniversaryFileIn(folder);
    const QByteArray before = TestFiles::bytesOf(path);
    // The other run: this process, holding the lock until the end of the test.
    FileLock otherRun;
    ASSERT_EQ(otherRun.take(Folders::child(folder, SettingsFiles::lockFileName()), true), FileLock::Outcome::Taken);

    QProcess run;
    ASSERT_NO_FATAL_FAILURE(startChangeAndRun(run, config, QStringLiteral("anniversary-open")));
    ASSERT_EQ(::kill(pid_t(run.processId()), SIGTERM), 0);
    ASSERT_TRUE(run.waitForFinished(Waiting::kStepMs));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_TRUE(otherRun.held());

    EXPECT_EQ(TestFiles::bytesOf(path), before);
    // Kept beside the file under one of the program's own names.
    const QStringList unstored
        = QDir(folder).entryList({QStringLiteral("*.unstored")}, QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(unstored.size(), 1) << QDir(folder).entryList(QDir::AllEntries | QDir::Hidden).join(u' ').toStdString();
    const QString keptAs = Folders::child(folder, unstored[0]);
    EXPECT_TRUE(OwnNames::isOwn(unstored[0])) << keptAs.toStdString();
    AnniversaryList list;
    ASSERT_EQ(AnniversaryFile::load(keptAs, list), AnniversaryFile::LoadResult::Loaded);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].tt, QVariant(kTyped));

    // The next start tells it, as one kept because the file was in use.
    const QStringList told = noticesOf([&] { SettingsNotices::tellKeptAtLastEnd(folder); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("「%1」").arg(keptAs))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("記念日"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("使用中"))) << told[0].toStdString();
    otherRun.release();
    QDir(config).removeRecursively();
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
            // One pass writes every file, the page setup last.
            ASSERT_TRUE(Waiting::until([] { return QFile::exists(ProgramPaths::pageSetupFile()); }));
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

NoticeBar* noticeBar(const Window1& w) { return w.findChild<NoticeBar*>(QStringLiteral("NoticeBar")); }

// What the notice bar shows, one notice a line; empty while it is hidden.
QString barShows(const Window1& w)
{
    const NoticeBar* bar = noticeBar(w);
    return bar && bar->isVisible() ? bar->texts().join(QLatin1Char('\n')) : QString();
}

QString notStoredNotice(const QString& what, const QString& path, const QString& why)
{
    return QStringLiteral("%1ファイルを保存できません。保存できるようになりしだい、自動で保存します。\n"
                          "「%2」に書き込めません。\n%3")
        .arg(what, path, why);
}

// Every key goes to whatever has the keyboard focus then, as a user's keys do.
void typeIntoFocus(const QString& keys)
{
    for (const QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key.toLatin1());
    }
}

// The user types an anniversary while the settings cannot be written: the
// timed write that fails a moment after "＋" is shown in the window's bar, no
// box comes up, and every key lands in the field. Once the cause has gone,
// the write is retried and stored with no further change, and the bar goes.
TEST_F(SettingsWrites, AFailedWriteWhileTypingTakesNoKeysAndIsRetriedOnItsOwn)
{
    std::unique_ptr<HostileFiles::FileSizeLimit> full;
    const QFileDevice::Permissions writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const struct {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
        int why;
        bool ordinaryUserOnly; // root writes into a read-only folder
    } cases[] = {
        {"a full disk",
         [&] {
             // The list with one more row cannot grow into its file.
             full = std::make_unique<HostileFiles::FileSizeLimit>(TestFiles::bytesOf(ProgramPaths::anniversaryFile()).size());
             ASSERT_TRUE(full->active());
         },
         [&] { full.reset(); }, EFBIG, false},
        {"a read-only settings folder",
         [] {
             ASSERT_TRUE(QFile::setPermissions(ProgramPaths::settingsFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         [&] { ASSERT_TRUE(QFile::setPermissions(ProgramPaths::settingsFolder(), writable)); }, EACCES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ordinaryUserOnly && ::geteuid() == 0) {
            std::printf("skipped as root, run by the ordinary user's pass: %s\n", c.what);
            continue;
        }
        plantSettings(ProgramPaths::settingsFolder());
        const QString path = ProgramPaths::anniversaryFile();
        auto w = startProgram();
        c.block();
        QTimer* timer = w->findChild<QTimer*>(QStringLiteral("SettingsTimer"));
        QTimer* retry = w->findChild<QTimer*>(QStringLiteral("RetryTimer"));
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(retry, nullptr);
        const QString typed = QStringLiteral("Happy birthday Mom");
        const QSize windowBefore = w->size();
        const QPoint contentBefore = w->centralWidget()->pos();

        QStringList otherModals;
        QTimer watch;
        watch.setInterval(5);
        bool watching = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* front = QApplication::activeModalWidget();
            const QString seen = front ? ModalDialogs::describe(front) : QStringLiteral("none");
            if (watching && !qobject_cast<AnnDlg*>(front) && !otherModals.contains(seen))
                otherModals << seen;
        });
        watch.start();
        // No box is answered for the user here: one that came up would take
        // the keys, and the space would press its button.
        bool barWhileTyping = false;
        answerModal<AnnDlg>([&] { w->ShowAnnDlg(); }, [&](AnnDlg* dlg) {
            watching = true;
            QTest::mouseClick(dlg->BevelButton1, Qt::LeftButton);
            QTest::mouseClick(dlg->EditField1, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), dlg->EditField1);
            typeIntoFocus(typed.left(8));
            // The timed write of "＋" has failed by now.
            EXPECT_TRUE(Waiting::until([&] { return !barShows(*w).isEmpty(); }));
            barWhileTyping = barShows(*w) == notStoredNotice(QStringLiteral("記念日"), path, FileIO::reasonText(c.why));
            typeIntoFocus(typed.mid(8));
            EXPECT_EQ(QApplication::focusWidget(), dlg->EditField1);
            EXPECT_EQ(dlg->EditField1->text(), typed);
            // No change from here on: only the retry can store the row.
            EXPECT_TRUE(Waiting::until([&] { return !timer->isActive() && retry->isActive(); }));
            EXPECT_FALSE(TestFiles::bytesOf(path).contains(typed.toUtf8()));
            watching = false;
            if (QApplication::activeModalWidget() == dlg)
                QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
        });
        EXPECT_TRUE(otherModals.isEmpty()) << otherModals.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(barWhileTyping) << barShows(*w).toStdString();
        Notices boxes;
        // The bar lies over the window as it was: nothing moved.
        EXPECT_EQ(w->size(), windowBefore);
        EXPECT_EQ(w->centralWidget()->pos(), contentBefore);

        // The cause gone: the retry stores the row, and the bar goes.
        EXPECT_FALSE(timer->isActive());
        c.unblock();
        EXPECT_TRUE(Waiting::until([&] { return barShows(*w).isEmpty(); }));
        AnniversaryList stored;
        EXPECT_EQ(AnniversaryFile::load(path, stored), AnniversaryFile::LoadResult::Loaded);
        EXPECT_EQ(stored.value(1).tt, QVariant(typed));
        EXPECT_FALSE(retry->isActive());
        EXPECT_TRUE(Waiting::until([&] { return w->size() == windowBefore; }));
        EXPECT_EQ(w->centralWidget()->pos(), contentBefore);
        EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QLatin1Char('\n')).toStdString();
        w.reset();
        QFile::setPermissions(ProgramPaths::settingsFolder(), writable);
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
    }
}

// The window's event loop goes on turning while a timed write waits: for a
// slow disk (the write held while it holds the lock) and for another run
// holding the lock. The write is held until the window has turned a few
// times, or, where it would block the window, until it gives up on that.
TEST_F(SettingsWrites, TheWindowGoesOnWhileATimedWriteWaits)
{
    constexpr int kTurns = 5;
    // Turns of the window's loop, counted by a timer that runs at every turn.
    std::atomic<int> turns{0};
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    // Waits, on whichever thread asks, until the window has turned kTurns
    // times since `from`; gives up (and the test fails) once it is plain the
    // window cannot turn while this waits.
    const auto turnsSince = [&](int from) {
        for (int tries = 0; tries < 200 && turns - from < kTurns; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return turns - from;
    };
    const struct {
        const char* what;
        bool otherRunHoldsTheLock;
    } cases[] = {{"a slow disk", false}, {"another run holding the lock", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plantSettings(ProgramPaths::settingsFolder());
        auto w = startProgram();
        app->setPrefDlgRunner([](PrefDlgValues& values) {
            values.noDialogAfterFirst = !values.noDialogAfterFirst;
            return true;
        });
        QTimer* timer = w->findChild<QTimer*>(QStringLiteral("SettingsTimer"));
        ASSERT_NE(timer, nullptr);
        const QString path = ProgramPaths::preferenceFile();

        std::atomic<int> turnedWhileHeld{-1};
        std::atomic<bool> barSeen{false};
        std::atomic<bool> holding{false};
        std::thread otherRun;
        if (c.otherRunHoldsTheLock) {
            // Let go of once the window has shown the file in use, or once it
            // is plain that it cannot show it while the lock is held.
            otherRun = std::thread([&] {
                FileLock lock;
                if (lock.take(Folders::child(ProgramPaths::settingsFolder(), SettingsFiles::lockFileName()), true)
                    != FileLock::Outcome::Taken)
                    return;
                holding = true;
                for (int tries = 0; tries < 200 && !barSeen; ++tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
            if (!Waiting::until([&] { return holding.load(); })) {
                otherRun.join();
                FAIL() << "the lock could not be held";
            }
        } else {
            SettingsFiles::FolderLock::setWhileHeld([&] { turnedWhileHeld = turnsSince(turns); });
        }
        turn.start();
        app->ShowPrefDlg();
        if (c.otherRunHoldsTheLock) {
            const QString inUse = notStoredNotice(QStringLiteral("初期設定"), path, FileIO::reasonText(EBUSY));
            EXPECT_TRUE(Waiting::until([&] { return barShows(*w) == inUse; }, 5000)) << barShows(*w).toStdString();
            barSeen = true;
            otherRun.join();
        }
        // Stored all the same: at once for the slow disk, by the retry once
        // the other run has let go of the lock.
        EXPECT_TRUE(Waiting::until([&] {
            return TestFiles::bytesOf(path) == Preferences::encode(Globals::gPref, Globals::gPrefS);
        }));
        EXPECT_TRUE(Waiting::until([&] { return barShows(*w).isEmpty(); }));
        if (!c.otherRunHoldsTheLock) {
            EXPECT_GE(turnedWhileHeld.load(), kTurns);
        }
        turn.stop();
        SettingsFiles::FolderLock::setWhileHeld({});
        w.reset();
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
    }
}

// The quit waits for another run's lock, and the window goes on turning (and
// drawing) meanwhile: the other run lets go once the window has turned a few
// times, and the quit stores the change and ends, asking nothing.
TEST_F(SettingsWrites, TheWindowGoesOnWhileTheQuitWaitsForAnotherRunsLock)
{
    constexpr int kTurns = 5;
    plantSettings(ProgramPaths::settingsFolder());
    auto w = startProgram();
    app->setPrefDlgRunner([](PrefDlgValues& values) {
        values.noDialogAfterFirst = !values.noDialogAfterFirst;
        return true;
    });
    std::atomic<int> turns{0};
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start();
    std::atomic<bool> holding{false};
    std::atomic<bool> quitting{false};
    std::atomic<int> turnedWhileHeld{-1};
    std::thread otherRun([&] {
        FileLock lock;
        if (lock.take(Folders::child(ProgramPaths::settingsFolder(), SettingsFiles::lockFileName()), true)
            != FileLock::Outcome::Taken)
            return;
        holding = true;
        while (!quitting)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Let go of once the window has turned, or once it is plain that it
        // cannot while the quit waits.
        const int from = turns;
        for (int tries = 0; tries < 200 && turns - from < kTurns; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        turnedWhileHeld = turns - from;
    });
    if (!Waiting::until([&] { return holding.load(); })) {
        quitting = true;
        otherRun.join();
        FAIL() << "the lock could not be held";
    }
    app->ShowPrefDlg();
    Notices boxes;
    quitting = true;
    w->close();
    otherRun.join();
    EXPECT_GE(turnedWhileHeld.load(), kTurns);
    EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()), Preferences::encode(Globals::gPref, Globals::gPrefS));
}

// Two files that cannot be stored are both shown. The quit still asks while
// they are unstored, and "終了しない" keeps the run, its bar and its retry,
// which stores both once there is room, and the next quit asks nothing.
TEST_F(SettingsWrites, EveryUnstoredFileIsShownAndTheQuitStillAsks)
{
    plantSettings(ProgramPaths::settingsFolder());
    const QString anvsyPath = ProgramPaths::anniversaryFile();
    const QString prefPath = ProgramPaths::preferenceFile();
    auto full = std::make_unique<HostileFiles::FileSizeLimit>(TestFiles::bytesOf(anvsyPath).size());
    ASSERT_TRUE(full->active());
    auto w = startProgram();
    ASSERT_GT(TestFiles::bytesOf(prefPath).size(), TestFiles::bytesOf(anvsyPath).size());
    app->setPrefDlgRunner([](PrefDlgValues& values) {
        values.noDialogAfterFirst = !values.noDialogAfterFirst;
        return true;
    });
    Notices boxes;
    answerModal<AnnDlg>([&] { w->ShowAnnDlg(); }, [&](AnnDlg* dlg) { addAnniversary(dlg, false); });
    app->ShowPrefDlg();
    const QString why = FileIO::reasonText(EFBIG);
    const QString both = notStoredNotice(QStringLiteral("初期設定"), prefPath, why) + QLatin1Char('\n')
                         + notStoredNotice(QStringLiteral("記念日"), anvsyPath, why);
    ASSERT_TRUE(Waiting::until([&] { return barShows(*w) == both; })) << barShows(*w).toStdString();
    EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QLatin1Char('\n')).toStdString();
    // Each notice has the room its lines take, in the window's width.
    QCoreApplication::processEvents();
    const QList<QLabel*> lines = noticeBar(*w)->findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 2);
    for (const QLabel* label : lines)
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    EXPECT_TRUE(w->rect().contains(QRect(noticeBar(*w)->mapTo(w.get(), QPoint(0, 0)), noticeBar(*w)->size())));

    // The quit asks about the first file; the default keeps the run.
    w->close();
    ASSERT_EQ(boxes.said.size(), 1);
    EXPECT_TRUE(boxes.said[0].startsWith(QStringLiteral("初期設定ファイルを保存できません。 / "))) << boxes.said[0].toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(barShows(*w), both);

    full.reset();
    ASSERT_TRUE(Waiting::until([&] { return barShows(*w).isEmpty(); }));
    EXPECT_EQ(TestFiles::bytesOf(prefPath), Preferences::encode(Globals::gPref, Globals::gPrefS));
    AnniversaryList stored;
    ASSERT_EQ(AnniversaryFile::load(anvsyPath, stored), AnniversaryFile::LoadResult::Loaded);
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(boxes.said.size(), 1);
    EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
    EXPECT_FALSE(w->isVisible());
}

// Preferences another copy of the program saved while this run's own change
// waited to be written are kept under a second name before that write, and
// the window's bar tells that name, asking nothing, until the user closes it
// with its "×"; the next change replaces only what this run wrote.
TEST_F(SettingsWrites, PreferencesSavedElsewhereAreKeptAsideAndTold)
{
    plantSettings(ProgramPaths::settingsFolder());
    auto w = startProgram();
    Preferences::IntPrefs theirs = Globals::gPref;
    theirs[PrefIndex::kPrintResolution] = 1;
    const QByteArray other = Preferences::encode(theirs, Globals::gPrefS);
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
        // The other copy saves while the first change is still unwritten.
        if (on)
            TestFiles::plant(ProgramPaths::preferenceFile(), other);
        EXPECT_TRUE(Waiting::until([&] {
            return TestFiles::bytesOf(ProgramPaths::preferenceFile())
                   == Preferences::encode(Globals::gPref, Globals::gPrefS, &Globals::gPrefSBytes);
        }));
    }
    const QString path = ProgramPaths::preferenceFile();
    EXPECT_TRUE(notices.said.isEmpty()) << notices.said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(barShows(*w), QStringLiteral("初期設定ファイルは、起動の後にほかから書き換えられていました。\n"
                                           "書き換えられたファイルを「%1.other」として残し、この起動での初期設定を保存しました。")
                                .arg(path));
    EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".other")), other);
    // Its "×" closes it, and takes no focus.
    QToolButton* close = noticeBar(*w)->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    close->click();
    ASSERT_TRUE(Waiting::until([&] { return barShows(*w).isEmpty(); }));
    EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
}

// The entries' texts, in list order.
QStringList textsOf(const AnniversaryList& list)
{
    QStringList texts;
    for (const Anniversary& entry : list)
        texts << entry.tt.toString();
    return texts;
}

// The texts of the anniversary file's entries; nothing when it does not read whole.
QStringList storedTexts()
{
    AnniversaryList stored;
    if (AnniversaryFile::load(ProgramPaths::anniversaryFile(), stored) != AnniversaryFile::LoadResult::Loaded)
        return {};
    return textsOf(stored);
}

// The files in the settings folder, hidden ones too.
QStringList settingsFolderFiles()
{
    return QDir(ProgramPaths::settingsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Waits for a run's timed write of a change to be over, its outcome taken
// back by the window.
[[nodiscard]] bool written(const Window1& run)
{
    const QTimer* timer = run.findChild<QTimer*>(QStringLiteral("SettingsTimer"));
    return timer && Waiting::until([&] { return !timer->isActive() && !run.WritesPending(); });
}

// Two runs on one account add anniversaries in turn, each in the editor it
// opens after the other run wrote: each takes up what the other saved, so
// the file ends holding every entry in the order the turns made them, and
// nothing is set aside.
TEST_F(SettingsWrites, TwoRunsTakingTurnsLeaveOneFileWithBothRunsEntries)
{
    plantSettings(ProgramPaths::settingsFolder());
    const QStringList files = settingsFolderFiles();
    auto first = startProgram();
    // The second run, as far as the anniversaries go: a window of its own,
    // which read the same file at its start.
    auto second = std::make_unique<Window1>();
    second->InitApp();
    second->show();
    Window1* const runs[] = {first.get(), second.get()};
    QStringList expected{QStringLiteral("こどもの日")};
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        Window1& run = *runs[turn % 2];
        const QString text = QStringLiteral("番%1").arg(turn);
        answerModal<AnnDlg>([&] { run.ShowAnnDlg(); }, [&](AnnDlg* dlg) {
            // The editor opens on the list as the other run left it.
            EXPECT_EQ(textsOf(dlg->Entries()), expected);
            QTest::mouseClick(dlg->BevelButton1, Qt::LeftButton);
            dlg->EditField1->setText(text);
            QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
        });
        expected << text;
        ASSERT_TRUE(written(run));
        EXPECT_EQ(storedTexts(), expected);
        EXPECT_EQ(textsOf(run.pAnvsy), expected);
    }
    EXPECT_EQ(settingsFolderFiles(), files);
    EXPECT_EQ(barShows(*first), QString());
    EXPECT_EQ(barShows(*second), QString());
}

// The editor stays open, a row selected, while another run saves the list.
// The user's next key in it first takes up what the other run saved, when
// this run's own changes were all written: the key goes on in the same row
// while that entry is still in its place (else no row is selected, and the
// key goes nowhere), and nothing is set aside. Otherwise both runs really
// changed the file, or what is there cannot be taken as it stands: it is
// neither shown nor replaced by less, but kept whole under a second name
// beside this run's list.
TEST_F(SettingsWrites, AnOpenEditorTakesUpAListSavedElsewhereOnlyWhenNothingOfItsOwnWaits)
{
    const QString kid = QStringLiteral("こどもの日");
    const QString one = QStringLiteral("一");
    const QString star = QStringLiteral("七夕");
    const QByteArray theirs = AnniversaryFile::encode({everyYear(5, 5, kid), everyYear(1, 1, one), everyYear(7, 7, star)});
    const QByteArray moved = AnniversaryFile::encode({everyYear(5, 5, kid), everyYear(7, 7, star), everyYear(1, 1, one)});
    const QByteArray tooLarge = theirs + QByteArray(AnniversaryFile::kMaxFileBytes, '\0');
    const QStringList ours{kid, QStringLiteral("一x")};
    const struct {
        const char* what;
        bool ownWritten; // this run's change was written before the other run saved
        QByteArray saved;
        QStringList rows; // the editor's, after the key
        int selected;
        bool keptAside;
    } cases[] = {
        {"saved after this run's change was written", true, theirs, {kid, QStringLiteral("一x"), star}, 1, false},
        {"saved with another entry in the selected row's place", true, moved, {kid, star, one}, -1, false},
        {"saved while this run's change waited", false, theirs, ours, 1, true},
        {"a damaged list", true, theirs.chopped(3), ours, 1, true},
        {"larger than any list", true, tooLarge, ours, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        plantSettings(ProgramPaths::settingsFolder());
        auto w = startProgram();
        answerModal<AnnDlg>([&] { w->ShowAnnDlg(); }, [&](AnnDlg* dlg) {
            QTest::mouseClick(dlg->BevelButton1, Qt::LeftButton);
            dlg->EditField1->setText(one);
            if (c.ownWritten) {
                ASSERT_TRUE(written(*w));
            }
            TestFiles::plant(ProgramPaths::anniversaryFile(), c.saved);
            QTest::keyClick(dlg->EditField1, 'x');
            EXPECT_EQ(textsOf(dlg->Entries()), c.rows);
            EXPECT_EQ(dlg->ListBox1->selectedRow(), c.selected);
            EXPECT_EQ(dlg->EditField1->isEnabled(), c.selected >= 0);
            ASSERT_TRUE(written(*w));
            QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
        });
        EXPECT_EQ(storedTexts(), c.rows);
        EXPECT_EQ(textsOf(w->pAnvsy), c.rows);
        const QString aside = ProgramPaths::anniversaryFile() + QStringLiteral(".other");
        if (c.keptAside) {
            EXPECT_EQ(TestFiles::bytesOf(aside), c.saved);
        } else {
            EXPECT_FALSE(QFile::exists(aside));
        }
        EXPECT_FALSE(QFile::exists(aside + QStringLiteral(".2")));
        EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
    }
}

// The preferences likewise: the dialog opens on what another run saved while
// this run had nothing unwritten, and "保存" stores the user's change over
// what another run saved while the dialog was open, nothing set aside. A file
// that cannot be read whole is not taken up: it is kept whole beside the
// change.
TEST_F(SettingsWrites, ThePreferencesDialogTakesUpWhatAnotherRunSaved)
{
    const Preferences::IntPrefs ours = [] {
        Preferences::IntPrefs pref = Globals::gPref;
        pref[PrefIndex::kKeepPageSetup] = 1;
        pref[PrefIndex::kBeep] = 0;
        return pref;
    }();
    Preferences::IntPrefs low = ours;
    low[PrefIndex::kPrintResolution] = codeOf(PrintResolution::Dpi72);
    const QByteArray theirs = Preferences::encode(low, Globals::gPrefS);
    const QByteArray damaged = theirs.chopped(2);
    const struct {
        const char* what;
        bool whileOpen; // saved while the dialog is open, else before it opens
        QByteArray saved;
        bool takenUp;
    } cases[] = {
        {"saved before the dialog opens", false, theirs, true},
        {"saved while the dialog is open", true, theirs, true},
        {"a damaged file saved before the dialog opens", false, damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings planted are made from the program-wide defaults.
        app->InitPref();
        Globals::gPref[PrefIndex::kBeep] = 0;
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        plantSettings(ProgramPaths::settingsFolder());
        auto w = startProgram();
        bool shownLow = false;
        app->setPrefDlgRunner([&](PrefDlgValues& values) {
            shownLow = values.lowResolution;
            if (c.whileOpen)
                TestFiles::plant(ProgramPaths::preferenceFile(), c.saved);
            values.beep = true;
            return true;
        });
        if (!c.whileOpen)
            TestFiles::plant(ProgramPaths::preferenceFile(), c.saved);
        app->ShowPrefDlg();
        EXPECT_EQ(shownLow, c.takenUp && !c.whileOpen);
        ASSERT_TRUE(written(*w));
        Preferences::IntPrefs expected = c.takenUp ? low : ours;
        expected[PrefIndex::kBeep] = 1;
        Preferences::IntPrefs stored = Globals::gPref;
        Preferences::TextPrefs storedS = Globals::gPrefS;
        EXPECT_EQ(Preferences::load(ProgramPaths::settingsFolder(), stored, storedS, Globals::gClr, Globals::gSheetW),
                  Preferences::LoadResult::Loaded);
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(Globals::gPref, expected);
        const QString aside = ProgramPaths::preferenceFile() + QStringLiteral(".other");
        if (c.takenUp) {
            EXPECT_FALSE(QFile::exists(aside));
        } else {
            EXPECT_EQ(TestFiles::bytesOf(aside), c.saved);
        }
        EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
    }
}

// The page setup likewise: the dialog opens on a setup another run saved
// while this run had nothing unwritten, and the setup confirmed in it
// replaces one another run saved while it was open; nothing is set aside.
TEST_F(SettingsWrites, ThePageSetupDialogTakesUpWhatAnotherRunSaved)
{
    const auto setupOn = [](QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
        return PageSetup::encode(
            {QString(), QPageLayout(QPageSize(size), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Point)});
    };
    const struct {
        const char* what;
        bool whileOpen; // saved while the dialog is open, else before it opens
        QString saved;
        bool shownLandscape;
        QPageSize::PageSizeId stored;
    } cases[] = {
        {"saved before the dialog opens", false, setupOn(QPageSize::A5, QPageLayout::Landscape), true, QPageSize::A5},
        {"saved while the dialog is open", true, setupOn(QPageSize::A4, QPageLayout::Portrait), false, QPageSize::A5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        plantSettings(ProgramPaths::settingsFolder());
        auto w = startProgram();
        if (!c.whileOpen)
            TestFiles::plant(ProgramPaths::pageSetupFile(), PageSetupFile::encode(c.saved));
        answerModal<QPageSetupDialog>([&] { app->PrintSetup(); }, [&](QPageSetupDialog* page) {
            auto* landscape = page->findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_NE(landscape, nullptr);
            EXPECT_EQ(landscape->isChecked(), c.shownLandscape);
            if (c.whileOpen)
                TestFiles::plant(ProgramPaths::pageSetupFile(), PageSetupFile::encode(c.saved));
            landscape->click();
            page->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(written(*w));
        QString stored;
        ASSERT_EQ(PageSetupFile::load(ProgramPaths::settingsFolder(), stored), PageSetupFile::LoadResult::Loaded);
        const auto format = PageSetup::decode(stored);
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->layout.orientation(), QPageLayout::Landscape);
        EXPECT_EQ(format->layout.pageSize().id(), c.stored);
        EXPECT_FALSE(QFile::exists(ProgramPaths::pageSetupFile() + QStringLiteral(".other")));
        EXPECT_TRUE(noticesOf([&] { w->close(); }).isEmpty());
    }
}

} // namespace
