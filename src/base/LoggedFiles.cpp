// File helpers that tell the user, or log, when they fail.

#include "base/LoggedFiles.h"

#include "base/Messages.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"

#include <QFile>
#include <QSaveFile>

namespace PublicFunction_Bas {

bool WriteTextFile(const QString &path, const QString &text)
{
    // Written aside and put in place at the end, so a failed write leaves the old file as it was.
    QSaveFile file(NativePath(path));
    file.setDirectWriteFallback(true); // a writable file in a folder that takes no new files
    try {
        const QByteArray bytes = unicodeToGbk(text + QStringLiteral("\r\n"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FileError(file);
        return true;
    } catch (const TrappedError &e) {
        file.cancelWriting();
        ShowMsg(e.Description, 48, QString());
    }
    return false;
}

bool ReadFileBytes(const QString &path, QByteArray &data)
{
    try {
        QByteArray bytes = ReadWholeFile(path);
        bytes.append('\0'); // the stored arrays end with one extra 0 byte
        data = bytes;
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[in ReadFileByPathErr]"), 1, false);
    }
    data.clear();
    return false;
}

QString SaveBufferToTempFile(const QString &extension, const QByteArray &data)
{
    QString path = QStringLiteral(".");
    try {
        path = MakeTempFileName(extension);
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[in SaveBufferToFileErr1]"), 1, false);
    }
    QFile file(path);
    try {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            throw FileError(file);
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[in SaveBufferToFileErr1]"), 1, false);
    }
    return path;
}

} // namespace PublicFunction_Bas
