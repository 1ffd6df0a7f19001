// Unsaved edits outlive the run that made them: the real window keeps a copy
// while they are unsaved, an end of the session (a signal, a kill) leaves it,
// and the next start offers it. The dataset's own file is never touched.

#include "core/App.h"
#include "core/BackgroundWrites.h"
#include "core/DatasetDefaults.h"
#include "core/DatasetFile.h"
#include "core/Globals.h"
#include "core/RecoveryCopy.h"
#include "platform/EndSignals.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "sheet/JapaneseFont.h"
#include "ui/NoticeBar.h"
#include "ui/Window1.h"

#include "support/HostileFiles.h"
#include "support/ModalDialogDriver.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/Waiting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kAsked = QStringLiteral("前回の終了時に保存されていなかった変更があります。復元しますか？");

// The copies in the recovery folder, by name.
QStringList copies()
{
    return QDir(Folders::recoveryFolder()).entryList({QStringLiteral("*.unsaved")}, QDir::Files | QDir::Hidden, QDir::Name);
}

RecoveryCopy::Content theCopy()
{
    RecoveryCopy::Content content;
    const QStringList names = copies();
    EXPECT_EQ(names.size(), 1);
    if (!names.isEmpty()) {
        EXPECT_TRUE(RecoveryCopy::decode(TestFiles::bytesOf(Folders::child(Folders::recoveryFolder(), names[0])), content));
    }
    return content;
}

void click(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == caption)
            b->click();
    }
}

void setSize(Window1& w, int size) { w.findChild<QComboBox*>(QStringLiteral("PopupMenu4"))->setCurrentIndex(size); }
int32_t sizeOf(const Window1& w) { return w.pDataset->i32(DatasetKey::size); }

using ModalDialogs::Notices;

// A second run of the program beside the test's, as main opens it: its
// window shown on the untitled design.
struct ChildRun {
    ChildRun(int& argc, char** argv)
        : qapp(argc, argv)
    {
        JapaneseFont::installSubstitutes();
        app.InitVal();
        app.InitColor();
        app.InitPref();
        window.emplace();
        window->InitApp();
        window->show();
    }
    QApplication qapp;
    App app;
    std::optional<Window1> window;
};

// The program itself, as main opens it, for a second run beside the test's:
// it starts on the untitled design, changes its size to 1 and runs until it
// is ended. Its settings are its own; its recovery folder is the test's.
int editAndRun(int& argc, char** argv)
{
    ChildRun run(argc, argv);
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &*run.window, &Window1::EndSession);
    endSignals.start();
    setSize(*run.window, 1);
    std::printf("edited\n");
    std::fflush(stdout);
    return run.qapp.exec();
}
const TestEnv::ChildEntry editAndRunEntry("recovery-edit-and-run", editAndRun);

