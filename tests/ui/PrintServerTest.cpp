// Printing through a real print server: the test's own cupsd, with one
// queue whose jobs arrive in a folder. The machine's own print server is never
// asked.

#include "MainWindowFixture.h"
#include "PdfPages.h"
#include "PrivateCups.h"

#include "ui/AppPrintSetup.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

#include <cmath>

using namespace MainWindowTesting;

namespace {

const QString kQueue = QStringLiteral("morvelin-test");
// A queue that prints to nowhere: the page setup's printer, which the user
// passes over in the print dialog.
const QString kOtherQueue = QStringLiteral("morvelin-elsewhere");
// Queues whose printer cannot print near the paper's edges, their default
// paper A4 or Letter.
const QString kA4Queue = QStringLiteral("morvelin-a4");
const QString kLetterQueue = QStringLiteral("morvelin-letter");

// Where a page printed on a margined queue has ink in the bands its printer
// cannot print, the page turned onto the paper as it lies: empty where it
// has none, else the first such point found. The bands are looked at 10
// pixels to a point, so that even a guide one device pixel too long shows.
QString inkInBands(const QString& pdf)
{
    const QSizeF page = PdfPages::pageSize(pdf);
    if (page.isEmpty())
        return QStringLiteral("no page");
    const bool wide = page.width() > page.height();
    const int sides = int(wide ? PrivateCups::kBandTopBottom : PrivateCups::kBandSides);
    const int ends = int(wide ? PrivateCups::kBandSides : PrivateCups::kBandTopBottom);
    constexpr int kPixelsPerPoint = 10;
    const int width = int(std::round(page.width())), height = int(std::round(page.height()));
    // Left, right, top and bottom bands, in points.
    const QRect bands[] = {QRect(0, 0, sides, height), QRect(width - sides, 0, sides, height),
                           QRect(0, 0, width, ends), QRect(0, height - ends, width, ends)};
    for (const QRect& band : bands) {
        const QRect pixels(band.topLeft() * kPixelsPerPoint, band.size() * kPixelsPerPoint);
        const QImage img = PdfPages::render(pdf, 72 * kPixelsPerPoint, pixels);
        if (img.size() != pixels.size())
            return QStringLiteral("no picture");
        for (int y = 0; y < img.height(); ++y) {
            const uchar* row = img.constScanLine(y);
            for (int x = 0; x < img.width(); ++x)
                if (row[x] < 250)
                    return QStringLiteral("ink at %1, %2 pt")
                        .arg(band.left() + double(x) / kPixelsPerPoint)
                        .arg(band.top() + double(y) / kPixelsPerPoint);
        }
    }
    return QString();
}

// The sheet titles of a printed page with their boxes, in the order they
// were found.
QList<std::pair<QString, QRectF>> titleBoxes(const QString& pdf)
{
    QList<std::pair<QString, QRectF>> titles;
    for (const auto& word : PdfPages::words(pdf))
        if (QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{1,2}$")).match(word.first).hasMatch())
            titles << word;
    return titles;
}

class PrintServerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (const QString what = PrivateCups::missing(); !what.isEmpty())
            GTEST_SKIP() << "no private print server: " << what.toStdString()
                         << " is missing (Debian packages cups-daemon, cups-client)";

        ASSERT_TRUE(cups.start()) << cups.error().toStdString();
        // The server runs its jobs as lp, which reaches the server's own
        // folder. The jobs folder's name goes into the queue's device URI
        // percent-encoded, and the backend must decode it.
        jobsFolder = cups.folder() + QStringLiteral("/届いた jobs%");
        ASSERT_TRUE(QDir().mkpath(jobsFolder));
        ASSERT_TRUE(QFile::setPermissions(jobsFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        ASSERT_TRUE(cups.addJobQueue(kQueue, jobsFolder));
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(kQueue));
    }

    void TearDown() override
    {
        Globals::gPrintSetup = savedSetup;
        MainWindowTest::TearDown();
    }

    // The page setup names `queue`, as the page-setup dialog leaves it. The
    // queue's printer keeps 36 points free at the top and the bottom of the
    // paper: six floppy sheets fit an A4 page only the wide way.
    static void storePageSetupOn(const QString& queue, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        QPrinter printer;
        printer.setPrinterName(queue);
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                          QMarginsF(20, 20, 20, 20), QPageLayout::Point));
        // The queue's margins are wider than these: the layout is refused as
        // a whole, and the orientation is set on its own.
        printer.setPageOrientation(orientation);
        storePageSetupOf(printer);
    }

    // Readies a print from April 2027 with the page setup A4 on `queue`,
    // turned as `orientation`; `sheet` is the row of the sheet-size menu (0
    // floppy, 1 CD 13 cm), `range` the print range (0 twelve months, 1 six).
    void prepareAprilPrintOn(const QString& queue, QPageLayout::Orientation orientation, int sheet, int range)
    {
        ASSERT_NO_FATAL_FAILURE(storePageSetupOn(queue, orientation));
        ctl<QComboBox>("PopupMenu4")->setCurrentIndex(sheet);
        data().setValue("prKind", range);
        data().setValue("stYY", 2027);
        data().setValue("stMM", 4);
    }

    // The same on a new queue whose own paper is Letter.
    void prepareAprilPrintOnLetter(QPageLayout::Orientation orientation, int sheet, int range)
    {
        ASSERT_TRUE(cups.addMarginedJobQueue(kLetterQueue, jobsFolder, QStringLiteral("Letter")));
        prepareAprilPrintOn(kLetterQueue, orientation, sheet, range);
    }

    // Waits until `count` jobs have reached the jobs folder and nothing is left
    // queued anywhere; the names of the jobs that arrived.
    QStringList arrivedJobs(qsizetype count) const
    {
        const QDir jobs(jobsFolder);
        QStringList arrived;
        QString output;
        QElapsedTimer bail;
        bail.start();
        while (bail.elapsed() < 60000) {
            arrived = jobs.entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name);
            if (arrived.size() >= count
                && PrivateCups::run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &output)
                && output.trimmed().isEmpty())
                break;
            QThread::msleep(50);
        }
        return arrived;
    }

    QString job(const QString& name) const { return QDir(jobsFolder).filePath(name); }

    // Runs the print command; its print dialog opens the printer's
    // properties, `inProperties` answers them, and the print is confirmed.
    // The number of print dialogs shown.
    int printThroughProperties(const std::function<void(QDialog*)>& inProperties)
    {
        return answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                         [&](QPrintDialog* dialog) {
                                             auto* properties = dialog->findChild<QPushButton*>("properties");
                                             ASSERT_NE(properties, nullptr);
                                             ASSERT_EQ(answerModal<QDialog>([&] { properties->click(); }, inProperties),
                                                       1);
                                             dialog->accept();
                                         });
    }

    QVariantMap savedSetup = Globals::gPrintSetup;
    QString jobsFolder;
    PrivateCups cups;
};

