#include "ui/Window1.h"

#include "core/App.h"
#include "ui/SettingsNotices.h"

#include <QTimer>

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
    app->SaveSettings([this] { return SaveAnvsy(); }, [this](const SettingsFiles::QuitReport& report) {
        // The session may end while a notice of this write waits: its own
        // step has then written every file, and nothing more is shown.
        if (m_sessionEnded)
            return false;
        SettingsNotices::tellWhileRunning(report, m_settingsNotices.after(report));
        return !m_sessionEnded;
    });
}
