/*
 * Builds and recognizes the names the program gives its own files: one hidden prefix for every own
 * name, a UUID part for names kept apart by run, and, for a temporary, a fixed head, six drawn
 * letters and a tilde before its tail. The length checks below rest on kTemporaryOverhead
 * equalling head plus letters plus tilde, which the static_assert holds at compile time.
 */
#include "platform/OwnNames.h"

#include <QFile>
#include <QUuid>

#include <algorithm>

namespace OwnNames {

namespace {

const char kPrefix[] = ".morvelin~";
const char kTemporaryHead[] = ".morvelin~tmp~";
static_assert(sizeof kTemporaryHead - 1 + kDrawnLetters + 1 == kTemporaryOverhead);

bool isDrawn(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

} // namespace

QString prefix() { return QString::fromLatin1(kPrefix); }

bool isOwn(const QString& name) { return name.size() > prefix().size() && name.startsWith(prefix()); }

QString own(const QString& what) { return prefix() + what; }

QString what(const QString& name) { return isOwn(name) ? name.mid(prefix().size()) : QString(); }

QString drawnId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool isDrawnId(const QString& id)
{
    const QUuid uuid = QUuid::fromString(id);
    // Parsing accepts other spellings too, such as braces; comparing with the form drawnId writes
    // keeps only that exact form.
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == id;
}

QByteArray temporaryHead() { return QByteArray(kTemporaryHead); }

QString temporaryTemplate(const QString& tail)
{
    return QString::fromLatin1(kTemporaryHead) + QString(kDrawnLetters, u'X') + u'~' + tail;
}

bool isTemporary(const QByteArray& name)
{
    const QByteArray head = temporaryHead();
    // Index 20 is the tilde after the drawn letters; a name of exactly 21 bytes, with an empty
    // tail, still passes.
    if (name.size() < kTemporaryOverhead || !name.startsWith(head) || name[kTemporaryOverhead - 1] != '~')
        return false;
    return std::all_of(name.begin() + head.size(), name.begin() + kTemporaryOverhead - 1, isDrawn);
}

} // namespace OwnNames
