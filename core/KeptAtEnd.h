#pragma once

#include "core/SettingsSave.h"

#include <QList>
#include <QString>

// The settings files kept aside at an end nobody answers (a logout, a
// shutdown): nobody is there to be told, so a note in the settings folder
// keeps them until the next start tells them.
//
// Each run writes a note of its own, so runs that end together (every run
// gets the signal of a logout at once) never rewrite each other's: no lock
// is needed, and a run whose end waits behind another run's lock can still
// note what it kept.
namespace SettingsFiles {

// This run's note's name in the settings folder, one of the program's own
// names (".morvelin~kept~<run>").
QString keptAtEndFileName();

// One file kept aside, as its report told it: the file named as the notices
// name it ("記念日"), and the outcome's kind (SavedOtherKept,
// SavedDamagedKept or KeptUnstored) and kept name.
struct KeptAtEnd {
    QString what;
    SaveOutcome::Kind kind = SaveOutcome::Kind::SavedOtherKept;
    QString keptAs;
};

// Adds the kept file of `report` to this run's note in `settingsFolder`,
// written whole; nothing for a report that kept nothing. False when the note
// could not be written.
bool rememberKeptAtEnd(const QString& settingsFolder, const SaveReport& report);
// Takes the notes of earlier runs from `settingsFolder`: each one it can
// remove, and only those, is read and removed, so what it held is told once,
// by one start, however many start together. A note that cannot be removed
// (a read-only folder) stays, untold, until a start can. Returns the files
// those notes held whose kept name is still taken, in the order they were
// kept.
QList<KeptAtEnd> takeKeptAtEnd(const QString& settingsFolder);

} // namespace SettingsFiles
