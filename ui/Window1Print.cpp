// The print command: thin methods that read the window's state and hand it to
// the page layout and the print plan in sheet/, and the one place that talks
// to Qt's printer and print dialog.

#include "ui/Window1.h"

#include "core/App.h"
#include "core/DatasetKeys.h"
#include "core/Globals.h"
#include "platform/Conv.h"
#include "platform/FileIO.h"
#include "print/PrintableArea.h"
#include "sheet/PageLayout.h"
#include "sheet/PrintPlan.h"
#include "sheet/SheetSurface.h"
#include "ui/AppPrintSetup.h"
#include "ui/Canvas.h"
#include "ui/PrintJob.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSize>
#include <QSizeF>
#include <QStringList>

namespace {

const QString kSetupString = QStringLiteral("SetupString");

QString storedSetup() { return Globals::gPrintSetup.value(kSetupString).toString(); }

// The area the printer really prints on the job's page, in points from the
// page's top-left corner.
QRectF pageArea(const QPrinter& printer, const PrintJob& job)
{
    const QPageLayout layout = printer.pageLayout();
    return PrintableArea::area(layout, job.page().margins(QPageLayout::Point), layout.orientation());
}

// The measured-width correction of a sheet size; the nominal size where the
// preferences give none that can be printed at.
double printScaleOf(int32_t size)
{
    const double scale = Sheet::printSheet2scle(size, Globals::gPref, Globals::gSheetW);
    return scale > 0 ? scale : 1.0;
}

// The page's sheets would run past its printable area: nothing is printed,
// and the user is told the paper, what the sheets need and what there is.
void tellSheetsDoNotFit(const QPrinter& printer, const PrintJob& job, const PrintableArea::Sheets& sheets)
{
    const Sheet::PageTooSmall notice = PrintableArea::tooSmall(
        printer.pageLayout(), job.page().margins(QPageLayout::Point), sheets,
        job.pageChosenInDialog() ? Sheet::PaperChosenIn::PrintDialog : Sheet::PaperChosenIn::PageSetup);
    Globals::gCautionDlg1(notice.message, notice.explanation);
}

// Later pages that found their numbered name taken went to the next free one:
// the user is told where, once, after the print.
void tellMovedPages(const PrintJob& job)
{
    if (job.movedPages().isEmpty())
        return;
    QStringList where;
    for (const PrintJob::MovedPage& moved : job.movedPages())
        where << QStringLiteral("%1ページ目：「%2」").arg(moved.page).arg(QFileInfo(moved.file).fileName());
    where << QStringLiteral("同じ名前で既にあったファイルはそのままです。");
    Globals::gCautionDlg1(QStringLiteral("同じ名前のファイルがあったため、別の名前で書き出したページがあります。"),
                          where.join(u'\n'));
}

// A PDF page that could not be made, or did not reach its file whole: the
// print stops there, and says why.
void tellCannotWrite(const PrintJob& job)
{
    const QString file = job.outputFile();
    if (!file.isEmpty())
        Globals::gCautionDlg1(QStringLiteral("「%1」に書き込めません。").arg(QDir::toNativeSeparators(file)),
                              FileIO::reasonText(job.error()) + QStringLiteral("\n印刷を中止しました。"));
}

} // namespace

bool Window1::GetSheetPos(Sheet::SheetPositions& positions, QSize area) const
{
    if (!pDataset || !Canvas1)
        return false;
    return PrintableArea::place(positions, printedSheets(), area);
}

PrintableArea::Sheets Window1::printedSheets() const
{
    if (!pDataset || !Canvas1)
        return {};
    const int32_t size = pDataset->i32(DatasetKey::size);
    return {size, Canvas1->size(), printScaleOf(size)};
}

void Window1::PrintSheet2CL(SheetSurface* g, const Sheet::SheetPositions& positions, double scale,
                            QSize area) const
{
    if (!pDataset || !Canvas1)
        return;
    // The guides are drawn in layout points: the printable area in those is
    // the area on paper over the measured-width correction.
    const int32_t size = pDataset->i32(DatasetKey::size);
    const double printScale = printScaleOf(size);
    Sheet::printSheet2CL(g, positions, size, pDataset->i32(DatasetKey::cutline), Canvas1->width(),
                         Canvas1->height(), double(area.width()) / printScale, double(area.height()) / printScale,
                         scale);
}

