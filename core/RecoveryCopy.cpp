#include "core/RecoveryCopy.h"

#include "core/DatasetFile.h"
#include "core/KeptNames.h"
#include "platform/BinaryStream.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

// The format this program writes and reads; a later one is left for the
// program that wrote it.
constexpr int kFormat = 1;
const QByteArray kTagHead = QByteArrayLiteral("recovery:");
const QByteArray kTag = kTagHead + QByteArray::number(kFormat);
const QString kCopySuffix = QStringLiteral(".unsaved");
const QString kLockSuffix = QStringLiteral(".lock");

QString copyFile(const QString& folder, const QString& id) { return Folders::child(folder, id + kCopySuffix); }
QString lockFile(const QString& folder, const QString& id) { return Folders::child(folder, id + kLockSuffix); }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Enough of a copy to read its tag.
QByteArray headOf(const QString& path)
{
    QFile file(path);
    return FileIO::openForReading(file) == FileIO::OpenResult::Opened ? file.read(256) : QByteArray();
}

// A lock file whose copy has gone is no use to anyone: removed while it is
// held, so that no run can be taking it for a copy at the same time.
void clearLock(FileLock& lock, const QString& path)
{
    if (lock.held() && lock.isAt(path))
        ::unlink(QFile::encodeName(path).constData());
    lock.release();
}

} // namespace

namespace RecoveryCopy {

QByteArray encode(const Content& content)
{
    BinaryWriter out;
    out.writePStringBytes(kTag);
    out.writeLongText(content.path);
    out.writeLongText(content.written.toUTC().toString(Qt::ISODateWithMs));
    out.writeLongBytes(content.fileBytes);
    out.writeLongBytes(content.dataset);
    return out.bytes();
}

bool decode(const QByteArray& bytes, Content& out)
{
    BinaryReader in(bytes);
    QByteArray tag;
    if (!in.readPString(tag) || tag != kTag)
        return false;
    Content read;
    QString written;
    if (!in.readLongText(read.path) || !in.readLongText(written) || !in.readLongBytes(read.fileBytes)
        || !in.readLongBytes(read.dataset) || !in.atEnd())
        return false;
    // A file system path, as a save gives it: Qt would also take ":/…" for
    // absolute, and open it among the program's own resources.
    if (!read.path.isEmpty() && !read.path.startsWith(QLatin1Char('/')))
        return false;
    read.written = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!read.written.isValid())
        return false;
    // Only a whole design is worth offering; the picture is not looked at here.
    Dataset probe;
    if (!DatasetFile::decode(read.dataset, probe, {}, [](const QString&) { return QImage(); }))
        return false;
    out = std::move(read);
    return true;
}

bool isNewerFormat(const QByteArray& head)
{
    BinaryReader in(head);
    QByteArray tag;
    if (!in.readPString(tag) || !tag.startsWith(kTagHead))
        return false;
    const QByteArray number = tag.mid(kTagHead.size());
    bool ok = false;
    const int format = number.toInt(&ok);
    return ok && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })
        && format > kFormat;
}

} // namespace RecoveryCopy

LeftCopy::LeftCopy() = default;
LeftCopy::LeftCopy(LeftCopy&&) noexcept = default;
LeftCopy& LeftCopy::operator=(LeftCopy&&) noexcept = default;
LeftCopy::~LeftCopy() = default;

RecoveryKeeper::RecoveryKeeper(const QString& folder)
    : m_folder(folder)
{
}

RecoveryKeeper::~RecoveryKeeper()
{
    // A run whose edits were saved leaves nothing behind.
    if (!m_hasCopy && !m_id.isEmpty())
        clearLock(m_lock, lockFile(m_folder, m_id));
}

QString RecoveryKeeper::file() const { return m_id.isEmpty() ? QString() : copyFile(m_folder, m_id); }

bool RecoveryKeeper::holdLock(QString* why)
{
    // The folder may have been removed while the run went on.
    Folders::Unmade unmade;
    if (!Folders::createFolder(m_folder, &unmade)) {
        if (why)
            *why = Folders::whyUnmade(unmade);
        return false;
    }
    if (!m_id.isEmpty() && m_lock.held() && m_lock.isAt(lockFile(m_folder, m_id)))
        return true;
    // The lock file comes before the copy's first write: no other run ever
    // sees this run's copy without it.
    QString id = m_id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m_id;
    for (int tries = 0; tries < 3; ++tries) {
        const QString lock = lockFile(m_folder, id);
        switch (m_lock.take(lock, true)) {
        case FileLock::Outcome::Refused:
            m_locksRefused = true;
            [[fallthrough]];
        case FileLock::Outcome::Taken:
            if (id != m_id)
                m_hasCopy = false;
            m_id = id;
            return true;
        case FileLock::Outcome::HeldElsewhere:
            // Another run holds the name: it took this run's copy for a left
            // one when its lock file had gone, or clears a lock file that
            // was just made. A name of its own then.
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            break;
        case FileLock::Outcome::NoFile:
        case FileLock::Outcome::CannotOpen:
            if (why)
                *why = QStringLiteral("「%1」を作れません。\n").arg(shown(lock)) + FileIO::reasonText(m_lock.error());
            return false;
        }
    }
    if (why)
        *why = QStringLiteral("「%1」に控えを作れません。\nほかのプログラムが同じ名前を使っています。").arg(shown(m_folder));
    return false;
}