TEST_F(PrintServerTest, TwoPagesOfACdYearArriveAsTwoOnePagePdfJobs)
{
    // Twelve months of 13 cm CD sheets from April 2027, a dialog on every
    // page, the third one cancelled.
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOn(kQueue, QPageLayout::Portrait, 1, 0));
    Globals::gPref[4] = 0;
    Globals::gPref[5] = 0;
    QStringList chosen;
    int n = 0;
    const int dialogs = answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                                  [&](QPrintDialog* dialog) {
                                                      if (n++ >= 2) {
                                                          dialog->reject();
                                                          return;
                                                      }
                                                      auto* printers =
                                                          dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                                                      chosen << (printers ? printers->currentText() : QString());
                                                      dialog->accept();
                                                  });
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(chosen, (QStringList{kQueue, kQueue}));

    // Both jobs reach the backend, and nothing is left queued.
    ASSERT_EQ(arrivedJobs(2), (QStringList{"job-1.pdf", "job-2.pdf"}));

    EXPECT_EQ(PdfPages::pageCount(job("job-1.pdf")), 1);
    EXPECT_EQ(PdfPages::pageCount(job("job-2.pdf")), 1);
    EXPECT_EQ(PdfPages::titles(job("job-1.pdf")), (QStringList{"2027.4", "2027.5"}));
    EXPECT_EQ(PdfPages::titles(job("job-2.pdf")), (QStringList{"2027.6", "2027.7"}));
}

