#include "core/VbColor.h"
#include "desktop/PublicDraw.h"

#include <QImage>
#include <QList>
#include <gtest/gtest.h>

namespace {

constexpr qint32 kRed = 0x0000FF;   // VB colour numbers: &H00BBGGRR
constexpr qint32 kGreen = 0x00FF00;
constexpr qint32 kWhite = 0xFFFFFF;

QImage filledImage(int size, qint32 colour)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(vb::colorFromVb(colour)));
    return image;
}

qint32 rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// Counts Qt warnings while alive.
struct WarningCounter
{
    WarningCounter()
    {
        count() = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                ++count();
        });
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
    static int &count()
    {
        static int n = 0;
        return n;
    }
    QtMessageHandler previous;
};

struct Pixel
{
    int x;
    int y;
    qint32 colour;
};

} // namespace

// Red lines on a white target over a green background picture. Row or column "before" the path
// gets 255 - w, the one after it w; which of them is blended with the picture follows the flags.
TEST(PublicDrawTest, SmoothLinesBlendTheirNeighboursByTheErrorTerm)
{
    struct Case
    {
        const char *name;
        QPoint from, to;
        qint16 yMajor, xMajor;
        QList<Pixel> expected;
    };
    // Blends: white at 153 -> (254, 101, 101); green at 102 -> (101, 152, 0); green at 153 ->
    // (152, 101, 0); white at 102 -> (254, 152, 152); white at 128 -> (254, 126, 126); green at 127
    // -> (126, 127, 0); green at 128 -> (127, 126, 0); white at 127 -> (254, 127, 127).
    const Case cases[] = {
        {"x-major, flag 1: above against the target", {10, 10}, {15, 10}, 0, 1,
         {{10, 10, kRed}, {15, 10, kRed}, {12, 10, kRed}, {10, 9, rgb(254, 101, 101)}, {15, 9, rgb(254, 101, 101)},
          {10, 11, rgb(101, 152, 0)}, {15, 11, rgb(101, 152, 0)}, {9, 10, kWhite}, {16, 10, kWhite}}},
        {"x-major, flag 0: above against the picture", {10, 10}, {15, 10}, 1, 0,
         {{10, 9, rgb(152, 101, 0)}, {10, 11, rgb(254, 152, 152)}}},
        {"x-major, right to left", {15, 10}, {10, 10}, 0, 1,
         {{10, 10, kRed}, {15, 10, kRed}, {12, 9, rgb(254, 101, 101)}, {12, 11, rgb(101, 152, 0)}}},
        {"y-major, flag 1", {10, 10}, {10, 14}, 1, 0,
         {{10, 10, kRed}, {10, 14, kRed}, {9, 12, rgb(254, 126, 126)}, {11, 12, rgb(126, 127, 0)}, {10, 15, kWhite}}},
        {"y-major, flag 0", {10, 10}, {10, 14}, 0, 1,
         {{9, 12, rgb(127, 126, 0)}, {11, 12, rgb(254, 127, 127)}}},
        {"45 degrees is y-major", {10, 10}, {14, 14}, 1, 0,
         {{10, 10, kRed}, {11, 11, kRed}, {14, 14, kRed}, {9, 10, rgb(254, 126, 126)}, {10, 11, rgb(254, 126, 126)},
          {13, 14, rgb(254, 126, 126)}, {11, 10, rgb(126, 127, 0)}, {15, 14, rgb(126, 127, 0)}, {10, 12, kWhite}}},
    };
    const QImage background = filledImage(32, kGreen);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage target = filledImage(32, kWhite);
        qint16 yMajor = c.yMajor;
        qint16 xMajor = c.xMajor;
        PublicDraw::DrawSmoothLine(target, c.from.x(), c.from.y(), c.to.x(), c.to.y(), kRed, &background, yMajor,
                                   xMajor);
        for (const Pixel &p : c.expected)
            EXPECT_EQ(PublicDraw::PixelColor(target, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(PublicDrawTest, EqualPointsDrawNothing)
{
    QImage target = filledImage(32, kWhite);
    const QImage before = target;
    qint16 yMajor = 0;
    qint16 xMajor = 1;
    PublicDraw::DrawSmoothLine(target, 10, 10, 10, 10, kRed, nullptr, yMajor, xMajor);
    EXPECT_EQ(target, before);
}

TEST(PublicDrawTest, BlendRules)
{
    qint32 r = 0;
    qint32 g = 0;
    qint32 b = 0;
    PublicDraw::SplitColor(kRed, r, g, b);
    ASSERT_EQ(r, 255);

    // Above 252 the pure colour is written, whatever lies beneath.
    QImage target = filledImage(32, kWhite);
    PublicDraw::BlendPixel(target, 5, 5, 253, r, g, b, nullptr);
    EXPECT_EQ(PublicDraw::PixelColor(target, 5, 5), kRed);
    // At 252 even a blend with the line colour comes out one step darker.
    QImage redTarget = filledImage(32, kRed);
    PublicDraw::BlendPixel(redTarget, 5, 5, 252, r, g, b, nullptr);
    EXPECT_EQ(PublicDraw::PixelColor(redTarget, 5, 5), rgb(254, 0, 0));

    // Against a picture, a pixel already in the line colour is left as it is.
    const QImage green = filledImage(32, kGreen);
    PublicDraw::BlendPixel(redTarget, 6, 6, 100, r, g, b, &green);
    EXPECT_EQ(PublicDraw::PixelColor(redTarget, 6, 6), kRed);

    // The picture is sampled 13 pixels right of and 7 below the pixel.
    QImage picture = filledImage(32, 0);
    PublicDraw::SetPixelColor(picture, 23, 17, kGreen);
    PublicDraw::BlendPixel(target, 10, 10, 0, r, g, b, &picture);
    EXPECT_EQ(PublicDraw::PixelColor(target, 10, 10), rgb(0, 254, 0));

    // A sample outside the picture reads as all bits set: the blend goes towards white.
    const QImage small = filledImage(8, 0);
    PublicDraw::BlendPixel(target, 12, 12, 102, r, g, b, &small);
    EXPECT_EQ(PublicDraw::PixelColor(target, 12, 12), rgb(254, 152, 152));
}

TEST(PublicDrawTest, OutsideTheImageNothingIsWrittenAndNothingComplains)
{
    WarningCounter warnings;
    QImage target = filledImage(32, kWhite);
    qint16 yMajor = 0;
    qint16 xMajor = 1;
    PublicDraw::DrawSmoothLine(target, -5, -3, 40, 36, kRed, &target, yMajor, xMajor);
    PublicDraw::DrawSmoothLine(target, 31, 0, 31, 40, kRed, nullptr, yMajor, xMajor);
    EXPECT_EQ(PublicDraw::PixelColor(target, -1, 0), PublicDraw::kInvalidColor);
    EXPECT_EQ(PublicDraw::PixelColor(target, 0, 32), PublicDraw::kInvalidColor);
    EXPECT_EQ(PublicDraw::PixelColor(target, 31, 31), kRed);
    EXPECT_EQ(WarningCounter::count(), 0);
}

TEST(PublicDrawTest, SystemColoursUseTheirPresentValue)
{
    const qint32 buttonFace = qint32(0x8000000F);
    const qint32 present = qint32(vb::vbFromColor(vb::colorFromVb(buttonFace)));
    EXPECT_EQ(PublicDraw::TranslateColor(buttonFace), present);
    EXPECT_EQ(PublicDraw::TranslateColor(kGreen), kGreen);
    EXPECT_EQ(PublicDraw::TranslateColor(qint32(0x800000FF)), 0); // no such system colour
    EXPECT_EQ(PublicDraw::TranslateColor(qint32(0x40123456)), 0);

    QImage target = filledImage(32, kWhite);
    qint16 yMajor = 0;
    qint16 xMajor = 1;
    PublicDraw::DrawSmoothLine(target, 2, 2, 8, 2, buttonFace, nullptr, yMajor, xMajor);
    EXPECT_EQ(PublicDraw::PixelColor(target, 5, 2), present);
}
