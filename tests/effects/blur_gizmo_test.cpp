/*
 * Tests the blur gizmo, which draws a picture as many copies, one for each combination of indices
 * of its enabled blocks (time, rotation, move x/y, scale x/y). Each copy has its own matrix, alpha
 * and frame time. Tests set parameters through the support setters, call evalState to rebuild the
 * state, then read copies through getCopy via copyOf. They cover the parameter table, the copy
 * count and its cap, the mixed-radix order of indices, every value, time and alpha rule, and the
 * order of random draws. Saving, loading, copy and restore copies are covered as well.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/random_generator.h"
#include "effects/blur_gizmo.h"
#include "gizmo_test_support.h"
#include "plugin/root_object.h"

namespace {

using BlockE = BlurGizmoC::BlockE;
// Short names for the six block selectors passed to pid.
constexpr BlockE TIME = BlurGizmoC::TIME_BLOCK, ROTATION = BlurGizmoC::ROTATION_BLOCK,
                 MOVE_X = BlurGizmoC::MOVE_X_BLOCK, MOVE_Y = BlurGizmoC::MOVE_Y_BLOCK,
                 SCALE_X = BlurGizmoC::SCALE_X_BLOCK, SCALE_Y = BlurGizmoC::SCALE_Y_BLOCK;
// Frame time handed to getCopy. Time rules move a copy's time back from this value.
constexpr int32_t FRAME_TIME = 10000;

int32_t pid(BlockE block, BlurFieldE field)
{
    return BlurGizmoC::paramId(block, field);
}

Owned<BlurGizmoC> newBlurGizmo()
{
    // adopt takes ownership of the raw pointer createGizmo returns.
    return adopt(BlurGizmoC::createGizmo(nullptr, 0));
}

// Switches a block on with a frame count and step rule.
void enableBlock(BlurGizmoC& gizmo, BlockE block, int32_t frames, int32_t stepType)
{
    // The gizmo-wide switch has to be on too; while it is 0, blocks have no effect.
    setInt(gizmo, BLUR_ENABLED, 1);
    setInt(gizmo, pid(block, BLUR_SWITCH), 1);
    setInt(gizmo, pid(block, BLUR_FRAMES), frames);
    setInt(gizmo, pid(block, BLUR_STEP_TYPE), stepType);
    // Alpha stays 1 unless a test asks: a LINEAR step of 0.
    setFloat(gizmo, pid(block, BLUR_ALPHA_STEP), 0.0f);
    setInt(gizmo, pid(block, BLUR_ALPHA_STEP_TYPE), BLUR_STEP_LINEAR);
}

void setRange(BlurGizmoC& gizmo, BlockE block, float start, float end)
{
    setFloat(gizmo, pid(block, BLUR_START), start);
    setFloat(gizmo, pid(block, BLUR_END), end);
}

void setAlphaRule(BlurGizmoC& gizmo, BlockE block, float step, int32_t type)
{
    setFloat(gizmo, pid(block, BLUR_ALPHA_STEP), step);
    setInt(gizmo, pid(block, BLUR_ALPHA_STEP_TYPE), type);
}

struct Copy {
    bool drawn;
    Matrix2C matrix;
    ColorC color;
    int32_t time;
};

// The in/out values are distinctive (a translate(3,4) matrix, alpha 0.75, FRAME_TIME), so a test
// can see which of them getCopy replaces and which it keeps.
Copy copyOf(const BlurGizmoC& gizmo, int k, ColorC color = {1.0f, 0.5f, 0.25f, 0.75f})
{
    Copy c{false, Matrix2C::translate(3, 4), color, FRAME_TIME};
    // drawn is getCopy's result: false for an index outside the copies or for alpha at or below
    // zero.
    c.drawn = gizmo.getCopy(k, c.matrix, c.color, c.time);
    return c;
}

double angleDegrees(const Matrix2C& m)
{
    // Angle of the matrix's first row in degrees, so rotation copies are checked by angle rather
    // than by exact entries.
    return std::atan2(m.row0.y, m.row0.x) * 180.0 / std::numbers::pi;
}

double unit(int32_t draw)
{
    // The constant is a float widened to double, so the factor carries float rounding into the
    // expected values.
    return draw * static_cast<double>(3.0518509e-05f);
}

TEST(BlurGizmoParams, MatchTheTable)
{
    using LabelsT = std::vector<std::pair<int32_t, std::string>>;
    const LabelsT steps = {{0, "RANDOM"}, {1, "LINEAR"}, {2, "QUADRATIC"}, {3, "KUBIC"}, {4, "EXPONENTIAL"}};
    const LabelsT onOff = {{0, "Disabled"}, {1, "Enabled"}};
    struct Expected {
        int id;
        const char* label;
        int kind;
        int style;
        float value;
        bool ranged;
        float minimum, maximum, increment;
        LabelsT labels;
    };
    // Gizmo switch at id 0. The time block takes ids 1 to 6: its switch, Frames, a Step defaulting
    // to 160 with no range, then the three-row tail.
    std::vector<Expected> expected = {{0, "Enabled", PARAM_INT, 2, 0, true, 0, 1, 1, {{0, "False"}, {1, "True"}}},
                                      {1, "Time", PARAM_INT, 2, 0, true, 0, 1, 1, onOff},
                                      {2, "  Frames", PARAM_INT, 1, 2, false, 0, 0, 1, {}},
                                      {3, "  Step", PARAM_INT, 1, 160, false, 0, 0, 1, {}}};
    const auto addTail = [&](int id) {
        expected.push_back({id, "  Step Type", PARAM_INT, 2, 0, true, 0, 4, 1, steps});
        expected.push_back({id + 1, "  Alpha Step", PARAM_FLOAT, 1, 0.1f, true, 0, 1, 0.01f, {}});
        expected.push_back({id + 2, "  AlphaStep Type", PARAM_INT, 2, 0, true, 0, 4, 1, steps});
    };
    addTail(4);
    struct Block {
        int id;
        const char* name;
        const char* start;
        const char* end;
        int style;
        float startValue, endValue, increment;
    };
    // Each of the other five blocks takes seven ids (switch, frames, start, end and the tail),
    // from 7 up to 41, so the total is 1 + 6 + 5 × 7 = 42.
    const Block blocks[] = {
        {7, "Rotation", "  Start Angle", "  End Angle", 65, -30, 30, 5},
        {14, "Move X", "  Start Range", "  End Range", 1, -50, 50, 5},
        {21, "Move Y", "  Start Range", "  End Range", 1, -50, 50, 5},
        {28, "Scale X", "  Start Scale", "  End Scale", 33, 1.0f, 1.2f, 0.01f},
        {35, "Scale Y", "  Start Scale", "  End Scale", 33, 1.0f, 1.2f, 5},
    };
    for (const Block& b : blocks) {
        expected.push_back({b.id, b.name, PARAM_INT, 2, 0, true, 0, 1, 1, onOff});
        expected.push_back({b.id + 1, "  Frames", PARAM_INT, 1, 2, false, 0, 0, 1, {}});
        expected.push_back({b.id + 2, b.start, PARAM_FLOAT, b.style, b.startValue, false, 0, 0, b.increment, {}});
        expected.push_back({b.id + 3, b.end, PARAM_FLOAT, b.style, b.endValue, false, 0, 0, b.increment, {}});
        addTail(b.id + 4);
    }

    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    EXPECT_STREQ(gizmo->getName(), "Blur");
    ASSERT_EQ(gizmo->getParamCount(), 42);
    ASSERT_EQ(expected.size(), 42u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.id << " " << e.label);
        ParameterC* param = gizmo->getParam(e.id);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getId(), e.id);
        EXPECT_STREQ(param->getName(), e.label);
        EXPECT_EQ(param->getKind(), e.kind);
        EXPECT_EQ(param->getStyle(), e.style);
        EXPECT_TRUE(param->getFlags() & PARAM_FLAG_ANIMATABLE);
        EXPECT_EQ(param->getIncrement(), e.increment);
        // Unranged parameters are expected to overwrite the -7 sentinels with 0 and 0.
        float minimum = -7, maximum = -7;
        EXPECT_EQ(param->getRange(&minimum, &maximum), e.ranged);
        EXPECT_EQ(minimum, e.minimum);
        EXPECT_EQ(maximum, e.maximum);
        float value = -7;
        param->getValueFloats(0, &value);
        EXPECT_EQ(value, e.value);
        // Only integer parameters carry labels; float rows expect none.
        if (e.kind == PARAM_INT) {
            auto* intParam = static_cast<IntParameterC*>(param);
            LabelsT labels;
            for (int i = 0; i < intParam->getLabelCount(); ++i)
                labels.emplace_back(intParam->getLabelValue(i), intParam->getLabelText(i));
            EXPECT_EQ(labels, e.labels);
        }
    }
    EXPECT_EQ(gizmo->getParam(42), nullptr);
    EXPECT_EQ(gizmo->getParam(-1), nullptr);
}

TEST(BlurGizmo, DisabledGizmoDrawsThePictureOnceUnchanged)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    setInt(*gizmo, pid(ROTATION, BLUR_SWITCH), 1); // blocks do not matter while "Enabled" is 0
    gizmo->evalState(0);
    EXPECT_EQ(gizmo->getCopyCount(), 1);
    const Copy c = copyOf(*gizmo, 0);
    EXPECT_TRUE(c.drawn);
    // getCopy resets the matrix to identity but leaves the colour, alpha included, as it was
    // passed.
    EXPECT_EQ(c.matrix, Matrix2C::identity());
    EXPECT_EQ(c.color, (ColorC{1.0f, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(c.time, FRAME_TIME);
}

TEST(BlurGizmo, EnabledWithoutBlocksReplacesAlphaByOne)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    setInt(*gizmo, BLUR_ENABLED, 1);
    gizmo->evalState(0);
    EXPECT_EQ(gizmo->getCopyCount(), 1);
    const Copy c = copyOf(*gizmo, 0);
    EXPECT_TRUE(c.drawn);
    EXPECT_EQ(c.matrix, Matrix2C::identity());
    // Once enabled, alpha is forced to 1 while r, g and b are kept.
    EXPECT_EQ(c.color, (ColorC{1.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(c.time, FRAME_TIME);
}

TEST(BlurGizmo, CopyCountMultipliesEnabledFrameCounts)
{
    struct Case {
        std::vector<std::pair<BlockE, int32_t>> blocks; // block, frames
        int expected;
    };
    // The count is the product of enabled frame counts: 3 × 4 × 5 = 60. A zero or negative product
    // gives 0, even one as large as the last case, while two negatives give 6. 200 × 200 = 40000
    // and 100^6 are both capped at 32767.
    const Case cases[] = {
        {{{TIME, 3}}, 3},
        {{{TIME, 3}, {ROTATION, 4}, {SCALE_Y, 5}}, 60},
        {{{MOVE_X, 0}}, 0},                  // nothing of the picture is drawn
        {{{MOVE_X, -2}}, 0},                 // a negative product
        {{{MOVE_X, -2}, {MOVE_Y, -3}}, 6},
        {{{MOVE_X, 200}, {MOVE_Y, 200}}, 32767}, // capped: 40000 overflows 16 bits
        {{{TIME, 100}, {ROTATION, 100}, {MOVE_X, 100}, {MOVE_Y, 100}, {SCALE_X, 100}, {SCALE_Y, 100}}, 32767},
        {{{TIME, 32767}, {ROTATION, -32768}, {MOVE_X, 32767}}, 0},
    };
    for (const Case& c : cases) {
        auto gizmo = newBlurGizmo();
        ASSERT_TRUE(gizmo);
        // A disabled block counts once whatever its frames say.
        for (BlockE block : {TIME, ROTATION, MOVE_X, MOVE_Y, SCALE_X, SCALE_Y})
            setInt(*gizmo, pid(block, BLUR_FRAMES), 9);
        for (auto [block, frames] : c.blocks)
            enableBlock(*gizmo, block, frames, BLUR_STEP_LINEAR);
        gizmo->evalState(0);
        EXPECT_EQ(gizmo->getCopyCount(), c.expected) << c.blocks.size() << " blocks, first " << c.blocks[0].first;
    }
}

// Each block's LINEAR alpha rule takes away its own binary digit, so a
// copy's alpha spells its six indices.
TEST(BlurGizmo, CopyIndicesAreMixedRadixWithScaleYFastest)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    const BlockE blocks[] = {TIME, ROTATION, MOVE_X, MOVE_Y, SCALE_X, SCALE_Y};
    const int32_t frames[] = {2, 3, 2, 1, 2, 3};
    // The digits never carry: time adds at most 64, rotation 2 × 16 = 32, move x 8, move y always
    // 0, scale x 4 and scale y 2. So the alpha lost, times 1024, spells out each index.
    const float digit[] = {64, 16, 8, 4, 4, 1};
    for (int b = 0; b < 6; ++b) {
        enableBlock(*gizmo, blocks[b], frames[b], BLUR_STEP_LINEAR);
        setAlphaRule(*gizmo, blocks[b], digit[b] / 1024.0f, BLUR_STEP_LINEAR);
    }
    // With a step of 10, each time index puts its copy 10 ticks earlier.
    setInt(*gizmo, pid(TIME, BLUR_TIME_STEP), 10);
    gizmo->evalState(0);
    // 2 × 3 × 2 × 1 × 2 × 3 = 72 copies.
    ASSERT_EQ(gizmo->getCopyCount(), 72);

    struct Case {
        int k;
        int indices[6]; // time, rotation, move x, move y, scale x, scale y
    };
    // Place values are 36, 12, 6, 6, 3 and 1, with scale y the fastest. For example, 35 = 2 × 12 +
    // 1 × 6 + 1 × 3 + 2, and 71 adds one 36 to that.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},  {1, {0, 0, 0, 0, 0, 1}},  {2, {0, 0, 0, 0, 0, 2}},
        {3, {0, 0, 0, 0, 1, 0}},  {6, {0, 0, 1, 0, 0, 0}},  {12, {0, 1, 0, 0, 0, 0}},
        {35, {0, 2, 1, 0, 1, 2}}, {36, {1, 0, 0, 0, 0, 0}}, {71, {1, 2, 1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const Copy copy = copyOf(*gizmo, c.k);
        float taken = 0;
        for (int b = 0; b < 6; ++b)
            taken += digit[b] * c.indices[b];
        // The digits are powers of two over 1024, so the expected alpha is exact and compared with
        // plain equality.
        EXPECT_EQ(copy.color.a, 1.0f - taken / 1024.0f);
        EXPECT_EQ(copy.time, FRAME_TIME - 10 * c.indices[0]);
        EXPECT_TRUE(copy.drawn);
    }
}

TEST(BlurGizmo, ValueRulesStepFromStartTowardsEnd)
{
    struct Case {
        int32_t type;
        int32_t frames;
        float start, end;
        std::vector<float> expected; // by index
    };
    // With t = index / frames, LINEAR gives start + (end − start)·t, QUADRATIC uses t² and KUBIC
    // t³. Index 3 of 4 gives t = 0.75: −50 + 100 × 0.5625 = 6.25 and −50 + 100 × 0.421875 =
    // −7.8125. EXPONENTIAL halves from the end: 0..80 in 3 frames gives 80/8, 80/4 and 80/2, and
    // 10..20 in 2 frames gives 10 + 10/4 and 10 + 10/2.
    const Case cases[] = {
        {BLUR_STEP_LINEAR, 4, -50, 50, {-50, -25, 0, 25}},
        {BLUR_STEP_QUADRATIC, 4, -50, 50, {-50, -43.75f, -25, 6.25f}},
        {BLUR_STEP_KUBIC, 4, -50, 50, {-50, -48.4375f, -37.5f, -7.8125f}},
        {BLUR_STEP_EXPONENTIAL, 3, 0, 80, {10, 20, 40}},
        {BLUR_STEP_EXPONENTIAL, 2, 10, 20, {12.5f, 15}},
    };
    for (const Case& c : cases) {
        auto gizmo = newBlurGizmo();
        ASSERT_TRUE(gizmo);
        enableBlock(*gizmo, MOVE_X, c.frames, c.type);
        setRange(*gizmo, MOVE_X, c.start, c.end);
        gizmo->evalState(0);
        ASSERT_EQ(gizmo->getCopyCount(), c.frames);
        for (int k = 0; k < c.frames; ++k) {
            const Copy copy = copyOf(*gizmo, k);
            // Move x is a pure translation along x.
            EXPECT_EQ(copy.matrix, Matrix2C::translate(c.expected[static_cast<size_t>(k)], 0))
                << "type " << c.type << " index " << k;
        }
    }
}

TEST(BlurGizmo, RandomValueIsADrawBetweenStartAndEnd)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    enableBlock(*gizmo, MOVE_Y, 2, BLUR_STEP_RANDOM);
    setRange(*gizmo, MOVE_Y, -50, 50);
    gizmo->evalState(0);

    // Reseeding after evalState makes the copies' draws the first draws of seed 1.
    processRandom().seed(1);
    // Copy 1 is asked first and gets the first draw (41), so draws follow the order of calls, not
    // the index.
    const Copy first = copyOf(*gizmo, 1);
    const Copy second = copyOf(*gizmo, 0);
    EXPECT_FLOAT_EQ(first.matrix.row2.y, static_cast<float>(-50 + unit(41) * 100));
    EXPECT_FLOAT_EQ(second.matrix.row2.y, static_cast<float>(-50 + unit(18467) * 100));
    EXPECT_EQ(first.matrix.row2.x, 0.0f);
}

TEST(BlurGizmo, RotationTrailFadesTowardsTheOldestCopy)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    enableBlock(*gizmo, ROTATION, 3, BLUR_STEP_LINEAR);
    setAlphaRule(*gizmo, ROTATION, 0.1f, BLUR_STEP_LINEAR);
    gizmo->evalState(0);
    ASSERT_EQ(gizmo->getCopyCount(), 3);

    // Linear over 3 frames of −30..30 gives −30 + 60 × k / 3 = −30, −10 and 10, and alpha loses
    // 0.1 per index.
    const double angles[] = {-30, -10, 10};
    const float alphas[] = {1.0f, 0.9f, 0.8f};
    // Walking k downwards shows that each copy depends only on its own index.
    for (int k = 2; k >= 0; --k) {
        const Copy c = copyOf(*gizmo, k);
        EXPECT_TRUE(c.drawn);
        EXPECT_NEAR(angleDegrees(c.matrix), angles[k], 1e-4);
        EXPECT_FLOAT_EQ(c.color.a, alphas[k]);
        // Rotation turns about the origin, so no translation appears.
        EXPECT_EQ(c.matrix.row2, (Vector2C{0, 0}));
    }
}

TEST(BlurGizmo, ScaleBlocksScaleTheirAxisOnly)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    enableBlock(*gizmo, SCALE_Y, 2, BLUR_STEP_LINEAR);
    gizmo->evalState(0);
    // Scale y defaults to 1.0..1.2, so index 1 of 2 gives 1 + 0.2 / 2 = 1.1. The long double sum
    // is rounded to float once.
    EXPECT_EQ(copyOf(*gizmo, 1).matrix, Matrix2C::scale(1.0f, static_cast<float>(1.0L + 0.2L / 2)));
    EXPECT_EQ(copyOf(*gizmo, 0).matrix, Matrix2C::scale(1.0f, 1.0f));
}

TEST(BlurGizmo, CopiesAreRotatedThenMovedThenScaled)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    // One frame each: every block sits at its start value.
    enableBlock(*gizmo, ROTATION, 1, BLUR_STEP_LINEAR);
    setRange(*gizmo, ROTATION, 90, 90);
    enableBlock(*gizmo, MOVE_X, 1, BLUR_STEP_LINEAR);
    setRange(*gizmo, MOVE_X, 10, 10);
    enableBlock(*gizmo, SCALE_X, 1, BLUR_STEP_LINEAR);
    setRange(*gizmo, SCALE_X, 2, 2);
    gizmo->evalState(0);
    const Vector2C p = copyOf(*gizmo, 0).matrix.apply({1, 0});
    // (1, 0) turns to (0, 1), moves to (10, 1), scales to (20, 1).
    EXPECT_NEAR(p.x, 20.0f, 1e-5);
    EXPECT_NEAR(p.y, 1.0f, 1e-5);
}

TEST(BlurGizmo, TimeRulesMoveCopiesIntoThePast)
{
    struct Case {
        int32_t type;
        int index;
        int32_t expected;
    };
    // Step 100 over 4 frames: LINEAR subtracts step × index (300 at index 3), QUADRATIC step ×
    // index² (900), KUBIC step × index³ (2700). EXPONENTIAL subtracts step × 2^index (100 at index
    // 0, 800 at index 3). The unknown type 7 leaves the time alone.
    const Case cases[] = {
        {BLUR_STEP_LINEAR, 0, FRAME_TIME},
        {BLUR_STEP_LINEAR, 3, FRAME_TIME - 300},
        {BLUR_STEP_QUADRATIC, 3, FRAME_TIME - 900},
        {BLUR_STEP_KUBIC, 3, FRAME_TIME - 2700},
        {BLUR_STEP_EXPONENTIAL, 0, FRAME_TIME - 100},
        {BLUR_STEP_EXPONENTIAL, 3, FRAME_TIME - 800},
        // With seed 1 the first draw is 41: 41 * 1000 / -32767 truncates to -1.
        {BLUR_STEP_RANDOM, 3, FRAME_TIME - 1},
        {7, 3, FRAME_TIME},
    };
    for (const Case& c : cases) {
        auto gizmo = newBlurGizmo();
        ASSERT_TRUE(gizmo);
        enableBlock(*gizmo, TIME, 4, BLUR_STEP_LINEAR);
        // Setting the range to 0..0 lets setInt store 7, outside the 0..4 the table gives this
        // parameter.
        static_cast<IntParameterC*>(gizmo->getParam(pid(TIME, BLUR_STEP_TYPE)))->setRange(0, 0);
        setInt(*gizmo, pid(TIME, BLUR_STEP_TYPE), c.type);
        // RANDOM uses a step of 1000, so a draw of 41 moves the time by a whole tick.
        setInt(*gizmo, pid(TIME, BLUR_TIME_STEP), c.type == BLUR_STEP_RANDOM ? 1000 : 100);
        gizmo->evalState(0);
        // Seeding after evalState makes index 3's draw the first draw of seed 1.
        processRandom().seed(1);
        const Copy copy = copyOf(*gizmo, c.index);
        EXPECT_EQ(copy.time, c.expected) << "type " << c.type << " index " << c.index;
        EXPECT_EQ(copy.matrix, Matrix2C::identity());
    }
}

TEST(BlurGizmo, TimeFarInThePastStopsAtTheTickRange)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    // Index 2999 under KUBIC gives 30000 × 2999³ ticks back, far below INT32_MIN, so the time
    // stops there. EXPONENTIAL 2^2999 stops there too, and a negative step stops at INT32_MAX.
    enableBlock(*gizmo, TIME, 3000, BLUR_STEP_KUBIC);
    setInt(*gizmo, pid(TIME, BLUR_TIME_STEP), 30000);
    gizmo->evalState(0);
    EXPECT_EQ(copyOf(*gizmo, 2999).time, INT32_MIN);
    setInt(*gizmo, pid(TIME, BLUR_STEP_TYPE), BLUR_STEP_EXPONENTIAL);
    gizmo->evalState(0);
    EXPECT_EQ(copyOf(*gizmo, 2999).time, INT32_MIN);
    setInt(*gizmo, pid(TIME, BLUR_TIME_STEP), -30000);
    gizmo->evalState(0);
    EXPECT_EQ(copyOf(*gizmo, 2999).time, INT32_MAX);
}

TEST(BlurGizmo, AlphaRulesSubtractTheirStep)
{
    struct Case {
        int32_t type;
        int index;
        float expected;
    };
    // Step 0.1: LINEAR takes 0.2 at index 2, QUADRATIC takes 0.1 × 4, and KUBIC takes 0.1 × 1 and
    // then 0.1 × 8. EXPONENTIAL takes 0.1 × 2^index (0.1 at index 0, 0.4 at index 2). RANDOM takes
    // 0.1 times the fraction of the first draw.
    const Case cases[] = {
        {BLUR_STEP_LINEAR, 2, 0.8f},
        {BLUR_STEP_QUADRATIC, 2, 0.6f},
        {BLUR_STEP_KUBIC, 1, 0.9f},
        {BLUR_STEP_KUBIC, 2, 0.2f},
        {BLUR_STEP_EXPONENTIAL, 0, 0.9f},
        {BLUR_STEP_EXPONENTIAL, 2, 0.6f},
        {BLUR_STEP_RANDOM, 2, static_cast<float>(1 - 0.1 * unit(41))},
        {7, 2, 1.0f}, // an unknown rule leaves alpha alone
    };
    for (const Case& c : cases) {
        // The time block and a transform block apply the same alpha rules.
        for (BlockE block : {TIME, SCALE_X}) {
            auto gizmo = newBlurGizmo();
            ASSERT_TRUE(gizmo);
            enableBlock(*gizmo, block, 3, BLUR_STEP_LINEAR);
            static_cast<IntParameterC*>(gizmo->getParam(pid(block, BLUR_ALPHA_STEP_TYPE)))->setRange(0, 0);
            setAlphaRule(*gizmo, block, 0.1f, c.type);
            gizmo->evalState(0);
            processRandom().seed(1);
            const Copy copy = copyOf(*gizmo, c.index);
            EXPECT_FLOAT_EQ(copy.color.a, c.expected) << "block " << block << " type " << c.type;
        }
    }
}

TEST(BlurGizmo, CopiesWhoseAlphaReachesZeroAreSkipped)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    enableBlock(*gizmo, MOVE_X, 4, BLUR_STEP_LINEAR);
    setAlphaRule(*gizmo, MOVE_X, 0.5f, BLUR_STEP_LINEAR);
    gizmo->evalState(0);
    const bool drawn[] = {true, true, false, false};
    // Alpha is 1 − 0.5 × index. A copy whose alpha reaches 0 or less is reported as not drawn, but
    // its alpha is still written out.
    const float alphas[] = {1.0f, 0.5f, 0.0f, -0.5f};
    for (int k = 0; k < 4; ++k) {
        const Copy c = copyOf(*gizmo, k);
        EXPECT_EQ(c.drawn, drawn[k]) << k;
        EXPECT_EQ(c.color.a, alphas[k]) << k;
    }
}

TEST(BlurGizmo, RandomRulesDrawInBlockOrderAndOnlyWhenUsed)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    enableBlock(*gizmo, TIME, 2, BLUR_STEP_RANDOM);
    setInt(*gizmo, pid(TIME, BLUR_TIME_STEP), 32767);
    setAlphaRule(*gizmo, TIME, 0.5f, BLUR_STEP_RANDOM);
    enableBlock(*gizmo, ROTATION, 2, BLUR_STEP_LINEAR); // draws nothing
    enableBlock(*gizmo, MOVE_X, 2, BLUR_STEP_RANDOM);
    setRange(*gizmo, MOVE_X, 0, 100);
    setAlphaRule(*gizmo, MOVE_X, 0.25f, BLUR_STEP_RANDOM);
    // A RANDOM rule of a disabled block draws nothing either.
    setInt(*gizmo, pid(SCALE_Y, BLUR_STEP_TYPE), BLUR_STEP_RANDOM);
    gizmo->evalState(0);

    // A separate generator with the same seed predicts four draws in block order: time value r1,
    // time alpha r2, move x value r3, move x alpha r4.
    RandomGeneratorC reference(FRAME_TIME);
    const int32_t r1 = reference.next(), r2 = reference.next(), r3 = reference.next(), r4 = reference.next();
    processRandom().seed(FRAME_TIME);
    const Copy c = copyOf(*gizmo, 0);
    // The shared generator advanced by exactly four draws, so rotation and the disabled scale y
    // took none.
    EXPECT_EQ(processRandom().state(), reference.state());
    // Random time is step × draw / −32767 in integer division, added to the frame time.
    EXPECT_EQ(c.time, FRAME_TIME + (r1 * 32767) / -32767);
    EXPECT_FLOAT_EQ(c.matrix.row2.x, static_cast<float>(unit(r3) * 100));
    EXPECT_FLOAT_EQ(c.color.a, static_cast<float>(1 - 0.5 * unit(r2) - 0.25 * unit(r4)));

    // The effect seeds with the frame time: the same frame gives the same
    // copies.
    processRandom().seed(FRAME_TIME);
    const Copy again = copyOf(*gizmo, 0);
    EXPECT_EQ(again.time, c.time);
    EXPECT_EQ(again.matrix, c.matrix);
    EXPECT_EQ(again.color, c.color);
}

TEST(BlurGizmo, CappedCopiesStillGetTheirOwnFrames)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    const BlockE blocks[] = {TIME, ROTATION, MOVE_X, MOVE_Y, SCALE_X, SCALE_Y};
    for (BlockE block : blocks)
        enableBlock(*gizmo, block, 100, BLUR_STEP_LINEAR);
    // Linear over 100 frames from 0 to 100 makes each value equal its index. Rotation's range of
    // 0..0 keeps every angle at 0.
    setRange(*gizmo, MOVE_Y, 0, 100);
    setRange(*gizmo, SCALE_X, 0, 100);
    setRange(*gizmo, SCALE_Y, 0, 100);
    setRange(*gizmo, MOVE_X, 0, 100);
    setRange(*gizmo, ROTATION, 0, 0);
    gizmo->evalState(0);
    ASSERT_EQ(gizmo->getCopyCount(), 32767);
    // 32766 = 3 * 100^2 + 27 * 100 + 66: move y 3, scale x 27, scale y 66.
    const Copy c = copyOf(*gizmo, 32766);
    // 32766 is below 100³, so time, rotation and move x sit at index 0; the time stays FRAME_TIME
    // and only move y and the scales act.
    EXPECT_EQ(c.matrix, Matrix2C::translate(0, 3) * Matrix2C::scale(27, 66));
    EXPECT_EQ(c.time, FRAME_TIME);
}

TEST(BlurGizmo, IndexOutsideTheCopiesIsNotDrawn)
{
    auto gizmo = newBlurGizmo();
    ASSERT_TRUE(gizmo);
    // With zero frames there are no copies, so even index 0 is not drawn.
    enableBlock(*gizmo, MOVE_X, 0, BLUR_STEP_LINEAR);
    gizmo->evalState(0);
    EXPECT_FALSE(copyOf(*gizmo, 0).drawn);
    setInt(*gizmo, pid(MOVE_X, BLUR_FRAMES), 2);
    gizmo->evalState(0);
    // With 2 frames the valid indices are 0 and 1; indices 2 and −1 fall outside.
    EXPECT_FALSE(copyOf(*gizmo, 2).drawn);
    EXPECT_FALSE(copyOf(*gizmo, -1).drawn);
    EXPECT_TRUE(copyOf(*gizmo, 1).drawn);
}

TEST(BlurGizmoSaving, RoundTripIsByteIdenticalAndListsParametersInIdOrder)
{
    auto source = newBlurGizmo();
    ASSERT_TRUE(source);
    source->setName("Trail");
    enableBlock(*source, ROTATION, 5, BLUR_STEP_KUBIC);
    setRange(*source, ROTATION, -45, 45);
    setAlphaRule(*source, ROTATION, 0.2f, BLUR_STEP_QUADRATIC);
    // Animated frames are 2 at time 0 and 6 at time 4096, so evaluating the loaded gizmo at 4096
    // yields 6 copies.
    ParameterC* frames = source->getParam(pid(ROTATION, BLUR_FRAMES));
    frames->addFlags(PARAM_FLAG_ANIMATED);
    static_cast<IntParameterC*>(frames)->setValue(0, 2);
    static_cast<IntParameterC*>(frames)->setValue(4096, 6);
    const auto saved = saveGizmo(*source);

    const auto chunks = subChunks(saved);
    ASSERT_EQ(chunks.size(), 43u);
    // One 0x1000 name chunk comes first, then one chunk per parameter, 0x2000 + id in id order,
    // each with the second value 2.
    EXPECT_EQ(chunks[0], (std::pair<uint32_t, uint32_t>{0x1000, 2}));
    for (uint32_t id = 0; id < 42; ++id)
        EXPECT_EQ(chunks[id + 1], (std::pair<uint32_t, uint32_t>{0x2000 + id, 2}));

    auto loaded = newBlurGizmo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadGizmo(*loaded, saved), CHUNK_END);
    EXPECT_STREQ(loaded->getName(), "Trail");
    loaded->evalState(4096);
    EXPECT_EQ(loaded->getCopyCount(), 6);
    EXPECT_EQ(loaded->getBlock(BlurGizmoC::ROTATION_BLOCK).stepType, BLUR_STEP_KUBIC);
    // Saving the loaded gizmo gives the same bytes, animation keys included.
    EXPECT_EQ(saveGizmo(*loaded), saved);
}

TEST(BlurGizmoSaving, LoadKeepsDefaultsOfMissingOrOtherVersionParameters)
{
    auto source = newBlurGizmo();
    ASSERT_TRUE(source);
    setInt(*source, BLUR_ENABLED, 1);
    setInt(*source, pid(TIME, BLUR_SWITCH), 1);
    setInt(*source, pid(TIME, BLUR_TIME_STEP), 40);
    setInt(*source, pid(TIME, BLUR_FRAMES), 7);
    const auto document = writeGizmoDocument([&](ChunkWriterC& writer) {
        writeParamChunk(writer, 0x2000, 2, *source->getParam(BLUR_ENABLED));
        writeParamChunk(writer, 0x2001, 2, *source->getParam(pid(TIME, BLUR_SWITCH)));
        // Frames is written with version 1, so the loader keeps its default of 2 instead of 7.
        writeParamChunk(writer, 0x2002, 1, *source->getParam(pid(TIME, BLUR_FRAMES)));
        writeParamChunk(writer, 0x2003, 2, *source->getParam(pid(TIME, BLUR_TIME_STEP)));
        // One past the last parameter: not ours.
        writeParamChunk(writer, 0x202A, 2, *source->getParam(pid(TIME, BLUR_TIME_STEP)));
    });

    auto loaded = newBlurGizmo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadGizmo(*loaded, document), CHUNK_END);
    loaded->evalState(0);
    EXPECT_TRUE(loaded->isEnabled());
    const BlurBlockS& time = loaded->getBlock(BlurGizmoC::TIME_BLOCK);
    EXPECT_EQ(time.enabled, 1);
    EXPECT_EQ(time.frames, 2);
    EXPECT_EQ(time.timeStep, 40);
    // No name chunk was written, so the default name stays.
    EXPECT_STREQ(loaded->getName(), "Blur");
    // The time block's 2 frames make 2 copies.
    EXPECT_EQ(loaded->getCopyCount(), 2);
}

TEST(BlurGizmoSaving, CopyAndRestoreKeepParametersApart)
{
    auto source = newBlurGizmo();
    auto target = newBlurGizmo();
    ASSERT_TRUE(source && target);
    enableBlock(*source, MOVE_X, 3, BLUR_STEP_LINEAR);
    target->copy(source.get());
    EXPECT_EQ(saveGizmo(*target), saveGizmo(*source));
    for (int id = 0; id < BLUR_PARAM_COUNT; ++id) {
        // copy gives the target its own parameter objects, each parented to the target.
        EXPECT_NE(target->getParam(id), source->getParam(id));
        EXPECT_EQ(target->getParam(id)->getParent(), target.get());
    }

    // The restore copy shares the target's parameter objects rather than holding its own.
    auto undo = adopt(static_cast<BlurGizmoC*>(target->makeRestoreCopy()));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->getParam(pid(MOVE_X, BLUR_SWITCH)), target->getParam(pid(MOVE_X, BLUR_SWITCH)));
    undo.reset(); // lets go of the shared parameters without releasing them
    // The target still evaluates with its own parameters after the restore copy is gone.
    target->evalState(0);
    EXPECT_EQ(target->getCopyCount(), 3);
}

} // namespace
