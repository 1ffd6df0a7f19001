// The page setup on installed printers: two queues of a print server the
// test starts itself, with a real driver's paper list and printable margins.

#include "ui/AppPrintSetup.h"

#include "MainWindowFixture.h"
#include "PrivateCups.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/PageSetup.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

using MainWindowTesting::answerModal;

// Tests how AppPrintSetup applies a stored page setup to a QPrinter, and how App's page setup
// dialog opens on one and stores the user's choice. The tests run against two queues, Office (the
// default) and Photo, on a print server that SetUp starts. onPrinter builds the stored form:
// PageSetup::encode of a printer name with a landscape layout of the given paper and margins in
// points, which is the same form apply reads and setupString and the stored SetupString give back.
// TearDown puts gPref back and empties gPrintSetup, which the dialog test fills with SetupString,
// Width and Height.
QString onPrinter(const QString& printer, QPageSize::PageSizeId page, const QMarginsF& margins)
{
    return PageSetup::encode(
        {printer, QPageLayout(QPageSize(page), QPageLayout::Landscape, margins, QPageLayout::Point)});
}

class InstalledPrinters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing server or driver skips the test before anything is started, so cups stays null
        // and TearDown's reset has nothing to end.
        if (const QString what = PrivateCups::missing(); !what.isEmpty())
            GTEST_SKIP() << "no private print server: " << what.toStdString() << " is missing";
        if (!QFileInfo::exists(PrivateCups::genericPpd()))
            GTEST_SKIP() << "no driver for the queues: " << PrivateCups::genericPpd().toStdString() << " is missing";
        cups = std::make_unique<PrivateCups>();
        // Each ASSERT stops SetUp at the first failure, because every later step needs the running
        // server and the queues before it.
        ASSERT_TRUE(cups->start()) << cups->error().toStdString();
        ASSERT_TRUE(cups->addQueue(QStringLiteral("Office")));
        ASSERT_TRUE(cups->addQueue(QStringLiteral("Photo")));
        ASSERT_TRUE(cups->setDefault(QStringLiteral("Office")));
        // Qt must see Office as the default, since the first test expects apply to fall back to it
        // once Photo is gone.
        ASSERT_EQ(QPrinterInfo::defaultPrinterName(), QStringLiteral("Office"));
        // Saved before InitVal changes the globals, so TearDown can restore the values the run had
        // before this test.
        savedPref = Globals::gPref;
        app.InitVal();
        // Index 10 is the preference that the preferences dialog's CheckBox3 saves, and that box's
        // text asks for a beep when a dialog shows; here it is set to 0.
        Globals::gPref[10] = 0;
        // Installed after App is initialised and the queues exist, so that apply, printableSize
        // and App::PrintSetup below run on the installed printers.
        AppPrintSetup::install(app);
    }
    void TearDown() override
    {
        Globals::gPref = savedPref;
        // The dialog test writes its result into gPrintSetup, so the map is emptied to keep one
        // test's choice out of the next.
        Globals::gPrintSetup.clear();
        cups.reset();
    }
    // Held by pointer so that a skipped SetUp never constructs a server.
    std::unique_ptr<PrivateCups> cups;
    App app;
    // Same size as Globals::gPref, so the whole array is copied in and out with one assignment.
    std::array<int32_t, 51> savedPref{};
};

TEST_F(InstalledPrinters, TheStoredPrinterIsUsedWhileItIsInstalledElseTheDefaultOne)
{
    // A5 landscape is 595 by 420 pt; the page margins are 20 pt at the sides and 40 pt at the top
    // and bottom.
    const QString onPhoto = onPrinter(QStringLiteral("Photo"), QPageSize::A5, QMarginsF(20, 40, 20, 40));
    {
        QPrinter printer;
        // With Photo installed, apply sends output to that native queue and takes the stored paper
        // and orientation as they are.
        ASSERT_TRUE(AppPrintSetup::apply(printer, onPhoto));
        EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        EXPECT_EQ(printer.printerName(), QStringLiteral("Photo"));
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // The printer's 36 pt at the paper's top and bottom lie at the sides
        // of a wide page, wider there than the page's own 20 pt.
        EXPECT_EQ(AppPrintSetup::printableSize(printer), QSize(595 - 72, 420 - 80));
        // Reading the setup back from the configured printer gives exactly the string that was
        // applied.
        EXPECT_EQ(AppPrintSetup::setupString(printer), onPhoto);
    }

    // Removing the queue leaves the stored string naming a printer that is no longer installed.
    ASSERT_TRUE(cups->removeQueue(QStringLiteral("Photo")));
    QPrinter printer;
    ASSERT_TRUE(AppPrintSetup::apply(printer, onPhoto));
    // With the stored printer gone, apply still succeeds and uses the default queue, keeping the
    // stored paper and orientation.
    EXPECT_EQ(printer.printerName(), QStringLiteral("Office"));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Same printable size as on Photo: at the sides 36 pt outweighs 20 pt, giving 595 − 72, and at
    // the top and bottom the page's 40 pt outweighs the driver's 18 pt, giving 420 − 80.
    EXPECT_EQ(AppPrintSetup::printableSize(printer), QSize(595 - 72, 420 - 80));
}

