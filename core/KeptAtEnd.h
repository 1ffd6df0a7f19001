#pragma once

#include "core/SettingsSave.h"

#include <QList>
#include <QString>

// The settings files kept aside at an end nobody answers (a logout, a
// shutdown): nobody is there to be told, so a note in the settings folder
// keeps them until the next start tells them.
namespace SettingsFiles {

// The note's name in the settings folder, one of the program's own names
// (".morvelin~kept").
QString keptAtEndFileName();

// One file kept aside, as its report told it: the file named as the notices
// name it ("記念日"), and the outcome's kind (SavedOtherKept,
// SavedDamagedKept or KeptUnstored) and kept name.
struct KeptAtEnd {
    QString what;
    SaveOutcome::Kind kind = SaveOutcome::Kind::SavedOtherKept;
    QString keptAs;
};

// Adds the kept file of `report` to the note in `settingsFolder`, written
// whole; nothing for a report that kept nothing. False when the note could
// not be written.
bool rememberKeptAtEnd(const QString& settingsFolder, const SaveReport& report);
// The files the note in `settingsFolder` holds whose kept name is still
// taken, in the order they were kept; none when there is no note, or one that
// cannot be read.
QList<KeptAtEnd> keptAtEnd(const QString& settingsFolder);
// Removes the note, once what it held has been told.
void forgetKeptAtEnd(const QString& settingsFolder);

} // namespace SettingsFiles
