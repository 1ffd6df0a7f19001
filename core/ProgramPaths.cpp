/*
 * Resolves where the settings files live: each "In" function joins a fixed file name to the folder
 * it is given, and each parameterless form applies it to Folders::settingsFolder, so both routes
 * give the same path.
 */
#include "core/ProgramPaths.h"

#include "platform/Folders.h"

namespace ProgramPaths {

QString settingsFolder() { return Folders::settingsFolder(); }

QStringList ownFolders()
{
    // Settings, datasets, then recovery copies, each asked of Folders again on every call.
    return {Folders::settingsFolder(), Folders::datasetsFolder(), Folders::recoveryFolder()};
}

QString preferenceFileIn(const QString& settingsFolder)
{
    return Folders::child(settingsFolder, QStringLiteral("pref"));
}
QString anniversaryFileIn(const QString& settingsFolder)
{
    return Folders::child(settingsFolder, QStringLiteral("anvsy"));
}
QString pageSetupFileIn(const QString& settingsFolder)
{
    return Folders::child(settingsFolder, QStringLiteral("printSetup"));
}

QString preferenceFile() { return preferenceFileIn(settingsFolder()); }
QString anniversaryFile() { return anniversaryFileIn(settingsFolder()); }
QString pageSetupFile() { return pageSetupFileIn(settingsFolder()); }

} // namespace ProgramPaths
