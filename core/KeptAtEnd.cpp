#include "core/KeptAtEnd.h"

#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include <QFile>

#include <unistd.h>

namespace SettingsFiles {

namespace {
// Far more than the few lines of one end, and small enough to read at start.
constexpr qint64 kMaxNoteBytes = 64 * 1024;

// One line per kept file: its kind, what it is and its kept name, each
// percent-encoded so that no path can break the line.
const QByteArray kOther = QByteArrayLiteral("other");
const QByteArray kDamaged = QByteArrayLiteral("damaged");
const QByteArray kUnstored = QByteArrayLiteral("unstored");

const QString kNote = QStringLiteral("kept");

// A note's name: a run's own kept~<id>, or the one shared name that earlier
// versions wrote, which is taken up as well.
bool isNote(const QString& name)
{
    const QString what = OwnNames::what(name);
    return what == kNote || (what.startsWith(kNote + u'~') && OwnNames::isDrawnId(what.mid(kNote.size() + 1)));
}

QList<KeptAtEnd> linesOf(const QByteArray& note)
{
    QList<KeptAtEnd> kept;
    for (const QByteArray& line : note.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || (fields[0] != kOther && fields[0] != kDamaged && fields[0] != kUnstored))
            continue;
        KeptAtEnd one;
        one.kind = fields[0] == kOther     ? SaveOutcome::Kind::SavedOtherKept
                   : fields[0] == kUnstored ? SaveOutcome::Kind::KeptUnstored
                                            : SaveOutcome::Kind::SavedDamagedKept;
        one.what = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
        one.keptAs = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[2]));
        kept.append(one);
    }
    return kept;
}
} // namespace

QString keptAtEndFileName()
{
    // Drawn once per process: a child forked by a test is a run of its own.
    static pid_t drawnFor = 0;
    static QString name;
    if (drawnFor != ::getpid()) {
        drawnFor = ::getpid();
        name = OwnNames::own(kNote + u'~' + OwnNames::drawnId());
    }
    return name;
}

bool rememberKeptAtEnd(const QString& settingsFolder, const SaveReport& report)
{
    using Kind = SaveOutcome::Kind;
    const Kind kind = report.outcome.kind;
    if ((kind != Kind::SavedOtherKept && kind != Kind::SavedDamagedKept && kind != Kind::KeptUnstored)
        || report.outcome.keptAs.isEmpty())
        return true;
    const QString path = Folders::child(settingsFolder, keptAtEndFileName());
    QByteArray note;
    // A note that cannot be read is replaced rather than lost with this line.
    if (FileIO::readWhole(path, note, kMaxNoteBytes) != FileIO::ReadResult::Read)
        note.clear();
    note += (kind == Kind::SavedOtherKept ? kOther : kind == Kind::KeptUnstored ? kUnstored : kDamaged) + ' ' + report.what.toUtf8().toPercentEncoding() + ' '
        + report.outcome.keptAs.toUtf8().toPercentEncoding() + '\n';
    return FileIO::writeWhole(path, note);
}

QList<KeptAtEnd> takeKeptAtEnd(const QString& settingsFolder)
{
    QList<KeptAtEnd> kept;
    for (const Folders::Item& item : Folders::items(settingsFolder)) {
        if (item.directory || !isNote(item.name))
            continue;
        QByteArray note;
        if (FileIO::readWhole(item.path, note, kMaxNoteBytes) != FileIO::ReadResult::Read)
            continue;
        // A note holds a line at least: a file of that name holding none is
        // no note of a run, and is left as it is.
        const QList<KeptAtEnd> lines = linesOf(note);
        // Removed before it is told: a start that cannot remove it would
        // tell it again at every start, and of two starts only the one that
        // removed it tells it.
        if (lines.isEmpty() || !QFile::remove(item.path))
            continue;
        for (const KeptAtEnd& one : lines) {
            // One the user has taken away already needs no word.
            if (FileIO::somethingAt(one.keptAs))
                kept.append(one);
        }
    }
    return kept;
}

} // namespace SettingsFiles
