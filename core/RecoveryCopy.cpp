#include "core/RecoveryCopy.h"

#include "core/DatasetFile.h"
#include "core/KeptNames.h"
#include "platform/BinaryStream.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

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

// Copies and locks carry the program's own names (OwnNames) with a drawn
// id, which no dataset has: the state folder may be the datasets folder
// itself (XDG_STATE_HOME set to XDG_DATA_HOME), and a dataset named
// "年賀.lock" or "旅行.unsaved", or a hidden file of the user's such as
// ".morvelin~notes.lock", is the user's, not a copy or a lock.
QString copyName(const QString& id) { return OwnNames::own(id + kCopySuffix); }
QString lockName(const QString& id) { return OwnNames::own(id + kLockSuffix); }

// The id of the copy or lock file named `name` (ending in `suffix`); empty
// when the file is none of the program's copies or locks. A write's
// temporary ends in the name of the file it stands in for, a copy's too, and
// is no copy.
QString idOf(const QString& name, const QString& suffix)
{
    const QString own = OwnNames::what(name);
    if (!own.endsWith(suffix) || OwnNames::isTemporary(QFile::encodeName(name)))
        return QString();
    const QString id = own.chopped(suffix.size());
    return OwnNames::isDrawnId(id) ? id : QString();
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Enough of a copy to read its tag.
QByteArray headOf(const QString& path)
{
    QFile file(path);
    return FileIO::openForReading(file) == FileIO::OpenResult::Opened ? file.read(256) : QByteArray();
}

// A lock file whose copy has gone is no use to anyone: removed while it is
// held, so that no run can be taking it for a copy at the same time. Where
// the file system takes no locks nobody can hold it, and it goes all the
// same (`unheld`): else every run there would leave one behind.
void clearLock(FileLock& lock, const QString& path, bool unheld = false)
{
    if ((lock.held() && lock.isAt(path)) || (unheld && !lock.held()))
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

bool isSaved(const Content& content, const std::array<int32_t, 51>& pref)
{
    QByteArray now;
    if (content.path.isEmpty() || FileIO::readWhole(content.path, now) != FileIO::ReadResult::Read)
        return false;
    if (now == content.dataset)
        return true;
    // The picture is compared by the path the design names, not loaded.
    const auto noPicture = [](const QString&) { return QImage(); };
    Dataset saved;
    Dataset copy;
    return DatasetFile::decode(now, saved, pref, noPicture) && DatasetFile::decode(content.dataset, copy, pref, noPicture)
        && DatasetFile::encode(saved) == DatasetFile::encode(copy);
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
    if (!m_hasCopy && !m_lockName.isEmpty())
        clearLock(m_lock, lockPath(), m_locksRefused);
}

QString RecoveryKeeper::file() const
{
    return m_copyName.isEmpty() ? QString() : Folders::child(m_folder, m_copyName);
}

QString RecoveryKeeper::lockPath() const { return Folders::child(m_folder, m_lockName); }

bool RecoveryKeeper::holdLock(QString* why)
{
    // The folder may have been removed while the run went on.
    Folders::Unmade unmade;
    if (!Folders::createFolder(m_folder, &unmade)) {
        if (why)
            *why = Folders::whyUnmade(unmade);
        return false;
    }
    if (!m_lockName.isEmpty() && m_lock.held() && m_lock.isAt(lockPath()))
        return true;
    // The lock file comes before the copy's first write: no other run ever
    // sees this run's copy without it.
    const auto newNames = [] {
        const QString id = OwnNames::drawnId();
        return std::pair(copyName(id), lockName(id));
    };
    auto [copy, lockOfCopy] = m_lockName.isEmpty() ? newNames() : std::pair(m_copyName, m_lockName);
    for (int tries = 0; tries < 3; ++tries) {
        const QString lock = Folders::child(m_folder, lockOfCopy);
        switch (m_lock.take(lock, true)) {
        case FileLock::Outcome::Refused:
            m_locksRefused = true;
            [[fallthrough]];
        case FileLock::Outcome::Taken:
            if (copy != m_copyName)
                m_hasCopy = false;
            m_copyName = copy;
            m_lockName = lockOfCopy;
            return true;
        case FileLock::Outcome::HeldElsewhere:
            // Another run holds the name: it took this run's copy for a left
            // one when its lock file had gone, or clears a lock file that
            // was just made. A name of its own then.
            std::tie(copy, lockOfCopy) = newNames();
            break;
        case FileLock::Outcome::NoFile:
        case FileLock::Outcome::CannotOpen:
            // Told as the copy it stands for: the lock file is the
            // program's business, the copy is what the user is told of.
            if (why)
                *why = QStringLiteral("「%1」を作れません。\n").arg(shown(Folders::child(m_folder, copy)))
                    + FileIO::reasonText(m_lock.error());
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
        const QString id = item.directory ? QString() : idOf(item.name, kCopySuffix);
        if (id.isEmpty() || item.name == m_copyName || m_passedOver.contains(item.name))
            continue;
        const QByteArray head = headOf(item.path);
        LeftCopy copy;
        copy.file = item.path;
        copy.m_id = id;
        copy.m_copyName = item.name;
        copy.m_lockName = lockName(id);
        // Left where it is, untouched, for the program that wrote it: not
        // even a lock file is made beside it.
        if (RecoveryCopy::isNewerFormat(head)) {
            copy.newer = true;
            m_passedOver.insert(item.name);
            left.push_back(std::move(copy));
            continue;
        }
        // Made when it is missing, so that no two runs take the copy at
        // once; where it cannot be made, or opened at all, nobody holds it.
        const QString lock = Folders::child(m_folder, copy.m_lockName);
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
        left.push_back(std::move(copy));
    }
    // A run that ended without a copy left only its lock file.
    for (const Folders::Item& item : items) {
        const QString id = item.directory ? QString() : idOf(item.name, kLockSuffix);
        if (id.isEmpty() || item.name == m_lockName)
            continue;
        const QString copy = Folders::child(m_folder, copyName(id));
        // A run's lock file holds nothing: anything else is no lock file of a run.
        if (FileIO::somethingAt(copy) || QFileInfo(item.path).size() != 0)
            continue;
        FileLock lock;
        const FileLock::Outcome taken = lock.take(item.path, false);
        if (taken == FileLock::Outcome::Refused)
            m_locksRefused = true;
        if ((taken == FileLock::Outcome::Taken || taken == FileLock::Outcome::Refused) && !FileIO::somethingAt(copy))
            clearLock(lock, item.path, taken == FileLock::Outcome::Refused);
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
    if (!m_lockName.isEmpty() && !m_hasCopy)
        clearLock(m_lock, lockPath(), m_locksRefused);
    m_lock = std::move(left.m_lock);
    m_copyName = left.m_copyName;
    m_lockName = left.m_lockName;
    m_hasCopy = true;
    left = LeftCopy();
}

bool RecoveryKeeper::discard(LeftCopy&& left, int* error)
{
    LeftCopy gone = std::move(left);
    if (::unlink(QFile::encodeName(gone.file).constData()) == 0 || errno == ENOENT) {
        clearLock(gone.m_lock, Folders::child(m_folder, gone.m_lockName), m_locksRefused);
        return true;
    }
    if (error)
        *error = errno;
    m_passedOver.insert(gone.m_copyName);
    return false;
}

QString RecoveryKeeper::keepAside(LeftCopy&& left, int* error)
{
    LeftCopy aside = std::move(left);
    // Under the program's own name, whoever wrote the copy.
    const QString target =
        SettingsFiles::keptName(Folders::child(m_folder, OwnNames::own(aside.m_id)), SettingsFiles::kDamagedSuffix);
    int why = EEXIST;
    if (target.isEmpty() || !FileIO::moveUnder(aside.file, target, &why)) {
        if (error)
            *error = why;
        m_passedOver.insert(aside.m_copyName);
        return QString();
    }
    clearLock(aside.m_lock, Folders::child(m_folder, aside.m_lockName), m_locksRefused);
    return target;
}