TEST_F(PrintServerTest, PagesWithoutADialogGoToThePrinterChosenForTheFirst)
{
    // The page setup was made on another printer; the user picks this one
    // for the first page, and the second page opens no dialog.
    ASSERT_TRUE(cups.addQueue(kOtherQueue));
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOn(kOtherQueue, QPageLayout::Landscape, 0, 0));
    Globals::gPref[4] = 1;
    const int dialogs = answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                                  [&](QPrintDialog* dialog) {
                                                      auto* printers =
                                                          dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                                                      ASSERT_NE(printers, nullptr);
                                                      ASSERT_EQ(printers->currentText(), kOtherQueue);
                                                      printers->setCurrentIndex(printers->findText(kQueue));
                                                      dialog->accept();
                                                  });
    EXPECT_EQ(dialogs, 1);

    ASSERT_EQ(arrivedJobs(2), (QStringList{"job-1.pdf", "job-2.pdf"}));
    EXPECT_EQ(PdfPages::titles(job("job-1.pdf")).value(0), QStringLiteral("2027.4"));
    EXPECT_EQ(PdfPages::titles(job("job-2.pdf")).value(0), QStringLiteral("2027.10"));
}

// ---- One print command, one destination ----

TEST_F(PrintServerTest, LaterPagesGoWhereTheEarlierWentUntilTheUserSendsThemElsewhere)
{
    // The queue is the default printer. Twelve CD months from April 2027,
    // a dialog on every page: the first page goes to a file, the second
    // dialog is answered with Return, the third is sent to the queue, the
    // fourth answered with Return, the fifth cancelled.
    ASSERT_TRUE(cups.setDefault(kQueue));
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOn(kQueue, QPageLayout::Portrait, 1, 0));
    Globals::gPref[4] = 0;
    Globals::gPref[5] = 0;
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString first = QDir(files.path()).filePath(QStringLiteral("cd.pdf"));

    struct Seen {
        QString printer; // empty for the PDF file
        QString file;
        bool fileEditable = false;
    };
    QList<Seen> seen;
    int n = 0;
    const int dialogs = answerModal<QPrintDialog>([this] { w->PrintSheet(); }, [&](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && name);
        const bool onFile = printers->currentIndex() == printers->count() - 1;
        seen.append({onFile ? QString() : printers->currentText(), name->text(), name->isEnabled()});
        switch (n++) {
        case 0:
            // The last entry is the PDF file.
            printers->setCurrentIndex(printers->count() - 1);
            name->setText(first);
            dialog->accept();
            break;
        case 2:
            printers->setCurrentIndex(printers->findText(kQueue));
            dialog->accept();
            break;
        case 4:
            dialog->reject();
            break;
        default:
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            break;
        }
    });
    ASSERT_EQ(dialogs, 5);

    // The second page's dialog opened on the file beside the first, the
    // fourth's on the queue the third went to.
    EXPECT_EQ(seen[0].printer, kQueue);
    EXPECT_EQ(seen[1].printer, QString());
    EXPECT_EQ(seen[1].file, QDir(files.path()).filePath(QStringLiteral("cd-2.pdf")));
    EXPECT_TRUE(seen[1].fileEditable);
    EXPECT_EQ(seen[2].printer, QString());
    EXPECT_EQ(seen[3].printer, kQueue);
    EXPECT_FALSE(seen[3].fileEditable);

    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"cd-2.pdf", "cd.pdf"}));
    EXPECT_EQ(PdfPages::titles(first), (QStringList{"2027.4", "2027.5"}));
    EXPECT_EQ(PdfPages::titles(QDir(files.path()).filePath(QStringLiteral("cd-2.pdf"))),
              (QStringList{"2027.6", "2027.7"}));
    // The queue had the third and fourth pages, and only those.
    ASSERT_EQ(arrivedJobs(2), (QStringList{"job-1.pdf", "job-2.pdf"}));
    EXPECT_EQ(PdfPages::titles(job("job-1.pdf")), (QStringList{"2027.8", "2027.9"}));
    EXPECT_EQ(PdfPages::titles(job("job-2.pdf")), (QStringList{"2027.10", "2027.11"}));
}

