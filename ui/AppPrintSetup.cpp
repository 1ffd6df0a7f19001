#include "ui/AppPrintSetup.h"

#include "core/App.h"
#include "core/PageSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace AppPrintSetup {

namespace {

// An installed printer refuses a layout as a whole when one margin is
// narrower than it can print; it then takes the page, and each margin as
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

QRectF printableArea(const QPrinter& printer, const QMarginsF& pageMargins, QPageLayout::Orientation orientation)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    QSizeF page = layout.fullRect(QPageLayout::Point).size();
    if (orientation != layout.orientation())
        page.transpose();
    // Qt gives the paper's margins upright whichever way the page lies. The
    // printer may turn a wide page either way round: each side takes the
    // wider of the two it could land on.
    QMarginsF least = layout.minimumMargins();
    if (orientation == QPageLayout::Landscape) {
        const double sides = std::max(least.top(), least.bottom());
        const double ends = std::max(least.left(), least.right());
        least = QMarginsF(sides, ends, sides, ends);
    }
    const QMarginsF m(std::max(pageMargins.left(), least.left()), std::max(pageMargins.top(), least.top()),
                      std::max(pageMargins.right(), least.right()), std::max(pageMargins.bottom(), least.bottom()));
    return QRectF(QPointF(m.left(), m.top()),
                  QSizeF(std::max(0.0, page.width() - m.left() - m.right()),
                         std::max(0.0, page.height() - m.top() - m.bottom())));
}

QRectF printableArea(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    return printableArea(printer, layout.margins(QPageLayout::Point), layout.orientation());
}

QSize wholePoints(const QRectF& area)
{
    // An area computed in points may fall short of a whole one by a rounding.
    constexpr double kSlack = 1e-9;
    return QSize(int(std::floor(area.width() + kSlack)), int(std::floor(area.height() + kSlack)));
}

QSize printableSize(const QPrinter& printer) { return wholePoints(printableArea(printer)); }

namespace {

// The controls of Qt's page-setup dialog, found by the names Qt gives them.
struct PageSetupControls {
    QComboBox* pages = nullptr;
    QComboBox* units = nullptr;
    QDoubleSpinBox* width = nullptr;
    QDoubleSpinBox* height = nullptr;
    QRadioButton* landscape = nullptr;
    QDoubleSpinBox* margins[4] = {}; // left, top, right, bottom

    explicit PageSetupControls(const QWidget& dialog)
    {
        pages = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
        width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
        height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
        landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
        const char* const names[4] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
        for (int i = 0; i < 4; ++i)
            margins[i] = dialog.findChild<QDoubleSpinBox*>(QLatin1String(names[i]));
    }
    bool found() const
    {
        return pages && units && width && height && landscape
               && std::all_of(std::begin(margins), std::end(margins), [](auto* m) { return m != nullptr; });
    }
    QPageLayout::Unit unit() const { return units->currentData().value<QPageLayout::Unit>(); }
};

// Qt's dialog does not always open on the page it is given: on an installed
// printer it shows the printer's default paper with no margins, and a custom
// size it shows (and on OK keeps) as the first paper of its list. Show the
// given page, its row or the "Custom" row with its size, and its margins.
void showCurrentPage(const PageSetupControls& c, const QPageLayout& layout)
{
    const QPageSize page = layout.pageSize();
    int sameRow = -1;
    int customRow = -1;
    for (int i = 0; i < c.pages->count(); ++i) {
        const QVariant data = c.pages->itemData(i);
        if (!data.isValid())
            customRow = i;
        else if (sameRow < 0 && data.value<QPageSize>().isEquivalentTo(page))
            sameRow = i;
    }
    const QPageLayout::Unit unit = c.unit();
    if (sameRow >= 0) {
        c.pages->setCurrentIndex(sameRow);
    } else if (customRow >= 0) {
        const QRectF full = layout.fullRect(unit);
        c.pages->setCurrentIndex(customRow);
        c.width->setValue(full.width());
        c.height->setValue(full.height());
    }
    const QMarginsF m = layout.margins(unit);
    const double values[4] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < 4; ++i)
        c.margins[i]->setValue(values[i]);
}

// The page, orientation and margins the dialog shows.
std::optional<QPageLayout> chosenLayout(const PageSetupControls& c)
{
    const QPageLayout::Unit unit = c.unit();
    const bool landscape = c.landscape->isChecked();
    const QVariant data = c.pages->currentData();
    QPageSize page;
    if (data.isValid()) {
        page = data.value<QPageSize>();
    } else {
        // The size fields show the page as it lies.
        const QSizeF shown(c.width->value(), c.height->value());
        page = QPageSize(landscape ? shown.transposed() : shown, QPageSize::Unit(unit));
    }
    if (!page.isValid())
        return std::nullopt;
    const QMarginsF margins(c.margins[0]->value(), c.margins[1]->value(), c.margins[2]->value(),
                            c.margins[3]->value());
    return QPageLayout(page, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, unit);
}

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
        const PageSetupControls controls(dialog);
        if (controls.found())
            showCurrentPage(controls, m_printer.pageLayout());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Qt has applied the choice as one layout, which an installed printer
        // refuses whole when a margin is narrower than it can print.
        if (controls.found()) {
            if (const auto chosen = chosenLayout(controls))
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
    , m_page(page)
    , m_shown(page)
{
    m_page.setUnits(QPageLayout::Point);
    // The properties are a window of their own, made only when the user asks
    // for them: they are caught as they are shown.
    qApp->installEventFilter(this);
}

PrintDialogPage::~PrintDialogPage() { qApp->removeEventFilter(this); }

bool PrintDialogPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType() || !watched->inherits("QPrintPropertiesDialog"))
        return false;
    auto* properties = static_cast<QWidget*>(watched);
    // Shown again, they keep what the user chose before; shown for another
    // printer, they are new ones.
    if (properties == m_properties)
        return false;
    // A window of its own: its parents lead to the print dialog.
    const QObject* up = properties->parent();
    while (up && up != &m_dialog)
        up = up->parent();
    if (!up)
        return false;
    const PageSetupControls controls(*properties);
    if (!controls.found())
        return false;
    showCurrentPage(controls, m_page);
    if (const auto shown = chosenLayout(controls)) {
        m_properties = properties;
        m_shown = *shown;
        m_shown.setUnits(QPageLayout::Point);
    }
    return false;
}

QPageLayout PrintDialogPage::chosen() const
{
    // Properties never shown, or cancelled when first shown (Qt then drops
    // them): nothing was chosen there.
    if (!m_properties)
        return m_page;
    const PageSetupControls controls(*m_properties);
    if (!controls.found())
        return m_page;
    std::optional<QPageLayout> now = chosenLayout(controls);
    if (!now)
        return m_page;
    now->setUnits(QPageLayout::Point);
    QPageLayout page = m_page;
    if (!now->pageSize().isEquivalentTo(m_shown.pageSize()))
        page.setPageSize(now->pageSize());
    if (now->orientation() != m_shown.orientation())
        page.setOrientation(now->orientation());
    if (now->margins() != m_shown.margins())
        page.setMargins(now->margins());
    return page;
}

void install(App& app)
{
    app.setPrinterSetupFactory([] { return std::make_unique<QtPrinterSetup>(); });
}

} // namespace AppPrintSetup
