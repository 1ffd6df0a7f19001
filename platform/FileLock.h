#pragma once

#include <QString>

// A lock the kernel keeps for an open file (flock): exclusive, never waited
// for, and let go of when its descriptor closes, which the kernel does when
// the process ends however it ends (a kill, a crash, a power cut). Whether a
// process holds one says nothing about process ids or host names, and
// telling needs no file made or removed: a file opened only for reading
// takes the lock too. Advisory: it stops nothing but another such lock, also
// one taken by another open of the file within this process.
class FileLock {
public:
    enum class Outcome {
        Taken,         // held by this object from now on
        HeldElsewhere, // someone (another run) holds it
        Refused,       // the file system takes no locks at all; error() says how
        NoFile,        // the file is not there (and could not be made)
        CannotOpen,    // error() says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file at `path` and takes its lock; a lock held before is let
    // go first. With `create`, a missing file is made first (the user's
    // alone). A file that cannot be opened for writing (a read-only disk or
    // folder, someone else's file) is opened for reading. Only a regular
    // file is opened, and never through a symbolic link. Taken is on the
    // file `path` names, even when another holder removed it meanwhile.
    Outcome take(const QString& path, bool create);
    // The errno value of the last take that gave no Taken: why the file
    // could not be opened or made (for NoFile with `create`, why it could
    // not be made), or how the file system refused the lock.
    int error() const { return m_error; }
    bool held() const { return m_fd >= 0; }
    // True while `path` names the very file this lock is on: false once the
    // file was removed, or replaced by another.
    bool isAt(const QString& path) const;
    void release();

private:
    int m_fd = -1;
    int m_error = 0;
};
