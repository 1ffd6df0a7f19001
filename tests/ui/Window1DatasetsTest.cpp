// Datasets on disk and in the main window's list: saving, opening, choosing
// a row, and the question about unsaved edits, with the real dialogs driven
// as a user answers them.

#include "MainWindowFixture.h"

#include "core/DatasetDefaults.h"
#include "core/DatasetFile.h"
#include "core/Globals.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "sheet/GridTables.h"
#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestImages.h"
#include "support/TestMain.h"
#include "ui/FontFamilies.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace MainWindowTesting;

namespace {

// Tests the main window's dataset list and file commands by running each command through drive,
// which hands every modal dialog it opens to the next queued Answer and records what that dialog
// showed as a Shown. DatasetWindowTest removes the datasets folder around each test, writes
// dataset files with saved, and rebuilds the window with restart or startAfresh so the list is
// read from the folder as it stands. EditsQuestionTest turns the unsaved-edits question into
// tables of EditsCase: editFrom prepares datasets a and b and an edit to size 3, a road function
// makes the move, and expectAfter checks the dialogs, the screen, the files and the list.
// kQuestion and kCannotOpen are the two headings that message boxes are compared against.
const QString kQuestion = QStringLiteral("内容が変更されています。保存しますか？");
const QString kCannotOpen = QStringLiteral("ファイルを開けません。");

// What one modal dialog showed.
struct Shown {
    QString kind; // "question" (a message box) or "save", "open" (a file dialog)
    // The message box's main text; it stays empty for a file dialog.
    QString text;
    // The message box's informative text, compared against the full explanation the window
    // composes, path and reason included.
    QString explanation;
    // A file dialog's starting directory as an absolute path; empty for a message box.
    QString folder;
    // A file dialog's name filters, used to check that the open dialog offers a single filter
    // matching every file.
    QStringList filters;
    QStringList buttons;   // a message box's captions, in the order added
    QString defaultButton; // and its default button's
};

using Answer = std::function<void(QDialog*)>;

// Types a name (or a whole path) into the file dialog and accepts it.
Answer typeName(const QString& name)
{
    // The line edit is found by the object name of the file dialog's own name field, so this works
    // only on the widget-based dialog; a failed lookup returns from the lambda without closing the
    // dialog.
    return [name](QDialog* dlg) {
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // A plain name lands in the dialog's folder, and a whole path selects that path wherever
        // the dialog started, as the outside-folder cases rely on.
        edit->setText(name);
        // QFileDialog's accept runs the dialog's own checks before it closes, such as the question
        // before replacing an existing file, which is why replaceFile can follow a typed name.
        dlg->accept();
    };
}

Answer cancel()
{
    // reject closes either kind of dialog as Cancel does, so the command sees no file chosen.
    return [](QDialog* dlg) { dlg->reject(); };
}

// Presses the message box's button with this caption.
Answer press(const QString& caption)
{
    return [caption](QDialog* dlg) {
        // Buttons are matched by their visible caption rather than by role, so a case states the
        // exact words the user reads.
        auto* box = qobject_cast<QMessageBox*>(dlg);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
        // A missing caption is a non-fatal failure; the box is then rejected so the command that
        // opened it can return and the test goes on.
        ADD_FAILURE() << "no button " << qPrintable(caption);
        box->reject();
    };
}

// The Escape key, pressed on the message box.
Answer pressEscape()
{
    return [](QDialog* dlg) {
        // The key is sent to the dialog itself, not to its focused button, and the visibility
        // check fails the case when the box does not close on Escape.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dlg, &key);
        EXPECT_FALSE(dlg->isVisible()) << "Escape left the box open";
    };
}

// The Return key, pressed where the box has the focus, as a user presses it.
Answer pressReturn()
{
    return [](QDialog* dlg) {
        // The key goes to the focused widget when there is one, so the button the box focused
        // decides the answer; with nothing focused the box itself gets the key.
        QWidget* at = dlg->focusWidget() ? dlg->focusWidget() : dlg;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(at, &key);
        EXPECT_FALSE(dlg->isVisible()) << "Return left the box open";
    };
}

// Does `change` to the folder while the dialog is open (as its own 削除 and
// 名前の変更 do), then answers it with `then`.
Answer meanwhile(const std::function<void()>& change, const Answer& then)
{
    return [change, then](QDialog* dlg) {
        // The folder is changed before the answer, so the dialog closes on a folder that differs
        // from the one the window listed when the dialog opened.
        change();
        then(dlg);
    };
}

// The box's close button in its title bar.
Answer closeBox()
{
    // close sends the box a close event, as the title-bar button does; it returns true only when
    // the box accepted the event and closed.
    return [](QDialog* dlg) { EXPECT_TRUE(dlg->close()); };
}

// Answers the file dialog's own question whether to replace a file. "No"
// leaves the file dialog open, to be answered once more.
Answer replaceFile(bool replace)
{
    return [replace](QDialog* dlg) {
        auto* box = qobject_cast<QMessageBox*>(dlg);
        ASSERT_NE(box, nullptr);
        // The buttons are looked up by the standard Yes and No roles rather than by caption; a
        // question without them fails the case.
        QAbstractButton* button = box->button(replace ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_NE(button, nullptr);
        // Only on No, and only when the box has a parent, is that parent, the file dialog that
        // stays open, handed to ModalDialogs::release before the button is clicked.
        if (!replace && box->parentWidget())
            ModalDialogs::release(box->parentWidget());
        button->click();
    };
}

// Runs `trigger` and answers the modal dialogs it opens, in order, with
// `answers`; returns what each showed. A dialog beyond the answers is
// cancelled, and shows in the result.
QList<Shown> drive(const std::function<void()>& trigger, QList<Answer> answers)
{
    QList<Shown> shown;
    // As the cases show, the handler is called for each dialog in the order it opens, including
    // one opened while another is being answered, such as the replace question inside the save
    // dialog.
    answerModal<QDialog>(trigger, [&](QDialog* dlg) {
        Shown s;
        // A message box is tested first since both kinds are QDialogs; any other dialog, such as
        // the print dialog, is recorded with an empty kind and no text.
        if (auto* box = qobject_cast<QMessageBox*>(dlg)) {
            s.kind = QStringLiteral("question");
            s.text = box->text();
            s.explanation = box->informativeText();
            for (QAbstractButton* b : box->buttons())
                s.buttons << b->text();
            // A box without a default button leaves defaultButton empty, so checks that expect 保存
            // or キャンセル fail on it.
            if (box->defaultButton())
                s.defaultButton = box->defaultButton()->text();
        } else if (auto* files = qobject_cast<QFileDialog*>(dlg)) {
            // Only the AcceptSave mode counts as a save dialog; every other mode is reported as
            // open.
            s.kind = files->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save") : QStringLiteral("open");
            s.folder = files->directory().absolutePath();
            s.filters = files->nameFilters();
        }
        shown.append(s);
        // Rejecting rather than failing lets the trigger finish even when an unexpected dialog
        // opens; the extra entry in the result is what the case then fails on.
        if (answers.isEmpty())
            dlg->reject();
        else
            answers.takeFirst()(dlg);
    });
    // Answers left over mean fewer dialogs opened than the case expected.
    EXPECT_TRUE(answers.isEmpty()) << answers.size() << " answers left unused";
    return shown;
}

// Reduces a run to the order of dialog kinds, the form most cases compare, e.g. {"open",
// "question", "save"} for an open that asked about edits and then saved them.
QStringList kindsOf(const QList<Shown>& shown)
{
    QStringList kinds;
    for (const Shown& s : shown)
        kinds << s.kind;
    return kinds;
}

// A missing or unreadable path yields an empty array, so a comparison against expected bytes fails
// instead of stopping the test.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with no datasets folder at all and ends by removing it, so no file written by
// one test is listed by the next.
class DatasetWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The path is taken before the base SetUp runs, and the folder removed then, so the window
        // starts on an absent folder.
        folder = Folders::datasetsFolder();
        QDir(folder).removeRecursively();
        MainWindowTest::SetUp();
    }

    void TearDown() override
    {
        // The base TearDown runs first, so the window is gone before its folder is removed.
        MainWindowTest::TearDown();
        QDir(folder).removeRecursively();
    }

    // The window closed and opened again as the program opens it.
    void restart()
    {
        // The old window is closed and destroyed before the new one is made, so two windows never
        // work on the folder at once; InitApp then builds the list as the program does at start.
        w->close();
        w.reset();
        w = std::make_unique<Window1>();
        w->InitApp();
        w->show();
        settle();
    }

    // The next case starts as the program does: the window is closed, its
    // edits not saved (保存しない), and opened again on the folder as it is.
    void startAfresh()
    {
        // The Notices object lives only for this restart: it answers the unsaved-edits question
        // that closing may raise with 保存しない, so edits left by one case are never written into the
        // next case's files.
        ModalDialogs::Notices drop(QStringLiteral("保存しない"));
        restart();
    }

    // A dataset file in the datasets folder: the defaults with a few keys set.
    QString saved(const QString& name, const QList<std::pair<const char*, QVariant>>& values = {})
    {
        // mkpath makes the folder first, so saved works right after SetUp removed it.
        QDir().mkpath(folder);
        Dataset d;
        // The date is fixed, so the defaults written do not depend on the day the test runs.
        DatasetDefaults::initDataset(d, Globals::gPref, QDate(2021, 5, 1));
        // Each pair overrides one default key, e.g. {"size", 1} stores size 1, which the window
        // later reads back as the text "1".
        for (const auto& [k, v] : values)
            d.setValue(QLatin1String(k), v);
        const QString path = QDir(folder).filePath(name);
        // A failed save is a non-fatal failure and the path is still returned, so the caller goes
        // on against a file that is not there.
        EXPECT_TRUE(DatasetFile::save(path, d));
        return path;
    }

