#include "core/SettingsWrites.h"

namespace SettingsFiles {

RunNotice RunNotices::after(const SaveReport& report)
{
    using Kind = SaveOutcome::Kind;
    if (report.outcome.lost()) {
        if (!m_unstored.contains(report.path))
            m_unstored.append(report.path);
        return RunNotice::NotStored;
    }
    // NothingToSave too: the place holds what the run holds, or the run
    // has nothing of its own to put there.
    const bool wasUnstored = m_unstored.removeAll(report.path) > 0;
    if (report.outcome.kind == Kind::SavedOtherKept || report.outcome.kind == Kind::SavedDamagedKept)
        return RunNotice::Kept;
    return wasUnstored ? RunNotice::Stored : RunNotice::Nothing;
}

} // namespace SettingsFiles
