#include "platform/FileLock.h"

#include "platform/FileIO.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Not inherited by a program this one starts: the lock is this process's
// alone, and ends with it.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

int openFile(const QByteArray& name, bool create, int& error)
{
    int fd = ::open(name.constData(), O_RDWR | kOpenFlags | (create ? O_CREAT : 0), 0600);
    if (fd >= 0)
        return fd;
    error = errno;
    if (error == ENOENT || error == ELOOP)
        return -1;
    fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
    // A file that could not be made is missing for a reason: that one counts.
    if (fd < 0 && !(create && errno == ENOENT))
        error = errno;
    return fd;
}

} // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

FileLock::Outcome FileLock::take(const QString& path, bool create)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // Whoever holds the file may remove it (a lock file whose copy has gone)
    // between this open and this lock: the lock would then be on a file the
    // path no longer names, which another run could make anew and lock as
    // well. Such a take begins again, on what the path names now.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_error = 0;
        const int fd = openFile(name, create, m_error);
        if (fd < 0) {
            if (m_error == ELOOP)
                m_error = FileIO::kNotARegularFile;
            struct stat st {};
            return ::lstat(name.constData(), &st) == 0 ? Outcome::CannotOpen : Outcome::NoFile;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            m_error = FileIO::kNotARegularFile;
            ::close(fd);
            return Outcome::CannotOpen;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            m_fd = fd;
            if (isAt(path))
                return Outcome::Taken;
            release();
            continue;
        }
        m_error = errno;
        ::close(fd);
        if (m_error == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        if (m_error == ENOLCK || m_error == EOPNOTSUPP || m_error == EINVAL || m_error == ENOSYS)
            return Outcome::Refused;
        return Outcome::CannotOpen;
    }
    // Removed under every take: whoever keeps removing it has it.
    m_error = EWOULDBLOCK;
    return Outcome::HeldElsewhere;
}

bool FileLock::isAt(const QString& path) const
{
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
