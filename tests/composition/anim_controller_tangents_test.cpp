#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "composition/anim_controller.h"
#include "composition/anim_test_support.h"

namespace {

constexpr float TOLERANCE = 1e-4f;

float inOf(const AnimControllerC& controller, int index)
{
    float value = 0.0f;
    controller.getKey(index)->getInTangent(&value);
    return value;
}

float outOf(const AnimControllerC& controller, int index)
{
    float value = 0.0f;
    controller.getKey(index)->getOutTangent(&value);
    return value;
}

TEST(AnimControllerTangents, OneKeyKeepsItsTangents)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f, KEY_SMOOTH}});
    const float three = 3.0f;
    controller->getKey(0)->setInTangent(&three);
    controller->getKey(0)->setOutTangent(&three);
    controller->updateTangents();
    EXPECT_EQ(inOf(*controller, 0), 3.0f);
    EXPECT_EQ(outOf(*controller, 0), 3.0f);
}

// Two smooth keys: each tangent is the difference scaled by its own key's
// 1 - tension; the outer tangents are not touched.
TEST(AnimControllerTangents, TwoSmoothKeysUseTheirOwnTension)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 2.0f, KEY_SMOOTH, 0.5f}, {100, 6.0f, KEY_SMOOTH, -1.0f}});
    EXPECT_EQ(outOf(*controller, 0), 2.0f);
    EXPECT_EQ(inOf(*controller, 1), 8.0f);
    EXPECT_EQ(inOf(*controller, 0), 0.0f);
    EXPECT_EQ(outOf(*controller, 1), 0.0f);
}

// Middle key T 0.2, C 0.5, B -0.25 at 0/100/300 with values 0/10/5:
// h = 150, A = 2/3, B = 4/3; with m = |C| = 0.5, A' = 5/6 and B' = 7/6;
// m1 = 0.8 * 0.5 * 0.5 = 0.2, m2 = 0.8 * 1.5 * 0.5 = 0.6; d0 = 10, d1 = -5.
TEST(AnimControllerTangents, KochanekBartelsOnThreeKeys)
{
    Owned<AnimControllerC> controller =
        makeCurve({{0, 0.0f, KEY_SMOOTH}, {100, 10.0f, KEY_SMOOTH, 0.2f, 0.5f, -0.25f}, {300, 5.0f, KEY_SMOOTH}});
    EXPECT_NEAR(inOf(*controller, 1), 5.0f / 6.0f * (0.2f * 0.75f * 10.0f + 0.6f * 1.25f * -5.0f), TOLERANCE);
    EXPECT_NEAR(inOf(*controller, 1), -1.875f, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 1), 7.0f / 6.0f * 3.25f, TOLERANCE);
    // Start rule: 0.5 (3 * 10 - in1); end rule: 0.5 (3 * -5 - out1).
    EXPECT_NEAR(outOf(*controller, 0), 15.9375f, TOLERANCE);
    EXPECT_NEAR(inOf(*controller, 2), -9.395833f, TOLERANCE);
}

// Linear, smooth, linear, smooth at 0/100/200/300 with values 0/10/5/0.
// The start rule for key 2 runs before the end rule gives key 3 its
// in-tangent, so it reads the one key 3 had before (0 here).
TEST(AnimControllerTangents, RulesRunInOrderOnMixedKeys)
{
    Owned<AnimControllerC> controller =
        makeCurve({{0, 0.0f, KEY_LINEAR}, {100, 10.0f, KEY_SMOOTH}, {200, 5.0f, KEY_LINEAR}, {300, 0.0f, KEY_SMOOTH}});
    EXPECT_NEAR(inOf(*controller, 1), 2.5f, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 1), 2.5f, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 0), 13.75f, TOLERANCE);  // 0.5 (30 - 2.5)
    EXPECT_NEAR(outOf(*controller, 2), -7.5f, TOLERANCE);   // 0.5 (-15 - 0)
    EXPECT_NEAR(inOf(*controller, 2), -8.75f, TOLERANCE);   // 0.5 (-15 - 2.5)
    EXPECT_NEAR(inOf(*controller, 3), -3.75f, TOLERANCE);   // 0.5 (-15 + 7.5)

    // A second pass starts from the tangents the first one left.
    controller->updateTangents();
    EXPECT_NEAR(outOf(*controller, 2), -5.625f, TOLERANCE); // 0.5 (-15 + 3.75)
    EXPECT_NEAR(inOf(*controller, 3), -4.6875f, TOLERANCE); // 0.5 (-15 + 5.625)
}

