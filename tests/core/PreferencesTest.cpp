/*
 * Tests the preference arrays: their defaults, the binary file that encode writes and decode
 * reads, and the load and save calls that work on a settings folder on disk. Prefs sets up the
 * arrays in the start-up order the program uses, and a fresh Prefs serves as the defaults to
 * compare against. A file starts with a one-byte-length tag. "pref2" is followed by a big-endian
 * integer count with its integers, then a text count with its length-prefixed texts. "pref" stores
 * the integers as decimal texts. Decoding is all or nothing: when it fails, every array keeps its
 * previous values.
 */
#include "core/Preferences.h"

#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "core/SettingsAtStart.h"
#include "core/SettingsSave.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using Preferences::IntPrefs;
using Preferences::Palette;
using Preferences::SheetWidths;
using Preferences::TextPrefs;

// Big-endian four bytes of v, sign included, so be32(-4) is FF FF FF FC.
QByteArray be32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    return QByteArray(b, 4);
}

// A length byte then the bytes, so only texts up to 255 bytes fit; every call here stays within
// that.
QByteArray pstr(const QByteArray& text) { return char(text.size()) + text; }

// The arrays as the opening sequence leaves them before the file is read.
struct Prefs {
    QVariantMap printSetup;
    SheetWidths sheetW{};
    Palette clr{};
    // Indexed 0 to 50 as the tests use them. Entry 0 of each holds the last index in use, and
    // encode turns it into the count it writes.
    IntPrefs pref{};
    TextPrefs prefS{};

    // Colours are blacked out first, then the widths and the palette are set. initPref comes last
    // because the integer entries copy from both.
    Prefs()
    {
        clr.fill(QColor(0, 0, 0));
        Preferences::initVal(printSetup, sheetW);
        Preferences::initColor(clr);
        Preferences::initPref(pref, prefS, clr, sheetW);
    }
    // Returns false when the bytes are not a whole file; the arrays are then left as they were.
    bool decode(const QByteArray& bytes) { return Preferences::decode(bytes, pref, prefS, clr, sheetW); }
    QByteArray encode() const { return Preferences::encode(pref, prefS); }
};

TEST(PreferenceDefaults, FollowThePaletteAndSheetWidths)
{
    const Prefs p;
    EXPECT_EQ(p.sheetW, (SheetWidths{900, 1300, 1190, 1200}));
    EXPECT_EQ(p.printSetup.keys(), QStringList{QStringLiteral("SetupString")});
    EXPECT_EQ(p.printSetup.value(QStringLiteral("SetupString")).toString(), QString());

    // Entry 0 is 50, the last index in use, which gives the 51 integers encode writes.
    IntPrefs expected{};
    expected[0] = 50;
    expected[10] = 1;
    for (int i = 11; i <= 19; ++i)
        expected[i] = 1;
    // Entries 20 to 30 hold eleven palette colours packed as red, green and blue bytes, such as
    // 0x9A9ADD for the palette's 154, 154, 221.
    const int32_t colours[11] = {0x9A9A9A, 0x9A9A9A, 0xBFBFBF, 0x9A9A9A, 0xFF6464, 0x9A9ADD,
                                 0xFF6464, 0x9A9A9A, 0x3FBF3F, 0x9A9A9A, 0xFFEBFF};
    for (int i = 0; i < 11; ++i)
        expected[20 + i] = colours[i];
    // Entries 40 to 43 repeat sheetW; this is why a zero at 40 on load resets all four.
    expected[40] = 900;
    expected[41] = 1300;
    expected[42] = 1190;
    expected[43] = 1200;
    EXPECT_EQ(p.pref, expected);

    TextPrefs texts{};
    // Text entry 0 is, like integer entry 0, the last index written, here as decimal text.
    texts[0] = "50";
    texts[1] = "PICT:pict;pic;pct";
    texts[2] = "JPEG:jpe;jpeg;jpg";
    texts[3] = "GIFf:gif";
    texts[4] = "PNGf:png";
    texts[5] = "8BPS:psd";
    texts[6] = "TIFF:jfx;tif;tiff";
    EXPECT_EQ(p.prefS, texts);

    // clr[0] is black, as the fill left it; 15 and 26 are spot checks of initColor.
    EXPECT_EQ(p.clr[0], QColor(0, 0, 0));
    EXPECT_EQ(p.clr[15], QColor(154, 154, 221));
    EXPECT_EQ(p.clr[26], QColor(255, 204, 102));
}

