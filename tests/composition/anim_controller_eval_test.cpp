#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "composition/anim_controller.h"
#include "composition/anim_test_support.h"

namespace {

constexpr uint32_t HOLD = KEY_HOLD;
constexpr int32_t INT32_LOW = std::numeric_limits<int32_t>::min();
constexpr int32_t INT32_HIGH = std::numeric_limits<int32_t>::max();

// Linear 0 -> 10 over [0, 100].
const std::vector<KeySpec> RAMP = {{0, 0.0f}, {100, 10.0f}};
// Linear 0 -> 20 over [100, 300]: the period does not start at time 0.
const std::vector<KeySpec> LATE_RAMP = {{100, 0.0f}, {300, 20.0f}};

struct EvalCase {
    const char* what;
    std::vector<KeySpec> keys;
    int32_t beforeMode;
    int32_t afterMode;
    int32_t time;
    float expected;
};

void PrintTo(const EvalCase& c, std::ostream* os)
{
    *os << c.what;
}

// Expected values are worked out by hand from the interpolation rules.
const EvalCase EVAL_CASES[] = {
    {"hold before the first key", RAMP, 1, 1, -50, 0.0f},
    {"last key at its own time", RAMP, 1, 1, 100, 10.0f},
    {"hold after the last key", RAMP, 1, 1, 150, 10.0f},
    {"mode 0 holds before", RAMP, 0, 0, -30, 0.0f},
    {"mode 0 holds after", RAMP, 0, 0, 150, 10.0f},
    {"unknown mode holds", RAMP, 7, 7, 150, 10.0f},
    {"linear midpoint", RAMP, 1, 1, 50, 5.0f},
    {"linear quarter", RAMP, 1, 1, 25, 2.5f},
    {"repeat after: 150 like 50", RAMP, 1, 2, 150, 5.0f},
    {"repeat after: 200 like 0", RAMP, 1, 2, 200, 0.0f},
    {"repeat after: 125 like 25", RAMP, 1, 2, 125, 2.5f},
    {"repeat before: -30 like 70", RAMP, 2, 1, -30, 7.0f},
    {"repeat before: -100 like 100", RAMP, 2, 1, -100, 10.0f},
    {"repeat before: -130 like 70", RAMP, 2, 1, -130, 7.0f},
    {"smooth repeat before", RAMP, 3, 1, -30, 7.0f},
    {"smooth repeat after", RAMP, 1, 3, 150, 5.0f},
    {"repeat before does not reach after", RAMP, 2, 1, 150, 10.0f},
    {"late period repeats after", LATE_RAMP, 1, 2, 350, 5.0f},
    {"late period repeats before", LATE_RAMP, 2, 1, 50, 15.0f},
    {"late period: one period before is the last key", LATE_RAMP, 2, 1, -100, 20.0f},
    {"extreme time after", RAMP, 1, 2, INT32_HIGH, 4.7f},
    {"extreme time before", RAMP, 2, 1, INT32_LOW, 5.2f},
    {"extreme time before a late period", LATE_RAMP, 2, 1, INT32_LOW, 5.2f},
    {"hold key keeps its value", {{0, 3.0f, HOLD}, {100, 8.0f}}, 1, 1, 99, 3.0f},
    {"hold key: next key at its time", {{0, 3.0f, HOLD}, {100, 8.0f}}, 1, 1, 100, 8.0f},
    {"linear into a hold key is a line", {{0, 0.0f}, {100, 10.0f, HOLD}}, 1, 1, 50, 5.0f},
    {"at an interior key", {{0, 0.0f}, {100, 10.0f}, {200, 4.0f}}, 1, 1, 100, 10.0f},
    {"second segment", {{0, 0.0f}, {100, 10.0f}, {200, 4.0f}}, 1, 1, 150, 7.0f},
    // Neither linear nor hold at the end key: Hermite with the zero tangents
    // no rule writes, h1(0.25) = 0.15625.
    {"linear into a plain key is cubic", {{0, 0.0f}, {100, 10.0f, 0}}, 1, 1, 25, 1.5625f},
    // ease(u, 0.5, 0.5): k = 1; u < a gives 2u^2, beyond 1 - b 1 - 2(1-u)^2.
    {"ease quarter", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 0.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1, 25, 0.125f},
    {"ease half", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 0.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1, 50, 0.5f},
    {"ease three quarters", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 0.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1, 75, 0.875f},
    // 0.75 + 0.75 scales to 0.5 + 0.5 (unscaled it would give 1/6).
    {"ease sum above 1 is scaled", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 0.75f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.75f}}, 1, 1, 25,
     0.125f},
    // 1.5 and 0.5 scale by the same sum 2 to a = 0.75, b = 0.25, k = 1.
    {"uneven ease, accelerating", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 1.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1, 25,
     0.0625f / 0.75f},
    {"uneven ease, accelerating at half", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 1.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1,
     50, 0.25f / 0.75f},
    {"uneven ease, decelerating", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 1.5f}, {100, 1.0f, KEY_LINEAR, 0, 0, 0, 0.5f}}, 1, 1, 90,
     0.96f},
    // ease(u, 0.5, 0): k = 2/3, constant speed from 0.5 on.
    {"ease out only", {{0, 0.0f, KEY_LINEAR, 0, 0, 0, 0, 0.5f}, {100, 1.0f}}, 1, 1, 75, 2.0f / 3.0f},
    // Two smooth keys: both tangents 1 - T = 1; the Hermite curve is a line.
    {"two smooth keys at half", {{0, 0.0f, KEY_SMOOTH}, {100, 1.0f, KEY_SMOOTH}}, 1, 1, 50, 0.5f},
    // Tension 0.5 halves both tangents: h1 + 0.5 (h2 + h3) at u = 0.25.
    {"two tense keys at quarter", {{0, 0.0f, KEY_SMOOTH, 0.5f}, {100, 1.0f, KEY_SMOOTH, 0.5f}}, 1, 1, 25, 0.203125f},
    // Linear start key, smooth end key: out-tangent 1.5 (start rule), then
    // in-tangent 0.5 (3 - 1.5) = 0.75 (end rule); 0.5 + 0.125 (1.5 - 0.75).
    {"linear next to smooth is curved", {{0, 0.0f, KEY_LINEAR}, {100, 1.0f, KEY_SMOOTH}}, 1, 1, 50, 0.59375f},
    // Kochanek-Bartels, middle key T 0.2, C 0.5, B -0.25 at times 0/100/300:
    // h = 150, A = 2/3, B = 4/3, A' = 5/6, B' = 7/6, m1 = 0.2, m2 = 0.6;
    // in = 5/6 (1.5 - 3.75) = -1.875, out = 7/6 (4.5 - 1.25) = 3.791667;
    // first key out = 0.5 (30 + 1.875) = 15.9375;
    // last key in = 0.5 (-15 - 3.791667) = -9.395833.
    {"Kochanek-Bartels first segment",
     {{0, 0.0f, KEY_SMOOTH}, {100, 10.0f, KEY_SMOOTH, 0.2f, 0.5f, -0.25f}, {300, 5.0f, KEY_SMOOTH}}, 1, 1, 50, 7.2265625f},
    {"Kochanek-Bartels second segment",
     {{0, 0.0f, KEY_SMOOTH}, {100, 10.0f, KEY_SMOOTH, 0.2f, 0.5f, -0.25f}, {300, 5.0f, KEY_SMOOTH}}, 1, 1, 200, 9.1484375f},
};

