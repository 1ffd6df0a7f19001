/*
 * Drives the main window's picture-export command through its real save dialog and checks the file
 * it writes: its size, its pixels against the on-screen preview, the format its name asks for, its
 * permissions, and what happens on replace, cancel and failed writes. The fixture sets a 022 umask
 * and a fixed start year and month before each test, and puts the old umask back afterwards.
 * exportTo answers the single save dialog by typing a path or rejecting it. Most cases write into
 * a temporary directory, which is then listed to prove nothing else was left there.
 */
#include "MainWindowFixture.h"

#include "platform/FileIO.h"
#include "sheet/PictureExport.h"
#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestImages.h"
#include "ui/Canvas.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MainWindowTesting;

namespace {

// Mask of the nine rwx bits, so the comparison ignores any special bits such as setuid or sticky.
constexpr QFileDevice::Permissions kEveryone = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
// rw-r--r--, which is 0666 under the 022 umask set in SetUp; a match shows the picture was not
// made owner-only.
constexpr QFileDevice::Permissions kUmask022 = QFileDevice::ReadUser | QFileDevice::WriteUser
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The preview as it shows, one pixel per point as the picture has them.
QImage shown(QWidget* w) { return TestImages::rendered(w).convertToFormat(QImage::Format_RGB32); }

class ExportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fixed umask makes the permission check independent of the shell that runs the tests;
        // TearDown restores the old value.
        savedUmask = ::umask(022);
        // Every path these tests write lies inside this directory, so they stop here if it could
        // not be made.
        ASSERT_TRUE(out.isValid());
        // A fixed start year and month, so every test renders the same sheet.
        data().setValue("stYY", 2014);
        data().setValue("stMM", 5);
    }

    void TearDown() override
    {
        ::umask(savedUmask);
        MainWindowTest::TearDown();
    }

    QString file(const QString& name) const { return QDir(out.path()).filePath(name); }

    // Runs the export command, typing `path` into its save dialog (an empty
    // path cancels it); returns how many save dialogs it showed.
    int exportTo(const QString& path)
    {
        return answerModal<QFileDialog>([this] { w->ExportCanvas1(); },
                                        [path](QFileDialog* dialog) {
                                            if (path.isEmpty()) {
                                                dialog->reject();
                                                return;
                                            }
                                            // The name field is found by its object name, typed
                                            // into, and the dialog accepted, as a user would.
                                            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                            ASSERT_NE(name, nullptr);
                                            name->setText(path);
                                            static_cast<QDialog*>(dialog)->accept();
                                        });
    }

    QTemporaryDir out;
    mode_t savedUmask = 0;
};

TEST_F(ExportTest, SavesThePreviewAsAPngPictureOfTheSheetsSize)
{
    struct Case {
        int size;
        QSize picture;
    };
    // Sheet sizes 0 and 2 of the size menu, each with its own expected picture dimensions.
    for (const Case& c : {Case{0, {255, 260}}, Case{2, {337, 391}}}) {
        ctl<QComboBox>("PopupMenu4")->setCurrentIndex(c.size);
        // Whatever the print range, the picture shows the start month.
        data().setValue("prKind", 1);
        // Saved first, so any edit the export made would show up in hasEdits at the end.
        saveEdits();
        // Snapshot of every dataset value as text; it is compared after the export to prove that
        // exporting changes no setting.
        const QHash<QString, QString> before = [&] {
            QHash<QString, QString> values;
            for (const QString& key : data().keys())
                values.insert(key, data().text(key));
            return values;
        }();

        const QString name = file(QStringLiteral("sheet%1").arg(c.size));
        ASSERT_EQ(exportTo(name), 1);
        // A name without an extension gets ".png", and the file is a PNG.
        const QString saved = name + ".png";
        ASSERT_TRUE(QFileInfo::exists(saved));
        QImageReader reader(saved);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), c.picture);
        // Both images are RGB32, so the comparison ignores alpha and covers only the visible
        // colour.
        EXPECT_PRED_FORMAT2(TestImages::samePixels, picture, shown(w->Canvas1)) << "size " << c.size;
        // A picture to pass on, not one of the program's private files: the umask decides.
        EXPECT_EQ(QFileInfo(saved).permissions() & kEveryone, kUmask022) << "size " << c.size;

        for (const QString& key : data().keys())
            EXPECT_EQ(data().text(key), before.value(key)) << key.toStdString();
        EXPECT_FALSE(w->pWork().hasEdits());
    }
}