TEST(PreferenceFile, DefaultsAreWrittenByteForByte)
{
    const Prefs p;
    // Entries 7 to 50 of the texts are empty and take one length byte each, hence the 44 zero
    // bytes.
    QByteArray expected = pstr("pref2") + be32(51);
    for (int i = 0; i <= 50; ++i)
        expected += be32(p.pref[i]);
    expected += be32(51);
    for (const char* s : {"50", "PICT:pict;pic;pct", "JPEG:jpe;jpeg;jpg", "GIFf:gif", "PNGf:png", "8BPS:psd",
                          "TIFF:jfx;tif;tiff"})
        expected += pstr(s);
    expected += QByteArray(44, '\0');

    const QByteArray bytes = p.encode();
    // Tag 6 + count 4 + 51 integers 204 + count 4 + seven default texts 84 bytes + 44 empty ones =
    // 346.
    EXPECT_EQ(bytes.size(), 346);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    // Spot-check the layout itself, not just the helper's arithmetic.
    EXPECT_EQ(bytes.left(10).toHex(), QByteArray("05707265663200000033"));
    // Offset 10 + 24 * 4 is integer entry 24, whose default is 0xFF6464.
    EXPECT_EQ(bytes.mid(6 + 4 + 24 * 4, 4).toHex(), QByteArray("00ff6464")); // gPref(24)
}

TEST(PreferenceFile, WrittenFileReadsBackEveryEntry)
{
    // Every entry from 1 on gets its own value, one of them negative and the texts non-ASCII, so a
    // shifted or truncated index fails. Entries 0 stay 50, so all 51 of each are written.
    Prefs written;
    for (int i = 1; i <= 50; ++i)
        written.pref[i] = i * 1000 - 7;
    written.pref[44] = -123456;
    for (int j = 1; j <= 50; ++j)
        written.prefS[j] = QStringLiteral("設定%1").arg(j);

    Prefs read;
    ASSERT_TRUE(read.decode(written.encode()));
    EXPECT_EQ(read.pref, written.pref);
    EXPECT_EQ(read.prefS, written.prefS);
}

TEST(PreferenceFile, OldPrefLayoutReadsTextsAndResetsAnniversaryColours)
{
    // The old layout stores each integer entry as decimal text, one Pascal string each.
    QByteArray file = pstr("pref") + be32(51);
    for (int i = 0; i <= 50; ++i) {
        QByteArray text = QByteArray::number(i % 2);
        if (i == 0)
            text = "50";
        else if (i == 3)
            text = "1";
        else if (i == 5)
            text = "12.9";
        else if (i == 28 || i == 29 || i == 30)
            text = "255";
        else if (i == 40)
            text = "905";
        else if (i == 41)
            text = "abc";
        // From the cases: "12.9" loses its fraction and "abc" reads as 0.
        file += pstr(text);
    }
    // The texts follow with a count of 1 and one string.
    file += be32(1) + pstr("50");

    Prefs p;
    ASSERT_TRUE(p.decode(file));
    EXPECT_EQ(p.pref[0], 50);
    EXPECT_EQ(p.pref[3], 1);
    EXPECT_EQ(p.pref[5], 12); // fraction dropped
    EXPECT_EQ(p.pref[7], 1);
    EXPECT_EQ(p.pref[40], 905);
    EXPECT_EQ(p.pref[41], 0);
    // The file held 255 at 28 to 30, yet these come back as their defaults.
    EXPECT_EQ(p.pref[28], 0x3FBF3F);
    EXPECT_EQ(p.pref[29], 0x9A9A9A);
    EXPECT_EQ(p.pref[30], 0xFFEBFF);

    // The next save is the current layout with binary integers.
    const QByteArray saved = p.encode();
    // The next save writes pref2 with 51 integers, the first being 50, read from the text "50".
    EXPECT_TRUE(saved.startsWith(pstr("pref2") + be32(51) + be32(50)));
}

