#pragma once

// The one place that reaches into Qt's own page dialogs by the names Qt gives
// their parts, which no Qt interface offers: the page fields of the
// page-setup dialog and of the print dialog's printer properties, the
// properties window itself, and the print options those properties leave on
// the printer. Qt 6.4's dialogs need mending there (see AppPrintSetup and
// PrintJob); a later Qt may rename the parts, which the tests look for in the
// real dialogs.

#include <QPageLayout>
#include <QStringList>

#include <optional>

class QComboBox;
class QPrinter;
class QDoubleSpinBox;
class QObject;
class QRadioButton;
class QWidget;

class QtPageControls {
public:
    // The page fields within `dialog` (a QPageSetupDialog, or the print
    // dialog's printer properties); empty when one of them is not there.
    static std::optional<QtPageControls> find(const QWidget& dialog);
    // The names of the page fields `dialog` lacks; empty when it has all.
    static QStringList missing(const QWidget& dialog);

    // Whether `object` is the window of a print dialog's printer properties,
    // which Qt makes only when the user asks for it.
    static bool isPrinterProperties(const QObject& object);

    // The options the printer properties leave on `printer` for the print
    // server (their job options, pages per sheet and the driver's own
    // options), as Qt keeps them: names and values in turn. Empty for PDF
    // output.
    static QStringList printerOptions(QPrinter& printer);
    static void setPrinterOptions(QPrinter& printer, const QStringList& options);

    // Shows `layout`: its paper's row, or the custom row with its size, its
    // orientation and its margins.
    void show(const QPageLayout& layout) const;
    // The page, orientation and margins the fields show; empty when they
    // show no valid page.
    std::optional<QPageLayout> shown() const;

private:
    QtPageControls() = default;
    // The page fields within `dialog`, each found or null; the names of
    // those not found are added to `missing`.
    static QtPageControls lookUp(const QWidget& dialog, QStringList& missing);
    QPageLayout::Unit unit() const;

    QComboBox* m_pages = nullptr;
    QComboBox* m_units = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {}; // left, top, right, bottom
};
