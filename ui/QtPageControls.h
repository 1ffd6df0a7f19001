#pragma once

// The one place that reaches into Qt's own page dialogs by the names Qt gives
// their parts, which no Qt interface offers: the page fields of the
// page-setup dialog and of the print dialog's printer properties, and the
// properties window itself. Qt 6.4's dialogs need mending there (see
// AppPrintSetup); a later Qt may rename the parts, which the tests look for
// in the real dialogs.

#include <QPageLayout>
#include <QStringList>

#include <optional>

class QComboBox;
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

    // Shows `layout`: its paper's row, or the custom row with its size, and
    // its margins. The orientation is left as the dialog has it.
    void show(const QPageLayout& layout) const;
    // The page, orientation and margins the fields show; empty when they
    // show no valid page.
    std::optional<QPageLayout> shown() const;

private:
    QtPageControls() = default;
    QPageLayout::Unit unit() const;

    QComboBox* m_pages = nullptr;
    QComboBox* m_units = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {}; // left, top, right, bottom
};
