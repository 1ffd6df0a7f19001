/*
 * Checks how a dataset's background picture is read from disk and attached to it. load decodes a
 * file by its content, reports through an error out-value why it refused, and nulls the image.
 * loadStored takes only absolute, readable paths and is the loader DatasetFile::decode calls.
 * choose and clear set the picture and its stored path together, and label shows that path or a
 * fixed text when there is none. The large-picture suite builds 7000 x 5000 and 2000 x 4000 images
 * once and checks that they come back reduced so their longer side is 2400.
 */
#include "core/DatasetPicture.h"
#include "platform/FileIO.h"

#include "core/Dataset.h"
#include "core/DatasetDefaults.h"
#include "core/DatasetFile.h"
#include "support/TestMain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>

namespace {

class DatasetPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder is saved because some tests change it to try relative paths; TearDown
        // puts it back so later tests resolve paths as before.
        cwd = QDir::currentPath();
        // The folder and file names hold non-ASCII characters, so every load here goes through
        // such a path.
        dir = TestEnv::home() + QStringLiteral("/背景テスト");
        QDir().mkpath(dir);
        png = dir + QStringLiteral("/空.png");
        QImage img(20, 10, QImage::Format_RGB32);
        // One solid colour lets expectThePicture check any single pixel, here (5, 5).
        img.fill(qRgb(200, 30, 40));
        ASSERT_TRUE(img.save(png, "PNG"));
    }
    void TearDown() override
    {
        QDir::setCurrent(cwd);
        QDir(dir).removeRecursively();
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir + '/' + name;
        QFile f(path);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and so
        // work only in functions returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static void expectThePicture(const QImage& img)
    {
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(20, 10));
        // OR-ing in 0xFF000000 forces the alpha byte to opaque, so only red, green and blue are
        // compared with qRgb(200, 30, 40).
        EXPECT_EQ(img.pixel(5, 5) | 0xFF000000, qRgb(200, 30, 40));
    }

    QString cwd;
    QString dir;
    QString png;
};

TEST_F(DatasetPictureTest, RealPictureLoadsWhateverItsName)
{
    QImage out;
    ASSERT_TRUE(DatasetPicture::load(png, out));
    expectThePicture(out);

    QFile src(png);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // The same PNG bytes under a .txt name: load must recognise the picture by its content, not by
    // its suffix.
    const QString misnamed = write(QStringLiteral("picture.txt"), src.readAll());
    QImage again;
    ASSERT_TRUE(DatasetPicture::load(misnamed, again));
    expectThePicture(again);
}

// Each refusal says why: the file could not be opened (an errno value, or
// that it is no file), or it holds no picture (0).
TEST_F(DatasetPictureTest, NonPicturesAreRefusedWithANullImage)
{
    const struct {
        QString path;
        int error;
    } cases[] = {
        {write(QStringLiteral("memo.png"), "これは絵ではありません\n"), 0},
        {write(QStringLiteral("empty.png"), QByteArray()), 0},
        {write(QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), 0},
        {dir + QStringLiteral("/missing.png"), ENOENT},
        {dir, FileIO::kNotARegularFile},
        {QString(), ENOENT},
    };
    for (const auto& c : cases) {
        // The output starts as a non-null 4 x 4 white image and the error as -100, so the checks
        // below prove that load nulled the image and wrote an error on every refusal.
        QImage out(4, 4, QImage::Format_RGB32);
        out.fill(Qt::white);
        int error = -100;
        EXPECT_FALSE(DatasetPicture::load(c.path, out, &error)) << c.path.toStdString();
        EXPECT_TRUE(out.isNull()) << c.path.toStdString();
        EXPECT_EQ(error, c.error) << c.path.toStdString();
    }
}

TEST_F(DatasetPictureTest, StoredPathGivesPictureOnlyWhenAbsoluteAndReadable)
{
    expectThePicture(DatasetPicture::loadStored(png));
    // An empty path and a missing file both just give a null image.
    EXPECT_TRUE(DatasetPicture::loadStored(QString()).isNull());
    EXPECT_TRUE(DatasetPicture::loadStored(dir + QStringLiteral("/gone.png")).isNull());
    // A relative path would be read against whatever the working folder is.
    QDir::setCurrent(dir);
    EXPECT_TRUE(DatasetPicture::loadStored(QStringLiteral("空.png")).isNull());
}

