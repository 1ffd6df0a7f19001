#pragma once

#include "platform/FileIO.h"

#include <QByteArray>
#include <QString>

namespace SettingsFiles {

// What a settings file's place holds when it is looked at.
struct Place {
    enum class Kind {
        Missing, // nothing there
        Read,    // a regular file, read whole into `bytes`
        Unread,  // something that could not be read whole: no regular file, no
                 // permission, or larger than any file of its kind
    };
    Kind kind = Kind::Missing;
    QByteArray bytes;
    // For Unread: why, as FileIO::reasonText tells it.
    int error = 0;

    // A regular file of exactly these bytes.
    bool holds(const QByteArray& content) const { return kind == Kind::Read && bytes == content; }
    // The same kind and, for Read, the same bytes.
    bool sameAs(const Place& other) const;
    bool operator==(const Place&) const = default;
};

// Why the settings file at `path`, whose place start-up found as `place`,
// could not be taken, as sentences for the user that name the file: it could
// not be read, and why; it is larger than any `what` (a kind of file,
// "初期設定ファイル") is; or, read whole, it is damaged or no `what` at all.
QString whyNotTaken(const QString& path, const Place& place, const QString& what);

// The place at `path`, read through the bounded reader.
Place look(const QString& path, qint64 maxBytes = FileIO::kMaxSettingsFileBytes);
// What a read of the bounded reader saw.
Place placeOf(FileIO::ReadResult read, const QByteArray& bytes, int error = 0);

} // namespace SettingsFiles
