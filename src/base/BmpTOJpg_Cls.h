#pragma once

#include <QImage>
#include <QString>

// Writes pictures to files. Has no state.
class BmpTOJpg_Cls
{
public:
    // Writes the picture to the path in the format of the extension, compared exactly: ".jpg"
    // (with the quality), ".png", ".gif", ".tiff" (with the compression and colour depth) or ".bmp".
    // An unknown extension or a format that has no writer here shows an error message and writes
    // nothing; a failed write shows the same message. A null picture writes nothing, silently.
    void SavePic(const QImage &picture, const QString &path, const QString &extension, qint32 quality,
                 qint32 colorDepth, qint32 compression);
};
