#include "ui/Window1.h"

#include "core/AnniversaryFile.h"
#include "core/App.h"
#include "core/BackgroundWrites.h"
#include "core/DatasetDefaults.h"
#include "core/Globals.h"
#include "platform/Folders.h"
#include "ui/MenuBar1.h"
#include "ui/SettingsNotices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QInputMethod>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <cerrno>

Window1::Window1(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Morvelin"));
    // A document window of fixed size: a close button, no zoom or minimise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMenuBar(new MenuBar1(this));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Window1Content"));
    central->setFixedSize(780, 625);
    setCentralWidget(central);
    // The window takes the content area's size plus whatever bars sit on top of
    // it, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CreateControls(central);
    InitSheetCanvases(central);
    CreateToolbar();
    CreateNoticeBar();
    AddMenuHandlers();
    m_recovery = std::make_unique<RecoveryKeeper>(Folders::recoveryFolder());
    m_writes = std::make_unique<BackgroundWrites>();
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    m_recoveryTimer->setSingleShot(true);
    connect(m_recoveryTimer, &QTimer::timeout, this, &Window1::RecoveryTimer_Action);
    m_settingsTimer = new QTimer(this);
    m_settingsTimer->setObjectName(QStringLiteral("SettingsTimer"));
    m_settingsTimer->setSingleShot(true);
    connect(m_settingsTimer, &QTimer::timeout, this, &Window1::SettingsTimer_Action);
    if (App* app = App::instance())
        connect(app, &App::settingsChanged, this, &Window1::SettingsChanged);
}

Window1::~Window1() = default;

void Window1::InitDataset()
{
    pDataset = std::make_unique<Dataset>();
    DatasetDefaults::initDataset(*pDataset, Globals::gPref, QDate::currentDate());
}

void Window1::MarkChanged()
{
    // "保存" and its shortcut are available from this edit on, and the
    // recovery copy follows.
    ChangeWork(WorkChange::Edited);
}

void Window1::LoadAnvsy()
{
    const QString path = AnniversaryFile::defaultPath();
    const AnniversaryFile::LoadResult result = AnniversaryFile::load(path, pAnvsy, &m_anvsyAtStart);
    SettingsNotices::tellAnniversariesAtStart(result, path, m_anvsyAtStart.read.error);
}

SettingsFiles::SaveReport Window1::SaveAnvsy() { return SettingsFiles::writeNow(AnvsyWrite()); }

SettingsFiles::Pending Window1::AnvsyWrite()
{
    // The editor's rows are the list as the user left it, also while it is
    // open; at the end of the session its own questions and its year entry,
    // if one waits, end unanswered, and the rows are what it shows then.
    if (m_annDlg)
        TakeAnnDlgRows(*m_annDlg);
    return {QStringLiteral("記念日"), AnniversaryFile::fileWrite(AnniversaryFile::defaultPath(), pAnvsy),
            &m_anvsyAtStart, this};
}

void Window1::TellDatasetsFolder()
{
    const QString blocked = Folders::inTheWay(pFroot);
    if (blocked.isEmpty())
        return;
    Globals::gCautionDlg1(
        QStringLiteral("データセットのフォルダ「%1」を使えません。").arg(QDir::toNativeSeparators(pFroot)),
        Folders::whyUnmade(Folders::Unmade{blocked, ENOTDIR})
            + QStringLiteral("\nデータセットを保存するときは、ほかの場所を選んで下さい。"));
}

bool Window1::Event_CancelClose(bool appQuitting)
{
    if (SaveCheck() == EditsAnswer::Kept)
        return true;
    // No edits now: a copy that could not be removed at the save goes.
    DropRecoveryCopy();
    if (App* app = App::instance()) {
        // The quit writes every settings file itself, and no retry may
        // write one while its question waits.
        m_settingsTimer->stop();
        m_retryTimer->stop();
        // The quit writes what the run holds now, which a timed write still
        // waiting would only repeat. The window keeps drawing while the
        // quit's writes wait for the disk or for another run.
        m_writes->dropWaiting(BackgroundWrites::Settings);
        const auto write = [this](const SettingsFiles::Pending& file) {
            return SettingsFiles::writeWhileWaiting(*m_writes, file);
        };
        const auto tell = [this](const SettingsFiles::SaveReport& report) {
            // The bar follows what the quit stored, for a run that goes on;
            // a version kept aside is told by the quit itself.
            const SettingsFiles::RunNotice notice = m_settingsNotices.after(report);
            if (notice != SettingsFiles::RunNotice::Kept)
                SettingsNotices::showWhileRunning(*m_noticeBar, report, notice);
            return SettingsNotices::tellAtQuit(report);
        };
        const bool ends = app->CloseApp([this] { return AnvsyWrite(); }, tell, write);
        if (!ends) {
            FollowUnwritten();
            return true;
        }
    }
    if (!appQuitting)
        QCoreApplication::quit();
    return false;
}

void Window1::EndSession()
{
    // Also in the middle of a quit, while one of its questions waits: the
    // session does not wait for an answer.
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    m_closed = true;
    // Text still being composed is part of what the user typed.
    QGuiApplication::inputMethod()->commit();
    bool lost = !KeepRecoveryCopyAtEnd();
    m_settingsTimer->stop();
    m_retryTimer->stop();
    if (App* app = App::instance()) {
        // Nobody waits for long at a logout: what cannot be stored by then
        // is kept beside its file.
        const QDeadlineTimer deadline(SettingsFiles::kEndWaitMs);
        const auto write = [this, deadline](const SettingsFiles::Pending& file) {
            return SettingsFiles::writeAtEnd(*m_writes, file, deadline);
        };
        app->CloseApp([this] { return AnvsyWrite(); }, [&lost](const SettingsFiles::SaveReport& report) {
            lost = report.outcome.lost() || lost;
            return SettingsNotices::logAtQuit(report);
        }, write);
    }
    hide();
    // Whoever ended the session learns from the status whether the settings
    // were stored.
    QCoreApplication::exit(lost ? 1 : 0);
}

void Window1::closeEvent(QCloseEvent* event)
{
    // Quitting closes the windows once more, from inside this very close: the
    // question is asked and the files are written only once.
    if (!m_closed) {
        m_closed = true;
        if (Event_CancelClose(m_appQuitting)) {
            m_closed = false;
            event->ignore();
            return;
        }
    }
    event->accept();
}

void Window1::AppQuit()
{
    m_appQuitting = true;
    const bool closed = close();
    m_appQuitting = false;
    if (closed)
        QCoreApplication::exit(0);
}
