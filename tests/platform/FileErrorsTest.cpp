// Why a write or a folder did not happen, as the user is told it: each road
// that keeps a file from being written, or a folder from being made, gives
// its own reason, and a full disk is told in the child whose files cannot grow.

#include "platform/FileIO.h"
#include "platform/Folders.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/time.h>
#include <unistd.h>


namespace {

TEST(WriteErrors, EachRoadThatKeepsAFileFromBeingWrittenGivesItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f"));
    const struct {
        const char* what;
        std::function<void()> make;
        QString path;
        int error;
    } cases[] = {
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(file)); }, file, FileIO::kNotARegularFile},
        {"no folder to hold it", [] {}, dir.filePath(QStringLiteral("gone/f")), ENOENT},
        {"a file where its folder should be", [&] { TestFiles::plant(file, "x"); },
         dir.filePath(QStringLiteral("f/g")), ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(file).removeRecursively();
        QFile::remove(file);
        c.make();
        int error = 0;
        EXPECT_FALSE(FileIO::writeWhole(c.path, "bytes", FileIO::Access::Private, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(FileIO::reasonText(error).isEmpty());
    }

    // A full disk: the child's files cannot grow past 4 bytes.
    QFile::remove(file);
    QDir(file).removeRecursively();
    EXPECT_EQ(HostileFiles::inChildWithFileSizeLimit(4, [&] {
                  int error = 0;
                  const bool written = FileIO::writeWhole(file, "more than four", FileIO::Access::Private, &error);
                  return written ? 1 : error == EFBIG ? 0 : 2;
              }),
              0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(FileIO::reasonText(EFBIG), QStringLiteral("ファイルの大きさの上限を超えます。"));
    EXPECT_EQ(FileIO::reasonText(ENOSPC), QStringLiteral("ディスクに空きがありません。"));
}

// Whatever the system says and whatever the locale, the reason is a
// Japanese sentence: a notice never ends in the C library's English.
TEST(WriteErrors, EveryReasonIsToldInJapanese)
{
    const auto japanese = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        });
    };
    for (int error = 0; error < 140; ++error)
        EXPECT_TRUE(japanese(FileIO::reasonText(error))) << error << " " << FileIO::reasonText(error).toStdString();
}

TEST(WriteErrors, AReadOnlyFileIsRefusedForWantOfPermission)
{
    const QString dir = TestEnv::home() + QStringLiteral("/read-only");
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/f");
    TestFiles::plant(file, "old");
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    // Root writes any file: the write is tried with an ordinary user's rights.
    const HostileFiles::OrdinaryUserRun run = HostileFiles::inChildAsOrdinaryUser(dir, [&] {
        int error = 0;
        const bool written = FileIO::writeWhole(file, "new", FileIO::Access::Private, &error);
        return written ? QStringLiteral("written") : QString::number(error);
    });
    if (!run.ran)
        GTEST_SKIP() << "no ordinary user to try a read-only file as: " << run.whyNot.toStdString();
    EXPECT_EQ(run.answer, QString::number(EACCES));
    EXPECT_EQ(TestFiles::bytesOf(file), QByteArray("old"));
    EXPECT_EQ(FileIO::reasonText(EACCES), QStringLiteral("アクセス権がありません。"));
    QDir(dir).removeRecursively();
}