TEST_F(PrintServerTest, LaterPagesKeepWhatTheUserChoseInThePrintersProperties)
{
    // In the first page's properties the user turns the A4 page on its side
    // and asks for two pages on each sheet; the second page's dialog is
    // answered with Return.
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOnLetter(QPageLayout::Portrait, 1, 0));
    Globals::gPref[4] = 0;
    int n = 0;
    const int dialogs = answerModal<QPrintDialog>([this] { w->PrintSheet(); }, [&](QPrintDialog* dialog) {
        switch (n++) {
        case 0: {
            auto* properties = dialog->findChild<QPushButton*>("properties");
            ASSERT_NE(properties, nullptr);
            ASSERT_EQ(answerModal<QDialog>([&] { properties->click(); },
                                           [](QDialog* shown) {
                                               auto* landscape = shown->findChild<QRadioButton*>("landscape");
                                               auto* perSheet = shown->findChild<QComboBox*>("pagesPerSheetCombo");
                                               ASSERT_TRUE(landscape && perSheet);
                                               landscape->click();
                                               // "2 (2x1)"
                                               for (int i = 0; i < perSheet->count(); ++i)
                                                   if (perSheet->itemText(i).startsWith(QStringLiteral("2 ")))
                                                       perSheet->setCurrentIndex(i);
                                               ASSERT_TRUE(perSheet->currentText().startsWith(QStringLiteral("2 ")));
                                               shown->accept();
                                           }),
                      1);
            dialog->accept();
            break;
        }
        case 1:
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            break;
        default:
            dialog->reject();
        }
    });
    ASSERT_EQ(dialogs, 3);

    ASSERT_EQ(arrivedJobs(2), (QStringList{"job-1.pdf", "job-2.pdf"}));
    for (const char* name : {"job-1", "job-2"}) {
        SCOPED_TRACE(name);
        const QString pdf = job(QLatin1String(name) + QStringLiteral(".pdf"));
        EXPECT_NEAR(PdfPages::pageSize(pdf).width(), 842, 1);
        EXPECT_EQ(inkInBands(pdf).toStdString(), "");
        QFile options(job(QLatin1String(name) + QStringLiteral(".options")));
        ASSERT_TRUE(options.open(QIODevice::ReadOnly));
        const QList<QByteArray> given = options.readAll().trimmed().split(' ');
        EXPECT_TRUE(given.contains("number-up=2")) << options.fileName().toStdString();
    }
}

// ---- The page on a printer that cannot print near the paper's edges ----

