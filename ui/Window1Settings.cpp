/*
 * Writes the settings files off the window's thread a moment after they change, and keeps retrying
 * until they and the recovery copy are stored. SettingsChanged starts the write timer,
 * SettingsTimer_Action hands App's pending files to writeInBackground and shows each report in the
 * notice bar, and FollowUnwritten keeps the retry timer running while anything is still unstored.
 * Once m_sessionEnded is set, none of them starts new work.
 */
#include "ui/Window1.h"

#include "core/App.h"
#include "core/BackgroundWrites.h"
#include "ui/NoticeBar.h"
#include "ui/SettingsNotices.h"

#include <QTimer>

void Window1::CreateNoticeBar()
{
    m_noticeBar = new NoticeBar(centralWidget());
    m_noticeBar->setArea(NoticeArea());

    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("RetryTimer"));
    // Single shot: FollowUnwritten starts it again after each retry for as long as something is
    // still unwritten.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &Window1::RetryTimer_Action);
}

void Window1::SettingsChanged()
{
    // Not restarted by every change: under a steady stream of them the files
    // still follow within the delay.
    if (!m_sessionEnded && !m_settingsTimer->isActive())
        m_settingsTimer->start(SettingsFiles::kWriteAfterMs);
}

void Window1::SettingsTimer_Action()
{
    if (!App::instance() || m_sessionEnded)
        return;
    // Taken as the write starts, after any before it; written off the
    // window's thread, and told when done.
    const auto files = [this] {
        App* app = App::instance();
        return app ? app->SettingsWrites([this] { return AnvsyWrite(); }) : QList<SettingsFiles::Pending>();
    };
    SettingsFiles::writeInBackground(*m_writes, files, [this](const QList<SettingsFiles::SaveReport>& reports) {
        if (m_sessionEnded)
            return;
        for (const SettingsFiles::SaveReport& report : reports)
            SettingsNotices::showWhileRunning(*m_noticeBar, report, m_settingsNotices.after(report));
        FollowUnwritten();
    });
}

void Window1::RetryTimer_Action()
{
    if (m_sessionEnded)
        return;
    if (m_settingsNotices.anyUnstored())
        SettingsTimer_Action();
    // Both retries run in the same tick, and FollowUnwritten then decides whether another one is
    // needed.
    if (m_recoveryUnwritten)
        RecoveryTimer_Action();
    FollowUnwritten();
}

void Window1::FollowUnwritten()
{
    if (!m_sessionEnded && (m_settingsNotices.anyUnstored() || m_recoveryUnwritten)) {
        if (!m_retryTimer->isActive())
            m_retryTimer->start(SettingsFiles::kRetryAfterMs);
    } else {
        m_retryTimer->stop();
    }
}

bool Window1::WritesPending() const
{
    return m_writes->busy(BackgroundWrites::Settings) || m_writes->busy(BackgroundWrites::Recovery);
}
