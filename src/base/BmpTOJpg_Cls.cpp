#include "base/BmpTOJpg_Cls.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

namespace {

// The wait pointer for the length of a save.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The image format of an extension; empty for one that is not offered.
QByteArray formatOf(const QString &extension)
{
    static const struct
    {
        const char *extension;
        const char *format;
    } formats[] = {{".jpg", "jpeg"}, {".png", "png"}, {".gif", "gif"}, {".tiff", "tiff"}, {".bmp", "bmp"}};
    for (const auto &f : formats) {
        if (extension == QLatin1String(f.extension))
            return f.format;
    }
    return QByteArray();
}

// The picture with the colour depth asked for a TIFF file; other depths keep the picture's own.
QImage withColorDepth(const QImage &picture, qint32 colorDepth)
{
    switch (colorDepth) {
    case 1:
        return picture.convertToFormat(QImage::Format_Mono);
    case 8:
        return picture.convertToFormat(QImage::Format_Indexed8);
    case 24:
        return picture.convertToFormat(QImage::Format_RGB888);
    case 32:
        return picture.convertToFormat(QImage::Format_ARGB32);
    default:
        return picture;
    }
}

// A JPEG file has no transparency: the writer would store transparent pixels as black, so the
// picture is laid on white first, as it shows on a white page.
QImage onWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(0, 0), picture);
    return flat;
}

constexpr qint32 kTiffCompressionLzw = 2; // the compression value that asks for LZW

} // namespace

void BmpTOJpg_Cls::SavePic(const QImage &picture, const QString &path, const QString &extension, qint32 quality,
                           qint32 colorDepth, qint32 compression)
{
    try {
        WaitCursor wait;
        if (picture.isNull())
            return;
        const QByteArray format = formatOf(extension);
        if (format.isEmpty())
            throw TrappedError::runtime(5, QStringLiteral("Invalid procedure call or argument: ") + extension);
        if (!QImageWriter::supportedImageFormats().contains(format))
            throw TrappedError::runtime(5, QStringLiteral("No writer for ") + QString::fromLatin1(format) +
                                               QStringLiteral(" pictures"));

        QImageWriter writer(path, format);
        QImage written = picture;
        if (format == "jpeg") {
            writer.setQuality(quality);
            written = onWhite(picture);
        } else if (format == "tiff") {
            writer.setCompression(compression == kTiffCompressionLzw ? 1 : 0);
            written = withColorDepth(picture, colorDepth);
        }
        if (!writer.write(written))
            throw TrappedError::runtime(75, writer.errorString());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("在保存图片的过程中发生错误:\r\n\r\n错误号: ") +
                                        QString::number(e.Number) + QStringLiteral("\r\n错误描述: ") + e.Description,
                                    64, QStringLiteral("错误"));
    }
}