    // A path in the datasets folder, whether or not a file exists there.
    QString pathOf(const QString& name) const { return QDir(folder).filePath(name); }

    QListWidget* list() const { return ctl<QListWidget>("ListBox1"); }

    // The row captions in display order, compared against expected orders such as b9 before b10 or
    // new before old.
    QStringList rows() const
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names << list()->item(i)->text();
        return names;
    }

    QString selectedName() const
    {
        const int32_t row = w->ListIndex();
        return row < 0 ? QStringLiteral("<none>") : list()->item(row)->text();
    }

    // A click on a row, as the user makes it; runs the dialogs it opens.
    QList<Shown> clickRow(const QString& name, QList<Answer> answers = {})
    {
        // A name that is not listed fails the check with row -1 before the click is made.
        const int row = rows().indexOf(name);
        EXPECT_GE(row, 0) << qPrintable(name);
        // The click lands at the centre of the row's rectangle, in viewport coordinates, as a
        // mouse click on that row would.
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        return drive([&] { clickOn(list()->viewport(), at); }, std::move(answers));
    }

    QList<Shown> clickBelowTheRows(QList<Answer> answers = {})
    {
        // The point is 20 pixels in and 4 above the viewport's bottom edge; the check fails the
        // test when the rows reach that far and the click would land on a row.
        const QPoint at(20, list()->viewport()->height() - 4);
        EXPECT_EQ(list()->itemAt(at), nullptr);
        return drive([&] { clickOn(list()->viewport(), at); }, std::move(answers));
    }

    // An edit through a control, as the user makes it.
    void editSize(int row)
    {
        // Setting the index emits the pop-up's change signal, so the window records an edit as
        // from the user; the row number becomes the size value, e.g. row 3 is read back as "3".
        ctl<QComboBox>("PopupMenu4")->setCurrentIndex(row);
        ASSERT_TRUE(w->pWork().hasEdits());
    }

    // The canvas widget's size, which each case compares to the size its sheet gives, e.g. 340x340
    // after size 3.
    QSize preview() const { return ctl<QWidget>("Canvas1")->size(); }

    // The datasets folder, fetched in SetUp before the window exists.
    QString folder;
};

// ---- Saving ----

TEST_F(DatasetWindowTest, TheFirstSaveCreatesTheFolderAndListsTheFile)
{
    // SetUp removed the folder, so this save must make it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(rows().isEmpty());
    editSize(1);

    bool ok = false;
    const QList<Shown> shown = drive([&] { ok = w->SaveFile(false); }, {typeName(QStringLiteral("春のカレンダー"))});
    ASSERT_EQ(kindsOf(shown), QStringList{"save"});
    EXPECT_EQ(shown[0].folder, QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(ok);
    // The folder made by the save must grant no read permission to group or others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

    // The name as typed, no suffix; the bytes of the dataset.
    const QString path = pathOf(QStringLiteral("春のカレンダー"));
    // The file holds exactly the encoding of the dataset on screen.
    EXPECT_EQ(bytesOf(path), DatasetFile::encode(data()));
    // Hidden entries are counted too, so a temporary file left beside the dataset would show up
    // here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("春のカレンダー")});
    EXPECT_FALSE(w->pWork().hasEdits());
    EXPECT_EQ(w->pWork().path(), path);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("春のカレンダー")});
    EXPECT_EQ(selectedName(), QStringLiteral("春のカレンダー"));

    // Saved once, the dataset has its file: the next save writes it without asking.
    editSize(3);
    // An empty result means the second save opened no dialog at all.
    EXPECT_TRUE(drive([&] { ok = w->SaveFile(false); }, {}).isEmpty());
    EXPECT_TRUE(ok);
    Dataset back;
    ASSERT_EQ(DatasetFile::load(path, back, Globals::gPref, nullptr), DatasetFile::LoadResult::Loaded);
    EXPECT_EQ(back.text("size"), QStringLiteral("3"));
    EXPECT_FALSE(w->pWork().hasEdits());
}

TEST_F(DatasetWindowTest, ACancelledSaveDialogWritesNothing)
{
    editSize(2);
    bool ok = true;
    EXPECT_EQ(kindsOf(drive([&] { ok = w->SaveFile(false); }, {cancel()})), QStringList{"save"});
    // The cancelled save returns false and keeps the edits and the empty path, so the design is
    // still untitled.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(w->pWork().hasEdits());
    EXPECT_TRUE(w->pWork().path().isEmpty());
    // The folder is made for the dialog to open in; nothing is written into it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DatasetWindowTest, SaveAsThenSaveWritesTheNewFileAndLeavesTheOldOne)
{
    // The old file's bytes are kept to prove that save-as and the later save never touch it.
    const QString old = saved(QStringLiteral("old"), {{"size", 1}});
    const QByteArray oldBytes = bytesOf(old);
    w->MakeDatasetList();
    // The whole path is typed, so the open dialog opens that file whatever folder it started in.
    const QList<Shown> opened = drive([&] { w->LoadFile(false); }, {typeName(old)});
    ASSERT_EQ(kindsOf(opened), QStringList{"open"});
    ASSERT_EQ(w->pWork().path(), old);
    ASSERT_EQ(selectedName(), QStringLiteral("old"));

    editSize(2);
    EXPECT_EQ(kindsOf(drive([&] { w->SaveFile(true); }, {typeName(QStringLiteral("new"))})), QStringList{"save"});
    const QString fresh = pathOf(QStringLiteral("new"));
    EXPECT_EQ(w->pWork().path(), fresh);
    // The new row is listed, before old, without a restart.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
    EXPECT_EQ(selectedName(), QStringLiteral("new"));

    // The next edit and plain save go to the new file too.
    ctl<QComboBox>("PopupMenu22")->setCurrentIndex(1);
    EXPECT_TRUE(drive([&] { w->SaveFile(false); }, {}).isEmpty());
    Dataset back;
    ASSERT_EQ(DatasetFile::load(fresh, back, Globals::gPref, nullptr), DatasetFile::LoadResult::Loaded);
    EXPECT_EQ(back.text("size"), QStringLiteral("2"));
    // Row 1 of PopupMenu22 is read back as frame "1".
    EXPECT_EQ(back.text("frame"), QStringLiteral("1"));
    EXPECT_EQ(bytesOf(old), oldBytes);
}

// A save into a new file goes on with that file: the edits stay on screen,
// saved, the file's row is selected, and the next 保存 writes there.
TEST_F(DatasetWindowTest, ASaveIntoANewFileGoesOnWithThatFile)
{
    // A path in the test home, outside the datasets folder, for the case that leaves no row to
    // select.
    const QString outside = QDir(TestEnv::home()).filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* what;
        bool fromRowA;      // the design loaded from row "a", else untitled
        bool saveAs;        // 別名で保存, else 保存
        QString target;     // typed into the save dialog: a name or a whole path
        bool replaces;      // the target is a dataset already: the dialog asks, and is told yes
        QString selected;   // the row selected afterwards
    } cases[] = {
        {"save as, from row a", true, true, QStringLiteral("F"), false, QStringLiteral("F")},
        {"the first save of an untitled design", false, false, QStringLiteral("F"), false, QStringLiteral("F")},
        {"save as, untitled", false, true, QStringLiteral("F"), false, QStringLiteral("F")},
        {"save as over another dataset", true, true, QStringLiteral("b"), true, QStringLiteral("b")},
        {"save as outside the datasets folder", true, true, outside, false, QStringLiteral("<none>")},
    };
    // Each case rebuilds both files and restarts the window, so no case sees another's files or
    // edits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QFile::remove(outside);
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        saved(QStringLiteral("b"), {{"size", 2}});
        const QByteArray aBytes = bytesOf(a);
        startAfresh();
        // Untitled cases choose no row, so the save dialog is the only way the design gets a file.
        if (c.fromRowA)
            clickRow(QStringLiteral("a"));
        editSize(3);

        // The replace question is opened by the file dialog itself after the typed name, so its
        // answer comes second.
        QList<Answer> answers{typeName(c.target)};
        if (c.replaces)
            answers << replaceFile(true);
        const QList<Shown> shown =
            drive([&] { c.saveAs ? w->FileSaveAs_Action() : w->FileSave_Action(); }, answers);
        EXPECT_EQ(kindsOf(shown).value(0), QStringLiteral("save"));
        // An absolute target is taken as it is; a plain name lands in the datasets folder.
        const QString target = QFileInfo(c.target).isAbsolute() ? c.target : pathOf(c.target);

        EXPECT_EQ(bytesOf(target), DatasetFile::encode(data()));
        EXPECT_EQ(data().text("size"), QStringLiteral("3"));
        // 340x340 is the preview for size 3, the edit made above, so the saved design is still
        // what is shown.
        EXPECT_EQ(preview(), QSize(340, 340));
        EXPECT_FALSE(w->pWork().hasEdits());
        // The 保存 action is disabled while nothing is left to save.
        EXPECT_FALSE(w->FileSave()->isEnabled());
        EXPECT_EQ(w->pWork().path(), target);
        EXPECT_EQ(selectedName(), c.selected);
        // a keeps its bytes even in the cases that loaded the design from it.
        EXPECT_EQ(bytesOf(a), aBytes);

        // The next edit and plain save go there, asking nothing.
        ctl<QComboBox>("PopupMenu22")->setCurrentIndex(1);
        EXPECT_TRUE(drive([&] { w->FileSave_Action(); }, {}).isEmpty());
        Dataset back;
        ASSERT_EQ(DatasetFile::load(target, back, Globals::gPref, nullptr), DatasetFile::LoadResult::Loaded);
        EXPECT_EQ(back.text("size"), QStringLiteral("3"));
        EXPECT_EQ(back.text("frame"), QStringLiteral("1"));
        EXPECT_EQ(bytesOf(a), aBytes);
        EXPECT_EQ(selectedName(), c.selected);
    }
    QFile::remove(outside);
}

