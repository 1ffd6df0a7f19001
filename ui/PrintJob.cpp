#include "ui/PrintJob.h"

#include "platform/FileIO.h"
#include "platform/OwnNames.h"
#include "print/PdfText.h"
#include "print/PrintedText.h"
#include "sheet/PrintPlan.h"
#include "ui/AppPrintSetup.h"
#include "ui/PrintFiles.h"
#include "ui/QtPageControls.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <optional>
#include <utility>

#include <cerrno>

namespace {

// Far beyond any page of sheets, pictures included; the page is read back
// into memory in one piece.
constexpr qint64 kMaxPageBytes = qint64(1) << 30;

} // namespace

PrintJob::PrintJob(int32_t firstYear, int32_t firstMonth)
    : m_stem(Sheet::printFileStem(firstYear, firstMonth))
{
}

PrintJob::~PrintJob() = default;

QPrinter* PrintJob::printer(const QString& setupString)
{
    if (!m_printer) {
        auto printer = std::make_unique<QPrinter>();
        const std::optional<QPageLayout> page = AppPrintSetup::storedLayout(setupString);
        if (!page || !AppPrintSetup::apply(*printer, setupString))
            return nullptr;
        m_page = *page;
        // The job's title in the print queue.
        printer->setDocName(m_stem);
        m_printer = std::move(printer);
    }
    return m_printer.get();
}

QString PrintJob::outputFile() const
{
    if (!m_pageFile.isEmpty())
        return m_pageFile;
    return m_printer && m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName() : QString();
}

void PrintJob::prepareNextPage()
{
    m_proposed.clear();
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat)
        return;
    if (m_pagesBegun == 0) {
        if (m_printer->outputFileName().isEmpty() || QFileInfo(m_printer->outputFileName()).isDir())
            m_printer->setOutputFileName(QDir::home().filePath(m_stem + QStringLiteral(".pdf")));
        return;
    }
    if (m_firstFile.isEmpty() || m_lastFile.isEmpty())
        return;
    // Qt's PDF output truncates whatever file it is given; only the print
    // dialog asks before it does.
    const int32_t number = PrintFiles::freePageNumber(m_firstFile, m_nextNumber);
    m_nextNumber = number + 1;
    m_proposed = Sheet::pageFileName(m_firstFile, number);
    m_printer->setOutputFileName(m_proposed);
}

void PrintJob::keepDestination()
{
    // Only a file is lost: the dialog keeps a printer the printer names.
    if (!m_printer || m_lastFile.isEmpty() || m_proposed.isEmpty())
        return;
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_proposed);
}

void PrintJob::keepOptions(bool confirmedHere)
{
    if (!m_printer)
        return;
    const QString printer =
        m_printer->outputFormat() == QPrinter::NativeFormat ? m_printer->printerName() : QString();
    // Another printer's options are its own.
    if (confirmedHere || m_pagesBegun == 0 || printer != m_optionsPrinter) {
        m_options = QtPageControls::printerOptions(*m_printer);
        m_optionsPrinter = printer;
        return;
    }
    QtPageControls::setPrinterOptions(*m_printer, m_options);
}

bool PrintJob::beginPage(QPainter& painter, bool throughDialog)
{
    if (!m_printer)
        return false;
    m_pageTexts.clear();
    const QString file = outputFile();
    if (file.isEmpty()) {
        if (!painter.begin(m_printer.get()))
            return false;
        pageBegun(file, throughDialog);
        return true;
    }
    // Qt 6.4's PDF output says nothing when the disk refuses its bytes
    // (QPainter::end() returns true under a `ulimit -f` smaller than the
    // page, and the file is cut short): the page goes to a file of its own
    // first, on the same disk as its name, and is checked before it takes
    // the name.
    auto temp = std::make_unique<QTemporaryFile>(QFileInfo(file).absolutePath() + u'/'
                                                 + OwnNames::temporaryTemplate(QStringLiteral("page.pdf")));
    errno = 0;
    if (!temp->open()) {
        m_error = errno;
        return false;
    }
    temp->close();
    m_printer->setOutputFileName(temp->fileName());
    errno = 0;
    if (!painter.begin(m_printer.get())) {
        m_error = errno;
        m_printer->setOutputFileName(file);
        return false;
    }
    m_pageFile = file;
    m_pageTemp = std::move(temp);
    pageBegun(file, throughDialog);
    return true;
}

bool PrintJob::endPage(QPainter& painter)
{
    const bool ended = painter.end();
    if (m_pageFile.isEmpty())
        return true;
    const QString file = std::exchange(m_pageFile, QString());
    m_printer->setOutputFileName(file);
    QByteArray bytes;
    m_error = 0;
    const bool read =
        FileIO::readWhole(m_pageTemp->fileName(), bytes, kMaxPageBytes, &m_error) == FileIO::ReadResult::Read;
    const bool whole = ended && read && PrintFiles::pdfIsWhole(bytes);
    if (read && !whole)
        m_error = FileIO::whyWriteStopped(m_pageTemp->fileName());
    // Search and copy in a PDF viewer are to find the characters drawn, not
    // the radicals and look-alikes Qt names for their glyphs. Only a page
    // that came through whole is worth the work; the mending is an update
    // after Qt's bytes, whole as it is written.
    if (whole)
        PdfText::rewriteTextLayer(bytes, PrintedText::textLayer(m_pageTexts));
    m_pageTexts.clear();
    // Gone before the page is written under its name, so that the disk has
    // room for the page once, not twice.
    m_pageTemp.reset();
    return whole && FileIO::writeWhole(file, bytes, FileIO::Access::Shared, &m_error);
}

void PrintJob::pageBegun(const QString& file, bool throughDialog)
{
    ++m_pagesBegun;
    m_lastFile = file;
    if (file.isEmpty())
        return;
    // A name the user gave, where the next in line was proposed, starts a
    // series of its own: the pages after it are numbered beside it.
    if (m_firstFile.isEmpty() || file != m_proposed) {
        m_firstFile = file;
        m_seriesPages = 1;
        m_nextNumber = 2;
        return;
    }
    ++m_seriesPages;
    if (!throughDialog && file != Sheet::pageFileName(m_firstFile, m_seriesPages))
        m_moved.append({m_pagesBegun, file});
}
