#include "widgets/SharedPictures.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

// The shared pictures are 16 x 16, drawn (not blank), kept (the same pixmap on every call, so cells
// compare by cache key) and distinct from each other.
TEST(SharedPictures, AreDrawnOnceKeptAndDistinct)
{
    const QList<const QPixmap *(*)()> pictures = {
        [] { return &gPicDelete(); }, [] { return &gPicInfo(); }, [] { return &gPicError(); },
        [] { return &gPicAdd(); }};
    QSet<QByteArray> looks;
    for (const auto &picture : pictures) {
        const QPixmap &first = *picture();
        EXPECT_EQ(first.size(), QSize(16, 16));
        EXPECT_EQ(picture()->cacheKey(), first.cacheKey());
        const QImage image = first.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(drawn, 10);
        looks.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(looks.size(), pictures.size());
}
