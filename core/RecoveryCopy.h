#pragma once

#include "platform/FileIO.h"
#include "platform/FileLock.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>

#include <vector>

// What a run keeps of a design's unsaved edits, so that a run that ends
// before they are saved (a signal, a kill, a power cut) does not lose them:
// the next run offers them. The copy lives in a folder of its own, never
// beside the dataset files, and never replaces the dataset's own file.
//
// A copy file: tag "recovery:1" (the format's number after the colon), then as Int32 byte counts and their bytes:
// the dataset's file path (UTF-8, empty for an untitled design), when the
// copy was written (ISO 8601, UTC), the bytes the window last read from that
// file or wrote there, and the design itself as a dataset file holds it.
namespace RecoveryCopy {

struct Content {
    // The dataset's own file, absolute; empty for a design never saved.
    QString path;
    QDateTime written;
    // What the run last read from that file or wrote there: a save after
    // the copy is restored still sees whether someone changed the file since.
    QByteArray fileBytes;
    // The design as DatasetFile::encode gives it.
    QByteArray dataset;
};

QByteArray encode(const Content& content);
// False when the bytes are no whole copy (damaged, cut short, of another
// format, or a design that is no whole dataset); `out` is then unchanged.
bool decode(const QByteArray& bytes, Content& out);
// True when the dataset's file holds the copy's design now: its edits were
// saved after all (the copy could not be removed at the save), and there is
// nothing to offer. The file is read through the bounded reader; both
// designs are compared as the program reads them (`pref` gives what an
// older layout lacks), so bytes that do not make the design (a file of an
// older layout, bytes after the layout) do not count. False for a design
// never saved, and for a file that is missing or cannot be read.
bool isSaved(const Content& content, const std::array<int32_t, 51>& pref);
// True when `head`, the first bytes of a file, begins with the tag of a
// later format than this program reads: a copy a newer program wrote,
// which only that program can offer.
bool isNewerFormat(const QByteArray& head);

// A copy holds a dataset and what its file held: room for two of the
// largest, and the rest.
inline constexpr qint64 kMaxBytes = 2 * FileIO::kMaxSettingsFileBytes + 64 * 1024;

} // namespace RecoveryCopy

// A copy that a run which has ended left behind. While this lives, this run
// holds it: no other run offers it or takes it.
class LeftCopy {
public:
    LeftCopy(LeftCopy&&) noexcept;
    LeftCopy& operator=(LeftCopy&&) noexcept;
    ~LeftCopy();

    // The copy's file.
    QString file;
    // False when the copy could not be read whole.
    bool readable = false;
    // A copy of a later format (not readable): it is left where it is, for
    // the program that wrote it.
    bool newer = false;
    RecoveryCopy::Content content;

private:
    friend class RecoveryKeeper;
    LeftCopy();
    QString m_id;
    // The copy's name and its lock file's, in the keeper's folder.
    QString m_copyName;
    QString m_lockName;
    // Empty when nobody could lock the copy: its lock file is missing and
    // cannot be made, or the file system takes no locks.
    FileLock m_lock;
};

// This run's copy, in `folder`, and the copies other runs left there. Beside
// each copy (".morvelin~<id>.unsaved") is its lock file (".morvelin~<id>.lock"),
// both named as the program names its own files (OwnNames), so that nothing
// of the user's is ever taken for them, even where `folder` is the datasets
// folder too. The copy's lock file is made before the copy's first write and
// never replaced (the copy is, at every write), whose
// kernel lock (FileLock) the run holds while it lives. The kernel lets go of
// it when the run ends however it ends, so a copy whose lock nobody holds was
// left by a run that has ended, whatever its lock file says, and a copy whose
// run still lives is never offered, taken or removed by another. Telling
// needs nothing written: in a read-only or full folder the copies are offered
// all the same. On a file system that takes no locks the copies are still
// written and offered, but a run's copy is not kept from the others; a lock
// file is removed there once its copy has gone, as it is elsewhere.
// Only names exactly so made, with an id drawn as the program draws it
// (OwnNames::drawnId), are taken for copies or locks; nothing else in the
// folder is ever removed or renamed, and never a visible name.
class RecoveryKeeper {
public:
    explicit RecoveryKeeper(const QString& folder);
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // Writes this run's copy, whole or not at all, making the folder first
    // (the user's alone), also when it was removed while the run went on,
    // and taking the run's lock in it again. False when it could not be
    // written; `why`, when given, then says which file and why as sentences
    // for the user.
    bool keep(const RecoveryCopy::Content& content, QString* why = nullptr);
    // Removes this run's copy; true when there is none left. A copy that
    // could not be removed (`error` then holds the errno value) stays this
    // run's: the next drop tries again.
    bool drop(int* error = nullptr);
    // The file of this run's copy; empty before the first keep.
    QString file() const;
    // True while this run's copy is there (kept or adopted, not dropped).
    bool holdsCopy() const { return m_hasCopy; }
    // True once the folder's file system refused a lock: the copies are
    // still written and offered, but another run may take this one's.
    bool locksRefused() const { return m_locksRefused; }

    // The copies left by runs that have ended: the damaged ones first, then
    // those of a later format, then the others, newest first. Each is held
    // by this run from now on, but those of a later format, which are only
    // told: no lock file is made beside them, and they are never given again
    // in this run. Lock files that no copy goes with, left by runs that
    // ended, are cleared when they can be.
    std::vector<LeftCopy> claimLeftBehind();
    // The copy becomes this run's own: the next keep writes over it, drop
    // removes it. A copy of this run's own that was there goes.
    void adopt(LeftCopy&& left);
    // Removes the copy for good; false when it could not be removed
    // (`error` then holds the errno value): it is then not given again in
    // this run.
    bool discard(LeftCopy&& left, int* error = nullptr);
    // Gives the copy a name no run takes a copy from, beside it
    // (SettingsFiles::keptName of ".morvelin~<id>" with ".damaged"), and lets
    // it go: it is neither offered again nor removed. The new path, or empty
    // when it could not be renamed (`error` then holds the errno value): it
    // then stays under its name, and is not given again in this run.
    QString keepAside(LeftCopy&& left, int* error = nullptr);

private:
    // Makes the folder if it has gone and holds the run's lock in it.
    bool holdLock(QString* why);
    QString lockPath() const;

    QString m_folder;
    // This run's copy and lock file, in m_folder; empty before the first keep.
    QString m_copyName;
    QString m_lockName;
    FileLock m_lock;
    bool m_hasCopy = false;
    bool m_locksRefused = false;
    // Left copies (by name) this run let go of but could not remove or
    // rename: not given again in this run.
    QSet<QString> m_passedOver;
};
