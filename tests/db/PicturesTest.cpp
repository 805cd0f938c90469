/*
 * Checks pictures on their way in and out: decoding from bytes, fetching through a field reference
 * to the file store, and saving under a chosen extension. Small pictures are drawn and encoded in
 * memory, so no image files are needed. Functions that fail report through message boxes, so a
 * test queues an answer before each expected failure and then looks at the recorded requests and
 * the error log. The queue and the requests are shared state and have to be cleared between steps
 * that count them.
 */
#include "base/BmpTOJpg_Cls.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "db/BlobStore.h"
#include "db/Pictures.h"

#include "SysFilesTest.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace PublicFunction_Bas;

// White with a dark blue left half. The sides differ (16 by 8), so a picture with width and height
// exchanged would be noticed.
QImage samplePicture()
{
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 8, 8, Qt::darkBlue);
    return picture;
}

// A quality of -1 leaves the choice to Qt's encoder; the tests of SavePic pass 80 and 10 to
// compare results.
QByteArray encoded(const QImage &picture, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, quality));
    return bytes;
}

// Appends 11 bytes: a zero, the extension, and zeros up to the end. For "jpg" that is one zero,
// three letters and seven zeros; the letters replace as many zeros, so the length stays 11.
QByteArray withTail(const QByteArray &bytes, const char *extension)
{
    QByteArray tail(11, '\0');
    tail.replace(1, qsizetype(qstrlen(extension)), extension);
    return bytes + tail;
}

TEST(Pictures, LoadFromBytesWithOrWithoutTheExtensionTail)
{
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(samplePicture(), format);
        EXPECT_EQ(LoadPictureFromBytes(bytes).size(), QSize(16, 8));
        // The tail says "jpg" for the PNG and BMP bytes too. They must still load, so the format
        // has to come from the picture data and not from the tail.
        EXPECT_EQ(LoadPictureFromBytes(withTail(bytes, "jpg")).size(), QSize(16, 8));
    }
    EXPECT_TRUE(LoadPictureFromBytes("not a picture").isNull());
}

class PicturesTest : public SysFilesTest
{
protected:
    QTemporaryDir dir;
};

TEST_P(PicturesTest, PictureFieldReferenceResolvesThroughTheStore)
{
    // Stored with its tail, so the way through the store also covers its handling.
    const QByteArray stored = withTail(encoded(samplePicture(), "JPEG"), "jpg");
    ASSERT_TRUE(SaveFileObject(QStringLiteral("USE1ZP7"), stored, false));
    EXPECT_EQ(GetDbPicByFieldValue(KeyToLargeValueRef(QStringLiteral("USE1ZP7"))).size(), QSize(16, 8));
    // The lookup must close the connection again once the picture is read.
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), ado::adStateClosed);

    // No row for the key: nothing is loaded and nothing is said.
    EXPECT_TRUE(GetDbPicByFieldValue(KeyToLargeValueRef(QStringLiteral("USE1ZP8"))).isNull());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    // The bare key without the reference form is an error, unlike a reference to a missing row: it
    // shows a box, which needs an answer, and writes one row to the log.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_TRUE(GetDbPicByFieldValue(QStringLiteral("USE1ZP7")).isNull());
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral(" in GetDbPicByFieldValue")));

    // Drops the box of the step before, so that the count of one below concerns the empty byte
    // array alone.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_TRUE(LoadPictureFromBytes(QByteArray()).isNull());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests()[0].prompt, "You must pass a non-empty byte array to this function!");
    EXPECT_EQ(MessageBoxService::requests()[0].title, SysInfo->sSysName);
    // Still the one row from before: the empty array is reported to the user but not logged.
    EXPECT_EQ(errorLogRows().size(), 1);
}

TEST_P(PicturesTest, SavePicWritesTheFormatsThatHaveAWriter)
{
    const QImage picture = samplePicture();
    const struct
    {
        const char *extension;
        // Extensions are matched exactly as written: ".JPG" and ".jpeg" are refused although a
        // JPEG writer exists.
        QByteArray format; // empty: not a format SavePic offers
    } cases[] = {{".jpg", "jpeg"}, {".png", "png"}, {".bmp", "bmp"}, {".gif", "gif"},
                 {".tiff", "tiff"}, {".JPG", ""},     {".jpeg", ""}};
    BmpTOJpg_Cls saver;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension);
        MessageBoxService::clear();
        const QString path = dir.filePath(QStringLiteral("pic") + QLatin1String(c.extension));
        // Which formats Qt can write depends on the installed image plugins, so GIF and TIFF may
        // go either way. Without a writer the case expects the same failure as an extension that
        // is not offered.
        const bool writable = !c.format.isEmpty() && QImageWriter::supportedImageFormats().contains(c.format);
        if (!writable)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        saver.SavePic(picture, path, QLatin1String(c.extension), 80, 24, 6);
        // Checked after success and failure alike: a wait cursor left on the stack would stay for
        // the whole application.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (writable) {
            QImageReader reader(path);
            // The format is detected from the file's content, so a file with the right name but
            // other data would fail.
            EXPECT_EQ(reader.format(), c.format);
            EXPECT_EQ(reader.read().size(), picture.size());
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        } else {
            // A refused save leaves no file behind, not even an empty one.
            EXPECT_FALSE(QFile::exists(path));
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            const auto box = MessageBoxService::requests()[0];
            EXPECT_EQ(box.title, "错误");
            EXPECT_EQ(box.style, 64);
            EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("在保存图片的过程中发生错误:\r\n\r\n错误号: 5\r\n错误描述: ")));
        }
    }

    // The quality reaches the JPEG encoder.
    QFile jpeg(dir.filePath(QStringLiteral("pic.jpg")));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    // The saved file must equal Qt's own encoding at quality 80 byte for byte. The next line makes
    // this meaningful: if 80 and 10 gave the same bytes, a lost quality value would go unnoticed.
    EXPECT_EQ(jpeg.readAll(), encoded(picture, "JPEG", 80));
    EXPECT_NE(encoded(picture, "JPEG", 80), encoded(picture, "JPEG", 10));
}

// A JPEG file keeps no transparency: what was transparent is stored white, not black (a start-page
// menu's folder picture came back on a black square after its menu was saved).
TEST_P(PicturesTest, TransparentPartsOfAJpegAreWhite)
{
    // Transparent all round, with an opaque red square from 8 to 23 in both directions.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x)
            picture.setPixelColor(x, y, QColor(200, 30, 30));
    }
    const QString path = dir.filePath(QStringLiteral("menu.jpg"));
    BmpTOJpg_Cls().SavePic(picture, path, QStringLiteral(".jpg"), 80, 0, 0);
    const QImage read(path);
    ASSERT_EQ(read.size(), picture.size());
    // All four points lie in the transparent border. JPEG is lossy, so they need only be lighter
    // than 240 and not exactly 255.
    for (const QPoint corner : {QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30)})
        EXPECT_GT(read.pixelColor(corner).lightness(), 240) << corner.x() << "," << corner.y();
    const QColor middle = read.pixelColor(16, 16);
    // The allowance of 12 covers the loss of the encoding: red may lie between 188 and 212. The
    // check also rules out a picture that was simply made white everywhere.
    EXPECT_NEAR(middle.red(), 200, 12);
    EXPECT_NEAR(middle.green(), 30, 12);
}

KORVANE_INSTANTIATE_ON_SQLITE(PicturesTest);

} // namespace
