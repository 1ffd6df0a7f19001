// The page setup through Qt's printing service: the real QPrinter, the real
// page-setup dialog driven as a user would, and the PageSetupFile in the
// temporary home.

#include "ui/AppPrintSetup.h"
#include "ui/AppIdentity.h"

#include "MainWindowFixture.h"
#include "PrivateCups.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/PageSetup.h"
#include "core/PageSetupFile.h"
#include "core/ProgramPaths.h"
#include "core/SettingsSave.h"
#include "platform/Folders.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

using MainWindowTesting::answerModal;

// The A5 landscape page with 10 pt margins all round, as a stored setup.
QString a5Landscape(const QString& printer = QString())
{
    // Builds the stored text for an A5 landscape page with 10 pt margins, optionally naming a
    // printer. A5 lying down is about 595 x 420 pt, so its printable area is 575 x 400 pt, which
    // later tests expect.
    return PageSetup::encode({printer, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                   QMarginsF(10, 10, 10, 10), QPageLayout::Point)});
}

// A 300 x 400 pt custom page, portrait, with 20 pt left and right margins and 30 pt top and bottom
// margins, so its printable area is 260 x 340 pt.
QString customPortrait()
{
    // ExactMatch keeps the size as given, so the layout stays a custom page even if the size is
    // near a standard one.
    return PageSetup::encode({QString(), QPageLayout(QPageSize(QSizeF(300, 400), QPageSize::Point, QString(),
                                                               QPageSize::ExactMatch),
                                                     QPageLayout::Portrait, QMarginsF(20, 30, 20, 30),
                                                     QPageLayout::Point)});
}

class PageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only a print server a test starts itself may answer; none here, so
        // there is no printer and Qt prints to PDF.
        PrivateCups::pointClientsAt(TestEnv::home() + QStringLiteral("/no-print-server.sock"));
        // Each test starts with no settings folder, so no page-setup or preference file from an
        // earlier test is read.
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        // gPref is global and shared by every test, so it is saved here and restored in TearDown.
        savedPref = Globals::gPref;
        app.InitVal();
        app.InitColor();
        app.InitPref();
        Globals::gPref[10] = 0; // no beeps
        AppPrintSetup::install(app);
    }
    void TearDown() override
    {
        Globals::gPref = savedPref;
        // gPrintSetup is global too; clearing it keeps one test's page setup out of the next.
        Globals::gPrintSetup.clear();
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
    }

    // The page setup a confirmed dialog would leave.
    void setPageSetup(const QString& text)
    {
        // The setup object comes from the app's factory, so a test that replaces the factory
        // changes what this helper builds.
        std::unique_ptr<PrinterSetup> ps = app.NewPrinterSetup();
        ASSERT_TRUE(ps->SetSetupString(text));
        // PrintSetupParam fills gPrintSetup with SetupString, Width and Height, as the tests read
        // them back.
        app.PrintSetupParam(*ps);
    }
    static QByteArray fileBytes()
    {
        QFile f(ProgramPaths::pageSetupFile());
        // A file that cannot be opened reads as empty bytes, so a missing file compares unequal to
        // any encoded setup.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QByteArray& bytes)
    {
        QFile f(ProgramPaths::pageSetupFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // This is what gPrintSetup holds after InitVal: an empty SetupString and no Width or Height
    // keys.
    static QVariantMap noPageSetup() { return {{QStringLiteral("SetupString"), QString()}}; }

    App app;
    std::array<int32_t, 51> savedPref{};
};

// What the page-setup dialog showed when it opened.
struct SeenPageSetup {
    // LastPageSize means the dialog was never looked at.
    QPageSize::PageSizeId page = QPageSize::LastPageSize;
    bool landscape = false;
    // These values are compared with the layout's full rectangle in unit, not in points.
    double widthShown = 0, heightShown = 0; // in the dialog's own unit
    QPageLayout::Unit unit = QPageLayout::Point;
};

SeenPageSetup look(QPageSetupDialog* dlg)
{
    SeenPageSetup seen;
    auto* pages = dlg->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const QVariant data = pages->currentData();
    // An entry whose data holds no QPageSize is taken to be the custom size.
    seen.page = data.canConvert<QPageSize>() ? data.value<QPageSize>().id() : QPageSize::Custom;
    seen.landscape = dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
    seen.widthShown = dlg->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->value();
    seen.heightShown = dlg->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->value();
    seen.unit = dlg->findChild<QComboBox*>(QStringLiteral("unitCombo"))->currentData().value<QPageLayout::Unit>();
    return seen;
}

void press(QPageSetupDialog* dlg, QDialogButtonBox::StandardButton which)
{
    // Each test dialog has a single button box, so the first one found is the dialog's own.
    dlg->findChild<QDialogButtonBox*>()->button(which)->click();
}

TEST_F(PageSetupTest, AConfirmedChoiceBecomesThePageSetupWithItsPrintableArea)
{
    SeenPageSetup opened;
    const int dialogs = answerModal<QPageSetupDialog>([&] { app.PrintSetup(); }, [&](QPageSetupDialog* dlg) {
        opened = look(dlg);
        auto* pages = dlg->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        // B5 is chosen by its page-size id rather than its text, so this works in any language.
        for (int i = 0; i < pages->count(); ++i) {
            const QVariant data = pages->itemData(i);
            if (data.canConvert<QPageSize>() && data.value<QPageSize>().id() == QPageSize::B5)
                pages->setCurrentIndex(i);
        }
        dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
        press(dlg, QDialogButtonBox::Ok);
    });
    // answerModal must report exactly one page-setup dialog answered.
    ASSERT_EQ(dialogs, 1);
    // With no page setup yet the dialog starts from the printer's own default.
    EXPECT_EQ(opened.page, QPrinter().pageLayout().pageSize().id());
    EXPECT_FALSE(opened.landscape);

    // QVariantMap keys come back sorted, so the three keys appear in alphabetical order.
    ASSERT_EQ(Globals::gPrintSetup.keys(),
              (QStringList{QStringLiteral("Height"), QStringLiteral("SetupString"), QStringLiteral("Width")}));
    const auto stored = PageSetup::decode(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->layout.pageSize().id(), QPageSize::B5);
    EXPECT_EQ(stored->layout.orientation(), QPageLayout::Landscape);
    // B5 (176 x 250 mm) lying down, less the margins, in whole points.
    const QRect area = stored->layout.paintRectPoints();
    EXPECT_GT(area.width(), area.height());
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Width")).toInt(), area.width());
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Height")).toInt(), area.height());
    // B5 is 176 x 250 mm, so lying down its full width is close to 250 mm.
    EXPECT_NEAR(stored->layout.fullRect(QPageLayout::Millimeter).width(), 250.0, 0.5);
}

TEST_F(PageSetupTest, TheDialogOpensOnTheCurrentPageSetupAndACancelKeepsIt)
{
    setPageSetup(customPortrait());
    const QVariantMap before = Globals::gPrintSetup;
    // Per customPortrait, 300 - 20 - 20 gives 260 and 400 - 30 - 30 gives 340.
    ASSERT_EQ(before.value(QStringLiteral("Width")).toInt(), 260);
    ASSERT_EQ(before.value(QStringLiteral("Height")).toInt(), 340);

    SeenPageSetup opened;
    const int dialogs = answerModal<QPageSetupDialog>([&] { app.PrintSetup(); }, [&](QPageSetupDialog* dlg) {
        opened = look(dlg);
        // Landscape is clicked before Cancel, so the check below shows that a cancelled change is
        // dropped.
        dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
        press(dlg, QDialogButtonBox::Cancel);
    });
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(opened.page, QPageSize::Custom);
    // 300 x 400 pt, in the dialog's unit to its two decimals.
    const QRectF expected = PageSetup::decode(customPortrait())->layout.fullRect(opened.unit);
    // The dialog shows two decimals, so a rounding error of up to 0.005 is allowed, plus a little
    // slack.
    EXPECT_NEAR(opened.widthShown, expected.width(), 0.006);
    EXPECT_NEAR(opened.heightShown, expected.height(), 0.006);
    EXPECT_EQ(Globals::gPrintSetup, before);

    // Confirmed as it opened, the custom size stays (to the dialog's precision).
    answerModal<QPageSetupDialog>([&] { app.PrintSetup(); },
                                  [](QPageSetupDialog* dlg) { press(dlg, QDialogButtonBox::Ok); });
    const auto kept = PageSetup::decode(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->layout.pageSize().id(), QPageSize::Custom);
    EXPECT_NEAR(kept->layout.fullRect(QPageLayout::Point).width(), 300, 0.05);
    EXPECT_NEAR(kept->layout.fullRect(QPageLayout::Point).height(), 400, 0.05);
    // The printable area is unchanged by the round trip: still 260 x 340.
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Width")).toInt(), 260);
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Height")).toInt(), 340);
}

TEST_F(PageSetupTest, TheDialogSpeaksJapanese)
{
    // A null translator means Qt's Japanese translations could not be loaded, and the test stops
    // there.
    std::unique_ptr<QTranslator> japanese(AppIdentity::installQtJapanese(*qApp));
    ASSERT_TRUE(japanese) << "Qt's Japanese translations are not installed";
    QString cancel, title;
    QStringList orientations;
    answerModal<QPageSetupDialog>([&] { app.PrintSetup(); }, [&](QPageSetupDialog* dlg) {
        title = dlg->windowTitle();
        cancel = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        orientations << dlg->findChild<QRadioButton*>(QStringLiteral("portrait"))->text()
                     << dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))->text();
        // When the environment variable names a folder, a picture of the translated dialog is
        // saved there.
        const QString dir = qEnvironmentVariable("MORVELIN_LOOK_DIR");
        if (!dir.isEmpty())
            dlg->grab().save(dir + QStringLiteral("/pagesetup-dialog.png"), "PNG");
        press(dlg, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(title, QStringLiteral("ページ設定"));
    ASSERT_EQ(orientations.size(), 2);
    // Only the first character of each radio button text is checked, so later wording or
    // accelerators may differ.
    EXPECT_TRUE(orientations[0].startsWith(QStringLiteral("縦"))) << orientations[0].toStdString();
    EXPECT_TRUE(orientations[1].startsWith(QStringLiteral("横"))) << orientations[1].toStdString();
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
    // The translator is removed before it is destroyed, so later tests see untranslated Qt text.
    QCoreApplication::removeTranslator(japanese.get());
}

TEST_F(PageSetupTest, EscapeIsACancelToo)
{
    const int dialogs = answerModal<QPageSetupDialog>([&] { app.PrintSetup(); }, [](QPageSetupDialog* dlg) {
        // Escape is sent straight to the dialog, with no button clicked.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dlg, &esc);
    });
    ASSERT_EQ(dialogs, 1);
    // The dialog counts as cancelled, so gPrintSetup keeps the state InitVal gave it.
    EXPECT_EQ(Globals::gPrintSetup, noPageSetup());
}

TEST_F(PageSetupTest, AVanishedPrinterGivesTheDefaultPrinterWithTheStoredLayout)
{
    QPrinter printer;
    // apply still succeeds when the named printer does not exist; it uses the default printer and
    // keeps the stored layout.
    ASSERT_TRUE(AppPrintSetup::apply(printer, a5Landscape(QStringLiteral("GonePrinter"))));
    // No printer is installed here, so the default is PDF output.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // 575 x 400 is the A5 landscape area worked out at a5Landscape.
    EXPECT_EQ(AppPrintSetup::printableSize(printer), QSize(575, 400));

    // Set up again, the page names the printer it is really on.
    const auto again = PageSetup::decode(AppPrintSetup::setupString(printer));
    ASSERT_TRUE(again.has_value());
    // The printer name read back is the one actually used, not the vanished one.
    EXPECT_EQ(again->printerName, QString());
    EXPECT_EQ(AppPrintSetup::setupString(printer), a5Landscape());
}

TEST_F(PageSetupTest, ATextThatIsNoPageSetupLeavesThePrinterAsItWas)
{
    QPrinter printer;
    const QPageLayout before = printer.pageLayout();
    // A text that does not decode as a page setup makes apply return false and must not touch the
    // layout.
    EXPECT_FALSE(AppPrintSetup::apply(printer, QStringLiteral("garbage")));
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
}

TEST_F(PageSetupTest, KeptPageSetupComesBackAtTheNextStartWithoutADialog)
{
    // gPref[3] is the keep-page-setup preference; the next test shows that values of 1 and above
    // count as on.
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    setPageSetup(a5Landscape());
    const QVariantMap made = Globals::gPrintSetup;
    app.SavePrintSetup();

    const QByteArray text = a5Landscape().toUtf8();
    EXPECT_EQ(fileBytes(), PageSetupFile::encode(a5Landscape()));
    // The encoded file is the UTF-8 setup text plus 15 more bytes.
    EXPECT_EQ(fileBytes().size(), 15 + text.size());

    // The next run.
    app.InitVal();
    ASSERT_EQ(Globals::gPrintSetup, noPageSetup());
    // Any dialog that opened would be rejected and counted; a count of zero shows that loading
    // asked nothing.
    const int dialogs = answerModal<QDialog>([&] { app.LoadPrintSetup(); }, [](QDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Globals::gPrintSetup, made);
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Width")).toInt(), 575);
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Height")).toInt(), 400);
}

TEST_F(PageSetupTest, KeepPageSetupCountsAsOnFromOne)
{
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const QByteArray old = PageSetupFile::encode(customPortrait());
    const struct {
        int32_t pref3;
        bool kept;
    } cases[] = {{0, false}, {-1, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pref3);
        // An older file is written first, so that a save that keeps nothing can be seen leaving it
        // in place.
        writeFile(old);
        Globals::gPref[3] = c.pref3;
        app.InitVal();
        app.LoadPrintSetup();
        setPageSetup(a5Landscape());
        app.SavePrintSetup();
        // With the preference off, saving leaves the older bytes as they were.
        EXPECT_EQ(fileBytes(), c.kept ? PageSetupFile::encode(a5Landscape()) : old);

        // With the preference off the file on disk is not taken.
        writeFile(PageSetupFile::encode(customPortrait()));
        app.InitVal();
        app.LoadPrintSetup();
        // Only with the preference on is the file read; otherwise SetupString stays empty.
        EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString(),
                  c.kept ? customPortrait() : QString());
    }
}

// Each notice names the file and says what is wrong with it.
TEST_F(PageSetupTest, AMissingOrDamagedFileIsAnnouncedAndLeavesNoPageSetup)
{
    // The message for a damaged file names the file as %1, which is filled in below.
    static constexpr char kDamaged[] = "「%1」は壊れているか、用紙設定ファイルではありません。";
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    const struct {
        const char* what;
        std::function<void()> make;
        // why is the reason line, with %1 for the file path.
        const char* why; // names the file as %1
        bool missing = false;
    } cases[] = {
        {"no file", [] {}, "「%1」がありません。", true},
        {"cut short", [] { writeFile(PageSetupFile::encode(a5Landscape()).left(40)); }, kDamaged},
        {"count past the end", [] { writeFile(QByteArray("\x0aprintSetup\x10\0\0\0xyz", 18)); }, kDamaged},
        {"only a tag", [] { writeFile(QByteArray("\x0aprintSetup")); }, kDamaged},
        {"no page setup inside", [] { writeFile(PageSetupFile::encode(QStringLiteral("{GX-PrintSettings}"))); }, kDamaged},
        {"empty text", [] { writeFile(PageSetupFile::encode(QString())); }, kDamaged},
        {"larger than any page setup", [] { writeFile(QByteArray(64 * 1024 + 1, 'x')); },
         "「%1」は用紙設定ファイルにしては大きすぎます。"},
        {"a folder in its place", [] { ASSERT_TRUE(QDir().mkpath(ProgramPaths::pageSetupFile())); },
         "「%1」はファイルではありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left by the last case is removed first, then any file, so each case starts from
        // nothing at that path.
        QDir(ProgramPaths::pageSetupFile()).removeRecursively();
        QFile::remove(ProgramPaths::pageSetupFile());
        c.make();
        app.InitVal();
        // The answer is set up before LoadPrintSetup, because the message box is modal and would
        // block the call otherwise.
        auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
        app.LoadPrintSetup();
        ASSERT_TRUE(seen->shown);
        // A missing file and an unreadable one get different headlines; both share the reason line
        // and a fixed second line.
        EXPECT_EQ(seen->text, c.missing ? QStringLiteral("用紙設定ファイルがみつかりません。")
                                        : QStringLiteral("用紙設定ファイルを読み込めません。"));
        EXPECT_EQ(seen->informativeText,
                  QString::fromUtf8(c.why).arg(ProgramPaths::pageSetupFile()) + QStringLiteral("\n再度、用紙設定を行って下さい。"));
        EXPECT_EQ(Globals::gPrintSetup, noPageSetup());
    }
}

TEST_F(PageSetupTest, ADamagedFileIsKeptBeforeANewPageSetupReplacesIt)
{
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    // The first entry is a file cut short; the second holds text that does not decode as a page
    // setup.
    const QByteArray damaged[] = {PageSetupFile::encode(a5Landscape()).left(40),
                                  PageSetupFile::encode(QStringLiteral("{GX-PrintSettings}"))};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        // A fresh folder each time, so a .damaged copy from the previous case cannot pass this
        // case's checks.
        QDir(ProgramPaths::settingsFolder()).removeRecursively();
        ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
        writeFile(bytes);
        app.InitVal();
        auto opening = MessageBoxDriver::answer(QStringLiteral("OK"));
        app.LoadPrintSetup();
        ASSERT_TRUE(opening->shown);

        // No page setup made: the file stays as it is.
        app.SavePrintSetup();
        EXPECT_EQ(fileBytes(), bytes);
        EXPECT_FALSE(QFileInfo::exists(ProgramPaths::pageSetupFile() + QStringLiteral(".damaged")));

        setPageSetup(customPortrait());
        // Saving a new setup moves the damaged bytes to a .damaged file next to it before writing
        // the new file.
        app.SavePrintSetup();
        EXPECT_EQ(fileBytes(), PageSetupFile::encode(customPortrait()));
        QFile kept(ProgramPaths::pageSetupFile() + QStringLiteral(".damaged"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

TEST_F(PageSetupTest, NoSettingsFolderIsSilentAtStartAndMadeAgainAtQuit)
{
    Globals::gPref[3] = 1;
    // kUntilStopped keeps the driver waiting through both calls, so a message box at either point
    // would be caught.
    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"), MessageBoxDriver::Action::Click,
                                         MessageBoxDriver::kUntilStopped);
    // SetUp removed the settings folder, so no file can be found here, yet no notice may appear.
    app.LoadPrintSetup();
    setPageSetup(a5Landscape());
    // Saved here means the save made the folder again.
    EXPECT_EQ(app.SavePrintSetup().outcome.kind, SettingsFiles::SaveOutcome::Kind::Saved);
    EXPECT_FALSE(seen->shown);
    seen->stopWaiting = true;
    EXPECT_EQ(fileBytes(), PageSetupFile::encode(a5Landscape()));
}

TEST_F(PageSetupTest, QuitWithoutAPageSetupLeavesTheOlderFile)
{
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    writeFile(PageSetupFile::encode(customPortrait()));
    // There is no page setup in memory, so saving writes nothing over the file from an earlier
    // run.
    app.SavePrintSetup();
    EXPECT_EQ(fileBytes(), PageSetupFile::encode(customPortrait()));
}

TEST_F(PageSetupTest, AFileThatCannotBeWrittenAtQuitIsReported)
{
    Globals::gPref[3] = 1;
    // A folder where the file should be makes the save fail with NotAFile.
    ASSERT_TRUE(QDir().mkpath(ProgramPaths::pageSetupFile()));
    setPageSetup(a5Landscape());
    const SettingsFiles::SaveReport report = app.SavePrintSetup();
    // The report names what was being saved and where, for the notice shown at quit.
    EXPECT_EQ(report.what, QStringLiteral("用紙設定"));
    EXPECT_EQ(report.path, ProgramPaths::pageSetupFile());
    EXPECT_EQ(report.outcome.kind, SettingsFiles::SaveOutcome::Kind::NotAFile);
}

TEST_F(PageSetupTest, TheClosingSequenceSavesThePageSetupLast)
{
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    setPageSetup(a5Landscape());
    bool prefWrittenBefore = false;
    // Both flags start opposite to what is expected, so a callback that never runs fails both
    // checks.
    bool pageSetupWrittenBefore = true;
    app.CloseApp([&] {
        // The callback runs during CloseApp. The preference file must already exist then, and the
        // page-setup file must not exist yet.
        prefWrittenBefore = QFile::exists(ProgramPaths::preferenceFile());
        pageSetupWrittenBefore = QFile::exists(ProgramPaths::pageSetupFile());
        return SettingsFiles::Pending{};
    });
    EXPECT_TRUE(prefWrittenBefore);
    EXPECT_FALSE(pageSetupWrittenBefore);
    EXPECT_EQ(fileBytes(), PageSetupFile::encode(a5Landscape()));
}

TEST_F(PageSetupTest, TheOpeningSequenceLoadsThePageSetupAfterThePreferences)
{
    // Keep-page-setup is on only in the stored preferences: the page setup is
    // read because the preferences are read first.
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    Globals::gPref[3] = 1;
    app.SavePref();
    writeFile(PageSetupFile::encode(a5Landscape()));
    // Keep-page-setup is now off in memory, so only the preferences read back by InitApp can turn
    // it on.
    Globals::gPref[3] = 0;

    app.InitApp();
    EXPECT_EQ(Globals::gPref[3], 1);
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString(), a5Landscape());
}

// A printing service whose page has nothing to print on: none such exists on
// Linux, where Qt falls back to PDF output, so the test brings its own.
class NoAreaSetup final : public PrinterSetup {
public:
    explicit NoAreaSetup(int* dialogs)
        : m_dialogs(dialogs)
    {
    }
    // The fixed text is never decoded; SetSetupString below accepts any text.
    QString SetupString() const override { return QStringLiteral("Morvelin page setup 1\nsize=10 10\n"); }
    bool SetSetupString(const QString&) override { return true; }
    // A width of zero means there is no printable area at all.
    int32_t Width() const override { return 0; }
    int32_t Height() const override { return 100; }
    bool PageSetupDialog() override
    {
        // Counts dialogs, so the test can show that PrintSetup never opened one.
        ++*m_dialogs;
        return true;
    }

private:
    int* m_dialogs;
};

TEST_F(PageSetupTest, APageWithNothingToPrintOnIsAnnouncedAndChangesNothing)
{
    setPageSetup(a5Landscape());
    int dialogs = 0;
    // From here on, every setup the app makes is a NoAreaSetup sharing the dialogs counter.
    app.setPrinterSetupFactory([&] { return std::make_unique<NoAreaSetup>(&dialogs); });
    const QVariantMap before = Globals::gPrintSetup;

    auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
    app.PrintSetup();
    ASSERT_TRUE(seen->shown);
    // The zero width is announced before any dialog opens, and gPrintSetup keeps the A5 setup made
    // above.
    EXPECT_EQ(seen->text, QStringLiteral("プリンタドライバが見つかりません。"));
    EXPECT_EQ(seen->informativeText, QStringLiteral("用紙設定は行われません。"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Globals::gPrintSetup, before);

    // At start-up the stored setup is then silently not applied.
    Globals::gPref[3] = 1;
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::settingsFolder()));
    writeFile(PageSetupFile::encode(a5Landscape()));
    app.InitVal();
    auto quiet = MessageBoxDriver::answer(QStringLiteral("OK"), MessageBoxDriver::Action::Click,
                                          MessageBoxDriver::kUntilStopped);
    // Loading reads a valid file, but the new setup has no printable area, so nothing is applied
    // and no notice is shown.
    app.LoadPrintSetup();
    EXPECT_FALSE(quiet->shown);
    quiet->stopWaiting = true;
    EXPECT_EQ(Globals::gPrintSetup, noPageSetup());
}

} // namespace
