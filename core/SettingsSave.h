#pragma once

#include "core/SettingsAtStart.h"
#include "core/SettingsLock.h"
#include "core/SettingsPlace.h"
#include "platform/FileIO.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// The save of a settings file, at quit and a little after each change, and
// the report of what came of it.
namespace SettingsFiles {

// Whether a run that found no file and changed nothing writes what it holds
// (a little after a change, or at quit): the preferences fill the place while it is still empty, so a
// first run leaves its defaults; an anniversary list empty all along leaves
// no file.
enum class FirstRun { LeavesNoFile, FillsAnEmptyPlace };

// What a save does with a settings file, from what start-up (or the run's
// last save) found, the bytes this run would write (`held`) and what is at
// the place now (`now`).
enum class SaveStep {
    Nothing,              // unchanged and not gone, or the place already holds it
    Write,                // the place still holds what start-up read whole (or nothing)
    KeepDamagedThenWrite, // as start-up saw it, but that could not be read whole
    KeepOtherThenWrite,   // changed since start-up: that version is kept first
};
SaveStep saveStep(const AtStart& atStart, const QByteArray& held, const Place& now,
                  FirstRun firstRun = FirstRun::LeavesNoFile);

struct SaveOutcome {
    enum class Kind {
        NothingToSave,
        Saved,
        SavedOtherKept,   // saved; the version someone else saved is under `keptAs`
        SavedDamagedKept, // saved; the file start-up could not read whole is under `keptAs`
        NoFolder,         // the settings folder could not be made again; nothing written
        NotAFile,         // something that is no regular file holds the place
        CannotKeep,       // the file there could not be given a second name; nothing written
        CannotWrite,      // the write failed; the file there stays as it was
        KeptUnstored,     // not stored at an end that could not wait: what the run held is under `keptAs`
    };
    SaveOutcome(Kind k = Kind::NothingToSave, QString kept = QString(), QString at = QString(), int why = 0)
        : kind(k)
        , keptAs(std::move(kept))
        , place(std::move(at))
        , error(why)
    {
    }
    Kind kind;
    QString keptAs;
    // For NoFolder: the path that could not be made, or what stands in its way.
    QString place;
    // For NoFolder and CannotWrite: why, as FileIO::reasonText tells it.
    int error;

    // What the run holds for the file did not reach the disk: it is tried
    // again, and a quit now loses it.
    bool lost() const;
};

// What a save did with one settings file: the file, named as the notices
// name it ("初期設定", "記念日", "用紙設定"), and the outcome.
struct SaveReport {
    QString what;
    QString path;
    SaveOutcome outcome;
};

// What a save of one settings file stores, as plain values taken where the
// run's state lives, so that the write itself can run anywhere.
struct FileWrite {
    QString path;
    QByteArray held;
    qint64 maxBytes = FileIO::kMaxSettingsFileBytes;
    FirstRun firstRun = FirstRun::LeavesNoFile;
    // The run has nothing to store in the file (only the page setup can):
    // NothingToSave, and the file stays as it is.
    bool nothingToStore = false;
};

// The save of `held`, the bytes the run holds for the settings file
// at `path`, by saveStep; a file kept aside first gets its second name from
// keptName. A settings folder removed during the run is made again, as
// start-up makes it, when there is something to write into it: the file the
// run read or wrote there is, changed or not. Once the
// place holds `held`, `atStart` says so, and the next save writes nothing
// again. The look that decides and the write are made under the settings
// folder's lock (FolderLock), so another run's write never lands between
// them; a lock another run holds for longer than `lockWaitMs` gives
// CannotWrite (EBUSY), and `held` larger than `maxBytes`, which the reader
// would refuse, CannotWrite (EFBIG), neither writing anything.
// The run always has `held` to store: whether it has anything at all
// is its file's own question, and only the page setup can have nothing
// (PageSetupFile::save, which then does not come here).
SaveOutcome save(const QString& path, AtStart& atStart, const QByteArray& held,
                 qint64 maxBytes = FileIO::kMaxSettingsFileBytes, FirstRun firstRun = FirstRun::LeavesNoFile,
                 int lockWaitMs = kLockWaitMs);
SaveOutcome save(const FileWrite& write, AtStart& atStart, int lockWaitMs = kLockWaitMs);

// A file kept from its place by another run's lock at an end that cannot
// wait for it: `held` goes beside it, under the program's own name for it
// (".morvelin~<name>.unstored", then ".2", ...), where no run writes, for
// the user to take up. KeptUnstored with that name; CannotWrite with why
// when even that could not be written.
SaveOutcome keepUnstored(const QString& path, const QByteArray& held);

// Whether the run holds `held` as it last read or wrote the file: nothing of
// it waits to be written.
bool noneUnwritten(const AtStart& atStart, const QByteArray& held);

// The settings file at `path` as another copy of the program has left it
// since this run last read or wrote it, read whole through the bounded
// reader: nothing while the place still holds what `atStart` saw, or holds
// nothing or something that cannot be read whole. A run with nothing
// unwritten of the file takes such a version up, as an editor reloads a file
// changed on disk, so that its own next change goes on from it rather than
// setting it aside; what it then holds goes into `atStart` (reloaded).
std::optional<Place> changedElsewhere(const QString& path, const AtStart& atStart,
                                      qint64 maxBytes = FileIO::kMaxSettingsFileBytes);
// What a run holds of a file once it took `place` up as `held`.
AtStart reloaded(const Place& place, const QByteArray& held);

} // namespace SettingsFiles
