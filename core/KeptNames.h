#pragma once

#include <QString>

namespace SettingsFiles {

// The suffix of the second name of a file that could not be read (a settings
// file, a recovery copy), and of one that someone else saved while this run
// held other content for it.
inline constexpr char kDamagedSuffix[] = ".damaged";
inline constexpr char kOtherSuffix[] = ".other";
// The suffix of what a run held for a settings file it could not store at
// an end that could not wait (another run held the file's lock).
inline constexpr char kUnstoredSuffix[] = ".unstored";

// The one way the program names a file it keeps aside rather than replace
// or remove: "<path><suffix>", then "<path><suffix>.2", ...; an earlier kept
// file is never replaced. Empty when every such name is taken.
QString keptName(const QString& path, const char* suffix);

} // namespace SettingsFiles
