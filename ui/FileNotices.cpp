/*
 * Builds the Japanese explanation line for a picture or dataset file that failed to load, naming
 * the file by its native path; read failures use FileIO::cannotReadText's wording.
 */
#include "ui/FileNotices.h"

#include "platform/FileIO.h"

#include <QDir>

#include <cerrno>

namespace FileNotices {

namespace {

// Native separators, so on Windows "a/b" is shown as "a\b".
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

QString noPicture(const QString& path, int error)
{
    // A missing file has its own line; other nonzero errors fall to FileIO; 0 means read but
    // undecodable.
    if (error == ENOENT)
        return QStringLiteral("「%1」がありません。").arg(shown(path));
    if (error != 0)
        return FileIO::cannotReadText(path, error);
    return QStringLiteral("「%1」は画像として読み込めないファイルです。").arg(shown(path));
}

QString datasetNotLoaded(const QString& path, DatasetFile::LoadResult result, const DatasetFile::LoadFault& fault)
{
    switch (result) {
    case DatasetFile::LoadResult::CannotOpen:
        // Too large is told before any error number.
        if (fault.tooLarge)
            return QStringLiteral("「%1」はデータセットのファイルにしては大きすぎます。").arg(shown(path));
        return FileIO::cannotReadText(path, fault.error);
    case DatasetFile::LoadResult::NotDataset:
        return QStringLiteral("「%1」はデータセットのファイルではありません。").arg(shown(path));
    case DatasetFile::LoadResult::Damaged:
        // Otherwise the damage is a bad size value.
        if (fault.cutShort)
            return QStringLiteral("「%1」は壊れています。\nファイルが途中で切れていて、データセットの全体がありません。")
                .arg(shown(path));
        return QStringLiteral("「%1」は壊れています。\nサイズの値が正しくありません。").arg(shown(path));
    // These give the empty string below.
    case DatasetFile::LoadResult::Loaded:
    case DatasetFile::LoadResult::Missing:
        break;
    }
    return QString();
}

} // namespace FileNotices
