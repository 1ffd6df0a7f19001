#include "core/SettingsSave.h"

#include "core/KeptNames.h"
#include "core/SettingsLock.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace SettingsFiles {

SaveStep saveStep(const AtStart& atStart, const QByteArray& held, const Place& now, FirstRun firstRun)
{
    if (now.holds(held))
        return SaveStep::Nothing;
    // Unchanged during the run: whatever is there now, maybe saved by
    // another copy of the program, stays. But a file the run holds whose
    // place has gone (its folder removed while the program ran) is written
    // again: the next start must find what this run had, not take the empty
    // place for a first run. Only a first run's preferences still go into a
    // place that has stayed empty; an anniversary list empty all along
    // leaves none.
    if (atStart.heldAtStart == held && now.kind == Place::Kind::Missing) {
        const bool gone = atStart.read.kind == Place::Kind::Read;
        const bool fills = firstRun == FirstRun::FillsAnEmptyPlace && atStart.read.kind == Place::Kind::Missing;
        return gone || fills ? SaveStep::Write : SaveStep::Nothing;
    }
    if (atStart.heldAtStart == held)
        return SaveStep::Nothing;
    if (now.kind == Place::Kind::Missing)
        return SaveStep::Write;
    if (now.sameAs(atStart.read))
        return atStart.wasReadWhole ? SaveStep::Write : SaveStep::KeepDamagedThenWrite;
    return SaveStep::KeepOtherThenWrite;
}

bool noneUnwritten(const AtStart& atStart, const QByteArray& held) { return atStart.heldAtStart == held; }

std::optional<Place> changedElsewhere(const QString& path, const AtStart& atStart, qint64 maxBytes)
{
    Place now = look(path, maxBytes);
    // A file gone is written again by the next save; one that cannot be read
    // whole is kept aside by it, never replaced by less.
    if (now.kind != Place::Kind::Read || now.sameAs(atStart.read))
        return std::nullopt;
    return now;
}

AtStart reloaded(const Place& place, const QByteArray& held) { return AtStart{place, true, held}; }

bool SaveOutcome::lost() const
{
    switch (kind) {
    case Kind::NoFolder:
    case Kind::NotAFile:
    case Kind::CannotKeep:
    case Kind::CannotWrite:
        return true;
    case Kind::NothingToSave:
    case Kind::Saved:
    case Kind::SavedOtherKept:
    case Kind::SavedDamagedKept:
    case Kind::KeptUnstored:
        break;
    }
    return false;
}

SaveOutcome save(const QString& path, AtStart& atStart, const QByteArray& held, qint64 maxBytes, FirstRun firstRun,
                 int lockWaitMs)
{
    using Kind = SaveOutcome::Kind;
    // Once the place holds what the run holds, the run's next save compares
    // with that.
    const auto nowHeld = [&] { atStart = AtStart{Place{Place::Kind::Read, held, 0}, true, held}; };
    Place now;
    // What the place asks of this save, from a look at it now.
    const auto lookAndDecide = [&] {
        now = look(path, maxBytes);
        const SaveStep step = saveStep(atStart, held, now, firstRun);
        if (step == SaveStep::Nothing && now.holds(held))
            nowHeld();
        return step;
    };
    if (lookAndDecide() == SaveStep::Nothing)
        return {};
    // What the reader would refuse is never written: the next start would
    // take the file for damaged.
    if (held.size() > maxBytes)
        return {Kind::CannotWrite, QString(), QString(), EFBIG};
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    Folders::Unmade unmade;
    if (!Folders::createFolder(folder, &unmade))
        return {Kind::NoFolder, QString(), unmade.path, unmade.error};
    // Another run's write may land between a look and the rename that ends
    // this write: under the lock the look is made again, and nothing another
    // run writes falls in between.
    const FolderLock lock(folder, lockWaitMs);
    if (lock.busy())
        return {Kind::CannotWrite, QString(), QString(), EBUSY};
    const SaveStep step = lookAndDecide();
    if (step == SaveStep::Nothing)
        return {};
    FolderLock::whileHeld();
    if (now.kind == Place::Kind::Unread && now.error == FileIO::kNotARegularFile)
        return {Kind::NotAFile, QString(), QString(), FileIO::kNotARegularFile};

    QString kept;
    if (step == SaveStep::KeepDamagedThenWrite || step == SaveStep::KeepOtherThenWrite) {
        kept = keptName(path, step == SaveStep::KeepOtherThenWrite ? kOtherSuffix : kDamagedSuffix);
        if (!FileIO::keepUnder(path, kept))
            return {Kind::CannotKeep};
    }
    int error = 0;
    if (!FileIO::writeWhole(path, held, FileIO::Access::Private, &error)) {
        // The file is still in its place, whole: its second name is not needed.
        if (!kept.isEmpty())
            QFile::remove(kept);
        return {Kind::CannotWrite, QString(), QString(), error};
    }
    nowHeld();
    if (step == SaveStep::KeepOtherThenWrite)
        return {Kind::SavedOtherKept, kept};
    if (step == SaveStep::KeepDamagedThenWrite)
        return {Kind::SavedDamagedKept, kept};
    return {Kind::Saved};
}

SaveOutcome save(const FileWrite& write, AtStart& atStart, int lockWaitMs)
{
    if (write.nothingToStore)
        return {};
    return save(write.path, atStart, write.held, write.maxBytes, write.firstRun, lockWaitMs);
}

SaveOutcome keepUnstored(const QString& path, const QByteArray& held)
{
    const QFileInfo info(path);
    const QString kept =
        keptName(Folders::child(info.absolutePath(), OwnNames::own(info.fileName())), kUnstoredSuffix);
    int error = EEXIST;
    if (kept.isEmpty() || !FileIO::writeWhole(kept, held, FileIO::Access::Private, &error))
        return {SaveOutcome::Kind::CannotWrite, QString(), QString(), error};
    return {SaveOutcome::Kind::KeptUnstored, kept};
}

} // namespace SettingsFiles
