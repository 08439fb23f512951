/*
 * Tests the TCB tracks. It covers their defaults, a stable sort by key time, the asxEase timing
 * curve, evaluation inside and outside the key range, and the tangents that prepareTangents stores
 * on each key. makeTrack builds each float track from FloatKey rows, and the two parameterised
 * suites run tables of worked cases through it. The last test repeats the linear and smooth cases
 * on a Point3 track to show that it works per component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "asx/tracks/tcb_track.h"
#include "plugin/root_object.h"

namespace {

// Tension, continuity, bias and both eases default to 0, so a row may give only a time and a
// value.
struct FloatKey {
    int32_t time;
    float value;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
};

// before and after default to code 1, which the evaluation table treats as hold.
Owned<AsxFloatTrackC> makeTrack(const std::vector<FloatKey>& keys, uint8_t interpolation, uint8_t before = 1,
                                uint8_t after = 1)
{
    Owned<AsxFloatTrackC> track = adopt(new AsxFloatTrackC);
    track->setInterpolation(interpolation);
    track->setOutOfRangeBefore(before);
    track->setOutOfRangeAfter(after);
    for (const FloatKey& k : keys) {
        AsxFloatKeyC* key = track->appendKey();
        key->setTime(k.time);
        key->setValue(k.value);
        key->setTension(k.tension);
        key->setContinuity(k.continuity);
        key->setBias(k.bias);
        key->setEaseIn(k.easeIn);
        key->setEaseOut(k.easeOut);
    }
    // Keys are sorted before prepareTangents, because the tangents are computed from neighbouring
    // keys in time order.
    track->sortKeys();
    track->prepareTangents();
    return track;
}

// A new, empty track reports 0 as both its first and last time and returns null for any key.
TEST(AsxTrack, NewTracksAreSmoothAndHold)
{
    AsxFloatTrackC track;
    EXPECT_EQ(track.getInterpolation(), ASX_INTERPOLATION_SMOOTH);
    EXPECT_EQ(track.getOutOfRangeBefore(), ASX_RANGE_HOLD);
    EXPECT_EQ(track.getOutOfRangeAfter(), ASX_RANGE_HOLD);
    EXPECT_EQ(track.getValueKind(), 4);
    EXPECT_EQ(track.getFirstTime(), 0);
    EXPECT_EQ(track.getLastTime(), 0);
    EXPECT_EQ(track.getKey(0), nullptr);
}

// The two keys at time 30 keep their insertion order, 1 then 3. Removing index 7 on a four-key
// track changes nothing: only the removal of index 0 counts, which leaves 3 keys starting at time
// 10.
TEST(AsxTrack, KeysSortByTimeKeepingTheOrderOfEqualTimes)
{
    Owned<AsxFloatTrackC> track = makeTrack({{30, 1}, {10, 2}, {30, 3}, {-5, 4}}, ASX_INTERPOLATION_LINEAR);
    std::vector<float> values;
    for (int i = 0; i < track->getKeyCount(); ++i)
        values.push_back(track->getKey(i)->getValue());
    EXPECT_EQ(values, (std::vector<float>{4, 2, 1, 3}));
    EXPECT_EQ(track->getFirstTime(), -5);
    EXPECT_EQ(track->getLastTime(), 30);
    track->removeKey(0);
    track->removeKey(7);
    EXPECT_EQ(track->getKeyCount(), 3);
    EXPECT_EQ(track->getFirstTime(), 10);
}

struct EaseCase {
    float s, easeOut, easeIn, expected;
};

// The ease out argument comes before the ease in argument, matching EASED_RAMP, where key 0 has
// ease out 1 and key 1 has ease in 1.
TEST(AsxTrack, EaseTable)
{
    const EaseCase cases[] = {
        {0.25f, 0.5f, 0.5f, 0.125f}, // accelerating part: k/a * s^2 with k = 1
        {0.25f, 1.0f, 1.0f, 0.125f}, // eases summing above 1 are scaled to 0.5 each
        {0.5f, 0.5f, 0.5f, 0.5f},    // decelerating part from its start
        {0.9f, 0.5f, 0.5f, 0.98f},   // 1 - k/b * (1 - s)^2
        {0.75f, 0.5f, 0.0f, 2.0f / 3.0f}, // constant-speed part: k * (2s - a), k = 1/1.5
        {0.3f, 0.0f, 0.0f, 0.3f},    // no ease
        {0.0f, 0.5f, 0.5f, 0.0f},
        {1.0f, 0.5f, 0.5f, 1.0f},
        {0.4f, 0.3f, -0.3f, 0.4f},   // a sum of 0 leaves s alone
    };
    // The failure message prints all three inputs, because the rows do not identify themselves.
    for (const EaseCase& c : cases)
        EXPECT_NEAR(asxEase(c.s, c.easeOut, c.easeIn), c.expected, 1e-6f)
            << "s " << c.s << " ease out " << c.easeOut << " ease in " << c.easeIn;
}

struct EvalCase {
    const char* what;
    std::vector<FloatKey> keys;
    uint8_t interpolation;
    uint8_t before, after;
    int32_t time;
    float expected;
};

// GoogleTest uses this to print the case by its description in failure output.
void PrintTo(const EvalCase& c, std::ostream* os)
{
    *os << c.what;
}

// RAMP rises from 0 to 10 over a period of 100, which makes the wrapped times below easy to check
// by hand.
const std::vector<FloatKey> RAMP = {{0, 0.0f}, {100, 10.0f}};
const std::vector<FloatKey> TENSE_RAMP = {{0, 0.0f, 1.0f}, {100, 10.0f, 1.0f}};
// The fields after the value are tension, continuity, bias, ease in and ease out. Key 0 has ease
// out 1 and key 1 has ease in 1.
const std::vector<FloatKey> EASED_RAMP = {{0, 0.0f, 0, 0, 0, 0, 1.0f}, {100, 10.0f, 0, 0, 0, 1.0f, 0}};
const std::vector<FloatKey> SAME_TIME = {{50, 1.0f}, {50, 2.0f}};
// PEAK has segments of unequal length, 10 and 20, so the tangent weights at key 1 differ.
const std::vector<FloatKey> PEAK = {{0, 0.0f}, {10, 10.0f}, {30, 0.0f}};

class FloatEval : public testing::TestWithParam<EvalCase> {};

TEST_P(FloatEval, Value)
{
    const EvalCase& c = GetParam();
    Owned<AsxFloatTrackC> track = makeTrack(c.keys, c.interpolation, c.before, c.after);
    EXPECT_NEAR(track->evaluate(c.time), c.expected, 1e-5f);
}

constexpr uint8_t LIN = ASX_INTERPOLATION_LINEAR;
constexpr uint8_t SMOOTH = ASX_INTERPOLATION_SMOOTH;

// Outside the key range, code 1 holds, 2 cycles and 3 loops, and any other code holds. Cycled
// times are reduced by the period of 100. For example, 150 becomes 50 and gives 5, -30 becomes 70
// and gives 7, and 2147483647 becomes 47 and gives 4.7.
const EvalCase EVAL_CASES[] = {
    {"no keys", {}, LIN, 1, 1, 5, 0.0f},
    {"one key", {{40, 3.0f}}, SMOOTH, 2, 2, -1000, 3.0f},
    {"linear quarter", RAMP, LIN, 1, 1, 25, 2.5f},
    {"hold before", RAMP, LIN, 1, 1, -10, 0.0f},
    {"hold after", RAMP, LIN, 1, 1, 200, 10.0f},
    {"cycle after: the last key's time wraps to the first", RAMP, LIN, 1, 2, 100, 0.0f},
    {"cycle after", RAMP, LIN, 1, 2, 150, 5.0f},
    {"loop after repeats too", RAMP, LIN, 1, 3, 275, 7.5f},
    {"cycle before", RAMP, LIN, 2, 1, -30, 7.0f},
    {"cycle before: one period back is the last key", RAMP, LIN, 2, 1, -100, 10.0f},
    {"unknown out-of-range code holds", RAMP, LIN, 7, 7, 150, 10.0f},
    {"extreme time cycles without overflow", RAMP, LIN, 1, 2, 2147483647, 4.7f},
    {"keys at one time cannot cycle and hold", SAME_TIME, LIN, 2, 2, 70, 2.0f},
    {"keys at one time hold before", SAME_TIME, LIN, 2, 2, 10, 1.0f},
    // Two smooth keys have the tangents P1 - P0: the Hermite curve is the line.
    {"smooth two keys", RAMP, SMOOTH, 1, 1, 25, 2.5f},
    // Tension 1 gives zero tangents: h2 * 10 with h2(0.25) = 0.15625.
    {"smooth with tension 1", TENSE_RAMP, SMOOTH, 1, 1, 25, 1.5625f},
    // Ease 1 and 1 become 0.5 each: e(0.25) = 0.125.
    {"linear eased", EASED_RAMP, LIN, 1, 1, 25, 1.25f},
    // out0 = 15, in1 = 0 (see the tangent table), s = 0.5:
    // 0.5 * 10 + 0.125 * 15 - 0.125 * 0.
    {"smooth first segment", PEAK, SMOOTH, 1, 1, 5, 6.875f},
};

INSTANTIATE_TEST_SUITE_P(Tracks, FloatEval, testing::ValuesIn(EVAL_CASES));

struct TangentCase {
    const char* what;
    std::vector<FloatKey> keys;
    uint8_t before, after;
    // In and out tangents of every key, in key order.
    std::vector<float> in, out;
};

void PrintTo(const TangentCase& c, std::ostream* os)
{
    *os << c.what;
}

class FloatTangents : public testing::TestWithParam<TangentCase> {};

// Every key's in and out tangent is checked against its row, within 1e-4.
TEST_P(FloatTangents, Table)
{
    const TangentCase& c = GetParam();
    Owned<AsxFloatTrackC> track = makeTrack(c.keys, SMOOTH, c.before, c.after);
    for (int i = 0; i < track->getKeyCount(); ++i) {
        EXPECT_NEAR(track->getKey(i)->getInTangent(), c.in[static_cast<size_t>(i)], 1e-4f) << "in " << i;
        EXPECT_NEAR(track->getKey(i)->getOutTangent(), c.out[static_cast<size_t>(i)], 1e-4f) << "out " << i;
    }
}

const std::vector<FloatKey> FOUR = {{0, 0.0f}, {10, 10.0f}, {30, 0.0f}, {40, 4.0f}};

// Worked by hand. Inner key 1 of PEAK: adjIn = 2*10/30, adjOut = 2*20/30,
// g = 0.5, d1 = 10, d2 = -10. The end keys use the inner tangents next to
// them: out0 = (3 * 10 - in1) / 2, in2 = (3 * -10 - out1) / 2.
const TangentCase TANGENT_CASES[] = {
    {"two keys", {{0, 0.0f, 0.5f}, {100, 10.0f, 0.25f}}, 1, 1, {0, 7.5f}, {5.0f, 0}},
    {"peak", PEAK, 1, 1, {0, 0, -15}, {15, 0, 0}},
    {"peak with bias 0.5", {{0, 0.0f}, {10, 10.0f, 0, 0, 0.5f}, {30, 0.0f}}, 1, 1,
     {0, 10.0f / 3, -55.0f / 3}, {40.0f / 3, 20.0f / 3, 0}},
    {"peak with continuity 0.5", {{0, 0.0f}, {10, 10.0f, 0, 0.5f}, {30, 0.0f}}, 1, 1,
     {0, -25.0f / 6, -215.0f / 12}, {205.0f / 12, 35.0f / 6, 0}},
    {"peak with tension 1 at the end keys", {{0, 0.0f, 1}, {10, 10.0f}, {30, 0.0f, 1}}, 1, 1, {0, 0, 0}, {0, 0, 0}},
    // Key 2's in: adjIn = 2*20/30 * (0.5*4 + 0.5*-10) = -4, out = 2*10/30 * (0.5*-10 + 0.5*4) = -2.
    {"four keys, holding", FOUR, 1, 1, {0, 0, -4, 7}, {15, 0, -2, 0}},
    // Key 0 as an inner key between keys 2 and 1: tq 10 -> 50, tp 30 -> -10,
    // adjIn = 2*10/60, adjOut = 2*50/60, d1 = 0, d2 = 10.
    {"four keys, looping before", FOUR, 3, 1, {5.0f / 3, 0, -4, 7}, {25.0f / 3, 0, -2, 0}},
    // Key 3 between keys 2 and 1: tq 10 -> 50, adjIn = adjOut = 1, d1 = 4, d2 = 6.
    {"four keys, looping after", FOUR, 1, 3, {0, 0, -4, 5}, {15, 0, -2, 5}},
};

// For the two-key case, each end tangent is (1 - tension) × 10. Tension 0.5 gives out0 = 5 and
// tension 0.25 gives in1 = 7.5, while the unused sides stay 0.
INSTANTIATE_TEST_SUITE_P(Tracks, FloatTangents, testing::ValuesIn(TANGENT_CASES));

// Linear interpolation leaves every tangent at 0. So does a single smooth key, which has no
// neighbour to take a slope from.
TEST(AsxTrack, LinearTracksAndSingleKeysGetNoTangents)
{
    Owned<AsxFloatTrackC> track = makeTrack(PEAK, LIN);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(track->getKey(i)->getInTangent(), 0.0f);
        EXPECT_EQ(track->getKey(i)->getOutTangent(), 0.0f);
    }
    track = makeTrack({{0, 5.0f}}, SMOOTH);
    EXPECT_EQ(track->getKey(0)->getOutTangent(), 0.0f);
}

// All three keys share time 0 and both sides loop, so every segment has zero length, yet the
// tangents must still be finite.
TEST(AsxTrack, KeysAtOneTimeGiveFiniteTangents)
{
    Owned<AsxFloatTrackC> track = makeTrack({{0, 1.0f}, {0, 2.0f}, {0, 3.0f}}, SMOOTH, 3, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(track->getKey(i)->getInTangent()));
        EXPECT_TRUE(std::isfinite(track->getKey(i)->getOutTangent()));
    }
}

// The key at 25 is a quarter of the way along each component, and the time -5 holds the first key.
TEST(AsxTrack, Point3TrackWorksPerComponent)
{
    AsxPoint3TrackC track;
    track.setInterpolation(LIN);
    AsxPoint3KeyC* a = track.appendKey();
    a->setTime(0);
    a->setValue({0, 10, -4});
    AsxPoint3KeyC* b = track.appendKey();
    b->setTime(100);
    b->setValue({10, 0, 4});
    track.prepareTangents();
    EXPECT_EQ(track.evaluate(25), (Vector3C{2.5f, 7.5f, -2.0f}));
    EXPECT_EQ(track.evaluate(-5), (Vector3C{0, 10, -4}));

    // Switching to smooth requires prepareTangents again. With two keys, b's in tangent is P1 - P0
    // = {10, -10, 8}, the same rule as the scalar "smooth two keys" case. An empty Point3 track
    // evaluates to the zero vector.
    track.setInterpolation(SMOOTH);
    track.prepareTangents();
    EXPECT_EQ(b->getInTangent(), (Vector3C{10, -10, 8}));
    EXPECT_EQ(AsxPoint3TrackC().evaluate(3), Vector3C{});
}

} // namespace
