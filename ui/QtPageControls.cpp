/*
 * Finds Qt's page-setup fields in a dialog by object name, reads or writes a QPageLayout through
 * them, and gets or sets the CUPS options Qt keeps as a print engine property. lookUp() is the
 * single search. find() keeps its result only when every field was found, so a found
 * QtPageControls has no null members, while missing() reports which names failed. show() and
 * shown() work in whatever unit the dialog's unit combo currently shows.
 */
#include "ui/QtPageControls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>
#include <QWidget>

namespace {

// The names Qt's page-setup widget (qpagesetupwidget.ui) gives its fields,
// and the class of the print dialog's properties window.
constexpr const char* kPages = "pageSizeCombo";
constexpr const char* kUnits = "unitCombo";
constexpr const char* kWidth = "pageWidth";
constexpr const char* kHeight = "pageHeight";
constexpr const char* kPortrait = "portrait";
constexpr const char* kLandscape = "landscape";
constexpr const char* kMargins[4] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
constexpr const char* kPropertiesClass = "QPrintPropertiesDialog";
// The print engine's property under which Qt's CUPS support keeps the
// options (PPK_CupsOptions in Qt's private qcups_p.h).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

QtPageControls QtPageControls::lookUp(const QWidget& dialog, QStringList& missing)
{
    QtPageControls c;
    // Every name is searched even after a miss, so missing() can list all the absent fields at
    // once.
    const auto need = [&]<typename T>(T*& field, const char* name) {
        field = dialog.findChild<T*>(QLatin1String(name));
        if (!field)
            missing << QLatin1String(name);
    };
    need(c.m_pages, kPages);
    need(c.m_units, kUnits);
    need(c.m_width, kWidth);
    need(c.m_height, kHeight);
    need(c.m_portrait, kPortrait);
    need(c.m_landscape, kLandscape);
    for (int i = 0; i < 4; ++i)
        need(c.m_margins[i], kMargins[i]);
    return c;
}

std::optional<QtPageControls> QtPageControls::find(const QWidget& dialog)
{
    QStringList lacking;
    const QtPageControls c = lookUp(dialog, lacking);
    if (!lacking.isEmpty())
        return std::nullopt;
    return c;
}

QStringList QtPageControls::missing(const QWidget& dialog)
{
    QStringList lacking;
    lookUp(dialog, lacking);
    return lacking;
}

bool QtPageControls::isPrinterProperties(const QObject& object)
{
    return object.isWidgetType() && object.inherits(kPropertiesClass);
}

QStringList QtPageControls::printerOptions(QPrinter& printer)
{
    // With no engine the options read as empty, and setting them does nothing.
    QPrintEngine* engine = printer.printEngine();
    return engine ? engine->property(kCupsOptions).toStringList() : QStringList();
}

void QtPageControls::setPrinterOptions(QPrinter& printer, const QStringList& options)
{
    if (QPrintEngine* engine = printer.printEngine())
        engine->setProperty(kCupsOptions, options);
}

// The unit combo's item data holds a QPageLayout::Unit; sizes and margins are read and written in
// that unit.
QPageLayout::Unit QtPageControls::unit() const { return m_units->currentData().value<QPageLayout::Unit>(); }

void QtPageControls::show(const QPageLayout& layout) const
{
    const QPageSize page = layout.pageSize();
    int sameRow = -1;
    int customRow = -1;
    // sameRow ends as the first row whose page size is equivalent to the layout's; customRow ends
    // as the last row with no data, which is the custom row.
    for (int i = 0; i < m_pages->count(); ++i) {
        const QVariant data = m_pages->itemData(i);
        if (!data.isValid())
            customRow = i;
        else if (sameRow < 0 && data.value<QPageSize>().isEquivalentTo(page))
            sameRow = i;
    }
    // The orientation first: the size fields show the page as it lies.
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    const QPageLayout::Unit shownUnit = unit();
    // When neither row exists, the paper row stays as it was and only the orientation and margins
    // change.
    if (sameRow >= 0) {
        m_pages->setCurrentIndex(sameRow);
    } else if (customRow >= 0) {
        // The full rectangle follows the orientation, so a landscape A4 page is written as width
        // 297 and height 210 in millimetres.
        const QRectF full = layout.fullRect(shownUnit);
        m_pages->setCurrentIndex(customRow);
        m_width->setValue(full.width());
        m_height->setValue(full.height());
    }
    const QMarginsF m = layout.margins(shownUnit);
    const double values[4] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(values[i]);
}

std::optional<QPageLayout> QtPageControls::shown() const
{
    const QPageLayout::Unit shownUnit = unit();
    const bool landscape = m_landscape->isChecked();
    const QVariant data = m_pages->currentData();
    QPageSize page;
    // A row with data is a named paper; otherwise the page is built from the size fields in the
    // shown unit.
    if (data.isValid()) {
        page = data.value<QPageSize>();
    } else {
        // The size fields show the page as it lies.
        const QSizeF size(m_width->value(), m_height->value());
        // The size is swapped back to portrait order for QPageSize, and the orientation is carried
        // by the layout instead.
        page = QPageSize(landscape ? size.transposed() : size, QPageSize::Unit(shownUnit));
    }
    // A custom size of zero, for instance, gives an invalid page and therefore no layout.
    if (!page.isValid())
        return std::nullopt;
    const QMarginsF margins(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                            m_margins[3]->value());
    return QPageLayout(page, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, shownUnit);
}