// The program on a disk that takes no locks: it offers what it finds,
// answering every notice with its default, makes two edits and waits for
// their copy, then says what it was told, one notice a line, and how many
// copies there are.
int editWithoutLocks(int& argc, char** argv)
{
    const QByteArray whyNot = HostileFiles::refuseFileLocks();
    if (!whyNot.isEmpty()) {
        std::printf("skip %s\n", whyNot.constData());
        return 0;
    }
    ChildRun run(argc, argv);
    Window1& window = *run.window;
    auto* timer = window.findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
    Notices boxes;
    window.OfferRecovery();
    for (int size : {1, 2}) {
        setSize(window, size);
        if (!Waiting::until([&] { return !timer->isActive() && !QApplication::activeModalWidget(); }))
            return 1;
    }
    for (const QString& said : boxes.said)
        std::printf("%s\n", QString(said).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    std::printf("copies %d\n", int(copies().size()));
    return 0;
}
const TestEnv::ChildEntry editWithoutLocksEntry("recovery-edit-without-locks", editWithoutLocks);

// The same disk, with nothing to offer at start: the program makes an edit,
// waits for its copy and says what its notice bar shows, one line each, then
// what boxes it was told in, each line starting "box ".
int editWithoutLocksQuietly(int& argc, char** argv)
{
    const QByteArray whyNot = HostileFiles::refuseFileLocks();
    if (!whyNot.isEmpty()) {
        std::printf("skip %s\n", whyNot.constData());
        return 0;
    }
    ChildRun run(argc, argv);
    Window1& window = *run.window;
    auto* timer = window.findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
    Notices boxes;
    setSize(window, 1);
    if (!Waiting::until([&] { return !timer->isActive() && !copies().isEmpty(); }))
        return 1;
    for (const QString& shown : window.findChild<NoticeBar*>(QStringLiteral("NoticeBar"))->texts())
        std::printf("%s\n", QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    for (const QString& said : boxes.said)
        std::printf("box %s\n", QString(said).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    return 0;
}
const TestEnv::ChildEntry editWithoutLocksQuietlyEntry("recovery-edit-without-locks-quietly", editWithoutLocksQuietly);

// The program saves its design as "trip" in the datasets folder and is
// ended right before the copy of its edits goes: after an edit of the
// untitled design, or of the dataset named by its argument. Says "skip ..."
// where that end cannot be arranged; any other line means it was not ended.
int saveAsTripAndEnd(int& argc, char** argv)
{
    const QString opened = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ChildRun run(argc, argv);
    Window1& window = *run.window;
    auto* timer = window.findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
    if (!opened.isEmpty() && !window.LoadDataset(opened))
        return 1;
    setSize(window, 3);
    if (!Waiting::until([&] { return !timer->isActive() && !copies().isEmpty(); }))
        return 1;
    // The file dialog keeps its history through a lock file it removes:
    // kept nowhere, the first file the run removes is its copy.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    const QByteArray whyNot = HostileFiles::endAtTheFirstRemoval();
    if (!whyNot.isEmpty()) {
        std::printf("skip %s\n", whyNot.constData());
        return 0;
    }
    ModalDialogs::answerModal<QFileDialog>([&] { window.SaveFile(true); }, [](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("trip"));
        static_cast<QDialog*>(dialog)->accept();
    });
    std::printf("not ended\n");
    return 1;
}
const TestEnv::ChildEntry saveAsTripAndEndEntry("recovery-save-as-trip-and-end", saveAsTripAndEnd);

class Recovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        JapaneseFont::installSubstitutes();
        savedPref = Globals::gPref;
        app = std::make_unique<App>();
        app->InitVal();
        app->InitColor();
        app->InitPref();
        clearRecovery();
        ASSERT_TRUE(Folders::createFolder(Folders::datasetsFolder()));
    }

    void TearDown() override
    {
        app.reset();
        Globals::gPref = savedPref;
    }

    // No copy and no recovery folder, nor anything in its place.
    static void clearRecovery()
    {
        QFile::remove(Folders::recoveryFolder());
        QDir(Folders::recoveryFolder()).removeRecursively();
    }

    static std::unique_ptr<Window1> openWindow()
    {
        auto w = std::make_unique<Window1>();
        w->InitApp();
        w->show();
        return w;
    }

    // A window opened and offered what the recovery folder holds, where
    // there is nothing to offer: it asks nothing and starts without edits.
    static std::unique_ptr<Window1> openWindowOfferingNothing()
    {
        auto w = openWindow();
        Notices boxes;
        w->OfferRecovery();
        EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(u'\n').toStdString();
        EXPECT_FALSE(w->pWork().hasEdits());
        return w;
    }

    // A dataset file of the given size, saved before the run.
    static QString plantDataset(const QString& name, int32_t size, QByteArray* bytes = nullptr)
    {
        Dataset d;
        DatasetDefaults::initDataset(d, Globals::gPref, QDate(2027, 1, 1));
        d.setValue(DatasetKey::size, size);
        const QString path = Folders::child(Folders::datasetsFolder(), name);
        TestFiles::plant(path, DatasetFile::encode(d));
        if (bytes)
            *bytes = DatasetFile::encode(d);
        return path;
    }

    // The copy a run that has ended left: edits that made `path`'s design,
    // read as `fileBytes`, the given size.
    static void leaveCopy(const QString& path, const QByteArray& fileBytes, int32_t size,
                          const QDateTime& written = QDateTime(QDate(2026, 12, 10), QTime(21, 5), Qt::LocalTime))
    {
        Dataset d;
        if (!fileBytes.isEmpty()) {
            ASSERT_TRUE(DatasetFile::decode(fileBytes, d, Globals::gPref, [](const QString&) { return QImage(); }));
        } else {
            DatasetDefaults::initDataset(d, Globals::gPref, QDate(2027, 1, 1));
        }
        d.setValue(DatasetKey::size, size);
        RecoveryKeeper ended(Folders::recoveryFolder());
        ASSERT_TRUE(ended.keep({path, written, fileBytes, DatasetFile::encode(d)}));
    }

    // The saved dataset "春" (size 0, as `before`), and a copy an ended run
    // left of edits that made it size 2.
    static QString springWithEditsLeft(QByteArray& before)
    {
        clearRecovery();
        const QString spring = plantDataset(QStringLiteral("春"), 0, &before);
        leaveCopy(spring, before, 2);
        return spring;
    }

    // Starts the program beside the test and waits until it has kept a copy
    // of its edit.
    static void startSecondRun(QProcess& run)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(TestEnv::kChildVariable), QStringLiteral("recovery-edit-and-run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestEnv::home() + QStringLiteral("/second-run-config"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath());
        ASSERT_TRUE(run.waitForStarted(Waiting::kStepMs));
        ASSERT_TRUE(Waiting::until([&] { return run.canReadLine() || run.state() != QProcess::Running; }));
        ASSERT_EQ(run.readLine(), QByteArray("edited\n"));
        ASSERT_TRUE(Waiting::until([] { return copies().size() == 1; }));
    }

    std::unique_ptr<App> app;
    std::array<int32_t, 51> savedPref{};
};

} // namespace

TEST_F(Recovery, ACopyFollowsTheEditsUntilTheyAreSavedOrDropped)
{
    QByteArray before;
    const QString spring = plantDataset(QStringLiteral("春"), 0, &before);
    auto w = openWindow();
    ASSERT_TRUE(w->LoadDataset(spring));
    EXPECT_TRUE(copies().isEmpty());

    setSize(*w, 2);
    ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
    const RecoveryCopy::Content kept = theCopy();
    EXPECT_EQ(kept.path, spring);
    EXPECT_EQ(kept.fileBytes, before);
    EXPECT_EQ(kept.dataset, DatasetFile::encode(*w->pDataset));
    EXPECT_EQ(TestFiles::bytesOf(spring), before);
    // Never in the list of datasets.
    EXPECT_EQ(DatasetFile::listNames(Folders::datasetsFolder()), QStringList{QStringLiteral("春")});

    ASSERT_TRUE(w->SaveFile(false));
    EXPECT_TRUE(copies().isEmpty());

    setSize(*w, 3);
    ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
    // Another dataset takes the edits' place: 保存しない drops them.
    Notices boxes(QStringLiteral("保存しない"));
    w->SetListIndex(-1);
    EXPECT_EQ(boxes.said.size(), 1);
    EXPECT_FALSE(w->pWork().hasEdits());
    EXPECT_TRUE(copies().isEmpty());
}

