// The main window's recovery copy: what it keeps of unsaved edits while it
// runs, and what it offers of the copies that runs which have ended left.

#include "ui/Window1.h"

#include "core/BackgroundWrites.h"
#include "core/DatasetFile.h"
#include "core/Globals.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "ui/NoticeBar.h"
#include "ui/SettingsNotices.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cerrno>

namespace {

// How long after an edit the copy catches up with it. A kill or a power cut
// loses at most the edits of this last moment; a burst of edits writes the
// copy once.
constexpr int kKeepAfterMs = 2000;

const QString kCannotKeep = QStringLiteral("保存していない変更の控えを残せません。");

const QString kCopyKey = QStringLiteral("recovery-copy");
const QString kLocksKey = QStringLiteral("recovery-locks");

const QString kNoLocks = QStringLiteral("保存していない変更の控えにロックを掛けられません。");

QString whyNoLocks()
{
    return QStringLiteral("「%1」は、ファイルのロックに対応していないディスクにあります。控えは残しますが、同時に動いているほかの"
                          "Morvelinが、この控えを前回の終了時のものとして表示することがあります。")
        .arg(QDir::toNativeSeparators(Folders::recoveryFolder()));
}

QString cannotRemove(const QString& copy)
{
    return QStringLiteral("控え「%1」を消せません。").arg(QDir::toNativeSeparators(copy));
}

QString shownTime(const QDateTime& written)
{
    return QLocale(QLocale::Japanese, QLocale::Japan)
        .toString(written.toLocalTime(), QStringLiteral("yyyy年M月d日 H:mm"));
}

} // namespace

void Window1::EditsChanged()
{
    UpdateMenuItems();
    if (pWork().hasEdits()) {
        // Not restarted by every edit: under a steady stream of them the copy
        // still follows within the delay.
        if (!m_recoveryTimer->isActive())
            m_recoveryTimer->start(kKeepAfterMs);
    } else {
        m_recoveryTimer->stop();
        // Saved or dropped: no copy is owed any more.
        m_recoveryUnwritten = false;
        m_noticeBar->remove(kCopyKey);
        FollowUnwritten();
        DropRecoveryCopy();
    }
}

void Window1::DropRecoveryCopy()
{
    // A timed write of the copy is over first: the copy goes after it.
    m_writes->dropWaiting(BackgroundWrites::Recovery);
    m_writes->settle(BackgroundWrites::Recovery);
    const QString file = m_recovery->file();
    int error = 0;
    if (m_recovery->drop(&error) || m_recoveryDropTold)
        return;
    // Told once: the next save and the quit try again, and a copy left
    // still would offer saved edits at the next start.
    m_recoveryDropTold = true;
    const QString message = cannotRemove(file);
    const QString why = FileIO::reasonText(error);
    if (m_sessionEnded)
        SettingsNotices::log(message, why);
    else
        Globals::gCautionDlg1(message, why + QStringLiteral("\n次に保存するときと終了するときに、もう一度消します。"));
}

void Window1::TellLocksRefused()
{
    if (!m_recovery->locksRefused() || m_locksRefusedTold || m_sessionEnded)
        return;
    m_locksRefusedTold = true;
    Globals::gCautionDlg1(kNoLocks, whyNoLocks());
}

RecoveryCopy::Content Window1::RecoveryContent() const
{
    RecoveryCopy::Content content;
    content.path = pWork().path();
    content.written = QDateTime::currentDateTimeUtc();
    content.fileBytes = pWork().bytes();
    content.dataset = DatasetFile::encode(*pDataset);
    return content;
}

bool Window1::KeepRecoveryCopy(QString* why)
{
    if (!pDataset)
        return true;
    return m_recovery->keep(RecoveryContent(), why);
}

void Window1::PointRecoveryCopyAt(const QString& f)
{
    if (!pDataset)
        return;
    // A timed write of the copy still running would land after this one and
    // name the old file again; the save is the user's, and may wait for it.
    m_writes->dropWaiting(BackgroundWrites::Recovery);
    m_writes->settle(BackgroundWrites::Recovery);
    if (!m_recovery->holdsCopy())
        return;
    RecoveryCopy::Content content;
    content.path = f;
    content.written = QDateTime::currentDateTimeUtc();
    // What the file holds before the save replaces it, as the window would
    // have read it: restored after a save that never happened, the edits
    // are still saved over it without a question.
    if (FileIO::readWhole(f, content.fileBytes) != FileIO::ReadResult::Read)
        content.fileBytes.clear();
    content.dataset = DatasetFile::encode(*pDataset);
    // Not rewritten, the copy still holds the edits under the name it had:
    // the save goes on, and the copy goes with it.
    m_recovery->keep(content);
}

bool Window1::KeepRecoveryCopyAtEnd()
{
    m_recoveryTimer->stop();
    // The copy's timed write is given the moment a logout allows; one that
    // takes longer still holds the copy.
    m_writes->dropWaiting(BackgroundWrites::Recovery);
    if (!m_writes->settle(BackgroundWrites::Recovery, QDeadlineTimer(SettingsFiles::kEndWaitMs))) {
        SettingsNotices::log(kCannotKeep, FileIO::cannotWriteText(Folders::recoveryFolder(), EBUSY));
        return false;
    }
    if (!pWork().hasEdits()) {
        // A copy that could not be removed at the save gets one more try.
        DropRecoveryCopy();
        return true;
    }
    QString why;
    if (KeepRecoveryCopy(&why))
        return true;
    SettingsNotices::log(kCannotKeep, why);
    return false;
}

