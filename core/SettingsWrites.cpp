#include "core/SettingsWrites.h"

namespace SettingsFiles {

RunNotice RunNotices::after(const QuitReport& report)
{
    using Kind = QuitOutcome::Kind;
    if (report.outcome.lost()) {
        if (m_toldNotStored.contains(report.path))
            return RunNotice::Nothing;
        m_toldNotStored.append(report.path);
        return RunNotice::NotStored;
    }
    // NothingToSave too: the place holds what the run holds, or the run
    // has nothing of its own to put there.
    m_toldNotStored.removeAll(report.path);
    if (report.outcome.kind == Kind::SavedOtherKept || report.outcome.kind == Kind::SavedDamagedKept)
        return RunNotice::Kept;
    return RunNotice::Nothing;
}

} // namespace SettingsFiles
