/*
 * Takes the settings folder's lock file under a kernel lock for as long as a FolderLock lives,
 * retrying every 10 ms until the lock is taken, refused or the wait runs out. The lock file is
 * removed before the lock is let go. The test hooks live in function-local statics, so each is
 * made on first use and shared by every FolderLock.
 */
#include "core/SettingsLock.h"

#include "core/PauseHook.h"

#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <thread>
#include <utility>

namespace SettingsFiles {

namespace {
PauseHook<>& pauseWhileHeld()
{
    static PauseHook<> pause;
    return pause;
}

PauseHook<>& stepWhileWaiting()
{
    static PauseHook<> step;
    return step;
}
} // namespace

QString lockFileName() { return OwnNames::own(QStringLiteral("settings.lock")); }

FolderLock::FolderLock(const QString& folder, int waitMs)
    : m_path(Folders::child(folder, lockFileName()))
{
    if (m_path.isEmpty())
        return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Looked at before the take, so that on Refused a lock file this attempt made is removed,
        // while one that was already there is left.
        const bool there = FileIO::somethingAt(m_path);
        switch (m_lock.take(m_path, true)) {
        case FileLock::Outcome::Taken:
            return;
        case FileLock::Outcome::HeldElsewhere:
            break;
        case FileLock::Outcome::Refused:
            if (!there)
                QFile::remove(m_path);
            return;
        // No lock could be taken here, so the write goes on unlocked and busy stays false.
        case FileLock::Outcome::NoFile:
        case FileLock::Outcome::CannotOpen:
            return;
        }
        // With kNoLockWait (0), the first HeldElsewhere already meets 0 >= 0, so a single try
        // marks the lock busy.
        if (waited.elapsed() >= waitMs) {
            m_busy = true;
            return;
        }
        stepWhileWaiting()();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock()
{
    // Removed while held: a run that opened it meanwhile finds, once it has
    // the lock, that the path names it no more, and takes a new one
    // (FileLock::take).
    if (m_lock.held() && m_lock.isAt(m_path))
        QFile::remove(m_path);
    m_lock.release();
}

void FolderLock::setWhileHeld(std::function<void()> pause) { pauseWhileHeld().set(std::move(pause)); }

void FolderLock::setWhileWaiting(std::function<void()> step) { stepWhileWaiting().set(std::move(step)); }

void FolderLock::whileHeld() { pauseWhileHeld()(); }

} // namespace SettingsFiles
