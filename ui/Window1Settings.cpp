#include "ui/Window1.h"

#include "core/App.h"
#include "core/BackgroundWrites.h"
#include "ui/NoticeBar.h"
#include "ui/SettingsNotices.h"

#include <QToolBar>
#include <QTimer>

void Window1::CreateNoticeBar()
{
    // A row of its own under the toolbar: the content area below keeps its
    // fixed places and only moves down while the bar shows.
    addToolBarBreak(Qt::TopToolBarArea);
    auto* holder = new QToolBar(this);
    holder->setObjectName(QStringLiteral("NoticeBarHolder"));
    holder->setMovable(false);
    holder->setFloatable(false);
    holder->setFocusPolicy(Qt::NoFocus);
    holder->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, holder);
    m_noticeBar = new NoticeBar(holder);
    holder->addWidget(m_noticeBar);
    // As wide as the content area: the window keeps its width.
    const int around = holder->sizeHint().width() - m_noticeBar->sizeHint().width();
    m_noticeBar->setRowWidth(centralWidget()->width() - around);
    holder->hide();
    connect(m_noticeBar, &NoticeBar::shownChanged, holder, &QToolBar::setVisible);

    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("RetryTimer"));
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
    App* app = App::instance();
    if (!app || m_sessionEnded)
        return;
    // Taken now; written off the window's thread, and told when done.
    SettingsFiles::writeInBackground(*m_writes, app->SettingsWrites([this] { return AnvsyWrite(); }),
                                     [this](const QList<SettingsFiles::SaveReport>& reports) {
                                         if (m_sessionEnded)
                                             return;
                                         for (const SettingsFiles::SaveReport& report : reports)
                                             SettingsNotices::showWhileRunning(*m_noticeBar, report,
                                                                               m_settingsNotices.after(report));
                                         FollowUnwritten();
                                     });
}

void Window1::RetryTimer_Action()
{
    if (m_sessionEnded)
        return;
    if (m_settingsNotices.anyUnstored())
        SettingsTimer_Action();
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
