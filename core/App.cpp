#include "core/App.h"

#include "core/DatasetKeys.h"
#include "core/Globals.h"
#include "core/PageSetup.h"
#include "core/PageSetupFile.h"
#include "core/PrefDlgValues.h"
#include "core/Preferences.h"
#include "core/ProgramPaths.h"
#include "core/SettingsPlace.h"
#include "core/SettingsSave.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"

#include <QDir>

namespace {
App* gApp = nullptr;
}

App::App(QObject* parent)
    : QObject(parent)
{
    gApp = this;
}

App::~App()
{
    if (gApp == this)
        gApp = nullptr;
}

App* App::instance() { return gApp; }

void App::InitApp()
{
    // A run killed in the middle of writing a file may have left its
    // hidden temporary; nobody else will ever take it away.
    for (const QString& folder : ProgramPaths::ownFolders())
        FileIO::removeLeftTemporaries(folder);
    InitVal();
    InitColor();
    InitPref();
    LoadPref();
    LoadPrintSetup();
}

QList<App::WindowFiles> App::settingsFiles(const WindowFiles& windowFiles)
{
    QList<WindowFiles> files{[this] { return PrefWrite(); }};
    if (windowFiles)
        files.append(windowFiles);
    files.append([this] { return PageSetupWrite(); });
    return files;
}

bool App::CloseApp(const WindowFiles& windowFiles, const ReportTeller& tell, const Writer& write)
{
    for (const auto& file : settingsFiles(windowFiles)) {
        const SettingsFiles::Pending pending = file();
        const SettingsFiles::SaveReport report = write ? write(pending) : SettingsFiles::writeNow(pending);
        if (tell && !tell(report))
            return false;
    }
    return true;
}

QList<SettingsFiles::Pending> App::SettingsWrites(const WindowFiles& windowFiles)
{
    QList<SettingsFiles::Pending> writes;
    for (const auto& file : settingsFiles(windowFiles))
        writes.append(file());
    return writes;
}

bool App::AppleAbout_Action()
{
    GenAboutPanel();
    return false;
}

bool App::EditPreferences_Action()
{
    ShowPrefDlg();
    return false;
}

bool App::FileQuit_Action() { return false; }

bool App::FilePageSetup_Action()
{
    PrintSetup();
    return false;
}

void App::Event_EnableMenuItems(const std::function<void(const QString&)>& enable) const
{
    // The page setup can be made at any time, before any printing too.
    enable(QStringLiteral("FilePageSetup"));
}

void App::setAboutPanelRunner(std::function<void()> runner) { m_runAboutPanel = std::move(runner); }

void App::GenAboutPanel()
{
    if (m_runAboutPanel)
        m_runAboutPanel();
}

void App::InitVal() { Preferences::initVal(Globals::gPrintSetup, Globals::gSheetW); }

void App::InitColor() { Preferences::initColor(Globals::gClr); }

void App::InitPref() { Preferences::initPref(Globals::gPref, Globals::gPrefS, Globals::gClr, Globals::gSheetW); }