TEST_F(InstalledPrinters, MarginsNarrowerThanThePrinterCanPrintBecomeItsNarrowest)
{
    // This driver prints no closer than 18 pt to the sides and 36 pt to the
    // top and bottom edges; the page itself is still taken.
    QPrinter printer;
    // Left, right and bottom ask for 5 pt, below what the driver can print; the 50 pt top is above
    // its minimum.
    ASSERT_TRUE(AppPrintSetup::apply(printer, onPrinter(QStringLiteral("Office"), QPageSize::A5, QMarginsF(5, 50, 5, 5))));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Each side too narrow is raised to the printer's minimum on that side, giving 18, 18 and 36,
    // while the 50 pt top is kept.
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Point), QMarginsF(18, 50, 18, 36));
}

TEST_F(InstalledPrinters, TheDialogOpensOnTheStoredPageAndItsChoiceIsKept)
{
    std::unique_ptr<PrinterSetup> ps = app.NewPrinterSetup();
    // The setup is stored through the PrinterSetup object and handed to App, so the dialog must
    // open on Photo's A5 page rather than on the default queue.
    ASSERT_TRUE(ps->SetSetupString(onPrinter(QStringLiteral("Photo"), QPageSize::A5, QMarginsF(20, 40, 20, 40))));
    app.PrintSetupParam(*ps);

    QString page;
    bool landscape = false;
    QMarginsF shown;
    // The callback runs inside the dialog's modal loop; answerModal returns how many page setup
    // dialogs opened, and exactly one is expected.
    ASSERT_EQ(answerModal<QPageSetupDialog>([&] { app.PrintSetup(); },
                                            [&](QPageSetupDialog* dlg) {
                                                auto* pages = dlg->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                                                page = pages->currentText();
                                                landscape = dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))
                                                                ->isChecked();
                                                auto margin = [dlg](const char* name) {
                                                    return dlg->findChild<QDoubleSpinBox*>(QLatin1String(name));
                                                };
                                                // The spin boxes show margins in whatever unit the
                                                // dialog's unit combo holds, so that unit is read to
                                                // interpret and to set their values.
                                                const auto unit = dlg->findChild<QComboBox*>(QStringLiteral("unitCombo"))
                                                                      ->currentData()
                                                                      .value<QPageLayout::Unit>();
                                                // Rebuilding a layout in the dialog's unit and
                                                // asking for points converts the four shown values
                                                // back for comparison with the stored 20 and 40 pt.
                                                shown = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                                    QMarginsF(margin("leftMargin")->value(),
                                                                              margin("topMargin")->value(),
                                                                              margin("rightMargin")->value(),
                                                                              margin("bottomMargin")->value()),
                                                                    unit)
                                                            .margins(QPageLayout::Point);
                                                // Another paper, a top margin of 80 pt in the dialog's
                                                // unit, and no left margin at all.
                                                pages->setCurrentIndex(pages->findText(QStringLiteral("A4")));
                                                const QPageLayout wanted(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                                         QMarginsF(0, 80, 0, 0), QPageLayout::Point);
                                                // 80 pt is converted into the dialog's unit before
                                                // it is typed, so the top ends up as 80 pt whatever
                                                // unit is shown.
                                                margin("topMargin")->setValue(wanted.margins(unit).top());
                                                margin("leftMargin")->setValue(0);
                                                // Pressing OK ends the modal loop and lets App store
                                                // the choice in gPrintSetup.
                                                dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                                            }),
              1);
    EXPECT_EQ(page, QStringLiteral("A5"));
    EXPECT_TRUE(landscape);
    // A tolerance of 0.05 pt absorbs rounding in the unit conversion.
    EXPECT_NEAR(shown.left(), 20, 0.05);
    EXPECT_NEAR(shown.top(), 40, 0.05);
    EXPECT_NEAR(shown.right(), 20, 0.05);
    EXPECT_NEAR(shown.bottom(), 40, 0.05);

    // The printer cannot print as close to the edge as the dialog let the
    // user ask: the choice is kept all the same, with the printer's narrowest
    // margin on that side.
    const auto stored = PageSetup::decode(Globals::gPrintSetup.value(QStringLiteral("SetupString")).toString());
    // The stored SetupString must decode; otherwise the checks below have nothing to read.
    ASSERT_TRUE(stored.has_value());
    // Only the paper and margins were changed, so the printer stays Photo.
    EXPECT_EQ(stored->printerName, QStringLiteral("Photo"));
    EXPECT_EQ(stored->layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(stored->layout.orientation(), QPageLayout::Landscape);
    const QMarginsF margins = stored->layout.margins(QPageLayout::Point);
    // The left margin of 0 was raised to the printer's 18 pt, while top 80, right 20 and bottom 40
    // are kept as chosen.
    EXPECT_NEAR(margins.left(), 18, 0.05);
    EXPECT_NEAR(margins.top(), 80, 0.05);
    EXPECT_NEAR(margins.right(), 20, 0.05);
    EXPECT_NEAR(margins.bottom(), 40, 0.05);
    // What the printer really prints of the wide page: its 36 pt at the
    // paper's top and bottom are the page's sides.
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Width")).toInt(), 842 - 36 - 36);
    // A4 landscape is 842 by 595 pt: the width loses 36 pt on each side, 770, and the height loses
    // the chosen 80 and 40, 475.
    EXPECT_EQ(Globals::gPrintSetup.value(QStringLiteral("Height")).toInt(), 595 - 80 - 40);
}

} // namespace