TEST_F(PrintServerTest, AWidePageKeepsOutOfTheBandsThePrinterCannotPrint)
{
    // Twelve floppy months on A4 turned on its side, crop marks running out
    // to the edges of the printable area: the printer's 36 pt at the
    // paper's top and bottom are the page's sides.
    ASSERT_TRUE(cups.addMarginedJobQueue(kA4Queue, jobsFolder, QStringLiteral("A4")));
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOn(kA4Queue, QPageLayout::Landscape, 0, 0));
    data().setValue("cutline", 0);
    Globals::gPref[4] = 1;
    ASSERT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); }, [](QPrintDialog* dialog) { dialog->accept(); }),
              1);

    ASSERT_EQ(arrivedJobs(2), (QStringList{"job-1.pdf", "job-2.pdf"}));
    const QStringList months[] = {{"2027.4", "2027.5", "2027.6", "2027.7", "2027.8", "2027.9"},
                                  {"2027.10", "2027.11", "2027.12", "2028.1", "2028.2", "2028.3"}};
    for (int page = 0; page < 2; ++page) {
        const QString pdf = job(QStringLiteral("job-%1.pdf").arg(page + 1));
        const QSizeF size = PdfPages::pageSize(pdf);
        EXPECT_NEAR(size.width(), 842, 1) << page;
        EXPECT_NEAR(size.height(), 595, 1) << page;
        EXPECT_EQ(PdfPages::titles(pdf), months[page]);
        EXPECT_EQ(inkInBands(pdf).toStdString(), "") << page;
    }
}

TEST_F(PrintServerTest, ThePrintersPropertiesShowThePageAndWhatIsChosenThereIsPrinted)
{
    // The page setup is A4 upright on a printer whose own paper is Letter;
    // in the print dialog's properties the user turns the page on its side.
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOnLetter(QPageLayout::Portrait, 1, 1));
    const QVariantMap pageSetup = Globals::gPrintSetup;
    data().setValue("cutline", 0);

    QPageSize shownPaper;
    bool shownUpright = false;
    ASSERT_EQ(printThroughProperties([&](QDialog* properties) {
                  auto* papers = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                  auto* portrait = properties->findChild<QRadioButton*>(QStringLiteral("portrait"));
                  auto* landscape = properties->findChild<QRadioButton*>(QStringLiteral("landscape"));
                  ASSERT_TRUE(papers && portrait && landscape);
                  shownPaper = papers->currentData().value<QPageSize>();
                  shownUpright = portrait->isChecked();
                  landscape->click();
                  properties->accept();
              }),
              1);
    EXPECT_EQ(shownPaper.id(), QPageSize::A4) << shownPaper.name().toStdString();
    EXPECT_TRUE(shownUpright);

    // The job is the page as chosen: A4 on its side, the CD pair side by
    // side, nothing where the printer cannot print.
    ASSERT_EQ(arrivedJobs(1), QStringList{"job-1.pdf"});
    const QString pdf = job("job-1.pdf");
    const QSizeF size = PdfPages::pageSize(pdf);
    EXPECT_NEAR(size.width(), 842, 1);
    EXPECT_NEAR(size.height(), 595, 1);
    const auto titles = titleBoxes(pdf);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0].first, QStringLiteral("2027.4"));
    EXPECT_EQ(titles[1].first, QStringLiteral("2027.5"));
    EXPECT_NEAR(titles[0].second.top(), titles[1].second.top(), 1);
    EXPECT_GT(titles[1].second.left(), titles[0].second.right());
    EXPECT_EQ(inkInBands(pdf).toStdString(), "");

    // The page setup is as the page-setup dialog left it.
    EXPECT_EQ(Globals::gPrintSetup, pageSetup);
}

TEST_F(PrintServerTest, PropertiesCancelledLeaveThePageAsItWas)
{
    // The page setup is A4 on a printer whose own paper is Letter; the user
    // opens the print dialog's properties, turns the page and cancels.
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOnLetter(QPageLayout::Portrait, 1, 1));
    ASSERT_EQ(printThroughProperties([](QDialog* properties) {
                  auto* landscape = properties->findChild<QRadioButton*>(QStringLiteral("landscape"));
                  ASSERT_NE(landscape, nullptr);
                  landscape->click();
                  properties->reject();
              }),
              1);
    ASSERT_EQ(arrivedJobs(1), QStringList{"job-1.pdf"});
    const QSizeF size = PdfPages::pageSize(job("job-1.pdf"));
    EXPECT_NEAR(size.width(), 595, 1);
    EXPECT_NEAR(size.height(), 842, 1);
}

