#pragma once

#include "core/BackgroundWrites.h"
#include "core/SettingsSave.h"

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// The settings files written while the program runs, a little after each
// change the user made, as the quit writes them (SettingsFiles::save):
// a kill or a power cut then loses no more than the last moments.
namespace SettingsFiles {

// How long after the first of a run of changes the settings files are
// written. The timer is not restarted by the changes that follow: under a
// steady stream of them the files still follow within this time.
inline constexpr int kWriteAfterMs = 1000;

// How long after a write that left a file unstored it is tried again, with
// no change to prompt it: room made on the disk, or a folder made writable
// again, is used within this time.
inline constexpr int kRetryAfterMs = 5000;

// One settings file as a write takes it, where the run's state lives: the
// bytes to store, and the file's last known state (`atStart`, which `owner`
// holds and only its thread touches). The write itself (written) works on
// copies, so it may run on a thread of its own; its outcome is taken back
// only while `owner` lives.
struct Pending {
    QString what;
    FileWrite write;
    AtStart* atStart = nullptr;
    QPointer<QObject> owner;
};

// What a write came to, and the file's state after it, for the run to take
// back (`*Pending::atStart = atStart`) on its own thread.
struct Written {
    SaveReport report;
    AtStart atStart;
};
// Touches only its arguments and the disk.
Written written(const QString& what, const FileWrite& write, AtStart atStart, int lockWaitMs);
// The write at once, on the run's own thread, its state taken back.
SaveReport writeNow(const Pending& pending, int lockWaitMs = kLockWaitMs);

// How long an end nobody answers (a logout, a shutdown) waits for its
// settings files, all of them together: for a write still running and for
// another run's lock. A session manager kills what takes longer than a few
// seconds.
inline constexpr int kEndWaitMs = 2000;

// The writes made while the program runs: the files `files` gives, asked
// on the owner's thread as the write starts, on the settings lane of
// `writes`, in order, each from its file's state then and trying the lock
// once; `done` gets the reports on the owner's thread, each file's state
// taken back first. A newer call while one runs replaces one still waiting.
void writeInBackground(BackgroundWrites& writes, std::function<QList<Pending>()> files,
                       std::function<void(const QList<SaveReport>&)> done);
// The quit's write of one file: after the writes before it, on the settings
// lane, waiting up to kLockWaitMs for another run's lock, with the owner's
// event loop running (user input left waiting) until it is over.
SaveReport writeWhileWaiting(BackgroundWrites& writes, const Pending& file);
// The write of one file at an end that cannot wait past `deadline`: a file
// that another run's lock, or a write of this run's still running, keeps
// from its place then is kept beside it (keepUnstored).
SaveReport writeAtEnd(BackgroundWrites& writes, const Pending& file, QDeadlineTimer deadline);

// What a write made while the program runs does to the window's notice of
// one file. Nothing is asked: the run goes on.
enum class RunNotice {
    Nothing,
    Kept,      // another version was kept under a second name before the write
    NotStored, // what the run holds did not reach the disk: shown, or shown with a new reason
    Stored,    // a file shown not stored has been stored: its notice goes
};

// Which files are unstored after the writes made while the program runs,
// and what each write changes in what the window shows. A file not stored
// is shown each time, as the reason may have changed, until a write stores
// it (or finds nothing to store); a version kept aside is told each time:
// each is a new file beside the user's.
class RunNotices {
public:
    RunNotice after(const SaveReport& report);
    // A file is still unstored: the writes are to be tried again.
    bool anyUnstored() const { return !m_unstored.isEmpty(); }

private:
    // The files not stored, by path, and not stored since.
    QStringList m_unstored;
};

} // namespace SettingsFiles