TEST_F(DatasetWindowTest, SaveAsOverAnotherRowReplacesItOnlyWhenTheUserSaysSo)
{
    // The bytes of other are kept to check that the first run, refused, leaves it untouched.
    const QString other = saved(QStringLiteral("other"), {{"size", 1}});
    const QByteArray otherBytes = bytesOf(other);
    w->MakeDatasetList();
    editSize(2);

    // The dialog asks before it replaces a file; "No" goes back to the dialog.
    QList<Shown> shown = drive([&] { w->SaveFile(true); },
                               {typeName(QStringLiteral("other")), replaceFile(false), cancel()});
    // The second save entry is the same save dialog handed to drive again after No, which is then
    // cancelled.
    EXPECT_EQ(kindsOf(shown), (QStringList{"save", "question", "save"}));
    EXPECT_EQ(bytesOf(other), otherBytes);
    EXPECT_TRUE(w->pWork().hasEdits());

    shown = drive([&] { w->SaveFile(true); }, {typeName(QStringLiteral("other")), replaceFile(true)});
    EXPECT_EQ(kindsOf(shown), (QStringList{"save", "question"}));
    EXPECT_EQ(bytesOf(other), DatasetFile::encode(data()));
    // Replacing other leaves one row: the name is not listed twice.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("other")});
    EXPECT_FALSE(w->pWork().hasEdits());
}

TEST_F(DatasetWindowTest, AFolderInTheFilesPlaceIsToldAndTheEditsStayUnsaved)
{
    // The dataset the window is working on is replaced by a folder of the same name after loading.
    const QString path = saved(QStringLiteral("taken"));
    w->MakeDatasetList();
    clickRow(QStringLiteral("taken"));
    ASSERT_EQ(w->pWork().path(), path);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    editSize(1);

    bool ok = true;
    const QList<Shown> shown = drive([&] { ok = w->SaveFile(false); }, {press(QStringLiteral("OK"))});
    ASSERT_EQ(kindsOf(shown), QStringList{"question"});
    EXPECT_EQ(shown[0].text, kCannotOpen);
    // The explanation names the full path, not just the row name, and says nothing was saved.
    EXPECT_EQ(shown[0].explanation, QStringLiteral("「%1」はファイルではありません。\n保存は行われません。").arg(path));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(w->pWork().hasEdits());
    EXPECT_EQ(w->pWork().path(), path);
    EXPECT_EQ(selectedName(), QStringLiteral("taken"));
    // The folder is left in place by the failed save.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The notice of a save that did not happen names the file and gives the
// system's reason, in the words every file's failure is told in; the old
// file and the edits stay.
TEST_F(DatasetWindowTest, ASaveThatFailsNamesTheFileAndWhy)
{
    const struct {
        const char* what;
        std::function<void(const QString& file)> block;
        rlim_t fileSizeLimit; // 0: none
        int error;
        // Set where the block is only a permission, which the superuser passes.
        bool ordinaryUserOnly;
    } cases[] = {
        {"a full disk", [](const QString&) {}, 64, EFBIG, false},
        {"a datasets folder the user may not write to",
         [this](const QString&) {
             // Owner read and search only, so no file can be made in the folder.
             ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         0, EACCES, true},
        {"a file the user made read-only",
         [](const QString& file) { ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner)); }, 0, EACCES,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // geteuid 0 is the superuser, for whom the permission blocks do not stop the save, so
        // those cases are skipped.
        if (c.ordinaryUserOnly && ::geteuid() == 0) {
            std::printf("skipped as root, who writes anywhere: %s\n", c.what);
            continue;
        }
        const QString path = saved(QStringLiteral("冬"));
        const QByteArray before = bytesOf(path);
        w->MakeDatasetList();
        clickRow(QStringLiteral("冬"));
        ASSERT_EQ(w->pWork().path(), path);
        editSize(3);
        // The block comes only after the row was loaded and edited, so only the save meets it.
        c.block(path);

        bool ok = true;
        QList<Shown> shown;
        {
            // The limit lives only for this scope, so the checks and the next case run without it.
            std::unique_ptr<HostileFiles::FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit = std::make_unique<HostileFiles::FileSizeLimit>(c.fileSizeLimit);
            shown = drive([&] { ok = w->SaveFile(false); }, {press(QStringLiteral("OK"))});
        }
        // Permissions are restored before any assertion, because a fatal failure would otherwise
        // leave the folder locked for the next case and TearDown.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_EQ(kindsOf(shown), QStringList{"question"});
        EXPECT_EQ(shown[0].text, kCannotOpen);
        // The expected explanation is the path line, FileIO::reasonText for the case's error, and
        // the closing line, joined by line breaks.
        EXPECT_EQ(shown[0].explanation, QStringLiteral("「%1」に書き込めません。\n").arg(path) + FileIO::reasonText(c.error)
                                            + QStringLiteral("\n保存は行われません。"));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(w->pWork().hasEdits());
        // The old file's bytes are unchanged in each case, so the failed write never left it half
        // written.
        EXPECT_EQ(bytesOf(path), before);
        // No partial or temporary file is left beside it either.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("冬")});
        // Each case ends with a fresh window and no 冬 file, so the next case's saved and clickRow
        // start from nothing.
        startAfresh();
        QFile::remove(path);
    }
}

// The datasets folder removed while the program runs comes back at 保存, the
// user's alone, with the file in it; a folder that cannot be made is named.
TEST_F(DatasetWindowTest, ADatasetsFolderRemovedWhileTheProgramRunsIsMadeAgainAtSave)
{
    const QString path = saved(QStringLiteral("冬"));
    w->MakeDatasetList();
    clickRow(QStringLiteral("冬"));
    ASSERT_EQ(w->pWork().path(), path);
    // The folder goes after the row was loaded, while the window still works on a file in it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    editSize(2);

    bool ok = false;
    // The save makes the folder again without asking anything.
    EXPECT_TRUE(drive([&] { ok = w->SaveFile(false); }, {}).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytesOf(path), DatasetFile::encode(data()));
    // No group or other permission bit, read, write or search, is set on the remade folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                 | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(w->pWork().hasEdits());
    EXPECT_EQ(selectedName(), QStringLiteral("冬"));

    // A file where the folder goes: nothing is written, and the file is named.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file now sits at the folder's path.
    TestFiles::plant(folder, "not a folder");
    editSize(1);
    const QList<Shown> shown = drive([&] { ok = w->SaveFile(false); }, {press(QStringLiteral("OK"))});
    ASSERT_EQ(kindsOf(shown), QStringList{"question"});
    EXPECT_EQ(shown[0].text, kCannotOpen);
    EXPECT_EQ(shown[0].explanation,
              QStringLiteral("「%1」はフォルダではありません。\n保存は行われません。").arg(folder));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(w->pWork().hasEdits());
    // The file in the folder's place keeps its contents.
    EXPECT_EQ(TestFiles::bytesOf(folder), QByteArray("not a folder"));
    // The planted file is removed so nothing is left at the folder's path.
    ASSERT_TRUE(QFile::remove(folder));
}

// Only the program's own folder is made again: a dataset kept in a folder of
// the user's that has gone is not saved into a folder made up in its place.
TEST_F(DatasetWindowTest, AFolderOfTheUsersThatHasGoneIsNotMadeAgain)
{
    const QString elsewhere = TestEnv::home() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString path = elsewhere + QStringLiteral("/夏");
    Dataset d;
    DatasetDefaults::initDataset(d, Globals::gPref, QDate(2021, 5, 1));
    ASSERT_TRUE(DatasetFile::save(path, d));
    // The whole path is typed, so the window works on a file outside the datasets folder.
    drive([&] { w->LoadFile(false); }, {typeName(path)});
    ASSERT_EQ(w->pWork().path(), path);
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    editSize(2);

    bool ok = true;
    const QList<Shown> shown = drive([&] { ok = w->SaveFile(false); }, {press(QStringLiteral("OK"))});
    ASSERT_EQ(kindsOf(shown), QStringList{"question"});
    // ENOENT is the reason expected: the write fails because the folder is missing.
    EXPECT_EQ(shown[0].explanation, QStringLiteral("「%1」に書き込めません。\n").arg(path) + FileIO::reasonText(ENOENT)
                                        + QStringLiteral("\n保存は行われません。"));
    EXPECT_FALSE(ok);
    // The user's folder must still be absent after the failed save.
    EXPECT_FALSE(FileIO::somethingAt(elsewhere));
}

TEST_F(DatasetWindowTest, ANameBeginningWithADotIsRefused)
{
    // Saved under such a name the dataset would be a hidden file, never listed.
    const QList<Answer> dotName = {typeName(QStringLiteral(".秘密")), press(QStringLiteral("OK"))};
    const struct {
        const char* what;
        bool fromRow; // the design loaded from row "a", else untitled
        std::function<QList<Shown>()> save;
        QStringList dialogs;
    } roads[] = {
        {"the first save", false, [&] { return drive([&] { w->FileSave_Action(); }, dotName); },
         {"save", "question"}},
        {"save as", true, [&] { return drive([&] { w->FileSaveAs_Action(); }, dotName); }, {"save", "question"}},
        {"保存 in the question before another row", false,
         [&] { return clickRow(QStringLiteral("b"), QList<Answer>{press(QStringLiteral("保存"))} + dotName); },
         {"question", "save", "question"}},
    };
    // Each road rebuilds a and b and restarts the window, so the refused name is the only thing
    // that differs.
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        QDir(folder).removeRecursively();
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        saved(QStringLiteral("b"), {{"size", 2}});
        startAfresh();
        if (r.fromRow)
            clickRow(QStringLiteral("a"));
        editSize(3);

        const QList<Shown> shown = r.save();
        ASSERT_EQ(kindsOf(shown), r.dialogs);
        // The refusal is the last dialog, whichever road led to it.
        EXPECT_EQ(shown.last().text, QStringLiteral("名前の先頭に「.」は使えません。"));
        EXPECT_EQ(shown.last().explanation, QStringLiteral("別の名前を付けて下さい。"));
        // Only a and b are on disk: no hidden file was written.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"a", "b"}));
        EXPECT_EQ(data().text("size"), QStringLiteral("3"));
        EXPECT_TRUE(w->pWork().hasEdits());
        EXPECT_TRUE(w->FileSave()->isEnabled());
        // The window keeps the file it had: a for the row case, none for the untitled ones.
        EXPECT_EQ(w->pWork().path(), r.fromRow ? a : QString());
        EXPECT_EQ(selectedName(), r.fromRow ? QStringLiteral("a") : QStringLiteral("<none>"));
    }
}