// Runs `work` in a child that sees `folder` on a read-only disk: a mount of
// its own, in a mount namespace of its own, so that nothing outside the child
// ever sees it. Gives what `work` returned, or, when the system lets no
// namespace or mount be made, why not (the answer then starts with "-").
QString onAReadOnlyDisk(const QString& folder, const std::function<int()>& work)
{
    const HostileFiles::Detail::ChildResult child = HostileFiles::Detail::inChild([&](int reply) {
        const auto refuse = [reply](const char* what) {
            HostileFiles::Detail::writeAll(reply, QByteArray("-") + what + ": " + std::strerror(errno));
            return 0;
        };
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // An ordinary user needs a user namespace of its own to mount anything.
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return refuse("unshare");
        if (uid != 0) {
            const auto put = [](const char* file, const QByteArray& text) {
                QFile f(QString::fromLatin1(file));
                return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
            };
            if (!put("/proc/self/setgroups", "deny")
                || !put("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
                || !put("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
                return refuse("user namespace map");
        }
        const QByteArray at = QFile::encodeName(folder);
        // Private first: the read-only mount must not reach the machine's own namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(at.constData(), at.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return refuse("mount");
        HostileFiles::Detail::writeAll(reply, QByteArray::number(work()));
        return 0;
    });
    return QString::fromUtf8(child.reply);
}

TEST(WriteErrors, ADiskMountedReadOnlyIsToldAsSuchForANewFileAndAnOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("old"));
    TestFiles::plant(old, "old");
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a file that is there", old},
        {"a new file", dir.filePath(QStringLiteral("new"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString answer = onAReadOnlyDisk(dir.path(), [&] {
            int error = 0;
            return FileIO::writeWhole(c.path, "new", FileIO::Access::Private, &error) ? 0 : error;
        });
        if (answer.startsWith(u'-'))
            GTEST_SKIP() << "no read-only disk of the test's own can be made here: " << answer.mid(1).toStdString();
        EXPECT_EQ(answer, QString::number(EROFS));
    }
    EXPECT_EQ(TestFiles::bytesOf(old), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));
    EXPECT_EQ(FileIO::reasonText(EROFS), QStringLiteral("読み出し専用のディスクです。"));
}

// What a killed write left, and what merely looks like it.
TEST(LeftTemporaries, OnlyTheProgramsOwnTemporariesOlderThanAMinuteGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const time_t now = ::time(nullptr);
    enum Kind { File, Folder, Link };
    const struct {
        const char* name;
        Kind kind;
        time_t age; // seconds since it was last written
        bool removed;
    } cases[] = {
        {".morvelin~tmp~Ab3xYz~pref", File, 120, true},
        {".morvelin~tmp~000000~春のカレンダー", File, 3600, true},
        {".morvelin~tmp~zzzzzz~.hidden", File, 120, true}, // a hidden file's own temporary
        {".morvelin~tmp~Qw9rTy~page.pdf", File, 120, true},  // a printed page's
        // The user's hidden files, however like a temporary of another
        // program (or of an earlier version of this one) they look.
        {".notes.config", File, 3600, false},
        {".backup.Xa9b3c", File, 3600, false},
        {".pref.Ab3xYz", File, 3600, false},
        {".morvelin~tmp~Ab3xY~pref", File, 120, false},   // five letters
        {".morvelin~tmp~Ab3xYzq~pref", File, 120, false}, // seven
        {".morvelin~tmp~Ab-xYz~pref", File, 120, false},
        {".morvelin~tmp~Ab3xYz", File, 120, false},       // no tail
        {".morvelin~Ab3xYz~pref", File, 120, false},      // another of the program's own
        {".morvelin~settings.lock", File, 3600, false},
        {".morvelin~2b1e8c3a-5f4d-4f0e-9a7b-1c2d3e4f5a6b.unsaved", File, 3600, false},
        {"morvelin~tmp~Ab3xYz~pref", File, 120, false},
        {".morvelin~tmp~Ab3xYz~printSetup", File, 30, false}, // a write that may be under way
        {".morvelin~tmp~Qw9rTy~printSetup", Folder, 120, false},
        {".morvelin~tmp~Lk8mNb~printSetup", Link, 120, false},
        {"pref", File, 120, false},
    };
    const QDir folder(dir.path());
    TestFiles::plant(folder.filePath(QStringLiteral("target")), "kept");
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        if (c.kind == Folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else if (c.kind == Link)
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("target")), path));
        else
            TestFiles::plant(path, c.name);
        const struct timeval times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << c.name;
    }
    int expected = 0;
    for (const auto& c : cases)
        expected += c.removed;
    EXPECT_EQ(FileIO::removeLeftTemporaries(dir.path()), expected);
    for (const auto& c : cases)
        EXPECT_EQ(FileIO::somethingAt(folder.filePath(QString::fromUtf8(c.name))), !c.removed) << c.name;
    EXPECT_EQ(TestFiles::bytesOf(folder.filePath(QStringLiteral("target"))), QByteArray("kept"));
    EXPECT_EQ(FileIO::removeLeftTemporaries(folder.filePath(QStringLiteral("missing"))), 0);
}

// A folder cannot be made where something that is no folder stands at its
// place or above it; the notice names that thing.
TEST(FolderErrors, WhatStandsInTheWayIsNamed)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("config"));
    TestFiles::plant(blocker, "x");
    const QString dangling = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    const struct {
        const char* what;
        QString folder;
        QString inTheWay;
    } cases[] = {
        {"the folder's place a file", blocker, blocker},
        {"a parent a file", blocker + QStringLiteral("/a/b"), blocker},
        {"a dangling link in its place", dangling, dangling},
        {"nothing in the way", dir.filePath(QStringLiteral("a/b")), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Folders::inTheWay(c.folder), c.inTheWay);
        Folders::Unmade unmade;
        EXPECT_EQ(Folders::createFolder(c.folder, &unmade), c.inTheWay.isEmpty());
        if (!c.inTheWay.isEmpty()) {
            EXPECT_EQ(unmade.path, c.inTheWay);
            EXPECT_EQ(unmade.error, ENOTDIR);
            EXPECT_EQ(Folders::whyUnmade(unmade), QStringLiteral("「%1」はフォルダではありません。").arg(c.inTheWay));
        }
    }
    EXPECT_EQ(TestFiles::bytesOf(blocker), QByteArray("x"));
}

} // namespace
