#include "MainWindowFixture.h"
#include "PdfPages.h"

#include "sheet/JapaneseFont.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace MainWindowTesting;

namespace {

class PrintedTextTest : public MainWindowTest {};

// What search and copy in a PDF viewer find on a printed page is what the
// page shows: the weekday header's kanji and the holiday names, never the
// radicals a Japanese font draws with the same glyphs.
TEST_F(PrintedTextTest, APrintedPdfSearchesAsTheKanjiDrawn)
{
    for (const char* tool : {"pdftotext", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/bin", "/bin"}).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian package poppler-utils)";
    }
    if (JapaneseFont::gothicFamily().isEmpty())
        GTEST_SKIP() << "no Japanese font is installed to draw the kanji with";

    QPrinter setup;
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                    QPageLayout::Point));
    const QVariantMap savedSetup = Globals::gPrintSetup;
    storePageSetupOf(setup);
    // One page of six months from February 2027, with the Japanese weekday
    // header and the holiday names of a new dataset.
    data().setValue("stYY", 2027);
    data().setValue("stMM", 2);
    data().setValue("prKind", 1);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString file = QDir(out.path()).filePath("2027.pdf");
    EXPECT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                        [&](QPrintDialog* dialog) {
                                            auto* name = dialog->findChild<QLineEdit*>("filename");
                                            ASSERT_NE(name, nullptr);
                                            name->setText(file);
                                            dialog->accept();
                                        }),
              1);
    Globals::gPrintSetup = savedSetup;

    EXPECT_EQ(PdfPages::pageCount(file), 1);
    const QString text = PdfPages::text(file);
    EXPECT_TRUE(text.contains(u'月')) << text.toStdString();
    EXPECT_TRUE(text.contains(u'日')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("天皇誕生日"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("建国記念の日"))) << text.toStdString();
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << QString(c).toStdString();
}

} // namespace
