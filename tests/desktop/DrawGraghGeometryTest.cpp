#include "desktop/DrawGraghGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DrawGraghGeometry;

TEST(DrawGraghGeometryTest, LineAngles)
{
    struct Case
    {
        double x1, y1, x2, y2;
        double angle;
    };
    const Case cases[] = {
        {0, 0, 100, 0, 0.0},                          // right
        {0, 0, 100, 100, std::atan(1.0)},             // right and down
        {0, 0, 100, -100, -std::atan(1.0)},           // right and up
        {0, 0, -100, 100, -std::atan(1.0) + kPi},     // left and down
        {0, 0, -100, -100, std::atan(1.0) - kPi},     // left and up
        {0, 0, -100, 0, -kPi},                        // straight left
        {0, 0, 0, 100, kHalfPi},                      // down
        {0, 0, 0, -100, -kHalfPi},                    // up
        {50, 50, 50, 50, 0.0},                        // equal points
    };
    for (const Case &c : cases)
        EXPECT_NEAR(GetLineAngle(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-12) << c.x2 << "," << c.y2;
}

TEST(DrawGraghGeometryTest, EdgeOffsetsAndSegmentClasses)
{
    const long offsets[] = {2, 10, 18, 25, 32}; // widths 1 to 5: w * 7.5 - 5, halves to even
    for (int w = 1; w <= 5; ++w)
        EXPECT_EQ(EdgeOffset(w), offsets[w - 1]) << w;

    EXPECT_EQ(SegmentClass(0, 0, 10, 0), 1);
    EXPECT_EQ(SegmentClass(0, 0, 10, 10), 1);
    EXPECT_EQ(SegmentClass(0, 0, -10, -10), 1);
    EXPECT_EQ(SegmentClass(0, 0, -10, 0), 1);
    EXPECT_EQ(SegmentClass(5, 5, 5, 5), 1);
    EXPECT_EQ(SegmentClass(0, 0, 10, -10), 2);
    EXPECT_EQ(SegmentClass(0, 0, -10, 10), 2);
    EXPECT_EQ(SegmentClass(0, 0, 0, 10), 2);
    EXPECT_EQ(SegmentClass(0, 0, 0, -10), 2);
}

TEST(DrawGraghGeometryTest, ArrowPoints)
{
    // A horizontal arrow from (1000, 500) to (2000, 500) with a head of 50: two barbs 25 back from
    // the tip and 20 to each side.
    auto p = GetArrowPoints(1, 1000, 500, 2000, 500, 50);
    EXPECT_NEAR(p[0].y(), 510, 1e-6);
    EXPECT_NEAR(p[1].y(), 490, 1e-6);
    EXPECT_NEAR(p[2].x(), 1975, 1e-6);
    EXPECT_NEAR(p[4].x(), 1975, 1e-6);
    EXPECT_NEAR(p[4].y(), 520, 1e-6);
    EXPECT_NEAR(p[5].y(), 480, 1e-6);

    // The block arrow: shaft half-width h / 2, head starting L / 4 before the tip.
    p = GetArrowPoints(4, 0, 0, 0, 1000, 50);
    EXPECT_NEAR(p[0].x(), -25, 1e-4); // the normal points to the right of travel: downwards travel, -x
    EXPECT_NEAR(p[1].x(), 25, 1e-4);
    EXPECT_NEAR(p[2].y(), 750, 1e-4);
    EXPECT_NEAR(p[4].x(), -50, 1e-4);
    EXPECT_NEAR(p[5].x(), 50, 1e-4);
    EXPECT_NEAR(p[5].y(), 750, 1e-4);

    // Equal points give six points at the origin.
    for (const QPointF &point : GetArrowPoints(1, 300, 300, 300, 300, 50))
        EXPECT_EQ(point, QPointF(0, 0));
}

TEST(DrawGraghGeometryTest, CornerRadiiAndBands)
{
    EXPECT_EQ(CornerRadius(3000, 600), 250);
    EXPECT_EQ(CornerRadius(600, 3000), 250);
    EXPECT_EQ(CornerRadius(3000, 400), 133);
    EXPECT_EQ(CornerRadius(0, 0), 0);

    const std::pair<int, long> bands[] = {{0, 32}, {1, 32}, {2, 50}, {3, 60}, {6, 120}, {7, 119}};
    for (const auto &[width, band] : bands)
        EXPECT_EQ(BandWidth(width), band) << width;
}

TEST(DrawGraghGeometryTest, CornerDotsLieOnTheirQuadrant)
{
    // Band 32: rings at k = 1, 8, 15, 22, 29, mean radius 250 -> radii 234.5 to 262.5.
    const QList<QPointF> lowerRight = CornerDots(1000, 1000, 250, 1, 32);
    ASSERT_FALSE(lowerRight.isEmpty());
    for (const QPointF &dot : lowerRight) {
        EXPECT_GE(dot.x(), 1000);
        EXPECT_GE(dot.y(), 1000);
        const double r = std::hypot(dot.x() - 1000, dot.y() - 1000);
        // A circle stepped by 7 twips strays a little off its radius.
        EXPECT_GE(r, 234.5 - 7);
        EXPECT_LE(r, 262.5 + 7 * 1.5);
    }
    EXPECT_TRUE(lowerRight.contains(QPointF(1000 + 234.5, 1000)));
    for (const QPointF &dot : CornerDots(1000, 1000, 250, 3, 32)) {
        EXPECT_LE(dot.x(), 1000);
        EXPECT_LE(dot.y(), 1000);
    }
    // A corner of radius 0 (a rectangle of equal points) keeps the rings of the band's outer half.
    EXPECT_FALSE(CornerDots(1000, 1000, 0, 1, 32).isEmpty());
}