// ---- Choosing a row ----

TEST_F(DatasetWindowTest, ChoosingARowWithoutEditsLoadsItAtOnce)
{
    // stYY 2030 gives the loaded dataset a value the test can find again in EditField1.
    const QString cd = saved(QStringLiteral("cd"), {{"size", 1}, {"stYY", 2030}});
    w->MakeDatasetList();
    // Paints are counted from before the click, so a repaint caused by the load counts.
    PaintCounter paints(ctl<QWidget>("Canvas1"));

    // With no edits there is no question: the click opens no dialog.
    EXPECT_TRUE(clickRow(QStringLiteral("cd")).isEmpty());
    settle();
    EXPECT_EQ(w->pWork().path(), cd);
    EXPECT_EQ(w->pLBname, QStringLiteral("cd"));
    EXPECT_EQ(data().text("stYY"), QStringLiteral("2030"));
    EXPECT_EQ(ctl<QLineEdit>("EditField1")->text(), QStringLiteral("2030"));
    // 368x365 is the preview for size 1.
    EXPECT_EQ(preview(), QSize(368, 365));
    EXPECT_GT(paints.paints, 0);
    EXPECT_FALSE(w->pWork().hasEdits());
}

// ---- The question about unsaved edits, on each road to another dataset ----

// Where the edited design came from.
enum class Start {
    RowA,           // row "a" chosen and loaded
    Untitled,       // the untitled defaults, no row selected
    RowAUnwritable, // row "a", whose file has since become a folder
};

// One row of a question table: how the design was prepared, how the dialogs after the road's own
// are answered, and what must hold afterwards.
struct EditsCase {
    const char* what;
    Start start;
    bool damagedB;          // "b" cut short after the list was built
    QList<Answer> answers;  // for the dialogs after the road's own
    QStringList dialogs;    // every dialog shown, the road's own included
    const char* shows;      // afterwards: "edits", "b" or "defaults"
    const char* selected;   // the row selected afterwards
    const char* editsIn;    // the file holding the edits afterwards; "" for none
};

class EditsQuestionTest : public DatasetWindowTest {
protected:
    // Datasets "a" (size 1) and "b" (size 2), and the design edited to size 3.
    void editFrom(const EditsCase& c)
    {
        // Every case starts from the same two files and a fresh window, so earlier cases leave
        // nothing behind.
        QDir(folder).removeRecursively();
        saved(QStringLiteral("a"), {{"size", 1}});
        const QString b = saved(QStringLiteral("b"), {{"size", 2}});
        // b's bytes are kept to prove that no road writes into b.
        bBytes = bytesOf(b);
        startAfresh();
        // The fresh window has no edits, so the click below the rows asks nothing and leaves no
        // row selected.
        if (c.start == Start::Untitled)
            clickBelowTheRows();
        else
            clickRow(QStringLiteral("a"));
        // a becomes a folder only after it was loaded, so a later save into it fails.
        if (c.start == Start::RowAUnwritable) {
            ASSERT_TRUE(QFile::remove(pathOf("a")));
            ASSERT_TRUE(QDir().mkpath(pathOf("a")));
        }
        // b is cut to its first 40 bytes after the list was built, so its row is still listed but
        // will not load; bBytes follows, as b must stay cut short.
        if (c.damagedB) {
            QFile f(b);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bBytes.left(40));
            bBytes = bBytes.left(40);
        }
        editSize(3);
    }

    // Any load result other than Loaded gives "unreadable", which never equals a size the cases
    // expect.
    static std::string sizeOnDisk(const QString& path)
    {
        Dataset d;
        if (DatasetFile::load(path, d, Globals::gPref, nullptr) != DatasetFile::LoadResult::Loaded)
            return "unreadable";
        return d.text("size").toStdString();
    }

    void expectAfter(const EditsCase& c, const QList<Shown>& shown)
    {
        EXPECT_EQ(kindsOf(shown), c.dialogs);
        bool asked = false;
        for (const Shown& s : shown) {
            // File dialogs are skipped; every message box must be either the edits question or a
            // cannot-open notice.
            if (s.kind != QLatin1String("question"))
                continue;
            if (s.text == kQuestion) {
                asked = true;
                EXPECT_EQ(s.explanation, QStringLiteral("保存しないと、変更内容は失われます。"));
                EXPECT_EQ(s.buttons, (QStringList{"保存", "キャンセル", "保存しない"}));
                EXPECT_EQ(s.defaultButton, QStringLiteral("保存"));
            } else {
                EXPECT_EQ(s.text.toStdString(), kCannotOpen.toStdString());
            }
        }
        // A file that will not open is refused before anything is asked.
        EXPECT_EQ(asked, !c.damagedB);

        const std::string shows = c.shows;
        // kept means the edited design stayed on screen.
        const bool kept = shows == "edits";
        // Where kept edits belong: a's path for both row starts, no path for untitled.
        const QString startFile = c.start == Start::Untitled ? QString() : pathOf("a");
        const QString file = kept ? startFile : shows == "b" ? pathOf("b") : QString();
        EXPECT_EQ(w->pWork().path().toStdString(), file.toStdString());
        // The size each outcome shows: 3 for kept edits, 2 for b, 0 for the untitled defaults.
        const char* size = kept ? "3" : shows == "b" ? "2" : "0";
        EXPECT_EQ(data().text("size").toStdString(), size);
        // Indexed by that size's digit, e.g. "2" minus '0' is 2, giving 337x391.
        const QSize previews[] = {{255, 260}, {368, 365}, {337, 391}, {340, 340}};
        EXPECT_EQ(preview(), previews[size[0] - '0']);
        EXPECT_EQ(w->pWork().hasEdits(), kept);
        EXPECT_EQ(w->FileSave()->isEnabled(), kept);
        EXPECT_EQ(selectedName().toStdString(), c.selected);
        const QString selected = QLatin1String(c.selected);
        // pLBname holds the selected row's name and is empty with no selection.
        EXPECT_EQ(w->pLBname, selected == QLatin1String("<none>") ? QString() : selected);

        const std::string editsIn = c.editsIn;
        // a is read only while it is still a file; in the unwritable start it is a folder.
        if (c.start != Start::RowAUnwritable) {
            EXPECT_EQ(sizeOnDisk(pathOf("a")), editsIn == "a" ? "3" : "1");
        }
        EXPECT_EQ(bytesOf(pathOf("b")), bBytes);
        // c exists only when the save dialog named it, and it is then listed after a and b.
        if (editsIn == "c") {
            EXPECT_EQ(sizeOnDisk(pathOf("c")), "3");
            EXPECT_EQ(rows(), (QStringList{"a", "b", "c"}));
        } else if (c.start == Start::RowAUnwritable && selected == QLatin1String("<none>")) {
            // A list read again no longer shows the folder in a's place.
            EXPECT_EQ(rows(), QStringList{"b"});
        } else {
            EXPECT_FALSE(QFileInfo::exists(pathOf("c")));
            EXPECT_EQ(rows(), (QStringList{"a", "b"}));
        }

        // Edits that stayed are still unsaved: closing the window asks.
        if (kept) {
            auto close = MessageBoxDriver::answer(QStringLiteral("キャンセル"));
            w->close();
            EXPECT_EQ(close->text, kQuestion);
            EXPECT_TRUE(w->isVisible());
        }
    }

    // Cases run in order on the same window; a fatal failure while preparing one stops the table,
    // since the later cases would start from a broken state.
    void run(const std::function<QList<Shown>(QList<Answer>)>& road, const QList<EditsCase>& cases)
    {
        for (const EditsCase& c : cases) {
            SCOPED_TRACE(c.what);
            editFrom(c);
            if (::testing::Test::HasFatalFailure())
                return;
            expectAfter(c, road(c.answers));
        }
    }

    QByteArray bBytes;
};

// The captions of the edits question's three buttons, in the order the box adds them.
const QString kSave = QStringLiteral("保存");
const QString kDontSave = QStringLiteral("保存しない");
const QString kCancel = QStringLiteral("キャンセル");

