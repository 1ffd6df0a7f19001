#pragma once

#include "core/SettingsQuit.h"

#include <QStringList>

// The settings files written while the program runs, a little after each
// change the user made, as the quit writes them (SettingsFiles::saveAtQuit):
// a kill or a power cut then loses no more than the last moments.
namespace SettingsFiles {

// How long after the first of a run of changes the settings files are
// written. The timer is not restarted by the changes that follow: under a
// steady stream of them the files still follow within this time.
inline constexpr int kWriteAfterMs = 1000;

// What a write made while the program runs tells the user of one file.
// Nothing is asked: the run goes on, and the quit tries again.
enum class RunNotice {
    Nothing,
    Kept,      // another version was kept under a second name before the write
    NotStored, // what the run holds did not reach the disk
};

// Which outcomes of the writes made while the program runs are told. A
// version kept aside is told each time: each is a new file beside the
// user's. A file that could not be stored is told once, as every later
// change would tell it again, until it has been stored: a failure after
// that is news again.
class RunNotices {
public:
    RunNotice after(const QuitReport& report);

private:
    // The files told not stored, by path, and not stored since.
    QStringList m_toldNotStored;
};

} // namespace SettingsFiles