void App::LoadPref()
{
    Folders::Unmade unmade;
    const Preferences::LoadResult result =
        Preferences::load(ProgramPaths::settingsFolder(), Globals::gPref, Globals::gPrefS, Globals::gClr,
                          Globals::gSheetW, &Globals::gPrefSBytes, &m_prefAtStart, &unmade);
    switch (result) {
    case Preferences::LoadResult::NoFolder:
        Globals::gCautionDlg1(
            QStringLiteral("設定フォルダ「%1」を作れません。").arg(QDir::toNativeSeparators(ProgramPaths::settingsFolder())),
            Folders::whyUnmade(unmade) + QStringLiteral("\nこのままでは、終了するときに設定を保存できません。"));
        break;
    case Preferences::LoadResult::NoFile:
        Globals::MsgBox(QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。"));
        break;
    case Preferences::LoadResult::CannotOpen:
    case Preferences::LoadResult::Damaged:
        Globals::gCautionDlg1(QStringLiteral("初期設定ファイルを読み込めません。"),
                              SettingsFiles::whyNotTaken(ProgramPaths::preferenceFile(), m_prefAtStart.read,
                                                         QStringLiteral("初期設定ファイル"))
                                  + QStringLiteral("\nデフォルトの設定で起動します。"));
        break;
    case Preferences::LoadResult::Loaded:
    case Preferences::LoadResult::FolderCreated:
        break;
    }
}

void App::ReloadPref()
{
    Preferences::reload(ProgramPaths::settingsFolder(), Globals::gPref, Globals::gPrefS, Globals::gClr,
                        Globals::gSheetW, Globals::gPrefSBytes, m_prefAtStart);
}

SettingsFiles::SaveReport App::SavePref() { return SettingsFiles::writeNow(PrefWrite()); }

SettingsFiles::Pending App::PrefWrite()
{
    return {QStringLiteral("初期設定"),
            Preferences::fileWrite(ProgramPaths::settingsFolder(), Globals::gPref, Globals::gPrefS,
                                   &Globals::gPrefSBytes),
            &m_prefAtStart, this};
}

void App::setPrinterSetupFactory(PrinterSetupFactory factory) { m_newPrinterSetup = std::move(factory); }

std::unique_ptr<PrinterSetup> App::NewPrinterSetup() const
{
    return m_newPrinterSetup ? m_newPrinterSetup() : nullptr;
}

namespace {
const QString kSetupString = QStringLiteral("SetupString");

// Printing lays its sheets out on the printable area, so a page without one
// cannot be set up. With no printer installed Qt prints to PDF, whose page
// always has an area: only a printer that can print on none of its page is
// turned away.
bool hasPrintableArea(const PrinterSetup& ps) { return ps.Width() > 0 && ps.Height() > 0; }

bool keepPageSetup() { return Globals::gConvIB(Globals::gPref[PrefIndex::kKeepPageSetup], true); }

void pageSetupFileMissing()
{
    Globals::gCautionDlg1(QStringLiteral("用紙設定ファイルがみつかりません。"),
                          QStringLiteral("「%1」がありません。\n再度、用紙設定を行って下さい。")
                              .arg(QDir::toNativeSeparators(ProgramPaths::pageSetupFile())));
}

// `why` names the file and says what is wrong with it.
void pageSetupFileUnreadable(const QString& why)
{
    Globals::gCautionDlg1(QStringLiteral("用紙設定ファイルを読み込めません。"),
                          why + QStringLiteral("\n再度、用紙設定を行って下さい。"));
}
} // namespace

void App::PrintSetup()
{
    std::unique_ptr<PrinterSetup> ps = NewPrinterSetup();
    if (!ps)
        return;
    if (!hasPrintableArea(*ps)) {
        Globals::gCautionDlg1(QStringLiteral("プリンタドライバが見つかりません。"),
                              QStringLiteral("用紙設定は行われません。"));
        return;
    }
    // The dialog starts from a setup another copy of the program saved
    // meanwhile, and the choice made in it replaces one saved while it was
    // open: neither is set aside as a second version.
    ReloadPrintSetup();
    const QString current = Globals::gPrintSetup.value(kSetupString).toString();
    if (!current.isEmpty())
        ps->SetSetupString(current);
    if (!ps->PageSetupDialog())
        return;
    ReloadPrintSetup();
    PrintSetupParam(*ps);
    emit settingsChanged();
}

void App::PrintSetupParam(const PrinterSetup& ps)
{
    Globals::gPrintSetup.insert(kSetupString, ps.SetupString());
    Globals::gPrintSetup.insert(QStringLiteral("Width"), ps.Width());
    Globals::gPrintSetup.insert(QStringLiteral("Height"), ps.Height());
}

void App::LoadPrintSetup()
{
    // The file is looked at even while it is not kept, so that turning the
    // preference on during the run still knows at quit what the file held.
    QString text;
    const PageSetupFile::LoadResult result =
        PageSetupFile::load(ProgramPaths::settingsFolder(), text, &m_pageSetupAtStart);
    if (!keepPageSetup())
        return;
    switch (result) {
    case PageSetupFile::LoadResult::NoFolder:
        return;
    case PageSetupFile::LoadResult::NoFile:
        pageSetupFileMissing();
        return;
    case PageSetupFile::LoadResult::Unreadable:
        pageSetupFileUnreadable(SettingsFiles::whyNotTaken(ProgramPaths::pageSetupFile(), m_pageSetupAtStart.read,
                                                           QStringLiteral("用紙設定ファイル")));
        return;
    case PageSetupFile::LoadResult::Loaded:
        break;
    }
    if (!TakePageSetup(text))
        pageSetupFileUnreadable(SettingsFiles::whyNotTaken(ProgramPaths::pageSetupFile(), m_pageSetupAtStart.read,
                                                           QStringLiteral("用紙設定ファイル")));
}

bool App::TakePageSetup(const QString& text)
{
    std::unique_ptr<PrinterSetup> ps = NewPrinterSetup();
    // No printer to print on: the stored setup is not applied, and the next
    // print or page setup meets the missing printer itself.
    if (!ps || !hasPrintableArea(*ps)) {
        m_pageSetupRead = text;
        return true;
    }
    if (!ps->SetSetupString(text))
        return false;
    PrintSetupParam(*ps);
    return true;
}

QString App::HeldPageSetup() const
{
    const QString held = Globals::gPrintSetup.value(kSetupString).toString();
    return held.isEmpty() ? m_pageSetupRead : held;
}

void App::ReloadPrintSetup()
{
    // Without the preference the run neither reads nor writes the file.
    if (keepPageSetup())
        PageSetupFile::reload(ProgramPaths::settingsFolder(), HeldPageSetup(), m_pageSetupAtStart,
                              [this](const QString& text) { return TakePageSetup(text); });
}

SettingsFiles::SaveReport App::SavePrintSetup() { return SettingsFiles::writeNow(PageSetupWrite()); }

SettingsFiles::Pending App::PageSetupWrite()
{
    return {QStringLiteral("用紙設定"),
            PageSetupFile::fileWrite(ProgramPaths::settingsFolder(), keepPageSetup(), HeldPageSetup()),
            &m_pageSetupAtStart, this};
}

void App::setPrefDlgRunner(PrefDlgRunner runner) { m_runPrefDlg = std::move(runner); }

void App::ShowPrefDlg()
{
    if (!m_runPrefDlg)
        return;
    // The dialog shows what another copy of the program saved meanwhile.
    ReloadPref();
    namespace P = PrefIndex;
    auto& pref = Globals::gPref;
    PrefDlgValues values;
    values.lowResolution = pref[P::kPrintResolution] == codeOf(PrintResolution::Dpi72);
    for (int i = 0; i < kSheetSizeCount; ++i)
        values.widths[i] = PrefWidth::text(pref[P::kMeasuredWidths + i]);
    values.keepPageSetup = Globals::gConvIB(pref[P::kKeepPageSetup], true);
    values.noDialogAfterFirst = Globals::gConvIB(pref[P::kNoDialogAfterFirstPage], true);
    values.beep = Globals::gConvIB(pref[P::kBeep], true);
    const PrefDlgValues shown = values;
    const Preferences::IntPrefs atOpen = pref;

    if (!m_runPrefDlg(values))
        return;

    // Preferences saved elsewhere while the dialog was open stay where the
    // user left the dialog's field as shown; every other field is stored as
    // the dialog holds it.
    ReloadPref();
    const auto store = [&](int index, bool edited, int32_t value) {
        if (edited || pref[index] == atOpen[index])
            pref[index] = value;
    };
    store(P::kPrintResolution, values.lowResolution != shown.lowResolution,
          codeOf(values.lowResolution ? PrintResolution::Dpi72 : PrintResolution::Dpi360));
    // By the rule the dialog checked at "保存": a width left as shown, or one
    // that would not have passed, keeps its stored value.
    for (int i = 0; i < kSheetSizeCount; ++i) {
        if (const auto tenths = PrefWidth::atSave(values.widths[i], shown.widths[i], Globals::gSheetW[i]).tenths)
            pref[P::kMeasuredWidths + i] = *tenths;
    }
    store(P::kKeepPageSetup, values.keepPageSetup != shown.keepPageSetup,
          Globals::gConvBI(values.keepPageSetup, true));
    store(P::kNoDialogAfterFirstPage, values.noDialogAfterFirst != shown.noDialogAfterFirst,
          Globals::gConvBI(values.noDialogAfterFirst, true));
    store(P::kBeep, values.beep != shown.beep, Globals::gConvBI(values.beep, true));
    emit settingsChanged();
}