TEST_F(EditsQuestionTest, ChoosingAnotherRow)
{
    // The road is a click on row b; each case's answers are for the dialogs that click opens, and
    // a damaged b shows only the cannot-open notice, answered with OK.
    run([&](QList<Answer> answers) { return clickRow(QStringLiteral("b"), std::move(answers)); },
        {
            {"保存 into the loaded file", Start::RowA, false, {press(kSave)}, {"question"}, "b", "b", "a"},
            {"保存 of the untitled design names a new file", Start::Untitled, false,
             {press(kSave), typeName(QStringLiteral("c"))}, {"question", "save"}, "b", "b", "c"},
            {"保存, the save dialog cancelled", Start::Untitled, false, {press(kSave), cancel()},
             {"question", "save"}, "edits", "<none>", ""},
            {"保存, the write failed", Start::RowAUnwritable, false, {press(kSave), press(QStringLiteral("OK"))},
             {"question", "question"}, "edits", "a", ""},
            {"保存しない", Start::RowA, false, {press(kDontSave)}, {"question"}, "b", "b", ""},
            {"キャンセル", Start::RowA, false, {press(kCancel)}, {"question"}, "edits", "a", ""},
            {"キャンセル, untitled", Start::Untitled, false, {press(kCancel)}, {"question"}, "edits", "<none>", ""},
            {"Escape", Start::RowA, false, {pressEscape()}, {"question"}, "edits", "a", ""},
            {"the close box", Start::RowA, false, {closeBox()}, {"question"}, "edits", "a", ""},
            {"a damaged row", Start::RowA, true, {press(QStringLiteral("OK"))}, {"question"}, "edits", "a", ""},
            {"a damaged row, untitled", Start::Untitled, true, {press(QStringLiteral("OK"))}, {"question"}, "edits",
             "<none>", ""},
        });
}

TEST_F(EditsQuestionTest, LeavingNoRowSelected)
{
    // Clicking below the rows leaves for the untitled defaults, so a successful 保存 or 保存しない ends
    // at size 0 with no row, while a failed write keeps a selected.
    run([&](QList<Answer> answers) { return clickBelowTheRows(std::move(answers)); },
        {
            {"保存", Start::RowA, false, {press(kSave)}, {"question"}, "defaults", "<none>", "a"},
            {"保存, the write failed", Start::RowAUnwritable, false, {press(kSave), press(QStringLiteral("OK"))},
             {"question", "question"}, "edits", "a", ""},
            {"保存しない", Start::RowA, false, {press(kDontSave)}, {"question"}, "defaults", "<none>", ""},
            {"キャンセル", Start::RowA, false, {press(kCancel)}, {"question"}, "edits", "a", ""},
            {"Escape", Start::RowA, false, {pressEscape()}, {"question"}, "edits", "a", ""},
            {"the close box", Start::RowA, false, {closeBox()}, {"question"}, "edits", "a", ""},
        });
}

TEST_F(EditsQuestionTest, OpeningAFile)
{
    // The row of whatever the window works on afterwards is selected.
    run(
        [&](QList<Answer> answers) {
            // The open dialog comes first on this road, so its answer, b's whole path, goes in
            // front of the case's answers; unlike a row click, a failed write here leaves no row
            // selected.
            answers.prepend(typeName(pathOf("b")));
            return drive([&] { w->LoadFile(false); }, std::move(answers));
        },
        {
            {"保存 into the loaded file", Start::RowA, false, {press(kSave)}, {"open", "question"}, "b", "b", "a"},
            {"保存 of the untitled design names a new file", Start::Untitled, false,
             {press(kSave), typeName(QStringLiteral("c"))}, {"open", "question", "save"}, "b", "b", "c"},
            {"保存, the save dialog cancelled", Start::Untitled, false, {press(kSave), cancel()},
             {"open", "question", "save"}, "edits", "<none>", ""},
            {"保存, the write failed", Start::RowAUnwritable, false, {press(kSave), press(QStringLiteral("OK"))},
             {"open", "question", "question"}, "edits", "<none>", ""},
            {"保存しない", Start::RowA, false, {press(kDontSave)}, {"open", "question"}, "b", "b", ""},
            {"キャンセル", Start::RowA, false, {press(kCancel)}, {"open", "question"}, "edits", "a", ""},
            {"Escape", Start::RowA, false, {pressEscape()}, {"open", "question"}, "edits", "a", ""},
            {"the close box", Start::RowA, false, {closeBox()}, {"open", "question"}, "edits", "a", ""},
            {"a damaged file", Start::RowA, true, {press(QStringLiteral("OK"))}, {"open", "question"}, "edits", "a",
             ""},
        });
}

TEST_F(DatasetWindowTest, SavingTheEditsIntoTheFileBeingOpenedOpensWhatWasSaved)
{
    // The file was read before the question; the save then changed it.
    const QString a = saved(QStringLiteral("a"), {{"size", 1}});
    w->MakeDatasetList();
    clickRow(QStringLiteral("a"));
    editSize(3);
    // 保存 writes size 3 into a, the very file chosen in the open dialog.
    const QList<Shown> shown = drive([&] { w->LoadFile(false); }, {typeName(a), press(QStringLiteral("保存"))});
    EXPECT_EQ(kindsOf(shown), (QStringList{"open", "question"}));
    EXPECT_EQ(w->pWork().path(), a);
    // Size 3, not the size 1 read before the question, shows that what was saved is what is open.
    EXPECT_EQ(data().text("size"), QStringLiteral("3"));
    EXPECT_FALSE(w->pWork().hasEdits());
}

