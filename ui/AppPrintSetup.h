#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class App;
class QPrintDialog;
class QPrinter;
class QWidget;

// The page setup on Qt's printing service: the SetupString applied to and
// read from a QPrinter, and the page formats App's page-setup operations use.
namespace AppPrintSetup {

// The printer's page format as a SetupString.
QString setupString(const QPrinter& printer);

// Gives `printer` a stored page setup: the printer it names while that is
// still installed, else the default printer (PDF output when there is none),
// then the stored page size, orientation and margins. False, and the printer
// left as it was, for a text that is not a page setup.
bool apply(QPrinter& printer, const QString& setupString);

// Gives `printer` the page size and orientation of `layout`, and its margins
// where the printer can print that near the edge, else its own narrowest.
void setPage(QPrinter& printer, const QPageLayout& layout);

// The page layout a stored page setup holds; empty for a text that is not one.
std::optional<QPageLayout> storedLayout(const QString& setupString);

// The printable area of the printer's page format in whole points
// (PrintableArea): gPrintSetup's "Width" and "Height".
QSize printableSize(const QPrinter& printer);

// While it lives, the printer properties of `dialog` (the page tab of its
// Properties button) open on `page`, where Qt 6.4 shows the printer's own
// default paper (open the properties of a printer whose paper is Letter,
// the QPrinter set to A4). chosen() then tells the page with what the user
// changed there: what the properties hold each time they are confirmed,
// against what they showed before, so that what Qt itself drops or resets
// (a custom paper, the margins, and on a cancel the printer's default paper)
// is not taken for a choice.
class PrintDialogPage final : public QObject {
public:
    PrintDialogPage(QPrintDialog& dialog, const QPageLayout& page);
    ~PrintDialogPage() override;
    QPageLayout chosen() const { return m_chosen; }
    // Whether the user confirmed the properties in this dialog.
    bool propertiesConfirmed() const { return m_confirmed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answered(bool confirmed);

    QPrintDialog& m_dialog;
    QPageLayout m_chosen;
    QPointer<QWidget> m_properties;
    QPageLayout m_shown;
    bool m_confirmed = false;
};

// Gives `app` its page formats: a QPrinter each, with Qt's page-setup dialog.
void install(App& app);

} // namespace AppPrintSetup
