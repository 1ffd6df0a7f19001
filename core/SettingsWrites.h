#pragma once

#include "core/SettingsSave.h"

#include <QStringList>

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