TEST_F(PrintServerTest, APaperChosenInThePropertiesThatCannotHoldTheSheetsIsToldAndNothingIsSent)
{
    // Six floppy sheets fit A4 on its side; the user picks Letter, which
    // holds them neither way round on this printer.
    ASSERT_NO_FATAL_FAILURE(prepareAprilPrintOnLetter(QPageLayout::Landscape, 0, 1));
    const QVariantMap pageSetup = Globals::gPrintSetup;

    auto notice = MessageBoxDriver::answer(QStringLiteral("OK"));
    ASSERT_EQ(printThroughProperties([&](QDialog* properties) {
                  auto* papers = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                  ASSERT_NE(papers, nullptr);
                  int letter = -1;
                  for (int i = 0; i < papers->count(); ++i)
                      if (papers->itemData(i).value<QPageSize>().id() == QPageSize::Letter)
                          letter = i;
                  ASSERT_GE(letter, 0);
                  papers->setCurrentIndex(letter);
                  properties->accept();
              }),
              1);
    ASSERT_TRUE(notice->shown);
    // The paper by the name the printer's driver gives it; it is changed
    // where it was chosen.
    EXPECT_EQ(notice->text, QStringLiteral("用紙「Letter」の印刷できる範囲にシートが収まりません。"));
    EXPECT_TRUE(notice->informativeText.endsWith(QStringLiteral(
        "印刷ダイアログのプロパティで、より大きな用紙か、より狭い余白を選んでください。\n印刷を中止しました。")))
        << notice->informativeText.toStdString();
    EXPECT_EQ(Globals::gPrintSetup, pageSetup);

    // No job was sent: the next print, left as the page setup has it, is
    // the server's first job.
    ASSERT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); }, [](QPrintDialog* dialog) { dialog->accept(); }),
              1);
    ASSERT_EQ(arrivedJobs(1), QStringList{"job-1.pdf"});
    EXPECT_NEAR(PdfPages::pageSize(job("job-1.pdf")).width(), 842, 1);
    EXPECT_EQ(inkInBands(job("job-1.pdf")).toStdString(), "");
}

TEST_F(PrintServerTest, APrinterChosenInTheDialogIsCheckedByItsOwnMargins)
{
    // Six floppy sheets upright on A4 with 20 point margins fit the page
    // setup's printer; the printer the user picks in the print dialog cannot
    // print within 36 points of the paper's top and bottom, so there they
    // fit only on the page turned.
    ASSERT_TRUE(cups.addMarginedJobQueue(kA4Queue, jobsFolder, QStringLiteral("A4")));
    storePageSetupOn(kQueue, QPageLayout::Portrait);
    {
        QPrinter setupPrinter;
        ASSERT_TRUE(AppPrintSetup::apply(setupPrinter, Globals::gPrintSetup.value("SetupString").toString()));
        ASSERT_GE(setupPrinter.pageLayout().paintRectPoints().height(), 780);
    }
    data().setValue("prKind", 1);
    data().setValue("stYY", 2027);
    data().setValue("stMM", 4);

    auto notice = MessageBoxDriver::answer(QStringLiteral("OK"));
    ASSERT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                        [](QPrintDialog* dialog) {
                                            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                                            ASSERT_NE(printers, nullptr);
                                            printers->setCurrentIndex(printers->findText(kA4Queue));
                                            dialog->accept();
                                        }),
              1);
    ASSERT_TRUE(notice->shown);
    EXPECT_TRUE(notice->informativeText.endsWith(
        QStringLiteral("ページ設定で用紙の向きを横にしてください。\n印刷を中止しました。")))
        << notice->informativeText.toStdString();

    // No job was sent: the next print, on the page setup's printer, is the
    // server's first job.
    ASSERT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); }, [](QPrintDialog* dialog) { dialog->accept(); }),
              1);
    ASSERT_EQ(arrivedJobs(1), QStringList{"job-1.pdf"});
}

} // namespace
