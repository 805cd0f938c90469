/*
 * Moves a finished file over its target with a single rename, whose error_code form returns a
 * failure instead of throwing.
 */
#include "core/FileInPlace.h"

#include <QFile>

#include <filesystem>

std::error_code putFileInPlace(const QString &written, const QString &target)
{
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(written).toStdString(), QFile::encodeName(target).toStdString(),
                            failed);
    if (failed)
        QFile::remove(written);
    return failed;
}
