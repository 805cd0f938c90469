/*
 * Builds an image list from a fixed table, drawing each picture in code as a coloured tile with
 * one character on it.
 */
#include "forms/designer/GridDesPictures.h"

xtp::ImageList GridDesPictures()
{
    struct Picture
    {
        int number;
        QRgb colour;
        const char16_t *glyph;
    };
    // The number is the key a picture is stored under, so the rows may change order but not
    // numbers.
    static const Picture pictures[] = {
        {66, 0x2f6db5, u"集"}, {67, 0x3b7ea1, u"项"}, {68, 0x4f7f3f, u"字"}, {69, 0x8a5a2b, u"填"},
        {70, 0x217346, u"表"}, {71, 0x2f8a7c, u"格"}, {72, 0x6b4fa3, u"区"}, {73, 0xd9822b, u"上"},
        {74, 0xd9822b, u"下"}, {75, 0xd9822b, u"左"}, {76, 0xd9822b, u"右"}, {77, 0xd9822b, u"页"},
        {78, 0x5b6f8c, u"禁"}, {79, 0x56708a, u"放"}, {80, 0xc0504d, u"主"},
    };
    xtp::ImageList images;
    for (const Picture &picture : pictures)
        images.SetIcon(picture.number, xtp::ImageList::TileIcon(picture.colour, QString::fromUtf16(picture.glyph)));
    return images;
}