class EvaluateCase : public testing::TestWithParam<EvalCase> {};

TEST_P(EvaluateCase, GivesHandComputedValue)
{
    const EvalCase& c = GetParam();
    Owned<AnimControllerC> controller = makeCurve(c.keys, CONTROLLER_FLOAT, c.beforeMode, c.afterMode);
    EXPECT_NEAR(evalAt(*controller, c.time), c.expected, 1e-5f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(AnimController, EvaluateCase, testing::ValuesIn(EVAL_CASES));

TEST(AnimControllerEval, WithoutKeysEveryChannelIsZero)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_COLOR));
    float out[MAX_KEY_CHANNELS] = {9.0f, 9.0f, 9.0f, 9.0f};
    controller->evaluate(out, 123);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
}

TEST(AnimControllerEval, OneKeyHoldsEverywhereWhateverTheModes)
{
    Owned<AnimControllerC> controller = makeCurve({{50, 7.0f}}, CONTROLLER_FLOAT, 2, 3);
    for (int32_t time : {INT32_LOW, -1000, 50, 1000, INT32_HIGH})
        EXPECT_EQ(evalAt(*controller, time), 7.0f) << time;
}

TEST(AnimControllerEval, EvaluateWritesOnlyTheControllerChannels)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 1.0f}, {100, 3.0f}}, CONTROLLER_VECTOR2);
    float out[MAX_KEY_CHANNELS] = {-1.0f, -1.0f, -1.0f, -1.0f};
    controller->evaluate(out, 50);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], -1.0f);
    EXPECT_EQ(out[3], -1.0f);
}

