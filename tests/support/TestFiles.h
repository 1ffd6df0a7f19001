#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

// Reading and planting files as they are on disk, around the program's own
// file code.
namespace TestFiles {

// The file's bytes; "<none>" when it cannot be read, so that a missing file
// never passes for an empty one.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Replaces the file with exactly these bytes; a failed write fails the test.
inline void plant(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size()) << qPrintable(path);
}

// The names that appear in and leave the folder while `work` runs, in order:
// "+name" made (created or linked), "<name" renamed away, ">name" renamed in.
inline QStringList namesMadeIn(const QString& dir, const std::function<void()>& work)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        if (fd >= 0)
            ::close(fd);
        return {QStringLiteral("<no inotify>")};
    }
    work();
    QStringList names;
    alignas(struct inotify_event) char buffer[64 * 1024];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            struct inotify_event event {};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* raw = buffer + at + sizeof event;
            const QString name = QFile::decodeName(QByteArray(raw, qstrnlen(raw, event.len)));
            names << (event.mask & IN_CREATE ? u'+' : event.mask & IN_MOVED_FROM ? u'<' : u'>') + name;
            at += ssize_t(sizeof event + event.len);
        }
    }
    ::close(fd);
    return names;
}

} // namespace TestFiles
