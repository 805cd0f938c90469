/*
 * Checks a store of skin bitmaps addressed by number, and the saved skin setting. A bitmap is
 * reached by its identifier, or by a series and a skin index that map to one; presence, size,
 * image and the throwing lookup must agree for each tabled identifier. The setting test works on
 * the user's QSettings store and clears its group first, so a value kept there does not survive
 * the run.
 */
#include "controls/QvSkin.h"
#include "controls/QvSkinSetting.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(QvSkinStore, IdentifiersAndSizes)
{
    struct Case
    {
        int id;
        QSize size; // invalid: no such bitmap
    };
    // Neighbouring identifiers such as 4023 and 4024 mark where a series ends. An empty size is
    // QSize(), which is -1 by -1 and so not valid.
    const Case cases[] = {
        {100, {500, 16}},  {1, {500, 16}},     {11, {291, 7}},    {19, {1024, 16}}, {30, {962, 15}},
        {32, {519, 6}},    {1100, {640, 50}},  {1104, {640, 49}}, {1123, {640, 50}}, {1200, {70, 10}},
        {3000, {14, 19}},  {3020, {85, 20}},   {3023, {19, 17}},  {4000, {90, 21}}, {4023, {90, 21}},
        {5000, {21, 9}},   {5001, {20, 8}},    {5006, {19, 8}},   {5002, {21, 8}},  {5100, {9, 21}},
        {5101, {8, 20}},   {5113, {8, 19}},    {30000, {16, 15}}, {30007, {16, 15}},
        {0, {}},           {31, {}},           {33, {}},          {99, {}},         {101, {}},
        {1099, {}},        {1124, {}},         {3024, {}},        {4024, {}},       {5024, {}},
        {5124, {}},        {29999, {}},        {30008, {}},       {-1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(QvSkin::contains(c.id), c.size.isValid());
        EXPECT_EQ(QvSkin::size(c.id), c.size);
        const QImage image = QvSkin::bitmap(c.id);
        EXPECT_EQ(image.isNull(), !c.size.isValid());
        // A null QImage reports 0 by 0, not the invalid QSize() of the table, so sizes are
        // compared only for images that exist.
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), c.size);
        }
        if (!c.size.isValid()) {
            try {
                QvSkin::require(c.id);
                ADD_FAILURE() << "a missing bitmap was handed out";
            } catch (const QvResourceNotFound &error) {
                EXPECT_EQ(error.id(), c.id);
                EXPECT_EQ(error.number(), 326);
            }
        }
    }
}

TEST(QvSkinStore, SeriesAddressing)
{
    using S = QvSkin::Series;
    // Index 0 of this series sits at 100, since 0 is no identifier, while index 7 stays 7. For
    // button faces the index is added to a base: 4000 + 3.
    EXPECT_EQ(QvSkin::identifier(S::MenuBackground, 0), 100);
    EXPECT_EQ(QvSkin::identifier(S::MenuBackground, 7), 7);
    EXPECT_EQ(QvSkin::identifier(S::ButtonFace, 3), 4003);
    EXPECT_EQ(QvSkin::identifier(S::SliderThumbHorizontal, 23), 5123);
    EXPECT_EQ(QvSkin::bitmap(S::Caption, 4).size(), QSize(640, 49));
}

TEST(QvSkinStore, EverySkinAndButtonStateLooksDifferent)
{
    // The same identifier gives the same picture; different skins and the five button cells differ.
    EXPECT_EQ(QvSkin::bitmap(4005), QvSkin::bitmap(4005));
    for (int i = 1; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(QvSkin::bitmap(4000 + i), QvSkin::bitmap(4000 + i - 1));
    }
    const QImage face = QvSkin::bitmap(4001);
    // The 90 pixel face holds five cells of 18. Starting b at a + 1 compares each pair once, ten
    // in all.
    for (int a = 0; a < 5; ++a) {
        for (int b = a + 1; b < 5; ++b) {
            SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
            EXPECT_NE(face.copy(a * 18, 0, 18, 21), face.copy(b * 18, 0, 18, 21));
        }
    }
}

TEST(QvSkinSettingStore, IdxAndidxAreOneValue)
{
    // Removing the Skin group also removes the keys below it, so readIdx has to fall back to 0.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QvForm"), QStringLiteral("QvForm"))
        .remove(QStringLiteral("Skin"));
    EXPECT_EQ(QvSkinSetting::readIdx(), 0);
    QvSkinSetting::write(QStringLiteral("Idx"), QStringLiteral("5"));
    EXPECT_EQ(QvSkinSetting::readIdx(), 5);
    QvSkinSetting::write(QStringLiteral("idx"), QStringLiteral("7"));
    EXPECT_EQ(QvSkinSetting::readIdx(), 7);
    EXPECT_EQ(QvSkinSetting::read(QStringLiteral("IDX")), QStringLiteral("7"));
    QvSkinSetting::write(QStringLiteral("Idx"), QStringLiteral("255"));
    EXPECT_EQ(QvSkinSetting::readIdx(), 255);
}

} // namespace