// A slow disk under the copy's write: the window goes on turning while the
// write waits, and the copy lands once it goes on.
TEST_F(Recovery, TheWindowGoesOnWhileTheCopyIsWritten)
{
    constexpr int kTurns = 5;
    auto w = openWindow();
    std::atomic<int> turns{0};
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start();
    std::atomic<int> turnedWhileHeld{-1};
    // Held until the window has turned, or until it is plain that it cannot.
    BackgroundWrites::setBeforeWrite([&](BackgroundWrites::Lane lane) {
        if (lane != BackgroundWrites::Recovery)
            return;
        const int from = turns;
        for (int tries = 0; tries < 200 && turns - from < kTurns; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        turnedWhileHeld = turns - from;
    });
    setSize(*w, 2);
    EXPECT_TRUE(Waiting::until([&] { return !copies().isEmpty() && theCopy().dataset == DatasetFile::encode(*w->pDataset); }));
    BackgroundWrites::setBeforeWrite({});
    EXPECT_GE(turnedWhileHeld.load(), kTurns);
}

TEST_F(Recovery, AnEndSignalLeavesTheEditsForTheNextStart)
{
    const struct {
        const char* what;
        int signalNumber;
        bool saved;            // a saved dataset, else the untitled one
        bool recoveryBlocked;  // a file where the recovery folder goes
    } cases[] = {
        {"SIGTERM, a saved dataset", SIGTERM, true, false},
        {"SIGHUP, a saved dataset", SIGHUP, true, false},
        {"SIGINT, a saved dataset", SIGINT, true, false},
        {"SIGTERM, the untitled dataset", SIGTERM, false, false},
        {"SIGHUP, the untitled dataset", SIGHUP, false, false},
        {"SIGINT, the untitled dataset", SIGINT, false, false},
        {"SIGTERM, a file where the recovery folder goes", SIGTERM, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecovery();
        if (c.recoveryBlocked) {
            ASSERT_TRUE(Folders::createFolder(Folders::stateFolder()));
            TestFiles::plant(Folders::recoveryFolder(), "in the way");
        }
        QByteArray before;
        const QString spring = plantDataset(QStringLiteral("春"), 0, &before);
        QByteArray edited;
        {
            auto w = openWindow();
            if (c.saved) {
                ASSERT_TRUE(w->LoadDataset(spring));
            }
            setSize(*w, 3);
            edited = DatasetFile::encode(*w->pDataset);

            EndSignals endSignals;
            ASSERT_TRUE(endSignals.installed());
            QObject::connect(&endSignals, &EndSignals::received, w.get(), &Window1::EndSession);
            endSignals.start();
            ::testing::internal::CaptureStderr();
            // Raised at once: the copy cannot have waited for its timer.
            const int status = ModalDialogs::runEventLoop([&] { ::raise(c.signalNumber); });
            const QString said = QString::fromLocal8Bit(::testing::internal::GetCapturedStderr());
            EXPECT_EQ(TestFiles::bytesOf(spring), before);
            if (c.recoveryBlocked) {
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(said.contains(QStringLiteral("保存していない変更の控えを残せません。"))) << said.toStdString();
                EXPECT_TRUE(said.contains(Folders::recoveryFolder())) << said.toStdString();
                continue;
            }
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        }
        const RecoveryCopy::Content kept = theCopy();
        EXPECT_EQ(kept.path, c.saved ? spring : QString());
        EXPECT_EQ(kept.dataset, edited);

        // The next start asks, names the dataset, and 復元 shows the edits unsaved.
        auto next = openWindow();
        auto asked = MessageBoxDriver::answer(QStringLiteral("復元"));
        next->OfferRecovery();
        ASSERT_TRUE(asked->shown);
        EXPECT_EQ(asked->text, kAsked);
        EXPECT_TRUE(asked->informativeText.contains(c.saved ? QStringLiteral("データセット「春」の変更")
                                                            : QStringLiteral("まだ保存していない新しいデータセットの変更")))
            << asked->informativeText.toStdString();
        EXPECT_EQ(asked->buttons, (QStringList{"破棄", "復元"}));
        EXPECT_EQ(asked->defaultButton, QStringLiteral("復元"));
        EXPECT_EQ(sizeOf(*next), 3);
        EXPECT_EQ(next->pWork().path(), c.saved ? spring : QString());
        EXPECT_TRUE(next->pWork().hasEdits());
        EXPECT_TRUE(next->FileSave()->isEnabled());
        EXPECT_EQ(next->ListIndex(), c.saved ? next->SaveFileLB(QStringLiteral("春")) : -1);
        EXPECT_EQ(TestFiles::bytesOf(spring), before);

        // Closing asks about them as about any edits; 保存しない ends the copy.
        auto closing = MessageBoxDriver::answer(QStringLiteral("保存しない"));
        next->close();
        EXPECT_TRUE(closing->shown);
        EXPECT_EQ(closing->text, QStringLiteral("内容が変更されています。保存しますか？"));
        EXPECT_TRUE(copies().isEmpty());
        EXPECT_EQ(TestFiles::bytesOf(spring), before);
    }
}

TEST_F(Recovery, EachAnswerAtTheNextStart)
{
    const struct {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        bool restored;
    } cases[] = {
        {"復元", [](QMessageBox* box) { click(box, QStringLiteral("復元")); }, true},
        {"Escape", [](QMessageBox* box) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &press);
         }, true},
        {"the close box", [](QMessageBox* box) { box->close(); }, true},
        {"破棄", [](QMessageBox* box) { click(box, QStringLiteral("破棄")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray before;
        const QString spring = springWithEditsLeft(before);

        auto w = openWindow();
        const int asked = ModalDialogs::answerModal<QMessageBox>([&] { w->OfferRecovery(); }, c.answer);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(TestFiles::bytesOf(spring), before);
        if (c.restored) {
            EXPECT_EQ(sizeOf(*w), 2);
            EXPECT_EQ(w->pWork().path(), spring);
            EXPECT_TRUE(w->pWork().hasEdits());
            // Now this run's own: kept on, and offered to no other run.
            EXPECT_EQ(copies().size(), 1);
        } else {
            EXPECT_EQ(sizeOf(*w), 0);
            EXPECT_TRUE(w->pWork().path().isEmpty());
            EXPECT_FALSE(w->pWork().hasEdits());
            EXPECT_TRUE(copies().isEmpty());
        }
        Notices later;
        openWindow()->OfferRecovery();
        EXPECT_TRUE(later.said.isEmpty()) << later.said.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Recovery, AKilledRunsEditsAreOfferedAndARunningOnesAreLeftAlone)
{
    QProcess second;
    startSecondRun(second);
    const QString secondsCopy = copies().value(0);

    // While the other run lives, its copy is not offered, and this run's
    // own edits and their end leave it alone.
    auto w = openWindow();
    {
        Notices none;
        w->OfferRecovery();
        EXPECT_TRUE(none.said.isEmpty()) << none.said.join(QLatin1Char('\n')).toStdString();
    }
    setSize(*w, 2);
    ASSERT_TRUE(Waiting::until([] { return copies().size() == 2; }));
    {
        Notices drop(QStringLiteral("保存しない"));
        EXPECT_EQ(w->SaveCheck(), Window1::EditsAnswer::Dropped);
        EXPECT_EQ(drop.said.size(), 1);
    }
    EXPECT_EQ(copies(), QStringList{secondsCopy});

    // Killed outright, the other run leaves its copy to the next start.
    ASSERT_EQ(::kill(pid_t(second.processId()), SIGKILL), 0);
    ASSERT_TRUE(second.waitForFinished(Waiting::kStepMs));
    EXPECT_EQ(second.exitStatus(), QProcess::CrashExit);
    auto next = openWindow();
    auto asked = MessageBoxDriver::answer(QStringLiteral("復元"));
    next->OfferRecovery();
    ASSERT_TRUE(asked->shown);
    EXPECT_TRUE(asked->informativeText.contains(QStringLiteral("新しいデータセット"))) << asked->informativeText.toStdString();
    EXPECT_EQ(sizeOf(*next), 1);
    EXPECT_TRUE(next->pWork().hasEdits());
}

TEST_F(Recovery, AnotherRunEndedBySIGTERMLeavesItsEditsToo)
{
    QProcess second;
    startSecondRun(second);
    ASSERT_EQ(::kill(pid_t(second.processId()), SIGTERM), 0);
    ASSERT_TRUE(second.waitForFinished(Waiting::kStepMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    auto next = openWindow();
    auto asked = MessageBoxDriver::answer(QStringLiteral("復元"));
    next->OfferRecovery();
    ASSERT_TRUE(asked->shown);
    EXPECT_EQ(sizeOf(*next), 1);
}

// A copy whose edits were saved after all (the state folder was read-only at
// the save and the quit, so it could not be removed) is not offered: it goes
// quietly. A copy of other edits of the same file is still offered.
TEST_F(Recovery, ACopyOfEditsSavedSinceIsNotOfferedAndGoes)
{
    QByteArray before;
    const QString path = plantDataset(QStringLiteral("a"), 0, &before);
    leaveCopy(path, before, 2);
    plantDataset(QStringLiteral("a"), 2);
    ASSERT_EQ(copies().size(), 1);
    openWindowOfferingNothing();
    EXPECT_TRUE(copies().isEmpty());

    leaveCopy(path, before, 3);
    auto w = openWindow();
    Notices boxes(QStringLiteral("破棄"));
    w->OfferRecovery();
    EXPECT_EQ(boxes.said.size(), 1);
    EXPECT_TRUE(boxes.said.value(0).startsWith(kAsked)) << boxes.said.value(0).toStdString();
}

// A run saves its edits to another file (a new design's first save, or a
// dataset saved under a new name) and ends before its copy is removed: the
// copy's design is in the file it was saved to, so the next start offers
// nothing and removes the copy, as for edits saved to the file they came from.
TEST_F(Recovery, EditsSavedToAnotherFileAreNotOfferedBackWhenTheRunEndsBeforeItsCopyGoes)
{
    const struct {
        const char* what;
        const char* opened; // the dataset the edits were made to; none for the untitled design
    } cases[] = {
        {"a new design saved for the first time", nullptr},
        {"a dataset saved under another name", "春"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecovery();
        const QString trip = Folders::child(Folders::datasetsFolder(), QStringLiteral("trip"));
        QFile::remove(trip);
        QByteArray before;
        const QString opened = c.opened ? plantDataset(QString::fromUtf8(c.opened), 0, &before) : QString();

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(TestEnv::kChildVariable), QStringLiteral("recovery-save-as-trip-and-end"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestEnv::home() + QStringLiteral("/save-as-trip-config"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), opened.isEmpty() ? QStringList() : QStringList{opened});
        ASSERT_TRUE(run.waitForFinished(Waiting::kStepMs));
        const QString said = QString::fromUtf8(run.readAllStandardOutput());
        if (said.startsWith(QStringLiteral("skip ")))
            GTEST_SKIP() << said.toStdString();
        ASSERT_EQ(run.exitStatus(), QProcess::CrashExit) << said.toStdString();
        ASSERT_EQ(copies().size(), 1) << "the run was not ended before its copy went";
        ASSERT_TRUE(QFileInfo::exists(trip));
        if (c.opened) {
            EXPECT_EQ(TestFiles::bytesOf(opened), before);
        }

        const auto w = openWindowOfferingNothing();
        EXPECT_TRUE(copies().isEmpty());
    }
}

// A save to another file that fails leaves the edits unsaved: their copy
// still names the file the window is on, here none. The failure's notice
// runs the event loop, and the copy's timer with it: a timed write of the
// copy started meanwhile, still running once the notice is answered, is
// over before the copy is named again (else both touch the copy at once).
TEST_F(Recovery, ASaveToAnotherFileThatFailsLeavesTheCopyOnTheWindowsFile)
{
    const struct {
        const char* what;
        bool timedWriteDuringTheNotice;
    } cases[] = {
        {"nothing else running", false},
        {"the copy's timed write running through the notice", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecovery();
        auto w = openWindow();
        setSize(*w, 2);
        ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
        std::atomic<bool> answered{false};
        if (c.timedWriteDuringTheNotice) {
            setSize(*w, 3);
            // Held until the notice is answered: the save's failure goes on
            // while it runs.
            BackgroundWrites::setBeforeWrite([&answered](BackgroundWrites::Lane lane) {
                for (int tries = 0; lane == BackgroundWrites::Recovery && !answered && tries < 200; ++tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        }
        auto* copyTimer = w->findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
        QStringList said;
        QPointer<QMessageBox> notice;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!notice)
                notice = ModalDialogs::takeShowing<QMessageBox>();
            if (!notice || answered)
                return;
            if (c.timedWriteDuringTheNotice && !w->WritesPending()) {
                copyTimer->start(0);
                return;
            }
            said << notice->text();
            answered = true;
            QTimer::singleShot(0, notice, [box = notice] { box->accept(); });
        });
        poll.start();
        const int dialogs = ModalDialogs::answerModal<QFileDialog>([&] { EXPECT_FALSE(w->SaveFile(true)); },
                                                                   [](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(TestEnv::home() + QStringLiteral("/no such folder/trip"));
            static_cast<QDialog*>(dialog)->accept();
        });
        poll.stop();
        EXPECT_TRUE(Waiting::until([&] { return !w->WritesPending(); }));
        BackgroundWrites::setBeforeWrite({});
        ASSERT_EQ(dialogs, 1);
        EXPECT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(w->pWork().hasEdits());
        const RecoveryCopy::Content kept = theCopy();
        EXPECT_EQ(kept.path, QString());
        EXPECT_EQ(kept.dataset, DatasetFile::encode(*w->pDataset));
    }
}

TEST_F(Recovery, ACopyThatCannotBeReadIsToldAndKeptAside)
{
    const QString damaged = Folders::child(Folders::recoveryFolder(), QStringLiteral(".morvelin~5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f.unsaved"));
    ASSERT_TRUE(Folders::createFolder(Folders::recoveryFolder()));
    const QByteArray whole = [] {
        Dataset d;
        DatasetDefaults::initDataset(d, Globals::gPref, QDate(2027, 1, 1));
        return RecoveryCopy::encode({QString(), QDateTime::currentDateTimeUtc(), QByteArray(), DatasetFile::encode(d)});
    }();
    TestFiles::plant(damaged, whole.left(whole.size() - 3));

    auto w = openWindow();
    Notices boxes;
    w->OfferRecovery();
    const QString aside = Folders::child(Folders::recoveryFolder(), QStringLiteral(".morvelin~5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f.damaged"));
    EXPECT_EQ(boxes.said, QStringList{QStringLiteral("前回の終了時に保存されていなかった変更を読めません。 / ")
                                      + QStringLiteral("控え「%1」は壊れているか、この版では読めない形式です。消さずに「%2」として残しました。")
                                            .arg(damaged, aside)});
    EXPECT_EQ(TestFiles::bytesOf(aside), whole.left(whole.size() - 3));
    EXPECT_FALSE(w->pWork().hasEdits());
    Notices later;
    openWindow()->OfferRecovery();
    EXPECT_TRUE(later.said.isEmpty());
}

// A damaged copy that cannot be set aside stays where it is, and the notice
// says why: here every name it could be given is taken.
TEST_F(Recovery, ADamagedCopyThatCannotBeSetAsideIsToldWhy)
{
    const QString damaged = Folders::child(Folders::recoveryFolder(), QStringLiteral(".morvelin~5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f.unsaved"));
    ASSERT_TRUE(Folders::createFolder(Folders::recoveryFolder()));
    TestFiles::plant(damaged, QByteArray("\x0a" "recovery:1" "cut sh"));
    const QString aside = Folders::child(Folders::recoveryFolder(), QStringLiteral(".morvelin~5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f.damaged"));
    TestFiles::plant(aside, "an earlier one");
    for (int n = 2; n < 1000; ++n)
        TestFiles::plant(aside + QStringLiteral(".%1").arg(n), "an earlier one");

    auto w = openWindow();
    Notices boxes;
    w->OfferRecovery();
    EXPECT_EQ(boxes.said, QStringList{QStringLiteral("前回の終了時に保存されていなかった変更を読めません。 / ")
                                      + QStringLiteral("控え「%1」は壊れているか、この版では読めない形式です。消さずにそのまま残しています。\n"
                                                       "別の名前を付けようとしましたが、使える名前がありません。")
                                            .arg(damaged)});
    EXPECT_TRUE(FileIO::somethingAt(damaged));
    clearRecovery();
}

TEST_F(Recovery, ASaveAfterARestoreGoesThroughTheUsualRules)
{
    enum class Since { Unchanged, Removed, WrittenElsewhere };
    const struct {
        const char* what;
        Since since; // what became of the dataset file after the run ended
    } cases[] = {
        {"the dataset file is as that run read it", Since::Unchanged},
        {"the dataset file was removed since", Since::Removed},
        {"the dataset file was written elsewhere since", Since::WrittenElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray before;
        const QString spring = springWithEditsLeft(before);
        QByteArray elsewhere;
        if (c.since == Since::Removed) {
            ASSERT_TRUE(QFile::remove(spring));
        } else if (c.since == Since::WrittenElsewhere) {
            plantDataset(QStringLiteral("春"), 1, &elsewhere);
        }

        auto w = openWindow();
        {
            Notices restore(QStringLiteral("復元"));
            w->OfferRecovery();
            ASSERT_EQ(restore.said.size(), 1);
        }
        Notices replace(QStringLiteral("キャンセル"));
        const bool saved = w->SaveFile(false);
        if (c.since != Since::WrittenElsewhere) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(replace.said.isEmpty());
            EXPECT_EQ(TestFiles::bytesOf(spring), DatasetFile::encode(*w->pDataset));
            EXPECT_TRUE(copies().isEmpty());
        } else {
            EXPECT_FALSE(saved);
            ASSERT_EQ(replace.said.size(), 1);
            EXPECT_TRUE(replace.said[0].startsWith(QStringLiteral("「春」は、読み込んだ後にほかで書き換えられています。")));
            EXPECT_EQ(TestFiles::bytesOf(spring), elsewhere);
            EXPECT_TRUE(w->pWork().hasEdits());
            EXPECT_EQ(copies().size(), 1);
        }
    }
}

// A copy that cannot be written is shown in the window's bar, naming why,
// with no box and the focus left where it was; the work goes on. Once the
// cause has gone, the copy is written with no further edit, and the bar goes.
TEST_F(Recovery, ACopyThatCannotBeWrittenIsShownInTheBarAndWrittenOnceItCanBe)
{
    const struct {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
        rlim_t fileSizeLimit; // 0: none
        bool ordinaryUserOnly;
        QString why;          // what the explanation says, the first copy's too
    } cases[] = {
        {"a file where the recovery folder goes",
         [] {
             ASSERT_TRUE(Folders::createFolder(Folders::stateFolder()));
             TestFiles::plant(Folders::recoveryFolder(), "in the way");
         },
         [] { ASSERT_TRUE(QFile::remove(Folders::recoveryFolder())); }, 0, false,
         QStringLiteral("「%1」はフォルダではありません。").arg(Folders::recoveryFolder())},
        {"a full disk", [] {}, [] {}, 64, false, FileIO::reasonText(EFBIG)},
        {"a recovery folder the user may not write to",
         [] {
             ASSERT_TRUE(Folders::createFolder(Folders::recoveryFolder()));
             ASSERT_TRUE(QFile::setPermissions(Folders::recoveryFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         [] {
             ASSERT_TRUE(QFile::setPermissions(Folders::recoveryFolder(),
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
         },
         0, true, FileIO::reasonText(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ordinaryUserOnly && ::geteuid() == 0) {
            std::printf("skipped as root, run by the ordinary user's pass: %s\n", c.what);
            continue;
        }
        c.block();
        auto w = openWindow();
        auto* timer = w->findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
        auto* bar = w->findChild<NoticeBar*>(QStringLiteral("NoticeBar"));
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(bar, nullptr);
        auto* sizes = w->findChild<QComboBox*>(QStringLiteral("PopupMenu4"));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        sizes->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), sizes);
        Notices boxes;
        {
            std::unique_ptr<HostileFiles::FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit = std::make_unique<HostileFiles::FileSizeLimit>(c.fileSizeLimit);
            for (int size : {1, 2, 3}) {
                setSize(*w, size);
                ASSERT_TRUE(timer->isActive());
                ASSERT_TRUE(Waiting::until([&] { return !timer->isActive(); }));
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            }
            ASSERT_TRUE(Waiting::until([&] { return bar->isVisible(); }));
            ASSERT_EQ(bar->texts().size(), 1);
            EXPECT_TRUE(bar->texts()[0].startsWith(QStringLiteral("保存していない変更の控えを残せません。残せるようになりしだい、自動で残します。\n")))
                << bar->texts()[0].toStdString();
            EXPECT_TRUE(bar->texts()[0].contains(c.why)) << bar->texts()[0].toStdString();
            // A file it names is the copy, never the lock file beside it.
            EXPECT_FALSE(bar->texts()[0].contains(QStringLiteral(".lock"))) << bar->texts()[0].toStdString();
            EXPECT_TRUE(bar->texts()[0].endsWith(QStringLiteral("\nそれまでに保存しないままプログラムが終わると、変更は失われます。")))
                << bar->texts()[0].toStdString();
            EXPECT_TRUE(copies().isEmpty());
            c.unblock();
        }
        EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), sizes);
        // The edits are the window's still, and with no further edit the
        // retry writes their copy.
        EXPECT_EQ(sizeOf(*w), 3);
        EXPECT_TRUE(w->pWork().hasEdits());
        ASSERT_FALSE(timer->isActive());
        ASSERT_TRUE(Waiting::until([&] { return !bar->isVisible(); }));
        EXPECT_EQ(theCopy().dataset, DatasetFile::encode(*w->pDataset));
        EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QLatin1Char('\n')).toStdString();
        w.reset();
        clearRecovery();
    }
}

// Saved edits owe no copy: a copy that could not be written leaves the bar
// at the save, and nothing is tried again.
TEST_F(Recovery, ASaveEndsTheNoticeOfACopyThatCouldNotBeWritten)
{
    ASSERT_TRUE(Folders::createFolder(Folders::stateFolder()));
    TestFiles::plant(Folders::recoveryFolder(), "in the way");
    QByteArray before;
    const QString spring = plantDataset(QStringLiteral("春"), 0, &before);
    auto w = openWindow();
    ASSERT_TRUE(w->LoadDataset(spring));
    auto* bar = w->findChild<NoticeBar*>(QStringLiteral("NoticeBar"));
    auto* retry = w->findChild<QTimer*>(QStringLiteral("RetryTimer"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(retry, nullptr);
    setSize(*w, 2);
    ASSERT_TRUE(Waiting::until([&] { return bar->isVisible(); }));
    EXPECT_TRUE(retry->isActive());
    ASSERT_TRUE(w->SaveFile(false));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(retry->isActive());
    clearRecovery();
}

TEST_F(Recovery, OneOfTwoLeftCopiesIsRestoredAndTheOtherWaitsForTheNextStart)
{
    clearRecovery();
    QByteArray springBytes;
    QByteArray summerBytes;
    const QString spring = plantDataset(QStringLiteral("春"), 0, &springBytes);
    const QString summer = plantDataset(QStringLiteral("夏"), 0, &summerBytes);
    leaveCopy(spring, springBytes, 2, QDateTime(QDate(2026, 12, 9), QTime(8, 0), Qt::UTC));
    leaveCopy(summer, summerBytes, 3, QDateTime(QDate(2026, 12, 10), QTime(8, 0), Qt::UTC));

    // Each answered 復元: the newest is shown, and no other takes its place.
    auto w = openWindow();
    {
        Notices restore(QStringLiteral("復元"));
        w->OfferRecovery();
        ASSERT_EQ(restore.said.size(), 1);
        EXPECT_TRUE(restore.said[0].contains(QStringLiteral("データセット「夏」の変更"))) << restore.said[0].toStdString();
    }
    EXPECT_EQ(w->pWork().path(), summer);
    EXPECT_EQ(sizeOf(*w), 3);
    EXPECT_TRUE(w->pWork().hasEdits());
    EXPECT_EQ(copies().size(), 2);

    // The next start, while this one still runs, offers the other.
    auto next = openWindow();
    Notices restore(QStringLiteral("復元"));
    next->OfferRecovery();
    ASSERT_EQ(restore.said.size(), 1);
    EXPECT_TRUE(restore.said[0].contains(QStringLiteral("データセット「春」の変更"))) << restore.said[0].toStdString();
    EXPECT_EQ(next->pWork().path(), spring);
    EXPECT_EQ(sizeOf(*next), 2);
    EXPECT_EQ(TestFiles::bytesOf(spring), springBytes);
    EXPECT_EQ(TestFiles::bytesOf(summer), summerBytes);
}

TEST_F(Recovery, AnEndWithNothingUnsavedLeavesNoCopy)
{
    const struct {
        const char* what;
        std::function<void(Window1&, const QString&)> road;
    } roads[] = {
        {"nothing edited", [](Window1& w, const QString& spring) { ASSERT_TRUE(w.LoadDataset(spring)); }},
        {"edits saved after their copy was written",
         [](Window1& w, const QString& spring) {
             ASSERT_TRUE(w.LoadDataset(spring));
             setSize(w, 2);
             ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
             ASSERT_TRUE(w.SaveFile(false));
         }},
        {"edits dropped by 保存しない",
         [](Window1& w, const QString& spring) {
             ASSERT_TRUE(w.LoadDataset(spring));
             setSize(w, 2);
             ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
             Notices drop(QStringLiteral("保存しない"));
             w.SetListIndex(-1);
             ASSERT_EQ(drop.said.size(), 1);
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        clearRecovery();
        const QString spring = plantDataset(QStringLiteral("春"), 0);
        {
            auto w = openWindow();
            r.road(*w, spring);
            ASSERT_FALSE(w->pWork().hasEdits());
            const QByteArray onDisk = TestFiles::bytesOf(spring);

            EndSignals endSignals;
            ASSERT_TRUE(endSignals.installed());
            QObject::connect(&endSignals, &EndSignals::received, w.get(), &Window1::EndSession);
            endSignals.start();
            ::testing::internal::CaptureStderr();
            const int status = ModalDialogs::runEventLoop([] { ::raise(SIGTERM); });
            const QString said = QString::fromLocal8Bit(::testing::internal::GetCapturedStderr());
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            EXPECT_EQ(TestFiles::bytesOf(spring), onDisk);
        }
        EXPECT_TRUE(copies().isEmpty()) << copies().join(QLatin1Char(' ')).toStdString();
        Notices later;
        openWindow()->OfferRecovery();
        EXPECT_TRUE(later.said.isEmpty()) << later.said.join(QLatin1Char('\n')).toStdString();
    }
}

// Edits that keep coming, each before the copy's delay has run out, still
// reach the copy within that delay of the first: a later edit never puts the
// copy off.
TEST_F(Recovery, ASteadyStreamOfEditsStillReachesTheCopy)
{
    auto w = openWindow();
    auto* timer = w->findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
    ASSERT_NE(timer, nullptr);
    setSize(*w, 1);
    ASSERT_TRUE(timer->isActive());
    const int quarter = timer->interval() / 4;
    ASSERT_GT(quarter, 0);

    // Each next edit once a quarter of the delay has passed since the last:
    // the copy is due after four of them at the most.
    for (int edit = 2; edit <= 8 && copies().isEmpty(); ++edit) {
        const int left = timer->remainingTime();
        ASSERT_TRUE(Waiting::until([&] { return !timer->isActive() || timer->remainingTime() < left - quarter; }));
        setSize(*w, edit % 3 + 1);
    }
    ASSERT_EQ(copies().size(), 1);
    // The last edits are the timer's again: they reach the copy too.
    EXPECT_TRUE(Waiting::until([&] { return theCopy().dataset == DatasetFile::encode(*w->pDataset); }));
}

TEST_F(Recovery, ACopyThatCannotBeRemovedIsToldOnceAndRemovedAtTheNextSaveOrAtQuit)
{
    QByteArray before;
    const QString spring = plantDataset(QStringLiteral("春"), 0, &before);
    auto w = openWindow();
    ASSERT_TRUE(w->LoadDataset(spring));
    // Something in the copy's place that its removal cannot take: a folder
    // with something in it. The copy comes back before the next try.
    const auto editAndBlock = [&](int size, QByteArray& kept) {
        setSize(*w, size);
        ASSERT_TRUE(Waiting::until([] { return !copies().isEmpty(); }));
        const QString copy = Folders::child(Folders::recoveryFolder(), copies().value(0));
        kept = TestFiles::bytesOf(copy);
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/in")));
    };
    QString copy;
    const auto unblock = [&](const QByteArray& kept) {
        const QStringList blocked = QDir(Folders::recoveryFolder()).entryList({QStringLiteral("*.unsaved")}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(blocked.size(), 1);
        copy = Folders::child(Folders::recoveryFolder(), blocked[0]);
        ASSERT_TRUE(QDir(copy).removeRecursively());
        TestFiles::plant(copy, kept);
        ASSERT_EQ(copies().size(), 1);
    };

    QByteArray kept;
    editAndBlock(2, kept);
    {
        Notices boxes;
        ASSERT_TRUE(w->SaveFile(false));
        unblock(kept);
        ASSERT_EQ(boxes.said.size(), 1);
        EXPECT_EQ(boxes.said[0], QStringLiteral("控え「%1」を消せません。 / フォルダです。\n"
                                                "次に保存するときと終了するときに、もう一度消します。")
                                     .arg(copy));
    }
    // The next save, with nothing to save, removes it.
    ASSERT_TRUE(w->SaveFile(false));
    EXPECT_TRUE(copies().isEmpty());

    editAndBlock(3, kept);
    {
        Notices boxes;
        ASSERT_TRUE(w->SaveFile(false));
        unblock(kept);
        EXPECT_TRUE(boxes.said.isEmpty()) << "told once a run";
    }
    // So does the quit.
    w->close();
    EXPECT_TRUE(copies().isEmpty());
    Notices later;
    openWindow()->OfferRecovery();
    EXPECT_TRUE(later.said.isEmpty()) << later.said.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Recovery, ACopyALaterProgramLeftIsToldAndLeftAsItIs)
{
    QByteArray before;
    springWithEditsLeft(before);
    const QString later = Folders::child(Folders::recoveryFolder(), QStringLiteral(".morvelin~6a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d.unsaved"));
    const QByteArray bytes = char(10) + QByteArray("recovery:2") + QByteArray("as a later program writes it");
    TestFiles::plant(later, bytes);

    auto w = openWindow();
    Notices boxes(QStringLiteral("復元"));
    w->OfferRecovery();
    ASSERT_EQ(boxes.said.size(), 2);
    EXPECT_EQ(boxes.said[0], QStringLiteral("新しい版のMorvelinが残した、保存されていなかった変更があります。 / "
                                            "控え「%1」はこの版では読めない新しい形式です。消さずにそのまま残しています。"
                                            "新しい版で起動すると復元できます。")
                                 .arg(later));
    EXPECT_TRUE(boxes.said[1].startsWith(kAsked)) << boxes.said[1].toStdString();
    EXPECT_EQ(sizeOf(*w), 2);
    EXPECT_EQ(TestFiles::bytesOf(later), bytes);
    EXPECT_TRUE(QDir(Folders::recoveryFolder()).entryList({QStringLiteral("*.damaged*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Runs the test program as the second run `entry`, with a settings folder of
// its own (`config` in the test's home), until it ends, for at most a step:
// what it said, a line each.
QStringList runToItsEnd(QProcess& run, const char* entry, const QString& config)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(TestEnv::kChildVariable), QLatin1String(entry));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestEnv::home() + config);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath());
    if (!run.waitForFinished(Waiting::kStepMs))
        return {};
    return QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(Recovery, ADiskThatTakesNoLocksIsToldOnceAndItsCopiesStillServe)
{
    QByteArray before;
    springWithEditsLeft(before);
    QProcess run;
    const QStringList said = runToItsEnd(run, "recovery-edit-without-locks", QStringLiteral("/no-locks-config"));
    ASSERT_EQ(run.state(), QProcess::NotRunning);
    if (said.value(0).startsWith(QStringLiteral("skip ")))
        GTEST_SKIP() << said[0].toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_EQ(said.size(), 3) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("保存していない変更の控えにロックを掛けられません。 / 「%1」は、ファイルのロックに対応していない"
                                      "ディスクにあります。控えは残しますが、同時に動いているほかのMorvelinが、この控えを前回の"
                                      "終了時のものとして表示することがあります。")
                           .arg(Folders::recoveryFolder()));
    EXPECT_TRUE(said[1].startsWith(kAsked)) << said[1].toStdString();
    EXPECT_EQ(said[2], QStringLiteral("copies 1"));
    // What it kept is the restored design with its two edits.
    EXPECT_EQ(theCopy().path, Folders::child(Folders::datasetsFolder(), QStringLiteral("春")));
}

// Found by the copy's timer, a disk that takes no locks is told in the
// window's bar, with a "×", and not in a box over the user's work.
TEST_F(Recovery, ADiskThatTakesNoLocksFoundWhileEditingIsToldInTheBar)
{
    QProcess run;
    const QStringList said = runToItsEnd(run, "recovery-edit-without-locks-quietly", QStringLiteral("/no-locks-quiet-config"));
    ASSERT_EQ(run.state(), QProcess::NotRunning);
    if (said.value(0).startsWith(QStringLiteral("skip ")))
        GTEST_SKIP() << said[0].toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(said, QStringList{QStringLiteral("保存していない変更の控えにロックを掛けられません。 「%1」は、ファイルのロックに対応していない"
                                               "ディスクにあります。控えは残しますが、同時に動いているほかのMorvelinが、この控えを前回の"
                                               "終了時のものとして表示することがあります。")
                                    .arg(Folders::recoveryFolder())});
    EXPECT_EQ(copies().size(), 1);
}