bool RecoveryKeeper::keep(const RecoveryCopy::Content& content, QString* why)
{
    if (!holdLock(why))
        return false;
    int error = 0;
    if (!FileIO::writeWhole(file(), RecoveryCopy::encode(content), FileIO::Access::Private, &error)) {
        if (why)
            *why = QStringLiteral("「%1」を書けません。\n").arg(shown(file())) + FileIO::reasonText(error);
        return false;
    }
    m_hasCopy = true;
    return true;
}

bool RecoveryKeeper::drop(int* error)
{
    if (!m_hasCopy)
        return true;
    if (::unlink(QFile::encodeName(file()).constData()) != 0 && errno != ENOENT) {
        if (error)
            *error = errno;
        return false;
    }
    m_hasCopy = false;
    return true;
}

std::vector<LeftCopy> RecoveryKeeper::claimLeftBehind()
{
    std::vector<LeftCopy> left;
    const QList<Folders::Item> items = Folders::items(m_folder);
    for (const Folders::Item& item : items) {
        if (item.directory || !item.name.endsWith(kCopySuffix))
            continue;
        const QString id = item.name.chopped(kCopySuffix.size());
        if (id.isEmpty() || id == m_id || m_passedOver.contains(id))
            continue;
        LeftCopy copy;
        copy.file = item.path;
        copy.m_id = id;
        // Made when it is missing, so that no two runs take the copy at
        // once; where it cannot be made, or opened at all, nobody holds it.
        const QString lock = lockFile(m_folder, id);
        switch (copy.m_lock.take(lock, true)) {
        case FileLock::Outcome::HeldElsewhere:
            continue;
        case FileLock::Outcome::Refused:
            m_locksRefused = true;
            break;
        case FileLock::Outcome::Taken:
        case FileLock::Outcome::NoFile:
        case FileLock::Outcome::CannotOpen:
            break;
        }
        QByteArray bytes;
        const FileIO::ReadResult read = FileIO::readWhole(item.path, bytes, RecoveryCopy::kMaxBytes);
        if (read == FileIO::ReadResult::Missing) {
            // Taken, removed or kept aside by another run since the listing.
            clearLock(copy.m_lock, lock);
            continue;
        }
        copy.readable = read == FileIO::ReadResult::Read && RecoveryCopy::decode(bytes, copy.content);
        if (!copy.readable && RecoveryCopy::isNewerFormat(headOf(item.path))) {
            copy.newer = true;
            m_passedOver.insert(id);
        }
        left.push_back(std::move(copy));
    }
    // A run that ended without a copy left only its lock file.
    for (const Folders::Item& item : items) {
        if (item.directory || !item.name.endsWith(kLockSuffix))
            continue;
        const QString id = item.name.chopped(kLockSuffix.size());
        FileLock lock;
        if (id != m_id && !FileIO::somethingAt(copyFile(m_folder, id))
            && lock.take(item.path, false) == FileLock::Outcome::Taken && !FileIO::somethingAt(copyFile(m_folder, id)))
            clearLock(lock, item.path);
    }
    const auto rank = [](const LeftCopy& c) { return c.readable ? 2 : c.newer ? 1 : 0; };
    std::stable_sort(left.begin(), left.end(), [&](const LeftCopy& a, const LeftCopy& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.content.written > b.content.written;
    });
    return left;
}

void RecoveryKeeper::adopt(LeftCopy&& left)
{
    drop();
    if (!m_id.isEmpty() && !m_hasCopy)
        clearLock(m_lock, lockFile(m_folder, m_id));
    m_lock = std::move(left.m_lock);
    m_id = left.m_id;
    m_hasCopy = true;
    left = LeftCopy();
}

bool RecoveryKeeper::discard(LeftCopy&& left, int* error)
{
    LeftCopy gone = std::move(left);
    if (::unlink(QFile::encodeName(gone.file).constData()) == 0 || errno == ENOENT) {
        clearLock(gone.m_lock, lockFile(m_folder, gone.m_id));
        return true;
    }
    if (error)
        *error = errno;
    m_passedOver.insert(gone.m_id);
    return false;
}

QString RecoveryKeeper::keepAside(LeftCopy&& left)
{
    LeftCopy aside = std::move(left);
    const QString target =
        SettingsFiles::keptName(aside.file.chopped(kCopySuffix.size()), SettingsFiles::kDamagedSuffix);
    if (target.isEmpty() || !QFile::rename(aside.file, target)) {
        m_passedOver.insert(aside.m_id);
        return QString();
    }
    clearLock(aside.m_lock, lockFile(m_folder, aside.m_id));
    return target;
}
