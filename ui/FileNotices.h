#pragma once

#include "core/DatasetFile.h"

#include <QString>

// The explanation lines of the notices about a picture or a dataset file:
// each names the file and says why, in the words of FileIO::cannotReadText
// and the rest of every file's failure.
namespace FileNotices {

// Why the file at `path` gives no picture: it could not be read (`error`,
// as DatasetPicture::load gives it), or it holds no picture Qt can read (0).
QString noPicture(const QString& path, int error);
// Why the dataset file at `path` did not load: it could not be read, it is
// no dataset file, or it is damaged (cut short, or holding a size there is
// none of). Empty for Loaded and Missing, which have notices of their own.
QString datasetNotLoaded(const QString& path, DatasetFile::LoadResult result, const DatasetFile::LoadFault& fault);

} // namespace FileNotices
