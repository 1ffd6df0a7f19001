/*
 * Turns a bounded read of a settings path into a Place, and words for the user why such a place
 * could not be taken.
 */
#include "core/SettingsPlace.h"

#include <QDir>

namespace SettingsFiles {

bool Place::sameAs(const Place& other) const
{
    // Missing and Unread places match on kind alone, so two Unread places with different errors
    // count as the same; only Read ones compare bytes.
    return kind == other.kind && (kind != Kind::Read || bytes == other.bytes);
}

Place placeOf(FileIO::ReadResult read, const QByteArray& bytes, int error)
{
    Place place;
    switch (read) {
    case FileIO::ReadResult::Missing:
        break;
    case FileIO::ReadResult::Read:
        place.kind = Place::Kind::Read;
        place.bytes = bytes;
        break;
    // Both become Unread; error keeps whatever the reader reported.
    case FileIO::ReadResult::CannotOpen:
    case FileIO::ReadResult::TooLarge:
        place.kind = Place::Kind::Unread;
        place.error = error;
        break;
    }
    return place;
}

QString whyNotTaken(const QString& path, const Place& place, const QString& what)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (place.kind == Place::Kind::Unread && place.error != 0)
        return FileIO::cannotReadText(path, place.error);
    // The bounded reader tells no error for a file past its bound.
    if (place.kind == Place::Kind::Unread)
        return QStringLiteral("「%1」は%2にしては大きすぎます。").arg(shown, what);
    return QStringLiteral("「%1」は壊れているか、%2ではありません。").arg(shown, what);
}

Place look(const QString& path, qint64 maxBytes)
{
    QByteArray bytes;
    int error = 0;
    const FileIO::ReadResult read = FileIO::readWhole(path, bytes, maxBytes, &error);
    return placeOf(read, bytes, error);
}

} // namespace SettingsFiles
