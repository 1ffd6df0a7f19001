#include "ui/AppIdentity.h"

#include "ui/ToolbarIcons.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace AppIdentity {

namespace {

// The words Qt's own Japanese catalogue lacks: its file dialog shows the
// first two in the type column, of every folder and of the drive; the rest
// are the print dialog's, its printer properties' and their notices'. The
// words sit beside the catalogue's own in those dialogs and take their style
// ("ページ" beside its "現在のページ", a plain colon after a label).
// Installed after that catalogue, this translator is asked first; it answers
// for these alone and leaves every other text to the catalogue. Asked from
// the file dialog's reading thread too: it holds nothing that changes.
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        struct Word {
            const char* context;
            const char* source;
            const char16_t* japanese;
        };
        static constexpr Word kWords[] = {
            {"QAbstractFileIconProvider", "Folder", u"フォルダ"},
            {"QAbstractFileIconProvider", "Drive", u"ドライブ"},
            {"QPrintSettingsOutput", "Pages", u"ページ"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             u"ページ番号や範囲をコンマで区切って指定します。範囲は二つの番号をハイフンでつなぎます。"
             u"例えば 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
            {"QPrintSettingsOutput", "Double Sided Printing", u"両面印刷"},
            {"QPrintSettingsOutput", "Off", u"オフ"},
            {"QPrintSettingsOutput", "Long side binding", u"長辺綴じ"},
            {"QPrintSettingsOutput", "Short side binding", u"短辺綴じ"},
            {"QPrintDialog", "Invalid Pages Definition", u"ページの指定が正しくありません"},
            {"QPrintDialog",
             "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define "
             "ranges and make sure ranges do not intersect with each other.",
             u"「%1」は正しい書き方ではありません。ページと範囲は「,」で区切り、範囲は「-」で示して、"
             u"範囲どうしが重ならないようにしてください。"},
            {"QPrintDialog", "Duplex Settings Conflicts", u"両面印刷の設定の競合"},
            {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
             u"両面印刷の設定が競合しています。修正しますか？"},
            {"QPrintPropertiesWidget", "Advanced", u"詳細"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             u"一部のオプションが競合しています。修正してください。"},
            {"QPrintPropertiesDialog", "Page Setup Conflicts", u"ページ設定の競合"},
            {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
             u"ページ設定のオプションが競合しています。修正しますか？"},
            {"QPrintPropertiesDialog", "Advanced Option Conflicts", u"詳細オプションの競合"},
            {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
             u"一部の詳細オプションが競合しています。修正しますか？"},
            {"QCupsPrinterSupport", "Authentication Needed", u"認証が必要です"},
            {"QCupsPrinterSupport", "Authentication needed to use %1.", u"%1 を使うには認証が必要です。"},
            {"QCupsPrinterSupport", "Authentication needed to use %1 on %2.",
             u"%2 の %1 を使うには認証が必要です。"},
            {"QCupsPrinterSupport", "Username:", u"ユーザー名:"},
            {"QCupsPrinterSupport", "Password:", u"パスワード:"},
        };
        if (!context || !sourceText)
            return {};
        for (const Word& word : kWords) {
            if (qstrcmp(context, word.context) == 0 && qstrcmp(sourceText, word.source) == 0)
                return QString::fromUtf16(word.japanese);
        }
        return {};
    }
};

} // namespace

QTranslator* installQtJapanese(QApplication& app)
{
    // The program speaks Japanese whatever the system's language.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    // It comes and goes with Qt's catalogue.
    QCoreApplication::installTranslator(new MissingQtWords(translator));
    return translator;
}

void preferJapaneseSystemLocale()
{
    if (!qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("ja")))
        qputenv("LC_ALL", "ja_JP.UTF-8");
}

void apply(QApplication& app)
{
    // Qt's widgets and dialogs format dates and numbers by the default
    // locale, which otherwise follows LANG: under LANG=C they would read half
    // English beside the Japanese translations. Before the first widget, as
    // each widget takes the default locale when it is made.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    installQtJapanese(app);
    QApplication::setApplicationDisplayName(QStringLiteral("Morvelin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("morvelin"));
    QApplication::setWindowIcon(ToolbarIcons::applicationIcon());
}

int& Application::afterJapaneseSystemLocale(int& argc)
{
    preferJapaneseSystemLocale();
    return argc;
}

// The locale is set in the argument list, as it must come before
// QApplication's own constructor.
Application::Application(int& argc, char** argv)
    : QApplication(afterJapaneseSystemLocale(argc), argv)
{
    apply(*this);
}

} // namespace AppIdentity
