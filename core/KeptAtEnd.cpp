#include "core/KeptAtEnd.h"

#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/OwnNames.h"

#include <QFile>

namespace SettingsFiles {

namespace {
// Far more than the few lines of one end, and small enough to read at start.
constexpr qint64 kMaxNoteBytes = 64 * 1024;

// One line per kept file: its kind, what it is and its kept name, each
// percent-encoded so that no path can break the line.
const QByteArray kOther = QByteArrayLiteral("other");
const QByteArray kDamaged = QByteArrayLiteral("damaged");
const QByteArray kUnstored = QByteArrayLiteral("unstored");

QString notePath(const QString& settingsFolder)
{
    return Folders::child(settingsFolder, keptAtEndFileName());
}
} // namespace

QString keptAtEndFileName() { return OwnNames::own(QStringLiteral("kept")); }

bool rememberKeptAtEnd(const QString& settingsFolder, const SaveReport& report)
{
    using Kind = SaveOutcome::Kind;
    const Kind kind = report.outcome.kind;
    if ((kind != Kind::SavedOtherKept && kind != Kind::SavedDamagedKept && kind != Kind::KeptUnstored)
        || report.outcome.keptAs.isEmpty())
        return true;
    const QString path = notePath(settingsFolder);
    QByteArray note;
    // A note that cannot be read is replaced rather than lost with this line.
    if (FileIO::readWhole(path, note, kMaxNoteBytes) != FileIO::ReadResult::Read)
        note.clear();
    note += (kind == Kind::SavedOtherKept ? kOther : kind == Kind::KeptUnstored ? kUnstored : kDamaged) + ' ' + report.what.toUtf8().toPercentEncoding() + ' '
        + report.outcome.keptAs.toUtf8().toPercentEncoding() + '\n';
    return FileIO::writeWhole(path, note);
}

QList<KeptAtEnd> keptAtEnd(const QString& settingsFolder)
{
    QList<KeptAtEnd> kept;
    QByteArray note;
    if (FileIO::readWhole(notePath(settingsFolder), note, kMaxNoteBytes) != FileIO::ReadResult::Read)
        return kept;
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
        // One the user has taken away already needs no word.
        if (FileIO::somethingAt(one.keptAs))
            kept.append(one);
    }
    return kept;
}

void forgetKeptAtEnd(const QString& settingsFolder) { QFile::remove(notePath(settingsFolder)); }

} // namespace SettingsFiles