struct WrapCase {
    int32_t beforeMode;
    int32_t afterMode;
    float firstIn, firstOut, lastIn, lastOut;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << "before " << c.beforeMode << ", after " << c.afterMode;
}

// Smooth keys at 0/100/200/400 with values 0/10/20/0 (period 400).
// Mode 3 before: TCB on (key 2, key 0, key 1) with tp = 200 - 400 and
// tn = 100 + 400: h = 350, A = 200/350, B = 500/350, d0 = -20, d1 = 10.
// Mode 3 after: TCB on (key 2, key 3, key 1) with tn = 100 + 400:
// h = 150, A = 200/150, B = 100/150, d0 = -20, d1 = 10.
// Otherwise the start rule 0.5 (30 - 10) and the end rule
// 0.5 (-60 + 20/3) apply.
const WrapCase WRAP_CASES[] = {
    {3, 3, -5.0f * 200.0f / 350.0f, -5.0f * 500.0f / 350.0f, -5.0f * 200.0f / 150.0f, -5.0f * 100.0f / 150.0f},
    {3, 1, -5.0f * 200.0f / 350.0f, -5.0f * 500.0f / 350.0f, -26.666667f, 0.0f},
    {1, 3, 0.0f, 10.0f, -5.0f * 200.0f / 150.0f, -5.0f * 100.0f / 150.0f},
    {2, 2, 0.0f, 10.0f, -26.666667f, 0.0f},
};

class WrappedTangents : public testing::TestWithParam<WrapCase> {};

TEST_P(WrappedTangents, JoinTheSeamOnlyInMode3)
{
    const WrapCase& c = GetParam();
    Owned<AnimControllerC> controller = makeCurve(
        {{0, 0.0f, KEY_SMOOTH}, {100, 10.0f, KEY_SMOOTH}, {200, 20.0f, KEY_SMOOTH}, {400, 0.0f, KEY_SMOOTH}}, CONTROLLER_FLOAT,
        c.beforeMode, c.afterMode);
    EXPECT_NEAR(inOf(*controller, 0), c.firstIn, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 0), c.firstOut, TOLERANCE);
    EXPECT_NEAR(inOf(*controller, 3), c.lastIn, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 3), c.lastOut, TOLERANCE);
    // Interior keys do not depend on the modes.
    EXPECT_NEAR(inOf(*controller, 1), 10.0f, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 2), -5.0f * 200.0f / 150.0f, TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(AnimControllerTangents, WrappedTangents, testing::ValuesIn(WRAP_CASES));

// Two keys, only the first smooth, mode 3 before: TCB on (key 0, key 0,
// key 1) moves tp back by the period: h = 100, A = B = 1, d0 = 0, d1 = 4.
// The end rule then gives key 1 0.5 (12 - 2).
TEST(AnimControllerTangents, WrapWithTwoKeys)
{
    Owned<AnimControllerC> controller =
        makeCurve({{0, 0.0f, KEY_SMOOTH}, {100, 4.0f, KEY_LINEAR}}, CONTROLLER_FLOAT, RANGE_REPEAT_SMOOTH, RANGE_HOLD);
    EXPECT_NEAR(inOf(*controller, 0), 2.0f, TOLERANCE);
    EXPECT_NEAR(outOf(*controller, 0), 2.0f, TOLERANCE);
    EXPECT_NEAR(inOf(*controller, 1), 5.0f, TOLERANCE);
}

TEST(AnimControllerTangents, EveryChannelGetsItsOwnTangent)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f, KEY_SMOOTH}, {100, 0.0f, KEY_SMOOTH}}, CONTROLLER_VECTOR3);
    const float end[] = {1.0f, -2.0f, 4.0f};
    controller->getKey(1)->setValues(end);
    controller->updateTangents();
    float out[MAX_KEY_CHANNELS] = {};
    controller->getKey(0)->getOutTangent(out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -2.0f);
    EXPECT_EQ(out[2], 4.0f);
}

} // namespace
