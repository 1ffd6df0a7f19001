#pragma once

#include "platform/FileLock.h"

#include <QString>

#include <functional>

// The lock that makes the look at a settings file and the write over it one
// step for every run of the program on the account: without it, another
// run's write could land between the two and be renamed over unseen.
namespace SettingsFiles {

// The lock file in the settings folder, one of the program's own names
// (".morvelin~settings.lock"). It is there only while a run writes a
// settings file.
QString lockFileName();

// How long a quit waits for another run to finish its own write. Such a
// write takes a moment; a disk so slow that it takes longer gets the write
// told as not stored (the file is busy). The writes made while the program
// runs wait for nothing (kNoLockWait): a busy lock is told in the window's
// bar and tried again, as any write that failed.
inline constexpr int kLockWaitMs = 10000;
inline constexpr int kNoLockWait = 0;

// The settings folder's lock, taken for as long as the object lives. A file
// system that takes no locks, or a folder where the lock file can be neither
// made nor opened, leaves the write unlocked, as it is where there is no
// other run. The lock file is removed before the lock is let go, so no run
// leaves one behind, and one made where no lock could be taken is removed
// at once.
class FolderLock {
public:
    // Waits up to `waitMs` for another run to let go of the lock; with
    // kNoLockWait it is tried once.
    FolderLock(const QString& folder, int waitMs);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Another run held the lock for all of the wait.
    bool busy() const { return m_busy; }

    // For tests only: runs while a write holds the lock, between its look at
    // the file and its write over it, to stand in for a slow disk there. It
    // runs on whichever thread writes. Nothing is set in the program.
    static void setWhileHeld(std::function<void()> pause);
    static void whileHeld();
    // For tests only: runs each time a lock that another run holds is to be
    // tried again, within the wait. Nothing is set in the program.
    static void setWhileWaiting(std::function<void()> step);

private:
    QString m_path;
    FileLock m_lock;
    bool m_busy = false;
};

} // namespace SettingsFiles