TEST_F(ExportTest, ANameWithAnExtensionIsKept)
{
    ASSERT_EQ(exportTo(file("month.png")), 1);
    EXPECT_TRUE(QFileInfo::exists(file("month.png")));
    EXPECT_FALSE(QFileInfo::exists(file("month.png.png")));
}

// The format a file holds, told by its bytes alone.
QByteArray formatByContent(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

TEST_F(ExportTest, TheFileHoldsTheFormatItsNameSays)
{
    // Each case gives the name typed, the file that must appear, and the format its bytes must
    // hold. Only png, jpg/jpeg and bmp suffixes, in any letter case, are kept; anything else gets
    // .png added. For example, photo.gif becomes photo.gif.png holding PNG data.
    const struct {
        const char* typed;
        const char* saved;
        const char* format;
    } cases[] = {
        {"a.png", "a.png", "png"},         {"B.PNG", "B.PNG", "png"},
        {"c.jpg", "c.jpg", "jpeg"},        {"d.JPEG", "d.JPEG", "jpeg"},
        {"e.Jpg", "e.Jpg", "jpeg"},        {"f.bmp", "f.bmp", "bmp"},
        {"G.BMP", "G.BMP", "bmp"},         {"calendar.2026", "calendar.2026.png", "png"},
        {"snap.", "snap.png", "png"},      {"sheet", "sheet.png", "png"},
        {"photo.gif", "photo.gif.png", "png"},
    };
    const QImage preview = shown(w->Canvas1);
    QStringList expected;
    for (const auto& c : cases) {
        const QString saved = QString::fromUtf8(c.saved);
        expected << saved;
        ASSERT_EQ(exportTo(file(QString::fromUtf8(c.typed))), 1) << c.typed;
        EXPECT_EQ(formatByContent(file(saved)), QByteArray(c.format)) << c.typed;
        const QImage picture = QImage(file(saved)).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(255, 260)) << c.typed;
        // JPEG is lossy, so for it only the format and size are checked.
        if (QByteArray(c.format) != "jpeg") {
            EXPECT_PRED_FORMAT2(TestImages::samePixels, picture, preview) << c.typed; // the lossless ones to the pixel
        }
    }
    // Sorted to match the name-sorted listing; the equality also proves that no extra or temporary
    // file remains.
    expected.sort();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST_F(ExportTest, TheNameTheSuffixMakesIsReplacedOnlyWhenTheUserSaysSo)
{
    for (const QString& typed : {QStringLiteral("snap."), QStringLiteral("calendar.2026")}) {
        // The file the export will write for this typed name, with .png added. It is planted
        // beforehand so the export finds the name taken.
        const QString target = Sheet::pictureFileName(file(typed));
        TestFiles::plant(target, "the user's own picture");
        struct Answer {
            QString press;
            MessageBoxDriver::Action how;
            bool replaced;
        };
        // Cancel, Escape and replace are tried in turn on the same planted file; the first two
        // must leave its bytes untouched.
        for (const Answer& a : {Answer{QStringLiteral("キャンセル"), MessageBoxDriver::Action::Click, false},
                                Answer{QString(), MessageBoxDriver::Action::PressEscape, false},
                                Answer{QStringLiteral("置き換える"), MessageBoxDriver::Action::Click, true}}) {
            auto asked = MessageBoxDriver::answer(a.press, a.how);
            ASSERT_EQ(exportTo(file(typed)), 1);
            ASSERT_TRUE(asked->shown) << typed.toStdString();
            const QString name = QFileInfo(target).fileName();
            EXPECT_EQ(asked->text, QStringLiteral("「%1」は既にあります。置き換えますか？").arg(name));
            EXPECT_EQ(asked->informativeText, QStringLiteral("置き換えると、今ある「%1」の内容は失われます。").arg(name));
            // The default button is the one that keeps the file, so pressing Enter never
            // overwrites it.
            EXPECT_EQ(asked->defaultButton, QStringLiteral("キャンセル"));
            if (a.replaced) {
                EXPECT_EQ(formatByContent(target), QByteArray("png")) << typed.toStdString();
            } else {
                EXPECT_EQ(TestFiles::bytesOf(target), QByteArray("the user's own picture")) << typed.toStdString();
            }
            // Exactly one entry: refusing leaves no written file beside it, and replacing leaves
            // no second copy.
            EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{name});
        }
        QFile::remove(target);
    }

    // A name kept as typed is not asked about again: the file dialog did.
    auto asked = MessageBoxDriver::answer(QStringLiteral("置き換える"), MessageBoxDriver::Action::Click,
                                          MessageBoxDriver::kUntilStopped);
    // kUntilStopped keeps watching for a message box for the whole export; stopWaiting ends the
    // watch before checking that none appeared.
    ASSERT_EQ(exportTo(file("fresh.bmp")), 1);
    asked->stopWaiting = true;
    EXPECT_FALSE(asked->shown);
}