TEST(AnimControllerEval, ColorAndVectorsKeepTheirChannelsApart)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f}, {100, 0.0f}}, CONTROLLER_COLOR);
    const float a[] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float b[] = {5.0f, 6.0f, 7.0f, 8.0f};
    controller->getKey(0)->setValues(a);
    controller->getKey(1)->setValues(b);

    ColorC color;
    controller->evalColor(50, color);
    EXPECT_EQ(color, (ColorC{3.0f, 4.0f, 5.0f, 6.0f}));
    Vector3C v3;
    controller->evalVector3(50, v3);
    EXPECT_EQ(v3, (Vector3C{3.0f, 4.0f, 5.0f}));
    Vector2C v2;
    controller->evalVector2(50, v2);
    EXPECT_EQ(v2, (Vector2C{3.0f, 4.0f}));
}

// Keys with equal times: the search picks the later one of the pair (the
// first key after the time is the one past both).
TEST(AnimControllerEval, EqualKeyTimesUseTheLaterKeyOfThePair)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f}, {100, 0.0f}, {100, 0.0f}, {200, 9.0f}});
    const float five = 5.0f;
    const float seven = 7.0f;
    controller->getKey(1)->setValues(&five);
    controller->getKey(2)->setValues(&seven);
    EXPECT_EQ(evalAt(*controller, 100), 7.0f);
    EXPECT_EQ(evalAt(*controller, 150), 8.0f);
    EXPECT_EQ(evalAt(*controller, 50), 2.5f);
}

// Keys at one time at both ends leave no period to repeat; such a curve
// holds instead of dividing by zero.
TEST(AnimControllerEval, ZeroLengthPeriodHolds)
{
    Owned<AnimControllerC> controller = makeCurve({{50, 1.0f}, {50, 2.0f}}, CONTROLLER_FLOAT, 2, 3);
    float first = 0.0f;
    float last = 0.0f;
    controller->getKey(0)->getValues(&first);
    controller->getKey(1)->getValues(&last);
    EXPECT_EQ(evalAt(*controller, 0), first);
    EXPECT_EQ(evalAt(*controller, 100), last);
}

TEST(AnimControllerEval, IntegerAnimationStepsFromKeyToKey)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(CONTROLLER_INT));
    controller->addKey(0);
    const float ten = 10.0f;
    controller->addKey(100)->setValues(&ten);
    EXPECT_EQ(controller->getKey(0)->getFlags(), uint32_t{KEY_HOLD});

    const struct {
        int32_t time;
        int expected;
    } steps[] = {{-10, 0}, {0, 0}, {99, 0}, {100, 10}, {150, 10}};
    for (const auto& step : steps) {
        int value = -1;
        controller->evalInt(step.time, value);
        EXPECT_EQ(value, step.expected) << step.time;
    }
}

TEST(AnimControllerEval, IntegerValuesTruncateTowardZero)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 0.0f}, {100, -10.0f}, {200, 10.0f}}, CONTROLLER_INT);
    const struct {
        int32_t time;
        int expected;
    } cases[] = {{25, -2}, {75, -7}, {175, 5}, {110, -8}};
    for (const auto& c : cases) {
        int value = 0;
        controller->evalInt(c.time, value);
        EXPECT_EQ(value, c.expected) << c.time;
    }
}

// A value beyond the int range gives the smallest int (what the processor's
// conversion yields) rather than undefined behaviour.
TEST(AnimControllerEval, IntegerOutOfRangeGivesSmallestInt)
{
    Owned<AnimControllerC> controller = makeCurve({{0, 3e9f}}, CONTROLLER_INT);
    int value = 0;
    controller->evalInt(0, value);
    EXPECT_EQ(value, std::numeric_limits<int>::min());
}

} // namespace