TEST(PreferenceFile, ZeroFloppyWidthResetsAllFourWidths)
{
    Prefs written;
    // A zero at 40 counts as no widths set, so all four come back as defaults. With a non-zero 40,
    // the others are kept however small they are.
    written.pref[40] = 0;
    written.pref[41] = 1;
    written.pref[42] = 2;
    written.pref[43] = 3;
    Prefs read;
    ASSERT_TRUE(read.decode(written.encode()));
    EXPECT_EQ(read.pref[40], 900);
    EXPECT_EQ(read.pref[41], 1300);
    EXPECT_EQ(read.pref[42], 1190);
    EXPECT_EQ(read.pref[43], 1200);

    written.pref[40] = 1;
    ASSERT_TRUE(read.decode(written.encode()));
    EXPECT_EQ(read.pref[40], 1);
    EXPECT_EQ(read.pref[43], 3);
}

TEST(PreferenceFile, ShortCountsSetOnlyTheirEntries)
{
    Prefs written;
    written.pref[0] = 10;
    written.pref[5] = 1;
    written.pref[20] = 0x123456;
    written.prefS[0] = QStringLiteral("2");
    written.prefS[1] = QStringLiteral("x");
    const QByteArray bytes = written.encode();
    // Entry 0 = 10 writes 11 integers. Text entry 0 = "2" writes 3 texts: "2", "x" and the default
    // JPEG entry, which take 2 + 2 + 18 bytes.
    EXPECT_EQ(bytes.size(), 6 + 4 + 11 * 4 + 4 + 2 + 2 + 18);

    Prefs read;
    ASSERT_TRUE(read.decode(bytes));
    EXPECT_EQ(read.pref[0], 10);
    EXPECT_EQ(read.pref[5], 1);
    EXPECT_EQ(read.pref[20], 0x9A9A9A); // beyond N: the default stays
    EXPECT_EQ(read.prefS[1], QStringLiteral("x"));
    EXPECT_EQ(read.prefS[3], QStringLiteral("GIFf:gif"));
    // ... and the next save writes the same eleven integers again.
    EXPECT_EQ(read.encode().mid(6, 4), be32(11));

    Prefs none;
    // Counts of 0 and -4 read nothing and still succeed, leaving every default.
    ASSERT_TRUE(none.decode(pstr("pref2") + be32(0) + be32(-4)));
    EXPECT_EQ(none.pref, Prefs().pref);
    EXPECT_EQ(none.prefS, Prefs().prefS);
}

TEST(PreferenceFile, CountsBeyondTheArraysAreReadAndDropped)
{
    // 60 integers and 70 texts, more than the 51 the arrays hold. The surplus integers are read
    // past so the texts line up, then dropped.
    QByteArray file = pstr("pref2") + be32(60);
    for (int i = 0; i < 60; ++i)
        file += be32(i == 0 ? 59 : 1000 + i);
    file += be32(70);
    for (int j = 0; j < 70; ++j)
        file += pstr(j == 0 ? QByteArray("69") : "s" + QByteArray::number(j));

    Prefs p;
    ASSERT_TRUE(p.decode(file));
    EXPECT_EQ(p.pref[0], 59);
    EXPECT_EQ(p.pref[50], 1050);
    EXPECT_EQ(p.prefS[50], QStringLiteral("s50"));

    // Bounds beyond the arrays save no more than the arrays hold.
    const QByteArray saved = p.encode();
    // Entry 0, read as 59, would ask for 60 integers; encode caps the count at 51.
    EXPECT_EQ(saved.mid(6, 4), be32(51));
    // Text entry 0 is "69", so the text count is capped at 51 too.
    EXPECT_EQ(saved.mid(6 + 4 + 51 * 4, 4), be32(51));
    Prefs again;
    ASSERT_TRUE(again.decode(saved));
    EXPECT_EQ(again.pref, p.pref);
    EXPECT_EQ(again.prefS, p.prefS);
}

