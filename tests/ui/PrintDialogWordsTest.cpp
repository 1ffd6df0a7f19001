// Qt's print dialog and its printer properties read Japanese to the last
// word, with the program's translators installed as it installs them.

#include "PrivateCups.h"

#include "support/ModalDialogDriver.h"
#include "ui/AppIdentity.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ModalDialogs::answerModal;

namespace {

// Every text a user can read on a dialog and its children, shown or folded
// away: captions, titles, tab names, labels, list entries and tooltips.
// `skip` leaves out a widget and its children, such as what a printer's
// driver names in its own words.
QStringList textsOf(QWidget* dialog, const std::function<bool(const QWidget*)>& skip = {})
{
    QStringList texts{dialog->windowTitle()};
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        bool skipped = false;
        for (const QWidget* up = w; up && up != dialog; up = up->parentWidget())
            skipped = skipped || (skip && skip(up));
        if (skipped)
            continue;
        texts << w->toolTip();
        if (const auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        if (const auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        if (const auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        if (const auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        }
        if (const auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The texts that hold an English word: any run of two or more Latin letters
// but the names and units Japanese writes in Latin letters too.
QStringList english(const QStringList& texts)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList kept{"PDF", "OK", "mm", "in", "pt", "pc", "DD", "CC"};
    QStringList found;
    for (const QString& text : texts) {
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
            if (!kept.contains(it.next().captured())) {
                found << text;
                break;
            }
        }
    }
    return found;
}

// What the dialogs show in the words of others: the printers' names, makes
// and places as the print server gives them, and the papers' names (A4 Extra,
// JIS B5).
bool namedElsewhere(const QWidget* w)
{
    static const QStringList names{"printers", "type", "location", "pageSizeCombo"};
    return names.contains(w->objectName());
}

// The same, and the options of a printer's driver, in the driver's words:
// Qt makes a label and a list for each, under no name of its own.
bool namedElsewhereOrByTheDriver(const QWidget* w)
{
    return namedElsewhere(w) || (w->objectName().isEmpty() && !qobject_cast<const QAbstractButton*>(w));
}

class PrintDialogWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        translator = AppIdentity::installQtJapanese(*qApp);
        if (!translator)
            GTEST_SKIP() << "Qt's Japanese translations (qt6-translations-l10n) are not installed";
    }
    void TearDown() override
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // Opens the print dialog on `printer`, and from it the printer
    // properties; gives the texts of each and the properties' tab names.
    struct Seen {
        QStringList dialog;
        QStringList properties;
        QStringList tabs;
    };
    static Seen open(QPrinter& printer, const std::function<bool(const QWidget*)>& skip)
    {
        Seen seen;
        QPrintDialog dialog(&printer);
        answerModal<QPrintDialog>([&] { dialog.exec(); },
                                  [&](QPrintDialog* d) {
                                      seen.dialog = textsOf(d, skip);
                                      auto* properties = d->findChild<QPushButton*>("properties");
                                      ASSERT_NE(properties, nullptr);
                                      answerModal<QDialog>([&] { properties->click(); },
                                                           [&](QDialog* p) {
                                                               seen.properties = textsOf(p, skip);
                                                               if (auto* tabs = p->findChild<QTabWidget*>()) {
                                                                   for (int i = 0; i < tabs->count(); ++i)
                                                                       seen.tabs << tabs->tabText(i);
                                                               }
                                                               p->reject();
                                                           });
                                      d->reject();
                                  });
        return seen;
    }

    QTranslator* translator = nullptr;
};

TEST_F(PrintDialogWords, WithNoPrinterThePrintDialogAndItsPropertiesAreJapanese)
{
    // The tests reach no print server: the one printer is a PDF file.
    QPrinter printer;
    const Seen seen = open(printer, namedElsewhere);
    ASSERT_FALSE(seen.dialog.isEmpty());
    ASSERT_FALSE(seen.properties.isEmpty());
    EXPECT_TRUE(english(seen.dialog).isEmpty()) << english(seen.dialog).join(u'|').toStdString();
    EXPECT_TRUE(english(seen.properties).isEmpty()) << english(seen.properties).join(u'|').toStdString();
    // Where Qt's own Japanese had nothing.
    for (const char* word : {"ページ", "両面印刷", "オフ", "長辺綴じ", "短辺綴じ"})
        EXPECT_TRUE(seen.dialog.contains(QString::fromUtf8(word))) << word;
}

TEST_F(PrintDialogWords, APagesRangeThatDoesNotReadIsToldInJapanese)
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QString title, text;
    answerModal<QPrintDialog>([&] { dialog.exec(); },
                              [&](QPrintDialog* d) {
                                  auto* pages = d->findChild<QRadioButton*>("pagesRadioButton");
                                  auto* range = d->findChild<QLineEdit*>("pagesLineEdit");
                                  ASSERT_NE(pages, nullptr);
                                  ASSERT_NE(range, nullptr);
                                  pages->setChecked(true);
                                  range->setText("3-");
                                  answerModal<QMessageBox>([&] { d->accept(); },
                                                           [&](QMessageBox* box) {
                                                               title = box->windowTitle();
                                                               text = box->text();
                                                               box->accept();
                                                           });
                                  d->reject();
                              });
    EXPECT_EQ(title, QStringLiteral("ページの指定が正しくありません"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("「3-」は正しい書き方ではありません。"))) << text.toStdString();
    EXPECT_TRUE(english({title, text}).isEmpty()) << text.toStdString();
}

// A printer of a print server, whose properties have the tab of its driver's
// own options and the line that tells of their conflicts.
TEST_F(PrintDialogWords, APrintersPropertiesAreJapaneseButForItsDriversOwnWords)
{
    if (const QString what = PrivateCups::missing(); !what.isEmpty())
        GTEST_SKIP() << "no private print server: " << what.toStdString() << " is missing";
    if (!QFileInfo::exists(PrivateCups::genericPpd()))
        GTEST_SKIP() << "no driver for the queue: " << PrivateCups::genericPpd().toStdString() << " is missing";
    const QByteArray savedServer = qgetenv("CUPS_SERVER");
    {
        PrivateCups cups;
        ASSERT_TRUE(cups.start()) << cups.error().toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Office")));
        QPrinter printer;
        printer.setPrinterName(QStringLiteral("Office"));
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        const Seen seen = open(printer, namedElsewhereOrByTheDriver);
        EXPECT_TRUE(english(seen.dialog).isEmpty()) << english(seen.dialog).join(u'|').toStdString();
        EXPECT_TRUE(english(seen.properties).isEmpty()) << english(seen.properties).join(u'|').toStdString();
        EXPECT_TRUE(seen.tabs.contains(QStringLiteral("詳細"))) << seen.tabs.join(u'|').toStdString();
        EXPECT_TRUE(seen.properties.contains(QStringLiteral("一部のオプションが競合しています。修正してください。")));
    }
    PrivateCups::pointClientsAt(QFile::decodeName(savedServer));
}

} // namespace
