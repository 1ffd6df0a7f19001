// The parts of Qt's own page dialogs that the program reaches by Qt's names
// for them, looked for in the real dialogs: a later Qt that renames one fails
// here, where the program would quietly stop honouring the user's page.

#include "ui/QtPageControls.h"

#include "PrivateCups.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using ModalDialogs::answerModal;

// A custom paper and margins no dialog shows by itself, in points.
const QPageLayout kPage(QPageSize(QSizeF(300, 400), QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(12, 24, 36, 48), QPageLayout::Point);

// What the page fields of `dialog` make of kPage once they show it: Qt's
// names found, and the page read back to the fields' two decimals.
void expectThePageFieldsIn(const QWidget& dialog)
{
    EXPECT_EQ(QtPageControls::missing(dialog).join(u' ').toStdString(), "");
    const std::optional<QtPageControls> controls = QtPageControls::find(dialog);
    ASSERT_TRUE(controls.has_value());
    controls->show(kPage);
    std::optional<QPageLayout> shown = controls->shown();
    ASSERT_TRUE(shown.has_value());
    shown->setUnits(QPageLayout::Point);
    EXPECT_NEAR(shown->fullRect(QPageLayout::Point).width(), 300, 0.05);
    EXPECT_NEAR(shown->fullRect(QPageLayout::Point).height(), 400, 0.05);
    const QMarginsF margins = shown->margins(QPageLayout::Point);
    EXPECT_NEAR(margins.left(), 12, 0.05);
    EXPECT_NEAR(margins.top(), 24, 0.05);
    EXPECT_NEAR(margins.right(), 36, 0.05);
    EXPECT_NEAR(margins.bottom(), 48, 0.05);
}

class QtPageDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only a print server a test starts itself may answer; none here, so
        // there is no printer and Qt prints to PDF.
        PrivateCups::pointClientsAt(TestEnv::home() + QStringLiteral("/no-print-server.sock"));
    }
};

TEST_F(QtPageDialogs, ThePageSetupDialogHasThePageFieldsByTheirNames)
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer);
    expectThePageFieldsIn(dialog);
    EXPECT_FALSE(QtPageControls::isPrinterProperties(dialog));
}

TEST_F(QtPageDialogs, ThePrintDialogsPropertiesAreKnownByTheirClassAndHaveThePageFields)
{
    QPrinter printer;
    bool known = false;
    const auto inProperties = [&](QDialog* properties) {
        known = QtPageControls::isPrinterProperties(*properties);
        expectThePageFieldsIn(*properties);
        properties->reject();
    };
    const auto inPrintDialog = [&](QPrintDialog* dialog) {
        EXPECT_FALSE(QtPageControls::isPrinterProperties(*dialog));
        auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(answerModal<QDialog>([&] { properties->click(); }, inProperties), 1);
        dialog->reject();
    };
    ASSERT_EQ(answerModal<QPrintDialog>([&] { QPrintDialog(&printer).exec(); }, inPrintDialog), 1);
    EXPECT_TRUE(known);
}

} // namespace
