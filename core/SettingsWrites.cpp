#include "core/SettingsWrites.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace SettingsFiles {

Written written(const QString& what, const FileWrite& write, AtStart atStart, int lockWaitMs)
{
    const SaveOutcome outcome = save(write, atStart, lockWaitMs);
    return {SaveReport{what, write.path, outcome}, std::move(atStart)};
}

SaveReport writeNow(const Pending& pending, int lockWaitMs)
{
    if (!pending.atStart)
        return {pending.what, pending.write.path, SaveOutcome()};
    return {pending.what, pending.write.path, save(pending.write, *pending.atStart, lockWaitMs)};
}

void writeInBackground(BackgroundWrites& writes, std::function<QList<Pending>()> asked,
                       std::function<void(const QList<SaveReport>&)> done)
{
    writes.start(BackgroundWrites::Settings, [asked = std::move(asked), done = std::move(done)] {
        // Each file from what the writes before this one left, and with what
        // the run holds of it now: a file the run took up from another run
        // while this write waited is stored as taken up, not as it was
        // before. One whose owner has gone meanwhile is no longer the run's
        // to write.
        QList<Pending> files;
        QList<AtStart> states;
        for (const Pending& file : asked()) {
            if (file.atStart && !file.owner)
                continue;
            files.append(file);
            states.append(file.atStart ? *file.atStart : AtStart());
        }
        return BackgroundWrites::Work([files, states, done] {
            QList<Written> outcomes;
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (!files[i].atStart)
                    outcomes.append({SaveReport{files[i].what, files[i].write.path, SaveOutcome()}, states[i]});
                else
                    outcomes.append(written(files[i].what, files[i].write, states[i], kNoLockWait));
            }
            return BackgroundWrites::Finish([files, states, outcomes, done] {
                QList<SaveReport> reports;
                for (qsizetype i = 0; i < files.size(); ++i) {
                    // A file the run took up from another run while this
                    // write ran (it had nothing unwritten, so the write had
                    // nothing to store) keeps what it took up.
                    if (files[i].atStart && files[i].owner && *files[i].atStart == states[i])
                        *files[i].atStart = outcomes[i].atStart;
                    reports.append(outcomes[i].report);
                }
                done(reports);
            });
        });
    });
}

SaveReport writeWhileWaiting(BackgroundWrites& writes, const Pending& file)
{
    writes.waitFor(BackgroundWrites::Settings);
    if (!file.atStart)
        return writeNow(file);
    // Shared with the write: the quit may be ended (and this frame left)
    // while the write still runs.
    auto report = std::make_shared<SaveReport>(SaveReport{file.what, file.write.path, SaveOutcome()});
    writes.start(BackgroundWrites::Settings, [file, report] {
        const AtStart state = *file.atStart;
        return BackgroundWrites::Work([file, state, report] {
            Written outcome = written(file.what, file.write, state, kLockWaitMs);
            return BackgroundWrites::Finish([file, state, outcome, report] {
                if (file.owner && *file.atStart == state)
                    *file.atStart = outcome.atStart;
                *report = outcome.report;
            });
        });
    });
    writes.waitFor(BackgroundWrites::Settings);
    return *report;
}

SaveReport writeAtEnd(BackgroundWrites& writes, const Pending& file, QDeadlineTimer deadline)
{
    writes.dropWaiting(BackgroundWrites::Settings);
    if (!file.atStart || file.write.nothingToStore)
        return writeNow(file);
    SaveReport report{file.what, file.write.path, SaveOutcome(SaveOutcome::Kind::CannotWrite, QString(), QString(), EBUSY)};
    if (writes.waitFor(BackgroundWrites::Settings, deadline)) {
        report = writeNow(file, int(std::max<qint64>(0, deadline.remainingTime())));
    } else {
        // A write of this run's still running holds the lock itself; a file
        // whose place needs nothing of this run is left to it.
        const Place now = look(file.write.path, file.write.maxBytes);
        if (saveStep(*file.atStart, file.write.held, now, file.write.firstRun) == SaveStep::Nothing)
            return {file.what, file.write.path, SaveOutcome()};
    }
    if (report.outcome.kind == SaveOutcome::Kind::CannotWrite && report.outcome.error == EBUSY)
        report.outcome = keepUnstored(file.write.path, file.write.held);
    return report;
}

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