TEST_F(DatasetWindowTest, RemovingTheSelectionGivesTheUntitledDefaults)
{
    // A picture in the test home that the dataset refers to by pictPath.
    const QString picture = QDir(TestEnv::home()).filePath(QStringLiteral("back.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "PNG"));
    saved(QStringLiteral("cd"), {{"size", 1}, {"pictPath", picture}});
    w->MakeDatasetList();
    clickRow(QStringLiteral("cd"));
    ASSERT_EQ(preview(), QSize(368, 365));
    // PushButton1 is enabled and StaticText30 shows the picture's path while the dataset has a
    // picture.
    ASSERT_TRUE(ctl<QPushButton>("PushButton1")->isEnabled());
    ASSERT_EQ(ctl<QLabel>("StaticText30")->text(), picture);
    ASSERT_FALSE(data().pict().isNull());

    PaintCounter paints(ctl<QWidget>("Canvas1"));
    EXPECT_TRUE(clickBelowTheRows().isEmpty());
    settle();
    EXPECT_EQ(w->ListIndex(), -1);
    EXPECT_EQ(list()->currentRow(), 0) << "Qt keeps the current row; the selection is what counts";
    EXPECT_EQ(w->pLBname, QString());
    EXPECT_TRUE(w->pWork().path().isEmpty());
    // 255x260 is the preview for size 0, the untitled defaults.
    EXPECT_EQ(preview(), QSize(255, 260));
    // pDOWline is rebuilt from the defaults too: its first two entries are 35 apart.
    EXPECT_EQ(w->pDOWline[1] - w->pDOWline[0], 35);
    EXPECT_FALSE(ctl<QPushButton>("PushButton1")->isEnabled());
    // Without a picture the label shows ファイルなし instead of a path.
    EXPECT_EQ(ctl<QLabel>("StaticText30")->text(), QStringLiteral("ファイルなし"));
    EXPECT_TRUE(data().pict().isNull());
    EXPECT_GT(paints.paints, 0);
}

TEST_F(DatasetWindowTest, ARebuildWithARowSelectedLoadsNothing)
{
    saved(QStringLiteral("a"), {{"size", 1}});
    w->MakeDatasetList();
    clickRow(QStringLiteral("a"));
    editSize(2);
    // a is rewritten with size 3 on disk while the window holds edits to size 2.
    saved(QStringLiteral("a"), {{"size", 3}});

    // Rebuilding the list clears the selection but loads nothing and asks nothing.
    EXPECT_TRUE(drive([&] { w->MakeDatasetList(); }, {}).isEmpty());
    EXPECT_EQ(w->ListIndex(), -1);
    EXPECT_EQ(w->pLBname, QString());
    // The edits and the path to a survive; the size 3 now in a is not read.
    EXPECT_EQ(data().text("size"), QStringLiteral("2"));
    EXPECT_TRUE(w->pWork().hasEdits());
    EXPECT_EQ(w->pWork().path(), pathOf("a"));
}

TEST_F(DatasetWindowTest, ARowWhoseFileCannotBeReadChangesNothing)
{
    saved(QStringLiteral("good"), {{"size", 1}});
    const QString bad = saved(QStringLiteral("bad"), {{"size", 2}});
    w->MakeDatasetList();
    clickRow(QStringLiteral("good"));
    // The whole valid encoding of bad, kept so the cut-short case can write part of it.
    const QByteArray whole = bytesOf(bad);

    // The notice names the file and what is wrong with it.
    const struct {
        const char* what;
        std::function<void()> damage;
        // The full expected explanation, naming bad's path; for too large, 5 << 20, that is
        // 5,242,880, zero bytes are appended to the file.
        QString explanation;
        bool ordinaryUserOnly = false;
    } damages[] = {
        {"cut short", [&] { QFile f(bad); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(whole.left(40)); },
         QStringLiteral("「%1」は壊れています。\nファイルが途中で切れていて、データセットの全体がありません。").arg(bad)},
        {"size 7", [&] { saved(QStringLiteral("bad"), {{"size", 7}}); },
         QStringLiteral("「%1」は壊れています。\nサイズの値が正しくありません。").arg(bad)},
        {"too large", [&] { QFile f(bad); ASSERT_TRUE(f.open(QIODevice::Append)); f.write(QByteArray(5 << 20, '\0')); },
         QStringLiteral("「%1」はデータセットのファイルにしては大きすぎます。").arg(bad)},
        // Root reads it all the same: for the ordinary user's run only.
        {"unreadable", [&] { ASSERT_TRUE(QFile::setPermissions(bad, QFileDevice::WriteOwner)); },
         QStringLiteral("「%1」を読み込めません。\n").arg(bad) + FileIO::reasonText(EACCES), true},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        if (d.ordinaryUserOnly && ::geteuid() == 0) {
            std::printf("skipped as root, who reads any file: %s\n", d.what);
            continue;
        }
        // Row good is chosen again first, so every damage case clicks bad from a loaded good.
        clickRow(QStringLiteral("good"));
        d.damage();
        const QList<Shown> shown = clickRow(QStringLiteral("bad"), {press(QStringLiteral("OK"))});
        ASSERT_EQ(kindsOf(shown), QStringList{"question"});
        EXPECT_EQ(shown[0].text, kCannotOpen);
        EXPECT_EQ(shown[0].explanation, d.explanation);
        // Nothing of good is lost: its path, its size 1 and its 368x365 preview stay.
        EXPECT_EQ(w->pWork().path(), pathOf("good"));
        EXPECT_EQ(data().text("size"), QStringLiteral("1"));
        EXPECT_EQ(preview(), QSize(368, 365));
        // The row shown selected is the dataset on screen.
        EXPECT_EQ(selectedName(), QStringLiteral("good"));
        // bad is made readable and rewritten whole, so the next damage starts from a valid file.
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        saved(QStringLiteral("bad"), {{"size", 2}});
    }
}

// ---- Loading ----

TEST_F(DatasetWindowTest, ThePreviewIsDrawnAgainAfterALoadThatKeepsItsSize)
{
    // Every sheet here is the floppy size of the start: no resize repaints the
    // preview, only the load itself can.
    saved(QStringLiteral("a"), {{"stYY", 2030}});
    const QString b = saved(QStringLiteral("b"), {{"stYY", 2031}});
    w->MakeDatasetList();
    // The list is built and painted before the first counter exists.
    settle();
    const struct {
        const char* what;
        std::function<void()> act;
        QString file;
    } roads[] = {
        {"a row chosen", [&] { clickRow(QStringLiteral("a")); }, pathOf("a")},
        {"the selection removed", [&] { clickBelowTheRows(); }, QString()},
        {"a file opened", [&] { drive([&] { w->LoadFile(false); }, {typeName(b)}); }, b},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        // A new counter for each road, so each road must cause its own repaint.
        PaintCounter paints(ctl<QWidget>("Canvas1"));
        r.act();
        settle();
        EXPECT_EQ(w->pWork().path(), r.file);
        EXPECT_EQ(preview(), QSize(255, 260));
        EXPECT_GT(paints.paints, 0);
    }
}

TEST_F(DatasetWindowTest, LoadingSetsThePreviewGridAndBackgroundControls)
{
    const QString picture = QDir(TestEnv::home()).filePath(QStringLiteral("photo.png"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picture, "PNG"));
    const QString cd = saved(QStringLiteral("cd13"), {{"size", 1}, {"pictPath", picture}});
    const QString plain = saved(QStringLiteral("plain"), {{"size", 3}});

    // LoadDataset is called directly, with no dialog and no list row.
    ASSERT_TRUE(w->LoadDataset(cd));
    EXPECT_EQ(preview(), QSize(368, 365));
    // The expected lines come from Sheet's own builders for size 1, so their values are not
    // spelled out here.
    Sheet::DowLine dow{};
    Sheet::initDOWLine(dow, 1);
    Sheet::WeekLine week;
    Sheet::initWeekLine(week, 1, 0);
    EXPECT_EQ(w->pDOWline, dow);
    EXPECT_EQ(w->pWEEKline, week);
    EXPECT_TRUE(ctl<QPushButton>("PushButton1")->isEnabled());
    EXPECT_EQ(ctl<QLabel>("StaticText30")->text(), picture);
    // The picture is read into the dataset at its 10x10 size.
    EXPECT_EQ(data().pict().size(), QSize(10, 10));

    // The next dataset has no picture: neither the button nor the old path stays.
    ASSERT_TRUE(w->LoadDataset(plain));
    EXPECT_EQ(preview(), QSize(340, 340));
    EXPECT_FALSE(ctl<QPushButton>("PushButton1")->isEnabled());
    EXPECT_EQ(ctl<QLabel>("StaticText30")->text(), QStringLiteral("ファイルなし"));
    EXPECT_TRUE(data().pict().isNull());
    EXPECT_EQ(w->pWork().path(), plain);
    EXPECT_FALSE(w->pWork().hasEdits());
}

TEST_F(DatasetWindowTest, TheOpenDialogShowsEveryFileAndRefusesForeignOnes)
{
    saved(QStringLiteral("mine"), {{"size", 2}});
    // A plain text file in the datasets folder, which the open dialog must show and the load
    // refuse.
    const QString foreign = pathOf(QStringLiteral("memo.txt"));
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("買い物リスト");
    }
    w->MakeDatasetList();
    clickRow(QStringLiteral("mine"));
    editSize(1);

    QList<Shown> shown = drive([&] { w->LoadFile(false); }, {typeName(foreign), press(QStringLiteral("OK"))});
    ASSERT_EQ(kindsOf(shown), (QStringList{"open", "question"}));
    EXPECT_EQ(shown[0].folder, QFileInfo(folder).absoluteFilePath());
    // One filter matching every file, so foreign files can be chosen at all.
    ASSERT_EQ(shown[0].filters.size(), 1);
    EXPECT_TRUE(shown[0].filters[0].contains(QLatin1String("(*)"))) << qPrintable(shown[0].filters[0]);
    EXPECT_EQ(shown[1].text, kCannotOpen);
    EXPECT_EQ(shown[1].explanation, QStringLiteral("「%1」はデータセットのファイルではありません。").arg(foreign));
    // The refused file leaves the edited size, the path and the edits as they were.
    EXPECT_EQ(data().text("size"), QStringLiteral("1"));
    EXPECT_EQ(w->pWork().path(), pathOf("mine"));
    EXPECT_TRUE(w->pWork().hasEdits());

    // A cancel changes nothing either.
    EXPECT_EQ(kindsOf(drive([&] { w->LoadFile(false); }, {cancel()})), QStringList{"open"});
    EXPECT_EQ(data().text("size"), QStringLiteral("1"));

    // Opening a dataset asks about the edits first; dropping them opens it,
    // and its row, listed once the dialog closed, is selected.
    const QString other = saved(QStringLiteral("other"), {{"size", 3}});
    const QByteArray mineBefore = bytesOf(pathOf("mine"));
    PaintCounter paints(ctl<QWidget>("Canvas1"));
    const QList<Shown> asked = drive([&] { w->LoadFile(false); }, {typeName(other), press(QStringLiteral("保存しない"))});
    ASSERT_EQ(kindsOf(asked), (QStringList{"open", "question"}));
    EXPECT_EQ(asked[1].text, QStringLiteral("内容が変更されています。保存しますか？"));
    // Events are settled before the paint count is read.
    settle();
    EXPECT_EQ(w->pWork().path(), other);
    EXPECT_EQ(preview(), QSize(340, 340));
    EXPECT_GT(paints.paints, 0);
    EXPECT_EQ(selectedName(), QStringLiteral("other"));
    EXPECT_FALSE(w->pWork().hasEdits());
    EXPECT_EQ(bytesOf(pathOf("mine")), mineBefore); // the dropped edits were not saved

    // Without edits nothing is asked.
    EXPECT_EQ(kindsOf(drive([&] { w->LoadFile(false); }, {typeName(pathOf("mine"))})), QStringList{"open"});
    EXPECT_EQ(w->pWork().path(), pathOf("mine"));
}

TEST_F(DatasetWindowTest, LoadingFromTheListNeedsARowAndTheFolder)
{
    saved(QStringLiteral("a"), {{"size", 1}});
    w->MakeDatasetList();
    // LoadFile(true) loads from the list's selected row; with none selected it does nothing and
    // opens no dialog.
    EXPECT_TRUE(drive([&] { w->LoadFile(true); }, {}).isEmpty());
    EXPECT_TRUE(w->pWork().path().isEmpty());

    clickRow(QStringLiteral("a"));
    // The design is reset with InitDefault before the folder goes, so an empty path afterwards
    // means the missing folder stopped the load.
    w->InitDefault();
    QDir(folder).removeRecursively();
    EXPECT_TRUE(drive([&] { w->LoadFile(true); }, {}).isEmpty());
    EXPECT_TRUE(w->pWork().path().isEmpty());
    // The defaults' 255x260 preview is still shown.
    EXPECT_EQ(preview(), QSize(255, 260));
}

// ---- Opening a file ----

TEST_F(DatasetWindowTest, OpeningAFileSelectsItsRowAndAnyOtherRowThenLoads)
{
    const QString outside = QDir(TestEnv::home()).filePath(QStringLiteral("outside"));
    const struct {
        const char* what;
        QString file;
        QString selected;
    } cases[] = {
        {"a dataset in the folder", QString(), QStringLiteral("b")},
        {"a dataset outside the folder", outside, QStringLiteral("<none>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        // In the folder case b is made by saved; in the outside case the file is written below
        // with the same defaults and size 2.
        const QString file = c.file.isEmpty() ? saved(QStringLiteral("b"), {{"size", 2}}) : c.file;
        if (!c.file.isEmpty()) {
            Dataset d;
            DatasetDefaults::initDataset(d, Globals::gPref, QDate(2021, 5, 1));
            d.setValue(QStringLiteral("size"), 2);
            ASSERT_TRUE(DatasetFile::save(file, d));
        }
        startAfresh();
        clickRow(QStringLiteral("a"));

        // The design from row a has no edits, so only the open dialog appears.
        EXPECT_EQ(kindsOf(drive([&] { w->FileOpen_Action(); }, {typeName(file)})), QStringList{"open"});
        EXPECT_EQ(w->pWork().path(), file);
        EXPECT_EQ(data().text("size"), QStringLiteral("2"));
        EXPECT_EQ(selectedName(), c.selected);

        // A click on row "a" loads it again; with edits, asked about first.
        EXPECT_TRUE(clickRow(QStringLiteral("a")).isEmpty());
        EXPECT_EQ(w->pWork().path(), a);
        EXPECT_EQ(data().text("size"), QStringLiteral("1"));
        EXPECT_EQ(selectedName(), QStringLiteral("a"));

        drive([&] { w->FileOpen_Action(); }, {typeName(file)});
        editSize(3);
        // キャンセル keeps the opened file, the edits and the selection from before the click.
        const QList<Shown> kept = clickRow(QStringLiteral("a"), {press(QStringLiteral("キャンセル"))});
        ASSERT_EQ(kindsOf(kept), QStringList{"question"});
        EXPECT_EQ(kept[0].text, kQuestion);
        EXPECT_EQ(w->pWork().path(), file);
        EXPECT_EQ(data().text("size"), QStringLiteral("3"));
        EXPECT_EQ(selectedName(), c.selected);
        // 保存しない drops the edits; the single dialog shown is the question.
        EXPECT_TRUE(clickRow(QStringLiteral("a"), {press(QStringLiteral("保存しない"))}).size() == 1);
        EXPECT_EQ(w->pWork().path(), a);
        EXPECT_EQ(selectedName(), QStringLiteral("a"));
    }
    QFile::remove(outside);
}

// ---- The list follows the folder ----

TEST_F(DatasetWindowTest, TheListIsReadAgainWhenAnyFileDialogCloses)
{
    // While the dialog is open, its own 削除 and 名前の変更 change the folder.
    const auto change = [this] {
        ASSERT_TRUE(QFile::remove(pathOf("b")));
        ASSERT_TRUE(QFile::rename(pathOf("c"), pathOf("d")));
    };
    // With a page setup stored, the print dialog is the first dialog shown.
    const auto printWithAPageSetup = [this] {
        // The stored page setup is kept and put back afterwards, so later tests start without it.
        const QVariantMap before = Globals::gPrintSetup;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        storePageSetupOf(printer);
        w->FilePrint_Action();
        Globals::gPrintSetup = before;
    };
    const struct {
        const char* what;
        std::function<void()> road;
        QList<Answer> answers;
    } roads[] = {
        {"開く, cancelled", [&] { w->FileOpen_Action(); }, {meanwhile(change, cancel())}},
        {"別名で保存, cancelled", [&] { w->FileSaveAs_Action(); }, {meanwhile(change, cancel())}},
        {"別名で保存 under a dot name", [&] { w->FileSaveAs_Action(); },
         {meanwhile(change, typeName(QStringLiteral(".x"))), press(QStringLiteral("OK"))}},
        {"the background picture, cancelled", [&] { w->GetPictFile(); }, {meanwhile(change, cancel())}},
        {"画像書き出し, cancelled", [&] { w->FileExport_Action(); }, {meanwhile(change, cancel())}},
        {"the print dialog, cancelled", [&] { printWithAPageSetup(); }, {meanwhile(change, cancel())}},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        QDir(folder).removeRecursively();
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        saved(QStringLiteral("b"));
        saved(QStringLiteral("c"));
        startAfresh();
        clickRow(QStringLiteral("a"));

        // Whatever each dialog's outcome, the list must be read again once it closes, with a still
        // selected and loaded.
        drive(r.road, r.answers);
        EXPECT_EQ(rows(), (QStringList{"a", "d"}));
        EXPECT_EQ(selectedName(), QStringLiteral("a"));
        EXPECT_EQ(w->pWork().path(), a);
        EXPECT_EQ(data().text("size"), QStringLiteral("1"));
    }
}

TEST_F(DatasetWindowTest, ARowWhoseFileHasGoneIsNamedAndTheListReadAgain)
{
    // Both passes run the same steps; with edits, the missing file must not cost the edits either.
    for (const bool edits : {false, true}) {
        SCOPED_TRACE(edits ? "with unsaved edits" : "without edits");
        QDir(folder).removeRecursively();
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        saved(QStringLiteral("b"));
        saved(QStringLiteral("gone"));
        startAfresh();
        clickRow(QStringLiteral("a"));
        if (edits)
            editSize(3);
        // gone is removed and new added without the window knowing, so only a reread can list new.
        ASSERT_TRUE(QFile::remove(pathOf("gone")));
        saved(QStringLiteral("new"));

        const QList<Shown> shown = clickRow(QStringLiteral("gone"), {press(QStringLiteral("OK"))});
        ASSERT_EQ(kindsOf(shown), QStringList{"question"});
        // The notice names the row by its name only, with no explanation.
        EXPECT_EQ(shown[0].text, QStringLiteral("「gone」がみつかりません。"));
        EXPECT_EQ(shown[0].explanation, QString());
        EXPECT_EQ(rows(), (QStringList{"a", "b", "new"}));
        EXPECT_EQ(selectedName(), QStringLiteral("a"));
        EXPECT_EQ(w->pWork().path(), a);
        EXPECT_EQ(data().text("size"), edits ? QStringLiteral("3") : QStringLiteral("1"));
        EXPECT_EQ(w->pWork().hasEdits(), edits);
    }
}

// ---- A file changed by someone else ----

TEST_F(DatasetWindowTest, ASaveOverAFileChangedElsewhereAsksFirst)
{
    const QString kReplace = QStringLiteral("置き換える");
    const QString kCancelCaption = QStringLiteral("キャンセル");
    // Another copy of the program saves "a" with its own edits.
    const auto rewrite = [this] { saved(QStringLiteral("a"), {{"size", 2}}); };
    const struct {
        const char* what;
        bool savedFirst;          // this window saved "a" itself before the other copy did
        bool viaRowB;             // the save is the 保存 of the question before row "b"
        std::function<void()> meanwhile;
        QList<Answer> answers;    // for the question about the changed file
        // Whether the changed-file question is expected.
        bool asked;
        // Whether the edits end up in a.
        bool written;
    } cases[] = {
        {"キャンセル", false, false, rewrite, {press(kCancelCaption)}, true, false},
        {"Return", false, false, rewrite, {pressReturn()}, true, false},
        {"Escape", false, false, rewrite, {pressEscape()}, true, false},
        {"置き換える", false, false, rewrite, {press(kReplace)}, true, true},
        {"changed after this window's own save", true, false, rewrite, {press(kCancelCaption)}, true, false},
        {"the same bytes written again later", false, false,
         [this] {
             // The same bytes are written back and the modification time is set an hour ahead, so
             // only the time differs from what was read; no question is expected and the save goes
             // through.
             const QByteArray same = bytesOf(pathOf("a"));
             QFile f(pathOf("a"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(same);
             f.close();
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
         },
         {}, false, true},
        {"removed", false, false, [this] { ASSERT_TRUE(QFile::remove(pathOf("a"))); }, {}, false, true},
        {"before another row, キャンセル", false, true, rewrite, {press(kCancelCaption)}, true, false},
        {"before another row, 置き換える", false, true, rewrite, {press(kReplace)}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        const QString a = saved(QStringLiteral("a"), {{"size", 1}});
        // b, with size 0, is the row the viaRowB cases leave for.
        saved(QStringLiteral("b"), {{"size", 0}});
        startAfresh();
        clickRow(QStringLiteral("a"));
        // The window saves a itself first, with frame changed, so the file it compares against is
        // the one it wrote, and the later write by the other copy still counts as a change.
        if (c.savedFirst) {
            ctl<QComboBox>("PopupMenu22")->setCurrentIndex(1);
            ASSERT_TRUE(drive([&] { w->FileSave_Action(); }, {}).isEmpty());
        }
        editSize(3);
        // The encoding of the edited design, for comparing with what ends up on disk.
        const QByteArray edits = DatasetFile::encode(data());
        c.meanwhile();
        // a's bytes after the other write, which a refused save must leave.
        const QByteArray theirs = bytesOf(a);

        QList<Shown> shown;
        if (c.viaRowB)
            shown = clickRow(QStringLiteral("b"), QList<Answer>{press(QStringLiteral("保存"))} + c.answers);
        else
            shown = drive([&] { w->FileSave_Action(); }, c.answers);
        if (c.viaRowB) {
            ASSERT_FALSE(shown.isEmpty());
            // The edits question comes first on the row road; it is taken off so the rest compares
            // like the direct save.
            EXPECT_EQ(shown.takeFirst().text, kQuestion);
        }
        if (c.asked) {
            ASSERT_EQ(kindsOf(shown), QStringList{"question"});
            EXPECT_EQ(shown[0].text, QStringLiteral("「a」は、読み込んだ後にほかで書き換えられています。置き換えますか？"));
            EXPECT_EQ(shown[0].buttons, (QStringList{kReplace, kCancelCaption}));
            // キャンセル is the default button, so the Return case refuses the replace.
            EXPECT_EQ(shown[0].defaultButton, kCancelCaption);
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }

        if (c.written) {
            EXPECT_EQ(bytesOf(a), edits);
            EXPECT_FALSE(w->pWork().hasEdits());
            EXPECT_EQ(rows(), (QStringList{"a", "b"}));
            EXPECT_EQ(selectedName(), c.viaRowB ? QStringLiteral("b") : QStringLiteral("a"));
            continue;
        }
        // Nothing written; the edits stay, unsaved, and 別名で保存 takes them.
        EXPECT_EQ(bytesOf(a), theirs);
        EXPECT_EQ(data().text("size"), QStringLiteral("3"));
        EXPECT_TRUE(w->pWork().hasEdits());
        EXPECT_TRUE(w->FileSave()->isEnabled());
        EXPECT_EQ(w->pWork().path(), a);
        EXPECT_EQ(selectedName(), QStringLiteral("a"));
        // Save as into mine writes the edits and moves the window onto mine, leaving a as the
        // other copy wrote it.
        EXPECT_EQ(kindsOf(drive([&] { w->FileSaveAs_Action(); }, {typeName(QStringLiteral("mine"))})),
                  QStringList{"save"});
        EXPECT_EQ(bytesOf(pathOf("mine")), edits);
        EXPECT_EQ(bytesOf(a), theirs);
        EXPECT_FALSE(w->pWork().hasEdits());
        EXPECT_EQ(selectedName(), QStringLiteral("mine"));
    }
}

// ---- The list ----

TEST_F(DatasetWindowTest, TheListShowsTheDatasetFilesByName)
{
    saved(QStringLiteral("b10"));
    saved(QStringLiteral("b9"));
    saved(QStringLiteral("秋"));
    // A hidden file, a folder, a symbolic link and a non-dataset file sit beside the three
    // datasets; only those three may be listed.
    saved(QStringLiteral(".hidden"));
    QDir().mkpath(pathOf(QStringLiteral("a folder")));
    QFile::link(pathOf(QStringLiteral("b9")), pathOf(QStringLiteral("a link")));
    {
        QFile f(pathOf(QStringLiteral("notes")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no dataset");
    }
    restart();
    // The list must be exactly what DatasetFile::listNames gives for the folder.
    EXPECT_EQ(rows(), DatasetFile::listNames(folder));
    EXPECT_TRUE(rows().contains(QStringLiteral("秋")));
    EXPECT_EQ(rows().size(), 3);
    // b9 sorts before b10, so the digits are compared as numbers.
    EXPECT_LT(rows().indexOf(QStringLiteral("b9")), rows().indexOf(QStringLiteral("b10")));
    EXPECT_EQ(w->ListIndex(), -1);
    EXPECT_TRUE(w->pWork().path().isEmpty());
    // SaveFileLB finds a row by its exact name: case matters, and an empty name finds none.
    EXPECT_EQ(w->SaveFileLB(QStringLiteral("b9")), rows().indexOf(QStringLiteral("b9")));
    EXPECT_EQ(w->SaveFileLB(QStringLiteral("B9")), -1);
    EXPECT_EQ(w->SaveFileLB(QString()), -1);
}

TEST_F(DatasetWindowTest, EverySecondRowIsOnALightBlueStripe)
{
    for (const char* name : {"one", "three", "two"})
        saved(QLatin1String(name));
    w->MakeDatasetList();
    settle();
    // As the screen shows it: in device pixels, so the probes are scaled.
    const QImage shot = list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Logical points are multiplied by this ratio to read the matching pixel, e.g. at ratio 2 the
    // point (20, 10) is read at (40, 20).
    const qreal ratio = shot.devicePixelRatio();
    const QColor stripe(237, 243, 254);
    for (int row = 0; row < 3; ++row) {
        const QRect r = list()->visualItemRect(list()->item(row));
        // Right of the name, where only the background shows.
        const QColor seen = shot.pixelColor((QPointF(r.right() - 10, r.center().y()) * ratio).toPoint());
        // Only row 1 of the three carries the stripe colour; rows 0 and 2 must not.
        if (row % 2 == 1)
            EXPECT_EQ(seen, stripe) << "row " << row;
        else
            EXPECT_NE(seen, stripe) << "row " << row;
    }
    // Below the rows there is no stripe either.
    EXPECT_NE(shot.pixelColor((QPointF(20, list()->viewport()->height() - 4) * ratio).toPoint()), stripe);

    // With MORVELIN_LOOK_DIR set, a screenshot of the window is written there; without it nothing
    // is saved.
    const QString dir = qEnvironmentVariable("MORVELIN_LOOK_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QStringLiteral("%1/window-datasets.png").arg(dir), "PNG"));
    }
}

// ---- Font pop-ups ----

TEST(FontFamilies, EachFamilyIsListedOnceByItsName)
{
    // Family names with bracketed suffixes must each come out once without the suffix, while names
    // whose brackets are not a trailing suffix stay whole.
    const QStringList qt = {"C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Nimbus Sans [urw]", "Nimbus Sans [URW ]",
                            "Noto Sans CJK JP", "Nimbus Sans [UKWN]", "Odd [Name] Font", "[bracketed]"};
    EXPECT_EQ(FontFamilies::distinct(qt), (QStringList{"C059", "DejaVu Sans", "Nimbus Sans", "Noto Sans CJK JP",
                                                       "Odd [Name] Font", "[bracketed]"}));
}

TEST_F(DatasetWindowTest, AFontThatIsNotInstalledShowsItsNameAndNoRow)
{
    // PopupMenu2 shows the dataset's dayFont.
    auto* dayFont = ctl<QComboBox>("PopupMenu2");
    ASSERT_GT(dayFont->count(), 1);
    // Only when osaka is not listed: the pop-up then has no current row and shows the name as
    // placeholder.
    if (dayFont->findText(QStringLiteral("osaka"), Qt::MatchFixedString) < 0) {
        EXPECT_EQ(dayFont->currentIndex(), -1);
        EXPECT_EQ(dayFont->placeholderText(), QStringLiteral("osaka"));
    }
    // The second entry, an installed family, is used as the day font.
    const QString installed = dayFont->itemText(1);
    const QString path = saved(QStringLiteral("fonts"), {{"dayFont", installed}, {"dowFont", "Gone Sans"}});
    ASSERT_TRUE(w->LoadDataset(path));
    EXPECT_EQ(dayFont->currentText(), installed);
    auto* dowFont = ctl<QComboBox>("PopupMenu13");
    EXPECT_EQ(dowFont->currentIndex(), -1);
    EXPECT_EQ(dowFont->placeholderText(), QStringLiteral("Gone Sans"));
    // The dataset keeps the missing name; no installed family is put in its place.
    EXPECT_EQ(data().text("dowFont"), QStringLiteral("Gone Sans"));
    EXPECT_FALSE(w->pWork().hasEdits());

    // After a dataset whose font is installed, one whose font is gone must not
    // leave the installed font showing: the sheet is not drawn in it.
    const QString gone = saved(QStringLiteral("gone"), {{"dayFont", "Gone Serif"}});
    ASSERT_TRUE(w->LoadDataset(gone));
    EXPECT_EQ(dayFont->currentIndex(), -1);
    EXPECT_EQ(dayFont->placeholderText(), QStringLiteral("Gone Serif"));
    EXPECT_EQ(data().text("dayFont"), QStringLiteral("Gone Serif"));
}

TEST_F(DatasetWindowTest, TheFiveFontPopUpsListTheSameFamiliesEachOnce)
{
    // The expected entries are the distinct installed families.
    const QStringList families = FontFamilies::distinct(QFontDatabase::families());
    ASSERT_FALSE(families.isEmpty());
    for (const char* name : {"PopupMenu2", "PopupMenu13", "PopupMenu15", "PopupMenu17", "PopupMenu19"}) {
        auto* popup = ctl<QComboBox>(name);
        QStringList shown;
        for (int i = 0; i < popup->count(); ++i)
            shown << popup->itemText(i);
        EXPECT_EQ(shown, families) << name;
        // A set of the entries has as many members as the list, so no family appears twice.
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << name;
    }
}

// ---- A user's road ----

// Design a sheet, save it under a Japanese name, quit, start again, choose it
// from the list: the preview shows the same sheet.
TEST_F(DatasetWindowTest, ASavedDesignComesBackAfterARestart)
{
    editSize(1);
    ctl<QComboBox>("PopupMenu7")->setCurrentIndex(2);  // English upper-case weekdays
    ctl<QComboBox>("PopupMenu9")->setCurrentIndex(1);  // title centred
    ctl<QComboBox>("PopupMenu22")->setCurrentIndex(2); // horizontal lines only
    ctl<QComboBox>("PopupMenu1")->setCurrentIndex(11); // December
    settle();
    // The canvas is grabbed as designed, before the save and the restart.
    const QImage designed = ctl<QWidget>("Canvas1")->grab().toImage();
    drive([&] { w->SaveFile(false); }, {typeName(QStringLiteral("年末のカレンダー"))});
    ASSERT_FALSE(w->pWork().hasEdits());

    restart();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("年末のカレンダー")});
    // After the restart no row is chosen, so the defaults' 255x260 is shown.
    EXPECT_EQ(preview(), QSize(255, 260));
    EXPECT_TRUE(clickRow(QStringLiteral("年末のカレンダー")).isEmpty());
    settle();
    // 368x365, the size-1 preview, once the chosen row has loaded.
    EXPECT_EQ(preview(), QSize(368, 365));
    // Index 11 of PopupMenu1 shows as the text "12".
    EXPECT_EQ(ctl<QComboBox>("PopupMenu1")->currentText(), QStringLiteral("12"));
    const QImage chosen = ctl<QWidget>("Canvas1")->grab().toImage();
    // The canvas must match the designed one pixel for pixel.
    EXPECT_PRED_FORMAT2(TestImages::samePixels, chosen, designed);

    const QString dir = qEnvironmentVariable("MORVELIN_LOOK_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(designed.save(QStringLiteral("%1/restart-designed.png").arg(dir), "PNG"));
        EXPECT_TRUE(w->grab().save(QStringLiteral("%1/restart-chosen.png").arg(dir), "PNG"));
    }
}

} // namespace