TEST_F(ExportTest, CancelWritesNothing)
{
    // The dialog is still shown once, then rejected.
    EXPECT_EQ(exportTo(QString()), 1);
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_FALSE(w->pWork().hasEdits());
}

// The notice names the picture's file and gives the system's reason, in the
// words every file's failure is told in; nothing is left behind.
TEST_F(ExportTest, AFailedWriteSaysWhichFileAndWhy)
{
    const QString readOnly = file(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The owner may read and enter the folder but not write to it, so creating a file inside fails
    // for anyone but root.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const struct {
        const char* what;
        QString path;
        rlim_t fileSizeLimit; // 0: none
        bool ordinaryUserOnly;
    } cases[] = {
        // A folder the dialog can name but where no file can be made, even by root.
        {"a folder of the system's", QStringLiteral("/proc/morvelin-export.png"), 0, false},
        {"a full disk", file(QStringLiteral("full.png")), 256, false},
        {"a folder the user may not write to", readOnly + QStringLiteral("/shut.png"), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Root ignores the folder's permissions, so this case could not fail; it is skipped with a
        // printed note.
        if (c.ordinaryUserOnly && ::geteuid() == 0) {
            std::printf("skipped as root, who writes anywhere: %s\n", c.what);
            continue;
        }
        // The reason the one whole-file write gives for this very file.
        int error = 0;
        {
            // The expected reason comes from FileIO::writeWhole writing 1024 bytes to the same
            // path under the same limit. The notice can then be compared word for word.
            std::unique_ptr<HostileFiles::FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit = std::make_unique<HostileFiles::FileSizeLimit>(c.fileSizeLimit);
            ASSERT_FALSE(FileIO::writeWhole(c.path, QByteArray(1024, 'x'), FileIO::Access::Shared, &error));
        }
        auto seen = MessageBoxDriver::answer(QStringLiteral("OK"));
        {
            // The same limit again, around the export only. It is released when the block ends, so
            // later writes are not cut short.
            std::unique_ptr<HostileFiles::FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit = std::make_unique<HostileFiles::FileSizeLimit>(c.fileSizeLimit);
            EXPECT_EQ(exportTo(c.path), 1);
        }
        seen->stopWaiting = true;
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->text, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(seen->informativeText, QStringLiteral("「%1」に書き込めません。\n").arg(c.path)
                                             + FileIO::reasonText(error) + QStringLiteral("\n保存は行われません。"));
        // The failed export must leave nothing at the path, not even a partial file.
        EXPECT_FALSE(FileIO::somethingAt(c.path));
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("read-only")});
    // Write permission is restored so that QTemporaryDir can delete the folder.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
