#pragma once

#include "core/DatasetFile.h"

#include <QString>

// The explanation lines of the notices about a file (a dataset, an exported
// picture, a printed page, a settings file): each names the file and says
// why, in the words FileIO::reasonText gives every file's failure.
namespace FileNotices {

// 「<file>」はファイルではありません。: something else holds its place.
QString notAFile(const QString& path);
// 「<file>」に書き込めません。 and the reason on a line of its own; for
// something that is no file, that it is none.
QString cannotWrite(const QString& path, int error);
// 「<file>」を読み込めません。 and the reason, likewise.
QString cannotRead(const QString& path, int error);
// Why the file at `path` gives no picture: it could not be read (`error`,
// as DatasetPicture::load gives it), or it holds no picture Qt can read (0).
QString noPicture(const QString& path, int error);
// Why the dataset file at `path` did not load: it could not be read, it is
// no dataset file, or it is damaged (cut short, or holding a size there is
// none of). Empty for Loaded and Missing, which have notices of their own.
QString datasetNotLoaded(const QString& path, DatasetFile::LoadResult result, const DatasetFile::LoadFault& fault);

} // namespace FileNotices
