/*
 * Runs one set of checks over a table of picture functions, collecting the pixels of each picture
 * so that duplicates show up at the end.
 */
#include "widgets/SharedPictures.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

// The shared pictures have their sizes, are drawn (not blank), kept (the same pixmap on every call,
// so cells compare by cache key) and distinct from each other.
TEST(SharedPictures, AreDrawnOnceKeptAndDistinct)
{
    // Lambdas without captures convert to plain function pointers. They return addresses, so the
    // functions must hand out references to pixmaps that outlive the call.
    const struct
    {
        const QPixmap *(*picture)();
        int size;
    } pictures[] = {
        {[] { return &gPicDelete(); }, 16}, {[] { return &gPicInfo(); }, 16},   {[] { return &gPicWarning(); }, 16},
        {[] { return &gPicError(); }, 16},  {[] { return &gPicAdd(); }, 16},    {[] { return &gPicFlag(); }, 16},
        {[] { return &gPicView(); }, 16},   {[] { return &gPicPicture(); }, 17}, {[] { return &gPicInput(); }, 32},
        {[] { return &gPicEdit(); }, 32},
    };
    QSet<QByteArray> looks;
    for (const auto &[picture, size] : pictures) {
        const QPixmap &first = *picture();
        EXPECT_EQ(first.size(), QSize(size, size));
        EXPECT_EQ(picture()->cacheKey(), first.cacheKey());
        // One fixed format makes the alpha test and the byte comparison mean the same for all
        // pictures.
        const QImage image = first.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(drawn, 10);
        looks.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    // The set merges identical pixel data, so two equal pictures would make it smaller than the
    // table.
    EXPECT_EQ(looks.size(), qsizetype(std::size(pictures)));
    // This one is an icon, not a pixmap, so it is checked apart and takes no part in the
    // comparison of looks.
    EXPECT_EQ(gPicFind().pixmap(16).cacheKey(), gPicFind().pixmap(16).cacheKey());
    EXPECT_FALSE(gPicFind().isNull());
}
