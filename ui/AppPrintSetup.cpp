#include "ui/AppPrintSetup.h"

#include "core/App.h"
#include "core/PageSetup.h"
#include "print/PrintableArea.h"
#include "ui/QtPageControls.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

namespace AppPrintSetup {

namespace {

// Qt 6.4 refuses a layout on an installed printer as a whole when one margin
// is narrower than it can print (QPrinter::setPageLayout returns false and
// keeps the old page); the printer then takes the page, and each margin as
// close to the edge as it can print.
void setLayoutNearest(QPrinter& printer, const QPageLayout& layout)
{
    if (printer.setPageLayout(layout))
        return;
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    QPageLayout now = printer.pageLayout();
    now.setUnits(QPageLayout::Point);
    const QMarginsF least = now.minimumMargins();
    const QMarginsF wanted = layout.margins(QPageLayout::Point);
    printer.setPageMargins(QMarginsF(std::max(wanted.left(), least.left()), std::max(wanted.top(), least.top()),
                                     std::max(wanted.right(), least.right()),
                                     std::max(wanted.bottom(), least.bottom())),
                           QPageLayout::Point);
}

} // namespace

QString setupString(const QPrinter& printer)
{
    PageSetup::PageFormat format;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        format.printerName = printer.printerName();
    format.layout = printer.pageLayout();
    return PageSetup::encode(format);
}

bool apply(QPrinter& printer, const QString& text)
{
    const std::optional<PageSetup::PageFormat> format = PageSetup::decode(text);
    if (!format)
        return false;

    // An empty name stands for the default printer too: a setup made while no
    // printer was installed goes to the one installed since.
    QString target = format->printerName;
    if (target.isEmpty() || QPrinterInfo::printerInfo(target).isNull())
        target = QPrinterInfo::defaultPrinterName();
    if (target.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != target) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(target);
    }
    setLayoutNearest(printer, format->layout);
    return true;
}

void setPage(QPrinter& printer, const QPageLayout& layout) { setLayoutNearest(printer, layout); }

std::optional<QPageLayout> storedLayout(const QString& text)
{
    const std::optional<PageSetup::PageFormat> format = PageSetup::decode(text);
    if (!format)
        return std::nullopt;
    return format->layout;
}

QSize printableSize(const QPrinter& printer)
{
    return PrintableArea::wholePoints(PrintableArea::area(printer.pageLayout()));
}

namespace {

class QtPrinterSetup final : public PrinterSetup {
public:
    QString SetupString() const override { return setupString(m_printer); }
    bool SetSetupString(const QString& text) override { return apply(m_printer, text); }
    int32_t Width() const override { return printableSize(m_printer).width(); }
    int32_t Height() const override { return printableSize(m_printer).height(); }
    bool PageSetupDialog() override
    {
        // Over the window the command came from, when there is one.
        QPageSetupDialog dialog(&m_printer, QApplication::activeWindow());
        // Qt 6.4's dialog does not always open on the page it is given: on an
        // installed printer it shows the printer's default paper with no
        // margins, and a custom size it shows (and on OK keeps) as the first
        // paper of its list (open it on a printer whose default is Letter
        // with an A5 page set, or on a 300 x 400 pt page).
        const std::optional<QtPageControls> controls = QtPageControls::find(dialog);
        if (controls)
            controls->show(m_printer.pageLayout());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Qt has applied the choice as one layout, which an installed printer
        // refuses whole when a margin is narrower than it can print.
        if (controls) {
            if (const auto chosen = controls->shown())
                setLayoutNearest(m_printer, *chosen);
        }
        return true;
    }

private:
    QPrinter m_printer;
};

} // namespace

PrintDialogPage::PrintDialogPage(QPrintDialog& dialog, const QPageLayout& page)
    : m_dialog(dialog)
    , m_chosen(page)
    , m_shown(page)
{
    m_chosen.setUnits(QPageLayout::Point);
    // The properties are a window of their own, made only when the user asks
    // for them: they are caught as they are shown.
    qApp->installEventFilter(this);
}

PrintDialogPage::~PrintDialogPage() { qApp->removeEventFilter(this); }

bool PrintDialogPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !QtPageControls::isPrinterProperties(*watched))
        return false;
    auto* properties = qobject_cast<QDialog*>(watched);
    // Shown again, they keep what the user chose before; shown for another
    // printer, they are new ones.
    if (!properties || properties == m_properties)
        return false;
    // A window of its own: its parents lead to the print dialog.
    const QObject* up = properties->parent();
    while (up && up != &m_dialog)
        up = up->parent();
    if (!up)
        return false;
    const std::optional<QtPageControls> controls = QtPageControls::find(*properties);
    if (!controls)
        return false;
    controls->show(m_chosen);
    const auto shown = controls->shown();
    if (!shown)
        return false;
    m_properties = properties;
    m_shown = *shown;
    m_shown.setUnits(QPageLayout::Point);
    connect(properties, &QDialog::accepted, this, [this] { answered(true); });
    connect(properties, &QDialog::rejected, this, [this] { answered(false); });
    return false;
}

void PrintDialogPage::answered(bool confirmed)
{
    if (!m_properties)
        return;
    const std::optional<QtPageControls> controls = QtPageControls::find(*m_properties);
    std::optional<QPageLayout> now = controls ? controls->shown() : std::nullopt;
    if (!now)
        return;
    now->setUnits(QPageLayout::Point);
    if (confirmed) {
        m_confirmed = true;
        if (!now->pageSize().isEquivalentTo(m_shown.pageSize()))
            m_chosen.setPageSize(now->pageSize());
        if (now->orientation() != m_shown.orientation())
            m_chosen.setOrientation(now->orientation());
        if (now->margins() != m_shown.margins())
            m_chosen.setMargins(now->margins());
    }
    // Cancelled, Qt puts back what the properties held when they were made
    // or last confirmed: that is no choice of the user's.
    m_shown = *now;
}

void install(App& app)
{
    app.setPrinterSetupFactory([] { return std::make_unique<QtPrinterSetup>(); });
}

} // namespace AppPrintSetup