TEST(PreferenceFile, LastIndexBoundsAtTheirExtremesStayInRange)
{
    // Per case: the values of entries 0, then the integer count n and text count m encode must
    // write, and how many texts follow.
    const struct {
        int32_t last;
        QString textLast;
        int32_t n;
        int32_t m;
        int strings;
    } cases[] = {
        {2147483647, QStringLiteral("1e999"), 51, 51, 51},
        {-1, QStringLiteral("-1"), 0, 0, 0},
        {-2147483647 - 1, QStringLiteral("-3"), -2147483647, -2, 0},
        {3, QStringLiteral("10.5"), 4, 11, 11},
        {3, QStringLiteral("-0.5"), 4, 0, 0},
        {3, QStringLiteral("abc"), 4, 1, 1},
    };
    // INT_MAX caps at 51 rather than wrapping when one is added. -1 gives 0. INT_MIN is written as
    // -2147483647 with no integers after it, and text "-3" as -2. "10.5" gives 11, "-0.5" gives 0,
    // "abc" reads as 0 and gives 1, and "1e999" caps at 51.
    for (const auto& c : cases) {
        Prefs p;
        p.pref[0] = c.last;
        p.prefS[0] = c.textLast;
        const QByteArray bytes = p.encode();
        // A negative integer count writes no integers, so the offsets below count none.
        const int ints = std::max(c.n, 0);
        ASSERT_GE(bytes.size(), 6 + 4 + ints * 4 + 4) << c.last;
        EXPECT_EQ(bytes.mid(6, 4), be32(c.n)) << c.last;
        EXPECT_EQ(bytes.mid(6 + 4 + ints * 4, 4), be32(c.m)) << c.textLast.toStdString();
        // One length byte per text written, plus the UTF-8 bytes of texts 0 to strings - 1.
        EXPECT_EQ(bytes.size(), 6 + 4 + ints * 4 + 4 + c.strings + [&] {
            int textBytes = 0;
            for (int j = 0; j < c.strings; ++j)
                textBytes += static_cast<int>(p.prefS[j].toUtf8().size());
            return textBytes;
        }());
        Prefs read;
        // Even the extreme counts written here must read back as a whole file.
        EXPECT_TRUE(read.decode(bytes)) << c.last;
    }
}

TEST(PreferenceFile, TruncatedFilesLeaveTheDefaults)
{
    Prefs written;
    written.pref[3] = 1;
    written.pref[45] = 77;
    written.prefS[30] = QStringLiteral("最後");
    const QByteArray full = written.encode();

    // Every prefix shorter than the full file, the empty one included, must fail. A decode that
    // stored entries as it went would leave pref[3], pref[45] or text 30 changed.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        Prefs read;
        EXPECT_FALSE(read.decode(full.left(cut))) << cut;
        EXPECT_EQ(read.pref, Prefs().pref) << cut;
        EXPECT_EQ(read.prefS, Prefs().prefS) << cut;
    }
}

TEST(PreferenceFile, GarbageAndAbsurdCountsStopCleanly)
{
    const Prefs defaults;
    // Plain text, the start of a PNG file, and three files whose counts run past their bytes:
    // INT_MAX integers with one present, the old layout with INT_MAX texts, and INT_MAX texts
    // after one integer.
    const QByteArray cases[] = {
        QByteArray("hello, this is not a preference file at all\n"),
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20),
        pstr("pref2") + be32(2147483647) + be32(1),
        pstr("pref") + be32(2147483647) + pstr("1"),
        pstr("pref2") + be32(1) + be32(5) + be32(2147483647) + pstr("x"),
    };
    for (const QByteArray& bytes : cases) {
        Prefs p;
        EXPECT_FALSE(p.decode(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(p.pref, defaults.pref);
        EXPECT_EQ(p.prefS, defaults.prefS);
    }

    // Random bytes must never crash or run away, whatever they happen to hold.
    QRandomGenerator random(20090315);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(random.bounded(600), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        // Every third input longer than 10 bytes gets the current tag, so decoding goes past the
        // tag check and into the counts.
        if (round % 3 == 0 && bytes.size() > 10)
            bytes.replace(0, 6, pstr("pref2"));
        Prefs p;
        // The result is ignored: the check is that decode returns at all.
        p.decode(bytes);
    }
}

// Each test starts with the .config folder under the test home removed, and removes it again
// afterwards, so the settings folder begins missing.
class PreferenceFolderTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively(); }
    void TearDown() override { QDir(TestEnv::home() + QStringLiteral("/.config")).removeRecursively(); }

    const QString folder = ProgramPaths::settingsFolder();
    Prefs p;
    // Loads into the fixture's Prefs from the settings folder.
    Preferences::LoadResult load() { return Preferences::load(folder, p.pref, p.prefS, p.clr, p.sheetW); }
};