void Window1::PrintSheet()
{
    if (!pDataset || !Canvas1)
        return;
    const Sheet::PrintPlan plan = Sheet::makePrintPlan(pDataset->i32(DatasetKey::prKind),
                                                       pDataset->i32(DatasetKey::size), Globals::gPref,
                                                       Globals::gSheetW);
    int32_t year = pDataset->i32(DatasetKey::stYY);
    int32_t month = pDataset->i32(DatasetKey::stMM);
    PrintJob job(year, month);
    bool noDialog = false;
    for (int32_t page = 0; page < plan.pageCount; ++page) {
        if (!PrintSheet2(job, noDialog, year, month))
            break;
        noDialog = Globals::gConvIB(Globals::gPref[PrefIndex::kNoDialogAfterFirstPage], true);
    }
    tellMovedPages(job);
}

bool Window1::PrintSheet2(PrintJob& job, bool noDialog, int32_t& year, int32_t& month)
{
    if (!pDataset || !Canvas1)
        return false;
    Sheet::SheetPositions positions{};

    if (storedSetup().isEmpty()) {
        if (App* app = App::instance())
            app->PrintSetup();
    }
    const QString setup = storedSetup();
    if (setup.isEmpty())
        return false;
    QPrinter* printer = job.printer(setup);
    if (!printer)
        return false;

    const Sheet::PrintPlan plan = Sheet::makePrintPlan(pDataset->i32(DatasetKey::prKind),
                                                       pDataset->i32(DatasetKey::size), Globals::gPref,
                                                       Globals::gSheetW);
    if (plan.pageCount == 0)
        return false;
    // The sheets placed on the page as the printer now lays it; a page that
    // cannot hold them is told.
    const auto placeSheets = [&] {
        if (GetSheetPos(positions, PrintableArea::wholePoints(pageArea(*printer, job))))
            return true;
        tellSheetsDoNotFit(*printer, job, printedSheets());
        return false;
    };
    // Before any dialog, and again on the page its properties chose.
    if (!placeSheets())
        return false;
    job.prepareNextPage();
    printer->setResolution(plan.resolution);

    if (!noDialog) {
        QPrintDialog dialog(printer, this);
        job.keepDestination();
        // A page is one job of its own: there is nothing to choose among.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // The printer's properties show the page the sheets are laid out
        // for, not the printer's default paper.
        const AppPrintSetup::PrintDialogPage page(dialog, job.page());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The dialog's own file dialog for a PDF can delete and rename files:
        // the list shows what is left.
        RefreshDatasetList();
        if (!accepted)
            return false;
        // Qt 6.4's dialog puts the printer's default paper and margins in
        // place of what it was given, and drops a custom paper size (accept
        // it on a CUPS printer and read the QPrinter's pageLayout()): what
        // the user changed in the printer's properties is taken, the rest
        // stays as the page setup has it. The page setup itself is left as
        // it is.
        job.setPage(page.chosen());
        job.keepOptions(page.propertiesConfirmed());
        AppPrintSetup::setPage(*printer, job.page());
        if (!placeSheets())
            return false;
    }
    const QRectF area = pageArea(*printer, job);

    QPainter painter;
    if (!job.beginPage(painter, !noDialog)) {
        tellCannotWrite(job);
        return false;
    }
    // The calibration holds whatever resolution the printer granted: the
    // sheets, their positions and the guides are drawn at the measured-width
    // correction times the painter's own device pixels per point.
    const double scale = Sheet::deviceScale(plan.printScale, printer->resolution());
    // Qt 6.4 puts the origin at the corner of its own printable area, which
    // for a wide page keeps the paper's margins unturned (on a queue whose
    // paper has 18 pt sides and 36 pt ends, a wide page's paintRect starts
    // at 18 pt from the left, where the printer prints nothing within 36):
    // the sheets are laid out from the corner of the area the printer really
    // prints, moved there by whole device pixels that keep the first one
    // within it.
    painter.translate(
        PrintableArea::originShift(area, printer->pageLayout().paintRect(QPageLayout::Point), printer->resolution()));

    int32_t runningYear = year, runningMonth = month;
    const QList<Sheet::YearMonth> months = Sheet::takePageMonths(runningYear, runningMonth, positions[0][0]);
    SheetSurface g(painter);
    g.recordTexts(job.pageTexts());
    for (qsizetype j = 0; j < months.size(); ++j)
        DrawCal(g, positions[j + 1][0], positions[j + 1][1], scale, months[j].year, months[j].month);
    PrintSheet2CL(&g, positions, scale, PrintableArea::wholePoints(area));
    if (!job.endPage(painter)) {
        tellCannotWrite(job);
        return false;
    }

    year = runningYear;
    month = runningMonth;
    return true;
}
