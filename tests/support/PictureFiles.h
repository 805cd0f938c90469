#pragma once

// Files for the tests of the picture choosers: written into a folder the test keeps, a picture of
// one colour padded with zero bytes to an exact size, so the size limits can be met to the byte.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString writeTestFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A picture of the size and colour in the format ("JPG", "PNG"), padded after the picture to
// `bytes` bytes when that is larger than the picture.
inline QString writePictureFile(const QTemporaryDir &folder, const QString &name, QSize size, const QColor &colour,
                                const char *format, qint64 bytes = 0)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    if (bytes > data.size())
        data.append(QByteArray(qsizetype(bytes - data.size()), '\0'));
    return writeTestFile(folder, name, data);
}