TEST_F(PreferenceFolderTest, FirstRunCreatesTheFolderAndKeepsDefaults)
{
    EXPECT_FALSE(FileIO::somethingAt(TestEnv::home() + QStringLiteral("/.config")));
    // The first load finds no folder, makes it, leaves it empty and keeps the arrays as they were.
    EXPECT_EQ(load(), Preferences::LoadResult::FolderCreated);
    EXPECT_TRUE(Folders::isFolder(folder));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(p.pref, Prefs().pref);

    // A second load, with AtStart recording what was on disk, finds the folder but no file.
    SettingsFiles::AtStart atStart;
    EXPECT_EQ(Preferences::load(folder, p.pref, p.prefS, p.clr, p.sheetW, nullptr, &atStart),
              Preferences::LoadResult::NoFile);

    // At quit the first run leaves its defaults, and nothing else.
    ASSERT_EQ(Preferences::save(folder, p.pref, p.prefS, nullptr, atStart).kind,
              SettingsFiles::SaveOutcome::Kind::Saved);
    // Save wrote exactly what encode gives, and only the file named pref, with no other file left
    // beside it.
    QFile file(ProgramPaths::preferenceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), p.encode());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pref")});
}

TEST_F(PreferenceFolderTest, SavedFileLoadsOverTheDefaults)
{
    ASSERT_TRUE(Folders::createFolder(folder));
    Prefs saved;
    saved.pref[5] = 1;
    saved.prefS[9] = QStringLiteral("九");
    TestFiles::plant(ProgramPaths::preferenceFile(), saved.encode());
    // A planted file is decoded over the defaults.
    EXPECT_EQ(load(), Preferences::LoadResult::Loaded);
    EXPECT_EQ(p.pref, saved.pref);
    EXPECT_EQ(p.prefS, saved.prefS);
}

