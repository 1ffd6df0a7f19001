#include "sheet/PrintPlan.h"

#include "calendar/DateMath.h"
#include "core/DatasetKeys.h"
#include "sheet/NameParts.h"
#include "sheet/PageLayout.h"
#include "sheet/SheetSizes.h"

#include <cmath>

namespace Sheet {

namespace {

constexpr int32_t kHighResolution = 360;
constexpr int32_t kLowResolution = 72;

// Points to whole millimetres: what the sheets need is rounded up and the
// room there is rounded down, so that the figures never make a block that
// does not fit look as though it did.
int32_t millimetresUp(double points) { return int32_t(std::ceil(points * 25.4 / 72.0 - 1e-9)); }
int32_t millimetresDown(double points) { return int32_t(std::floor(points * 25.4 / 72.0 + 1e-9)); }

} // namespace

double printSheet2scle(int32_t size, const std::array<int32_t, 51>& pref, const std::array<int32_t, 4>& sheetW)
{
    if (!isSheetSize(size))
        return 0.0;
    const int32_t measured = pref[PrefIndex::kMeasuredWidths + size];
    if (measured <= 0)
        return 1.0;
    return double(sheetW[size]) / double(measured);
}

int32_t requestedResolution(int32_t printResolution)
{
    return printResolution == codeOf(PrintResolution::Dpi360) ? kHighResolution : kLowResolution;
}

PrintPlan makePrintPlan(int32_t prKind, int32_t size, const std::array<int32_t, 51>& pref,
                        const std::array<int32_t, 4>& sheetW)
{
    PrintPlan plan;
    if (!isSheetSize(size))
        return plan;
    const bool twelveMonths = prKind == codeOf(PrintRange::WholeYear);
    plan.sheetsPerPage = sixUp(size) ? 6 : 2;
    plan.pageCount = twelveMonths ? 12 / plan.sheetsPerPage : 1;
    plan.printScale = printSheet2scle(size, pref, sheetW);
    plan.resolution = requestedResolution(pref[PrefIndex::kPrintResolution]);
    return plan;
}

QList<YearMonth> takePageMonths(int32_t& year, int32_t& month, int32_t sheets)
{
    QList<YearMonth> months;
    for (int32_t j = 0; j < sheets; ++j) {
        months.append({year, month});
        Calendar::countYYMM(year, month);
    }
    return months;
}

QString printFileStem(int32_t year, int32_t month)
{
    return QStringLiteral("Morvelin-%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString pageFileName(const QString& firstFile, int32_t pageNumber)
{
    if (pageNumber <= 1 || firstFile.isEmpty())
        return firstFile;
    const QStringView file = fileNameOf(firstFile);
    const QStringView suffix = suffixOf(file);
    // The number goes before the suffix's dot, when there is one.
    QString name = (suffix.isEmpty() ? file : file.first(file.size() - suffix.size() - 1)).toString();
    name += QLatin1Char('-') + QString::number(pageNumber);
    if (!suffix.isEmpty()) {
        name += QLatin1Char('.');
        name += suffix;
    }
    // The folder part stays exactly as the user's name had it.
    return firstFile.first(firstFile.size() - file.size()) + name;
}

PageTooSmall pageTooSmallNotice(const QString& paperName, QSizeF neededPoints, QSizeF printablePoints,
                                bool turnedFits, PaperChosenIn chosenIn)
{
    const bool wide = printablePoints.width() > printablePoints.height();
    PageTooSmall notice;
    notice.message = QStringLiteral("用紙「%1」の印刷できる範囲にシートが収まりません。").arg(paperName);
    // The print dialog's button reads 「プロパティ」 in Qt's Japanese.
    const QString where = chosenIn == PaperChosenIn::PrintDialog ? QStringLiteral("印刷ダイアログのプロパティで")
                                                                 : QStringLiteral("ページ設定で");
    const QString advice = !turnedFits ? where + QStringLiteral("、より大きな用紙か、より狭い余白を選んでください。")
                           : wide      ? where + QStringLiteral("用紙の向きを縦にしてください。")
                                       : where + QStringLiteral("用紙の向きを横にしてください。");
    // A number and its unit stay on one line: a no-break space joins them.
    notice.explanation =
        QStringLiteral("シートを並べるには幅 %1\u00A0mm × 高さ %2\u00A0mm が要りますが、印刷できる範囲は幅 %3\u00A0mm × "
                       "高さ %4\u00A0mm です。%5\n印刷を中止しました。")
            .arg(millimetresUp(neededPoints.width()))
            .arg(millimetresUp(neededPoints.height()))
            .arg(millimetresDown(printablePoints.width()))
            .arg(millimetresDown(printablePoints.height()))
            .arg(advice);
    return notice;
}

} // namespace Sheet
