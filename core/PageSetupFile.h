#pragma once

#include "core/SettingsAtStart.h"
#include "core/SettingsSave.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The page setup on disk: the file "printSetup" in the settings folder, kept
// only while the keep-page-setup preference is on. The PString tag
// "printSetup", the byte count of the setup text as Int32, then the text's
// UTF-8 bytes.
namespace PageSetupFile {

QByteArray encode(const QString& setupString);

// The setup text a file's bytes hold. Any tag is read by the same layout.
// False, with `setupString` unchanged, for bytes that end before the count
// says or whose count is negative.
bool decode(const QByteArray& bytes, QString& setupString);

enum class LoadResult {
    Loaded,
    NoFolder,   // no settings folder: nothing to read, no message
    NoFile,     // nothing at the file's place
    Unreadable, // something there that cannot be read whole, or a file that ends early
};

// Reads the file in `settingsFolder`; `atStart` receives what start-up
// found, for the quit's save.
LoadResult load(const QString& settingsFolder, QString& setupString, SettingsFiles::AtStart* atStart = nullptr);

// The save at quit and after a change (SettingsFiles::save) of the
// run's `setupString`.
// The page setup is the one settings file a run can have nothing to store
// in, and this is where that is decided: nothing while the keep-page-setup
// preference is off, nor while the run holds no setup (an empty text); the
// file then stays as it is, NothingToSave. Otherwise the setup is written
// only when it is not the one `load` read at start-up, or when the file has
// gone, into a settings folder made again when it is gone.
SettingsFiles::SaveOutcome save(const QString& settingsFolder, bool keepPageSetup, const QString& setupString,
                                      SettingsFiles::AtStart& atStart);
// What that save stores, taken now, for a write made later or elsewhere.
SettingsFiles::FileWrite fileWrite(const QString& settingsFolder, bool keepPageSetup, const QString& setupString);

// The setup another copy of the program saved since this run last read or
// wrote the file, when the run holds none of its own unwritten
// (SettingsFiles::changedElsewhere): `held` is the run's setup text, empty
// while it holds none. The file's text, a page setup of ours, goes to `take`,
// which answers whether the run now holds it; only then does `atStart` hold
// it too, and the answer is true.
bool reload(const QString& settingsFolder, const QString& held, SettingsFiles::AtStart& atStart,
            const std::function<bool(const QString&)>& take);

} // namespace PageSetupFile