TEST_F(PreferenceFolderTest, UnusableFilesAndFoldersAreReportedNotFatal)
{
    // A folder where the file goes cannot be opened, and load reports this rather than failing
    // outright.
    ASSERT_TRUE(Folders::createFolder(ProgramPaths::preferenceFile())); // "pref" is a folder
    EXPECT_EQ(load(), Preferences::LoadResult::CannotOpen);
    ASSERT_TRUE(QDir(ProgramPaths::preferenceFile()).removeRecursively());

    QFile file(ProgramPaths::preferenceFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 100 bytes stops inside the integers, which run from byte 10 to 214, so decode fails.
    file.write(Prefs().encode().left(100));
    file.close();
    // Set beforehand, to show that a Damaged load keeps the arrays as they were rather than
    // resetting them.
    p.pref[3] = 1;
    EXPECT_EQ(load(), Preferences::LoadResult::Damaged);
    EXPECT_EQ(p.pref[3], 1); // nothing of the damaged file was taken
}



TEST_F(PreferenceFolderTest, StringsThatAreNoUtf8GoBackByteForByte)
{
    ASSERT_TRUE(Folders::createFolder(folder));
    // Entry 7 holds Shift_JIS "あい", entry 8 a 254-byte Shift_JIS text.
    const QByteArray sjis = QByteArray::fromHex("82a082a2");
    const QByteArray longSjis = QByteArray::fromHex("82a0").repeated(127);
    const auto withShiftJis = [&](const Prefs& values) {
        QByteArray file = values.encode();
        // The first text starts after tag 6, count 4, 51 integers and the text count 4.
        const qsizetype strings = 6 + 4 + 51 * 4 + 4;
        qsizetype at = strings;
        // Steps over texts 0 to 6 by their length bytes to reach text 7.
        for (int j = 0; j < 7; ++j)
            at += 1 + static_cast<unsigned char>(file[at]);
        // Texts 7 and 8 are empty by default, one length byte each. Replacing those 2 bytes puts
        // both Shift_JIS texts in place and moves nothing before them.
        return file.replace(at, 2, pstr(sjis) + pstr(longSjis));
    };
    TestFiles::plant(ProgramPaths::preferenceFile(), withShiftJis(Prefs()));

    // readFrom receives each text's bytes as read. Given to save, it lets texts left unchanged go
    // back with those bytes instead of being re-encoded.
    Preferences::TextPrefBytes readFrom{};
    SettingsFiles::AtStart atStart;
    ASSERT_EQ(Preferences::load(folder, p.pref, p.prefS, p.clr, p.sheetW, &readFrom, &atStart),
              Preferences::LoadResult::Loaded);
    EXPECT_EQ(p.prefS[7].size(), 4); // what the user would see of it

    // Another preference changed: the texts nobody edited keep their bytes.
    p.pref[4] = 1;
    ASSERT_EQ(Preferences::save(folder, p.pref, p.prefS, &readFrom, atStart).kind,
              SettingsFiles::SaveOutcome::Kind::Saved);
    Prefs edited;
    edited.pref[4] = 1;
    // The saved file is the planted one with only integer 4 changed; both Shift_JIS texts kept
    // their bytes.
    EXPECT_EQ(TestFiles::bytesOf(ProgramPaths::preferenceFile()).toHex(), withShiftJis(edited).toHex());

    // Changed in memory: written as its UTF-8.
    p.prefS[7] = QStringLiteral("あい");
    ASSERT_EQ(Preferences::save(folder, p.pref, p.prefS, &readFrom, atStart).kind,
              SettingsFiles::SaveOutcome::Kind::Saved);
    Prefs back;
    ASSERT_TRUE(back.decode(TestFiles::bytesOf(ProgramPaths::preferenceFile())));
    EXPECT_EQ(back.prefS[7], QStringLiteral("あい"));
}

TEST_F(PreferenceFolderTest, AFifoOrAHugeFileIsNotReadAndTheDefaultsStay)
{
    ASSERT_TRUE(Folders::createFolder(folder));
    const QString path = ProgramPaths::preferenceFile();
    {
        // Opening a FIFO for reading can block until a writer comes. The fifo reports whether
        // anything opened it, so the test can check that load never tried.
        HostileFiles::WatchedFifo fifo(path);
        ASSERT_TRUE(fifo.made());
        SettingsFiles::AtStart atStart;
        EXPECT_EQ(Preferences::load(folder, p.pref, p.prefS, p.clr, p.sheetW, nullptr, &atStart),
                  Preferences::LoadResult::CannotOpen);
        // Save will not write over something that is not a regular file, and it leaves the FIFO in
        // place.
        EXPECT_EQ(Preferences::save(folder, p.pref, p.prefS, nullptr, atStart).kind,
                  SettingsFiles::SaveOutcome::Kind::NotAFile);
        EXPECT_FALSE(fifo.openedForReading());
        EXPECT_TRUE(fifo.stillThere());
    }
    ASSERT_TRUE(QFile::remove(path));

    // 2 GB, almost all of it a hole: a real preference file is 346 bytes.
    Prefs saved;
    saved.pref[3] = 1;
    TestFiles::plant(path, saved.encode());
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        // Resizing to 2 GiB makes the file mostly a hole, so it costs little disk. The valid
        // layout at its start is not taken.
        ASSERT_TRUE(huge.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    EXPECT_EQ(load(), Preferences::LoadResult::Damaged);
    // pref[3] stays at its default 0, though the planted file set it to 1.
    EXPECT_EQ(p.pref, Prefs().pref);
}

TEST_F(PreferenceFolderTest, BytesAfterTheLastTextAreKeptBeforeAChangedRunReplacesTheFile)
{
    ASSERT_TRUE(Folders::createFolder(folder));
    const QString path = ProgramPaths::preferenceFile();
    Prefs stored;
    stored.pref[4] = 1;
    // A valid file followed by six bytes that decode does not use.
    const QByteArray planted = stored.encode() + QByteArrayLiteral("\x01\x02tail");
    TestFiles::plant(path, planted);

    SettingsFiles::AtStart atStart;
    ASSERT_EQ(Preferences::load(folder, p.pref, p.prefS, p.clr, p.sheetW, nullptr, &atStart),
              Preferences::LoadResult::Loaded);
    EXPECT_EQ(p.pref, stored.pref); // the values still count

    // Unchanged: the file stays as it is, tail and all.
    EXPECT_EQ(Preferences::save(folder, p.pref, p.prefS, nullptr, atStart).kind,
              SettingsFiles::SaveOutcome::Kind::NothingToSave);
    EXPECT_EQ(TestFiles::bytesOf(path), planted);

    // Changed: the new file takes the place, the old one is kept whole.
    p.pref[5] = 1;
    const SettingsFiles::SaveOutcome outcome = Preferences::save(folder, p.pref, p.prefS, nullptr, atStart);
    EXPECT_EQ(outcome.kind, SettingsFiles::SaveOutcome::Kind::SavedDamagedKept);
    EXPECT_EQ(outcome.keptAs, path + QStringLiteral(".damaged"));
    EXPECT_EQ(TestFiles::bytesOf(path), p.encode());
    EXPECT_EQ(TestFiles::bytesOf(path + QStringLiteral(".damaged")), planted);
}

} // namespace