// As a dataset file is read: the picture is the one its stored path names now.
TEST_F(DatasetPictureTest, ADatasetReadTakesThePictureItsPathNamesAndDropsAStaleOne)
{
    // Fifty-one zero entries, passed as the preferences array to initDataset and to every decode.
    const std::array<int32_t, 51> pref{};
    Dataset stored;
    DatasetDefaults::initDataset(stored, pref, QDate(2014, 11, 1));
    stored.setValue(QStringLiteral("pictPath"), png);
    const QByteArray withPath = DatasetFile::encode(stored);
    Dataset ds;
    // decode calls loadStored on the stored pictPath, so the picture comes from the file on disk
    // at the time of reading.
    ASSERT_TRUE(DatasetFile::decode(withPath, ds, pref, DatasetPicture::loadStored));
    expectThePicture(ds.pict());

    ASSERT_TRUE(QFile::remove(png));
    // The same bytes are decoded into the same ds once the file is gone: the picture read before
    // does not survive.
    ASSERT_TRUE(DatasetFile::decode(withPath, ds, pref, DatasetPicture::loadStored));
    EXPECT_TRUE(ds.pict().isNull());
    EXPECT_EQ(ds.text(QStringLiteral("pictPath")), png);  // the path is kept as stored

    stored.setValue(QStringLiteral("pictPath"), QString());
    // A picture set beforehand must be dropped when the decoded dataset has an empty path.
    ds.setPict(QImage(2, 2, QImage::Format_RGB32));
    ASSERT_TRUE(DatasetFile::decode(DatasetFile::encode(stored), ds, pref, DatasetPicture::loadStored));
    EXPECT_TRUE(ds.pict().isNull());
}

TEST_F(DatasetPictureTest, ChoosingAPictureSetsPictureAndAbsolutePath)
{
    Dataset ds;
    QDir::setCurrent(dir);
    // The relative name is resolved against the working folder set just above, and the stored path
    // comes out absolute, equal to png.
    ASSERT_TRUE(DatasetPicture::choose(ds, QStringLiteral("空.png")));
    expectThePicture(ds.pict());
    EXPECT_EQ(ds.text(QStringLiteral("pictPath")), png);
    EXPECT_EQ(DatasetPicture::label(ds), png);
}

TEST_F(DatasetPictureTest, ChoosingANonPictureLeavesTheDatasetAsItWas)
{
    Dataset ds;
    ASSERT_TRUE(DatasetPicture::choose(ds, png));
    const QString text = write(QStringLiteral("memo.png"), "text");
    // Neither a non-picture nor a missing file changes a dataset that already has a picture; the
    // checks after show that picture and path still come from png.
    EXPECT_FALSE(DatasetPicture::choose(ds, text));
    EXPECT_FALSE(DatasetPicture::choose(ds, dir + QStringLiteral("/missing.png")));
    expectThePicture(ds.pict());
    EXPECT_EQ(ds.text(QStringLiteral("pictPath")), png);

    Dataset fresh;
    EXPECT_FALSE(DatasetPicture::choose(fresh, text));
    EXPECT_TRUE(fresh.pict().isNull());
    EXPECT_TRUE(fresh.text(QStringLiteral("pictPath")).isEmpty());
    // With no path, label gives its fixed no-file text instead of a path.
    EXPECT_EQ(DatasetPicture::label(fresh), QStringLiteral("ファイルなし"));
}

TEST_F(DatasetPictureTest, ClearingDropsPictureAndPath)
{
    Dataset ds;
    ASSERT_TRUE(DatasetPicture::choose(ds, png));
    DatasetPicture::clear(ds);
    EXPECT_TRUE(ds.pict().isNull());
    // clear keeps the pictPath key but empties its value.
    EXPECT_TRUE(ds.contains(QStringLiteral("pictPath")));
    EXPECT_EQ(ds.text(QStringLiteral("pictPath")), QString());
    EXPECT_EQ(DatasetPicture::label(ds), QStringLiteral("ファイルなし"));
}

