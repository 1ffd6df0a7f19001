#pragma once

#include "sheet/SheetSurface.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;

// The printer of one print command. It is made once, with the stored page
// setup, and serves every page, each page its own job: where the user sent a
// page (a printer with its properties, or a PDF file) is where the next page
// goes, or where its print dialog opens.
class PrintJob {
public:
    // The print's first month names its PDF output.
    PrintJob(int32_t firstYear, int32_t firstMonth);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The printer; the first call gives it the stored page setup. Null when
    // the text is no page setup.
    QPrinter* printer(const QString& setupString);

    // The page the sheets are laid out for: the stored page setup's, until
    // the user chooses another paper, orientation or margins in a print
    // dialog. The printer holds it as nearly as it can; the margins here are
    // the page's own, before the printer's.
    const QPageLayout& page() const { return m_page; }
    // The page as a print dialog's properties left it; once it differs from
    // the stored page setup's, the paper is the print dialog's choice.
    void setPage(const QPageLayout& page)
    {
        m_pageChosenInDialog = m_pageChosenInDialog || !page.isEquivalentTo(m_page);
        m_page = page;
    }
    bool pageChosenInDialog() const { return m_pageChosenInDialog; }

    // Before the next page's job opens (and its dialog, if any): the first
    // page's PDF output is proposed in the home folder under the print's name,
    // where Qt would propose the home folder itself; a later page's goes
    // beside the first page's file under the first free number from its own
    // on, so that it never replaces a file that is there.
    void prepareNextPage();
    // Once the next page's print dialog is made, before it is shown: Qt's
    // print dialog, as it is made, switches the printer to the printer it
    // names or else to the default one, so a PDF file the last page went to
    // would be lost (Qt 6.4: print to a file, then open a second
    // QPrintDialog on the same QPrinter; it opens on the default printer,
    // the file's name greyed). The page's file is given back to it.
    void keepDestination();
    // Once a page's print dialog is answered: Qt's print dialog puts its
    // properties' defaults in place of the print options (pages per sheet,
    // job options, the driver's options) unless they are opened (Qt 6.4:
    // print twice through QPrintDialog on one QPrinter, two pages per sheet
    // chosen the first time; the second job goes without them). What the
    // user confirmed there, on this page or for this printer on an earlier
    // one, is what the page is sent with.
    void keepOptions(bool confirmedHere);
    // Opens the page's job on `painter`, once its dialog (if any) has been
    // answered; `throughDialog` when the user saw its file there. A PDF page
    // is painted into a hidden file of its own beside its name and reaches
    // the name only in endPage(), whole. False when the job cannot begin.
    bool beginPage(QPainter& painter, bool throughDialog);
    // Ends the page's job. False when a PDF page did not reach its file
    // whole: nothing of the page is then left, under its name or beside it,
    // and a file that was there keeps its bytes.
    bool endPage(QPainter& painter);

    // Where the page's texts are to be recorded as they are drawn, each with
    // its font (SheetSurface::recordTexts): a PDF page's text layer names
    // the characters drawn, where Qt names others that share their glyphs.
    // Emptied as each page begins.
    QList<DrawnText>* pageTexts() { return &m_pageTexts; }

    // The PDF file the next page is printed into; empty for a printer.
    QString outputFile() const;
    // Why the last page that beginPage or endPage refused did not reach its
    // file, as FileIO::reasonText tells it; 0 when the system did not say.
    int error() const { return m_error; }

    // A page that went, without a dialog, to another file than its own number
    // names, because a file of that name was already there.
    struct MovedPage {
        int32_t page; // 2 for the second
        QString file;
    };
    const QList<MovedPage>& movedPages() const { return m_moved; }

private:
    void pageBegun(const QString& file, bool throughDialog);

    std::unique_ptr<QPrinter> m_printer;
    QPageLayout m_page;
    bool m_pageChosenInDialog = false;
    QString m_stem;
    // The first file of the series of numbered names the pages go to, and
    // how many pages have gone there.
    QString m_firstFile;
    int32_t m_seriesPages = 0;
    // Where the last page went: its file, or empty for a printer.
    QString m_lastFile;
    // The print options the user last confirmed, and the printer they are for.
    QStringList m_options;
    QString m_optionsPrinter;
    int32_t m_pagesBegun = 0;
    int32_t m_nextNumber = 2;
    QString m_proposed;
    QList<MovedPage> m_moved;
    // While a PDF page is open: the file it is for, and the one Qt writes.
    QString m_pageFile;
    std::unique_ptr<QTemporaryFile> m_pageTemp;
    int m_error = 0;
    QList<DrawnText> m_pageTexts;
};
