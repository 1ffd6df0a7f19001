#pragma once

#include <QByteArray>
#include <QString>

// The names of the files the program makes for its own use beside the
// user's files: the temporaries of its writes, its recovery copies and
// their locks, its lock files. Every such name begins with the same hidden
// prefix, ".morvelin~": the program's name, which says whose the file is,
// and a tilde, which no name the user gives a dataset or a settings file
// has there. So a name that begins with it is the program's own, and the
// program removes, renames or takes over nothing else: a user's hidden
// ".notes.config" or a dataset named "年賀.lock" is never taken for one.
namespace OwnNames {

// ".morvelin~"
QString prefix();
// True when `name`, a file's name without its folder, is one the program
// made for itself.
bool isOwn(const QString& name);
// The program's own file named `what`: prefix() + `what` ("settings.lock",
// "<id>.unsaved").
QString own(const QString& what);
// The `what` of an own() name; empty for a name that is not the program's.
QString what(const QString& name);

// The part of an own name that sets one run's file apart from another's (a
// recovery copy and its lock, a note kept for the next start): drawn at
// random, a UUID as QUuid writes it without braces. Only a name with such a
// part, exactly so written, is taken for one of these files.
QString drawnId();
bool isDrawnId(const QString& id);

// A temporary: prefix() + "tmp~", six letters or digits drawn at random,
// "~" and a tail (the name of the file it stands in for, "page.pdf"), so a
// listing shows what it was for. Only a temporary is ever removed because
// of its name (by a later run, when its write was cut short).
inline constexpr int kDrawnLetters = 6;
// The bytes before the drawn letters: ".morvelin~tmp~".
QByteArray temporaryHead();
// How many bytes of a temporary's name are not its tail.
inline constexpr int kTemporaryOverhead = 14 + kDrawnLetters + 1;
// A QTemporaryFile template for a temporary ending in `tail`.
QString temporaryTemplate(const QString& tail);
// True when `name` (the bytes of a name, without its folder) is a temporary's.
bool isTemporary(const QByteArray& name);

} // namespace OwnNames