// Photos of today's cameras, over Qt's default allocation limit of 128 MB
// once decoded (7000 x 5000 at four bytes a pixel is 140 MB).
class LargePictureTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, with TearDownTestSuite removing the folder, so each large
    // image is made and saved only once.
    static void SetUpTestSuite()
    {
        QDir().mkpath(folder());
        QImage halves(7000, 5000, QImage::Format_RGB32);
        halves.fill(qRgb(200, 30, 40));
        for (int y = 0; y < halves.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(halves.scanLine(y));
            // Columns 3500 to 6999 turn blue, so a reduced picture must show red on its left half
            // and blue on its right.
            std::fill(line + 3500, line + 7000, qRgb(30, 40, 200));
        }
        ASSERT_TRUE(halves.save(folder() + QStringLiteral("/photo.jpg"), "JPEG", 90));
        // Columns one pixel wide, black and white by turns: only a smooth
        // reduction gives the grey they average to.
        QImage stripes(7000, 5000, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(stripes.scanLine(y));
            for (int x = 0; x < stripes.width(); ++x)
                line[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        ASSERT_TRUE(stripes.save(folder() + QStringLiteral("/stripes.png"), "PNG", 0));
        QImage portrait(2000, 4000, QImage::Format_RGB32);
        portrait.fill(qRgb(10, 120, 10));
        ASSERT_TRUE(portrait.save(folder() + QStringLiteral("/portrait.png"), "PNG"));
    }
    static void TearDownTestSuite() { QDir(folder()).removeRecursively(); }
    static QString folder() { return TestEnv::home() + QStringLiteral("/大きな写真"); }

    // Compares red, green and blue each within the tolerance and ignores alpha; JPEG shifts
    // colours slightly, so exact equality cannot be asked.
    static bool near(QRgb got, QRgb expected, int tolerance)
    {
        return std::abs(qRed(got) - qRed(expected)) <= tolerance && std::abs(qGreen(got) - qGreen(expected)) <= tolerance
            && std::abs(qBlue(got) - qBlue(expected)) <= tolerance;
    }
};

TEST_F(LargePictureTest, APhotoOverQtsLimitLoadsReducedToWhatASheetNeeds)
{
    // The limit in force: Qt's 128 MB, or what QT_IMAGEIO_MAXALLOC says,
    // which then wins over any the program sets.
    const int before = QImageReader::allocationLimit();

    QImage photo;
    ASSERT_TRUE(DatasetPicture::load(folder() + QStringLiteral("/photo.jpg"), photo));
    // Reduced so that the longer side is 2400: 5000 x 2400 / 7000 = 1714.28, kept as 1714. Column
    // 600 lies in the red half and 1800 in the blue, since the split at 3500 of 7000 maps to 1200.
    EXPECT_EQ(photo.size(), QSize(2400, 1714));
    EXPECT_TRUE(near(photo.pixel(600, 857), qRgb(200, 30, 40), 12));
    EXPECT_TRUE(near(photo.pixel(1800, 857), qRgb(30, 40, 200), 12));

    Dataset ds;
    // choose goes through the same reduction as load.
    ASSERT_TRUE(DatasetPicture::choose(ds, folder() + QStringLiteral("/photo.jpg")));
    EXPECT_EQ(ds.pict().size(), QSize(2400, 1714));

    // The limit the load lifted is in force again afterwards.
    EXPECT_EQ(QImageReader::allocationLimit(), before);
}

TEST_F(LargePictureTest, ReductionIsSmoothAndKeepsTheProportions)
{
    QImage stripes;
    ASSERT_TRUE(DatasetPicture::load(folder() + QStringLiteral("/stripes.png"), stripes));
    EXPECT_EQ(stripes.size(), QSize(2400, 1714));
    // Samples near the left edge, the middle and the right edge. A grey between 64 and 192 means
    // the black and white columns were averaged; a reduction that picks single pixels would give
    // values near 0 or 255.
    for (const int x : {100, 1201, 2302}) {
        const int grey = qGray(stripes.pixel(x, 857));
        EXPECT_GT(grey, 64) << x;
        EXPECT_LT(grey, 192) << x;
    }

    QImage portrait;
    ASSERT_TRUE(DatasetPicture::load(folder() + QStringLiteral("/portrait.png"), portrait));
    // The longer, vertical side goes from 4000 to 2400, the same factor as 2000 to 1200, so the
    // proportions are kept.
    EXPECT_EQ(portrait.size(), QSize(1200, 2400));
    EXPECT_EQ(portrait.pixel(600, 1200) | 0xFF000000, qRgb(10, 120, 10));
}

} // namespace
