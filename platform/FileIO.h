#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace FileIO {

// Who may read a file the program writes. The program's own files (settings,
// anniversaries, datasets) are the user's alone; a file made for the user to
// pass on, such as an exported picture, follows the user's umask.
enum class Access { Private, Shared };

// Replaces (or creates) the file at `path` with `bytes`, whole or not at all:
// the bytes go unbuffered to a temporary file beside it that takes the file's
// place only once every byte is known to have reached the disk, so a full disk
// or any other write error leaves the old file byte for byte and gives false.
// The temporary is hidden and the program's own (OwnNames::isTemporary:
// ".morvelin~tmp~XXXXXX~<name>", the name cut short where the whole would not
// fit the file system, so that any name the file system takes can be
// written), so even a kill before the rename leaves no name that a listing
// of the folder shows, and none a file of the user's has; a failed write
// removes it. A Private file ends up readable and writable by its owner only
// (0600), whatever it was before; a Shared one keeps the mode of the file it
// replaces, and a new one gets what the umask gives. Through a symbolic link
// the file it names is replaced. Something at `path` that is not a regular
// file (a folder, a FIFO, a device), and a file its owner made read-only, are
// never opened nor replaced: false. The folder must exist; it is not created
// here. `error`, when given, receives why a write did not happen, as
// reasonText tells it.
bool writeWhole(const QString& path, const QByteArray& bytes, Access access = Access::Private,
                int* error = nullptr);

// Removes from `folder` what whole-file writes cut short by a kill left
// behind: their hidden temporaries, which got their name for the rename the
// kill came before. Only regular files named as the program names its
// temporaries (OwnNames::isTemporary) and last written more than a minute
// ago go; a younger one may be a write still under way, and nothing else in
// the folder is touched, hidden files of the user's least of all. Gives how
// many were removed.
int removeLeftTemporaries(const QString& folder);

// Why a writer that drops the error of its failed write (Qt's PDF output)
// left the file at `path` short: the file is made to grow again, as it would
// have, and what refuses that now (a full disk, a file size limit) is what cut
// it short, as reasonText tells it; 0 when it grows after all. The file is
// left longer and fit only to be thrown away.
int whyWriteStopped(const QString& path);

// The error of something that is there but is no regular file, where the
// system has no errno value of its own for it.
inline constexpr int kNotARegularFile = -1;
// Why a file operation failed, from the errno value (or kNotARegularFile) it
// left, as a sentence for the user: "ディスクに空きがありません。" and the like.
QString reasonText(int error);
// The lines of a notice that name a file and say why it failed, in the
// words reasonText gives:
// 「<file>」はファイルではありません。: something else holds its place.
QString notAFileText(const QString& path);
// 「<file>」を読み込めません。 and the reason on a line of its own; for
// something that is no file, that it is none.
QString cannotReadText(const QString& path, int error);
// 「<file>」に書き込めません。 and the reason, likewise.
QString cannotWriteText(const QString& path, int error);

enum class OpenResult { Opened, Missing, CannotOpen };

// Opens the file (its name already set) for reading. A missing file is told
// apart from one that is there but cannot be read; only a regular file is
// opened, and the opening never waits (a FIFO in its place is CannotOpen).
// `error`, when given, receives why a CannotOpen could not be opened (an
// errno value, or kNotARegularFile).
OpenResult openForReading(QFile& file, int* error = nullptr);

// The largest settings or dataset file any real use produces, with room to
// spare; a larger one is taken as damaged rather than read into memory.
inline constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;

enum class ReadResult { Read, Missing, CannotOpen, TooLarge };

// The one bounded reader of the program's own files: reads the regular file
// at `path` into `out` in one piece. Anything that is not a regular file (a
// folder, a FIFO, a device) is CannotOpen and is never opened, so reading
// cannot block; a file over `maxBytes` is TooLarge and is not read. `out` is
// changed only on Read. `error`, when given, receives why a CannotOpen could
// not be read (an errno value, or kNotARegularFile).
ReadResult readWhole(const QString& path, QByteArray& out, qint64 maxBytes = kMaxSettingsFileBytes,
                     int* error = nullptr);

// True when `path` names a regular file (after following links).
bool isRegularFile(const QString& path);
// True when anything at all holds the name `path`: a file, a folder, or even
// a symbolic link that leads nowhere. A name taken so is never written
// through nor given to another file.
bool somethingAt(const QString& path);

// Gives the regular file at `path` a second name, `keptPath`, without
// touching it: a later writeWhole to `path` then leaves the old bytes under
// `keptPath`. Never replaces anything already at `keptPath`. False when
// `path` is no regular file or the second name cannot be made.
bool keepUnder(const QString& path, const QString& keptPath);

// Moves what is at `path` to the name `newPath` in the same file system,
// never replacing anything already at `newPath`. False when it could not be
// moved; `error`, when given, then says why (EEXIST for a name taken).
bool moveUnder(const QString& path, const QString& newPath, int* error = nullptr);

} // namespace FileIO
