// The reader of the recovery copy of unsaved edits. The input is a copy file;
// it is read from memory and through the start-up road that finds the copies
// ended runs left, and what was accepted is written and read again. What the
// reader should yield is worked out here again from the copy's layout, apart
// from the program's streams and its reading of the time.

#include "FuzzSupport.h"

#include "core/DatasetFile.h"
#include "core/RecoveryCopy.h"
#include "platform/OwnNames.h"

#include <QDir>
#include <QImage>

#include <optional>

namespace {

bool same(const RecoveryCopy::Content& a, const RecoveryCopy::Content& b)
{
    return a.path == b.path && a.written == b.written && a.fileBytes == b.fileBytes && a.dataset == b.dataset;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar, by
// whole 400-year eras.
int64_t daysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

enum class TimeText {
    Instant,   // in the form the program writes, naming an instant
    NoInstant, // in that form, but no day or time of day
    OtherForm, // some other text: the reader of ISO 8601 may take it or not
};

// "YYYY-MM-DDTHH:MM:SS.mmmZ": the form a copy's time is written in, UTC, in
// milliseconds since 1970 when it names an instant. 24:00:00.000 is the end
// of the day, as ISO 8601 has it.
TimeText readTime(const QByteArray& t, int64_t& msecs)
{
    static const char shape[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != qsizetype(sizeof shape - 1))
        return TimeText::OtherForm;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const bool digit = t[i] >= '0' && t[i] <= '9';
        if (shape[i] == 'd' ? !digit : t[i] != shape[i])
            return TimeText::OtherForm;
    }
    const auto number = [&t](int from, int digits) {
        int n = 0;
        for (int i = from; i < from + digits; ++i)
            n = n * 10 + (t[i] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2), milli = number(20, 3);
    // Year 0 is no year of the calendar the program's dates use.
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return TimeText::NoInstant;
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && milli == 0;
    if (!endOfDay && (hour > 23 || minute > 59 || second > 59))
        return TimeText::NoInstant;
    msecs = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 * 1000 + int64_t(second) * 1000 + milli;
    return TimeText::Instant;
}

// A copy's fields as its layout lays them out: tag "recovery:1", then four
// Int32 byte counts each with its bytes, and nothing after them.
struct CopyWalk {
    enum Verdict {
        NoCopy,     // the bytes are no whole copy
        Copy,       // a whole copy, every field known
        TimeUnsure, // whole but for a time in some other form
    } verdict = NoCopy;
    QByteArray path, written, fileBytes, dataset;
    std::optional<int64_t> msecs;
};

CopyWalk walk(const QByteArray& file)
{
    CopyWalk w;
    Fuzz::LayoutWalk in{file};
    QByteArray tag;
    if (!in.pstring(tag) || tag != "recovery:1")
        return w;
    if (!in.longBytes(w.path) || !in.longBytes(w.written) || !in.longBytes(w.fileBytes) || !in.longBytes(w.dataset)
        || !in.atEnd())
        return w;
    // The dataset's own file is named from the root, or not at all.
    if (!w.path.isEmpty() && !w.path.startsWith('/'))
        return w;
    int64_t msecs = 0;
    switch (readTime(w.written, msecs)) {
    case TimeText::NoInstant:
        return w;
    case TimeText::Instant:
        w.msecs = msecs;
        break;
    case TimeText::OtherForm:
        break;
    }
    // The design must be a whole dataset; its layouts are the dataset
    // reader's to tell (the datasets target checks it against its own walk).
    Dataset design;
    if (!DatasetFile::decode(w.dataset, design, {}, [](const QString&) { return QImage(); }))
        return w;
    w.verdict = w.msecs ? CopyWalk::Copy : CopyWalk::TimeUnsure;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = Fuzz::bytes(data, size);
    const RecoveryCopy::Content before{QStringLiteral("/前の/ファイル"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                       QByteArrayLiteral("before"), QByteArray()};
    RecoveryCopy::Content read = before;
    const bool ok = RecoveryCopy::decode(file, read);
    if (!ok)
        FUZZ_CHECK(same(read, before));

    // Refused exactly when the layout says the bytes are no whole copy, and
    // each field the very bytes the layout holds for it.
    const CopyWalk w = walk(file);
    if (w.verdict == CopyWalk::NoCopy)
        FUZZ_CHECK(!ok);
    if (w.verdict == CopyWalk::Copy)
        FUZZ_CHECK(ok);
    if (ok) {
        FUZZ_CHECK(w.verdict != CopyWalk::NoCopy);
        FUZZ_CHECK(read.path == QString::fromUtf8(w.path));
        FUZZ_CHECK(read.fileBytes == w.fileBytes);
        FUZZ_CHECK(read.dataset == w.dataset);
        FUZZ_CHECK(read.written.isValid());
        if (w.msecs)
            FUZZ_CHECK(read.written.toMSecsSinceEpoch() == *w.msecs);
        // A copy as the program writes it comes out byte for byte: its path
        // UTF-8 and its time in the one form.
        if (w.verdict == CopyWalk::Copy && Fuzz::isUtf8(w.path) && w.written.mid(11, 2) != "24")
            FUZZ_CHECK(RecoveryCopy::encode(read) == file);
    }

    // Left behind in a folder, it is offered exactly when it reads.
    const QString folder = Fuzz::scratchFolder() + QStringLiteral("/recovery");
    QDir(folder).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder));
    Fuzz::putFile(folder + QLatin1Char('/') + OwnNames::own(QStringLiteral("0e5f6a7b-8c9d-4e0f-9a1b-3c4d5e6f7a8b.unsaved")), file);
    {
        RecoveryKeeper keeper(folder);
        const std::vector<LeftCopy> left = keeper.claimLeftBehind();
        FUZZ_CHECK(left.size() == 1);
        FUZZ_CHECK(left[0].readable == ok);
        if (ok)
            FUZZ_CHECK(same(left[0].content, read));
    }

    if (ok) {
        // What it offers is a whole design, and written again it reads back the same.
        Dataset design;
        FUZZ_CHECK(DatasetFile::decode(read.dataset, design, {}, [](const QString&) { return QImage(); }));
        FUZZ_CHECK(read.path.isEmpty() || QDir::isAbsolutePath(read.path));
        const QByteArray written = RecoveryCopy::encode(read);
        RecoveryCopy::Content again;
        FUZZ_CHECK(RecoveryCopy::decode(written, again) && same(again, read));
        FUZZ_CHECK(RecoveryCopy::encode(again) == written);
    }
    return 0;
}
