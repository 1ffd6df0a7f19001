#pragma once

#include "core/AnniversaryFile.h"
#include "core/SettingsSave.h"
#include "core/SettingsWrites.h"

#include <QString>

class NoticeBar;

// What the user is told of the settings files: what the window's own file,
// the anniversary list, gave at start-up, and what came of each file at quit
// and at the writes made while the program runs.
namespace SettingsNotices {

// Tells what kept the anniversary file at `path` from being read at
// start-up: "記念日ファイルを開けません。" naming the file and why (`error`,
// as FileIO::reasonText tells it), or that it is damaged and only what could
// be read is shown. Nothing for a file read whole or none at all.
void tellAnniversariesAtStart(AnniversaryFile::LoadResult result, const QString& path, int error);

// The sentences that name the file (or the folder) and what went wrong, for
// a report whose content did not reach the disk; empty for any other.
QString whatWentWrong(const SettingsFiles::SaveReport& report);

// Tells what came of one settings file at quit. A file kept under a second
// name is told with that name. A file whose content could not be stored
// asks whether to end all the same: "終了しない" (the default, also Return
// and Escape) answers false, so the program keeps running with every edit
// and the user can make room and quit again; "保存せずに終了" answers true.
bool tellAtQuit(const SettingsFiles::SaveReport& report);

// Shows in the window's bar what a write made while the program runs came
// to, as `notice` says; asks nothing and takes no focus. A file that could
// not be stored is shown with the file, why, and that it is written as soon
// as it can be, until `notice` says it is stored; a version kept under a
// second name is told as at quit, with a "×" to close it.
void showWhileRunning(NoticeBar& bar, const SettingsFiles::SaveReport& report, SettingsFiles::RunNotice notice);

// For a quit nobody answers (the session ends): asks nothing, writes what
// could not be stored and what was kept under a second name to the standard
// error, and answers true. A file kept so is also noted in its folder for
// the next start to tell (tellKeptAtLastEnd).
bool logAtQuit(const SettingsFiles::SaveReport& report);

// At start-up: tells each file that an end nobody answered kept under a
// second name in `settingsFolder`, naming it, then forgets them.
void tellKeptAtLastEnd(const QString& settingsFolder);

// One line on the standard error for an end nobody answers: "morvelin: "
// and `message` and `why`, line breaks folded, in the locale's encoding.
void log(const QString& message, const QString& why);

} // namespace SettingsNotices
