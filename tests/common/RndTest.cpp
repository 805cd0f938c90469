// VB's Rnd without Randomize: the same numbers at every start.

#include "core/VbRnd.h"

#include <gtest/gtest.h>

namespace {

TEST(VbRnd, RepeatsVbsSequenceFromTheSameStart)
{
    vb::RndGenerator first;
    vb::RndGenerator second;
    const float expected[] = {0.7055475f, 0.533424f, 0.5795186f};
    for (const float value : expected) {
        const float r = first.next();
        EXPECT_NEAR(r, value, 1e-6);
        EXPECT_EQ(second.next(), r);
    }
    for (int i = 0; i < 100000; ++i) {
        const float r = first.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

} // namespace