void Window1::RecoveryTimer_Action()
{
    if (!pWork().hasEdits() || !pDataset)
        return;
    m_writes->start(BackgroundWrites::Recovery, [this] {
        // Taken as the write starts: the edits made while an earlier one ran
        // are in it too.
        if (!pWork().hasEdits() || !pDataset)
            return BackgroundWrites::Work([] { return BackgroundWrites::Finish(); });
        RecoveryKeeper* keeper = m_recovery.get();
        return BackgroundWrites::Work([this, keeper, content = RecoveryContent()] {
            QString why;
            const bool kept = keeper->keep(content, &why);
            return BackgroundWrites::Finish([this, kept, why] { RecoveryKept(kept, why); });
        });
    });
}

void Window1::RecoveryKept(bool kept, const QString& why)
{
    // Saved or dropped meanwhile: no copy is owed any more.
    if (m_sessionEnded || !pWork().hasEdits())
        return;
    // Nobody asked for this write: what it has to tell goes into the bar,
    // which takes no keys from the work going on.
    if (m_recovery->locksRefused() && !m_locksRefusedTold) {
        m_locksRefusedTold = true;
        m_noticeBar->put(kLocksKey, kNoLocks + QLatin1Char('\n') + whyNoLocks(), true);
    }
    m_recoveryUnwritten = !kept;
    if (kept)
        m_noticeBar->remove(kCopyKey);
    else
        m_noticeBar->put(kCopyKey, kCannotKeep + QStringLiteral("残せるようになりしだい、自動で残します。\n") + why
                                       + QStringLiteral("\nそれまでに保存しないままプログラムが終わると、変更は失われます。"));
    FollowUnwritten();
}

bool Window1::RestoreRecovery(const RecoveryCopy::Content& content)
{
    Dataset restored;
    if (!DatasetFile::decode(content.dataset, restored, Globals::gPref,
                             [this](const QString& path) { return LoadDatasetPict(path); }))
        return false;
    // On its own file as that run knew it: a save still asks when someone
    // wrote the file since, and creates it when it has gone.
    ShowDataset(std::move(restored));
    ChangeWork(WorkChange::Restored, content.path, content.fileBytes);
    RefreshPreview();
    return true;
}

void Window1::OfferRecovery()
{
    // The keeper is this thread's alone while the copies are looked at.
    m_writes->settle(BackgroundWrites::Recovery);
    std::vector<LeftCopy> left = m_recovery->claimLeftBehind();
    TellLocksRefused();
    QStringList newer;
    for (LeftCopy& copy : left) {
        if (copy.newer)
            newer << QStringLiteral("「%1」").arg(QDir::toNativeSeparators(copy.file));
    }
    // Left where they are, untouched, for the program that wrote them.
    if (!newer.isEmpty() && !m_sessionEnded)
        Globals::gCautionDlg1(QStringLiteral("新しい版のMorvelinが残した、保存されていなかった変更があります。"),
                              QStringLiteral("控え%1はこの版では読めない新しい形式です。消さずにそのまま残しています。"
                                             "新しい版で起動すると復元できます。")
                                  .arg(newer.join(QStringLiteral("、"))));
    for (LeftCopy& copy : left) {
        if (m_sessionEnded)
            return;
        if (copy.newer)
            continue;
        if (!copy.readable) {
            const QString file = QDir::toNativeSeparators(copy.file);
            int error = 0;
            const QString kept = QDir::toNativeSeparators(m_recovery->keepAside(std::move(copy), &error));
            const QString why = QStringLiteral("控え「%1」は壊れているか、この版では読めない形式です。").arg(file);
            // Not renamed: it would be offered again at every start, so the
            // user is told why it could not be set aside.
            const QString notRenamed = error == EEXIST ? QStringLiteral("別の名前を付けようとしましたが、使える名前がありません。")
                                                       : QStringLiteral("別の名前を付けられません。")
                                                             + FileIO::reasonText(error);
            Globals::gCautionDlg1(QStringLiteral("前回の終了時に保存されていなかった変更を読めません。"),
                                  why
                                      + (kept.isEmpty() ? QStringLiteral("消さずにそのまま残しています。\n") + notRenamed
                                                        : QStringLiteral("消さずに「%1」として残しました。").arg(kept)));
            continue;
        }
        // Its edits were saved after all: the copy could not be removed at
        // the save. Nothing to offer; it goes once it can.
        if (RecoveryCopy::isSaved(copy.content, Globals::gPref)) {
            m_recovery->discard(std::move(copy));
            continue;
        }
        const RecoveryCopy::Content& content = copy.content;
        const QString what = content.path.isEmpty()
                                 ? QStringLiteral("まだ保存していない新しいデータセット")
                                 : QStringLiteral("データセット「%1」").arg(QFileInfo(content.path).fileName());
        // 破棄 loses the edits for good: 復元 is the default, and Escape and
        // the close box give it too.
        const int32_t answer = Globals::gCautionDlg(
            2, QString(), QStringLiteral("復元"), QStringLiteral("破棄"),
            QStringLiteral("前回の終了時に保存されていなかった変更があります。復元しますか？"),
            QStringLiteral("%1の変更です（%2）。\n保存するまでファイルは変わりません。破棄すると変更は失われます。")
                .arg(what, shownTime(content.written)),
            Globals::AnswerCancel);
        // The session ended while the question waited: the copy stays for the next run.
        if (m_sessionEnded)
            return;
        if (answer == Globals::AnswerAction) {
            const QString file = copy.file;
            int error = 0;
            if (!m_recovery->discard(std::move(copy), &error))
                Globals::gCautionDlg1(cannotRemove(file), FileIO::reasonText(error));
            continue;
        }
        if (!RestoreRecovery(content))
            continue;
        m_recovery->adopt(std::move(copy));
        // One design at a time: the others wait for a later start.
        return;
    }
}
