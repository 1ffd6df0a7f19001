/*
 * Turns the outcomes of loading and saving the settings and anniversary files into messages:
 * caution dialogs, entries on the notice bar while running, or lines on standard error at quit.
 * keptTexts() gives the pair of texts for the three outcomes that kept a file under a second name,
 * and whatWentWrong() gives the reason for a failure; the tell, show and log functions choose
 * where these go. A kept file that is logged at quit is also recorded in the settings folder, and
 * tellKeptAtLastEnd() takes those records at the next start and shows them.
 */
#include "ui/SettingsNotices.h"

#include "core/Globals.h"
#include "core/KeptAtEnd.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "ui/NoticeBar.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace SettingsNotices {

namespace {
using Kind = SettingsFiles::SaveOutcome::Kind;

// report.what names the kind of settings and fills the %1 of the messages here.
QString notSaved(const SettingsFiles::SaveReport& report)
{
    return QStringLiteral("%1ファイルを保存できません。").arg(report.what);
}

// A version kept under a second name before the write, named: the
// message and its explanation; empty for an outcome that kept nothing.
std::pair<QString, QString> keptTexts(const SettingsFiles::SaveReport& report)
{
    const SettingsFiles::SaveOutcome& outcome = report.outcome;
    const QString kept = QDir::toNativeSeparators(outcome.keptAs);
    if (outcome.kind == Kind::SavedOtherKept) {
        return {QStringLiteral("%1ファイルは、起動の後にほかから書き換えられていました。").arg(report.what),
                QStringLiteral("書き換えられたファイルを「%1」として残し、この起動での%2を保存しました。")
                    .arg(kept, report.what)};
    }
    if (outcome.kind == Kind::SavedDamagedKept) {
        return {QStringLiteral("読み込めなかった%1ファイルを「%2」として残しました。").arg(report.what, kept),
                QStringLiteral("この起動での%1を保存しました。").arg(report.what)};
    }
    if (outcome.kind == Kind::KeptUnstored) {
        return {QStringLiteral("%1ファイルは、ほかのMorvelinが使用中のため保存できませんでした。").arg(report.what),
                QStringLiteral("この起動での%1を「%2」として残しました。").arg(report.what, kept)};
    }
    // Any other kind, failures included, gives two empty strings, and callers test for that
    // through the message.
    return {};
}

void tellKept(const SettingsFiles::SaveReport& report)
{
    const auto [message, why] = keptTexts(report);
    if (!message.isEmpty())
        Globals::gCautionDlg1(message, why);
}
} // namespace

void tellAnniversariesAtStart(AnniversaryFile::LoadResult result, const QString& path, int error)
{
    switch (result) {
    case AnniversaryFile::LoadResult::CannotOpen:
        Globals::gCautionDlg1(QStringLiteral("記念日ファイルを開けません。"), FileIO::cannotReadText(path, error));
        break;
    case AnniversaryFile::LoadResult::Damaged:
        Globals::gCautionDlg1(QStringLiteral("記念日ファイルが壊れています。"),
                              QStringLiteral("読み込めた記念日だけを表示します。"));
        break;
    // Loaded and NoFile need no message, so a missing file is not reported.
    case AnniversaryFile::LoadResult::Loaded:
    case AnniversaryFile::LoadResult::NoFile:
        break;
    }
}

QString whatWentWrong(const SettingsFiles::SaveReport& report)
{
    const SettingsFiles::SaveOutcome& outcome = report.outcome;
    // Only the four failure kinds produce a reason; the others fall through to an empty string.
    switch (outcome.kind) {
    case Kind::NoFolder:
        return Folders::whyUnmade(Folders::Unmade{outcome.place, outcome.error});
    case Kind::NotAFile:
        return FileIO::notAFileText(report.path);
    case Kind::CannotKeep:
        return QStringLiteral("「%1」を別の名前で残せないため、書き込めません。").arg(QDir::toNativeSeparators(report.path));
    case Kind::CannotWrite:
        return FileIO::cannotWriteText(report.path, outcome.error);
    case Kind::NothingToSave:
    case Kind::Saved:
    case Kind::SavedOtherKept:
    case Kind::SavedDamagedKept:
    case Kind::KeptUnstored:
        break;
    }
    return QString();
}

bool tellAtQuit(const SettingsFiles::SaveReport& report)
{
    const SettingsFiles::SaveOutcome& outcome = report.outcome;
    // When the save was lost, the user chooses between staying and quitting without saving, and
    // the dialog falls back to AnswerCancel. The function returns true, letting the quit go on,
    // only for Globals::AnswerAction.
    if (outcome.lost()) {
        const int32_t answer = Globals::gCautionDlg(
            2, QString(), QStringLiteral("終了しない"), QStringLiteral("保存せずに終了"), notSaved(report),
            whatWentWrong(report)
                + QStringLiteral("\n終了しなければ、この起動での変更はそのまま残ります。\n"
                                 "原因を取り除いてから、もう一度終了して下さい。"),
            Globals::AnswerCancel);
        return answer == Globals::AnswerAction;
    }
    // A save that went through never stops the quit, even when it kept another file aside.
    tellKept(report);
    return true;
}

void showWhileRunning(NoticeBar& bar, const SettingsFiles::SaveReport& report, SettingsFiles::RunNotice notice)
{
    switch (notice) {
    case SettingsFiles::RunNotice::Kept: {
        // The Kept notice replaces any not-stored notice held under the file's path, and it goes
        // under a key made from the kept name, so each kept file keeps its own entry.
        bar.remove(report.path);
        const auto [message, why] = keptTexts(report);
        bar.put(QStringLiteral("kept:") + report.outcome.keptAs, message + QLatin1Char('\n') + why, true);
        break;
    }
    case SettingsFiles::RunNotice::NotStored:
        // Put under the file's path, so that a later Stored notice removes it again.
        bar.put(report.path, notSaved(report) + QStringLiteral("保存できるようになりしだい、自動で保存します。\n")
                                 + whatWentWrong(report));
        break;
    case SettingsFiles::RunNotice::Stored:
        bar.remove(report.path);
        break;
    case SettingsFiles::RunNotice::Nothing:
        break;
    }
}

bool logAtQuit(const SettingsFiles::SaveReport& report)
{
    if (report.outcome.lost())
        log(notSaved(report), whatWentWrong(report));
    // A file kept aside is told here and, as nobody may read this, at the
    // next start too.
    const auto [message, why] = keptTexts(report);
    if (!message.isEmpty()) {
        log(message, why);
        // The record goes to the folder that holds the settings file.
        if (!SettingsFiles::rememberKeptAtEnd(QFileInfo(report.path).absolutePath(), report))
            log(QStringLiteral("次の起動で知らせるための記録を、設定フォルダに書き込めません。"), QString());
    }
    // Always true, so logging never holds up the quit.
    return true;
}

void tellKeptAtLastEnd(const QString& settingsFolder)
{
    // Each record taken from the settings folder is shown as its own caution, in the order
    // takeKeptAtEnd returns them.
    for (const SettingsFiles::KeptAtEnd& one : SettingsFiles::takeKeptAtEnd(settingsFolder)) {
        const QString keptAs = QDir::toNativeSeparators(one.keptAs);
        if (one.kind == Kind::SavedOtherKept) {
            Globals::gCautionDlg1(
                QStringLiteral("前回の終了のとき、%1ファイルは、その起動の後にほかから書き換えられていました。").arg(one.what),
                QStringLiteral("書き換えられたファイルを「%1」として残し、その起動での%2を保存しました。").arg(keptAs, one.what));
        } else if (one.kind == Kind::KeptUnstored) {
            Globals::gCautionDlg1(
                QStringLiteral("前回の終了のとき、%1ファイルは、ほかのMorvelinが使用中のため保存できませんでした。").arg(one.what),
                QStringLiteral("その起動での%1を「%2」として残しました。").arg(one.what, keptAs));
        } else {
            // Every other kind that reaches this point is told with the damaged-file text.
            Globals::gCautionDlg1(
                QStringLiteral("前回の終了のとき、読み込めなかった%1ファイルを「%2」として残しました。").arg(one.what, keptAs),
                QStringLiteral("その起動での%1を保存しました。").arg(one.what));
        }
    }
}

void log(const QString& message, const QString& why)
{
    QString line = message + QLatin1Char(' ') + why;
    // Newlines become spaces so that each entry takes one line of standard error, written in the
    // local 8-bit encoding.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "morvelin: %s\n", line.toLocal8Bit().constData());
}

} // namespace SettingsNotices
