#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "asx/tracks/rot_track.h"
#include "plugin/root_object.h"

namespace {

constexpr float PI = 3.14159265f;
const Vector3C Z{0, 0, 1};

struct RotKey {
    int32_t time;
    Vector3C axis;
    float angle;
    float tension = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
};

Owned<AsxRotTrackC> makeTrack(const std::vector<RotKey>& keys, uint8_t interpolation, bool countTurns)
{
    Owned<AsxRotTrackC> track = adopt(new AsxRotTrackC);
    track->setInterpolation(interpolation);
    for (const RotKey& k : keys) {
        AsxRotKeyC* key = track->appendKey();
        key->setTime(k.time);
        key->setAxis(k.axis);
        key->setAngle(k.angle);
        key->setTension(k.tension);
        key->setEaseIn(k.easeIn);
        key->setEaseOut(k.easeOut);
    }
    track->sortKeys();
    track->prepareKeys(countTurns);
    return track;
}

void expectQuat(const QuatC& actual, const QuatC& expected, float tolerance = 2e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

QuatC aboutZ(float angle)
{
    return QuatC::fromAxisAngle(Z, angle);
}

TEST(AsxRotKeys, NegativeAnglesTurnTheAxisRound)
{
    Owned<AsxRotTrackC> track = makeTrack({{0, {0, 1, 0}, -PI / 2}, {10, {0, 1, 0}, -PI / 4}}, 4, true);
    EXPECT_EQ(track->getKey(0)->getAxis(), (Vector3C{0, -1, 0}));
    EXPECT_EQ(track->getKey(0)->getAngle(), PI / 2);
    EXPECT_EQ(track->getKey(1)->getAxis(), (Vector3C{0, -1, 0}));
    EXPECT_EQ(track->getKey(1)->getAngle(), PI / 4);
    expectQuat(track->getKey(1)->getRotation(), QuatC::fromAxisAngle({0, -1, 0}, 3 * PI / 4));
}

TEST(AsxRotKeys, FullTurnsAreSplitOffOnlyWhenCounted)
{
    // 2.5 turns after a first key that is never split.
    const std::vector<RotKey> keys = {{0, Z, 5 * PI}, {10, Z, 5 * PI}};
    Owned<AsxRotTrackC> rotation = makeTrack(keys, 4, true);
    EXPECT_EQ(rotation->getKey(0)->getTurns(), 0);
    EXPECT_NEAR(rotation->getKey(0)->getAngle(), 5 * PI, 1e-5f);
    EXPECT_EQ(rotation->getKey(1)->getTurns(), 2);
    EXPECT_NEAR(rotation->getKey(1)->getAngle(), PI, 1e-5f);

    Owned<AsxRotTrackC> scaleAxis = makeTrack(keys, 4, false);
    EXPECT_EQ(scaleAxis->getKey(1)->getTurns(), 0);
    EXPECT_NEAR(scaleAxis->getKey(1)->getAngle(), 5 * PI, 1e-5f);

    // An angle beyond any count of turns is left whole.
    Owned<AsxRotTrackC> huge = makeTrack({{0, Z, 0}, {10, Z, 1e30f}}, 4, true);
    EXPECT_EQ(huge->getKey(1)->getTurns(), 0);
}

TEST(AsxRotKeys, RotationsAccumulateKeyByKey)
{
    Owned<AsxRotTrackC> track = makeTrack({{0, Z, PI / 2}, {10, {1, 0, 0}, PI / 2}, {20, Z, PI / 2}}, 4, true);
    const QuatC a = aboutZ(PI / 2);
    const QuatC b = a * QuatC::fromAxisAngle({1, 0, 0}, PI / 2);
    expectQuat(track->getKey(0)->getRotation(), a);
    expectQuat(track->getKey(1)->getRotation(), b);
    expectQuat(track->getKey(2)->getRotation(), b * aboutZ(PI / 2));
}

struct RotEvalCase {
    const char* what;
    std::vector<RotKey> keys;
    uint8_t interpolation;
    int32_t time;
    QuatC expected;
};

void PrintTo(const RotEvalCase& c, std::ostream* os)
{
    *os << c.what;
}

class RotEval : public testing::TestWithParam<RotEvalCase> {};

TEST_P(RotEval, Value)
{
    const RotEvalCase& c = GetParam();
    Owned<AsxRotTrackC> track = makeTrack(c.keys, c.interpolation, true);
    expectQuat(track->evaluate(c.time), c.expected);
}

const std::vector<RotKey> QUARTER = {{0, Z, 0}, {100, Z, PI / 2}};
const std::vector<RotKey> QUARTER_EASED = {{0, Z, 0, 0, 0, 1}, {100, Z, PI / 2, 0, 1, 0}};

// Worked by hand. On one axis every quaternion is a turn about z, so each
// slerp blends angles. With tension 1 at the middle key of 0 -> pi/2 -> pi,
// its out tangent lies at pi/4 and its in tangent at 3pi/4; half-way to the
// last key K = 3pi/4, L = slerp(pi/4, pi, 0.5) = 5pi/8, and the result is
// their mean 11pi/16.
const RotEvalCase ROT_EVAL_CASES[] = {
    {"no keys", {}, 4, 10, {1, 0, 0, 0}},
    {"one key", {{50, Z, PI}}, 4, 0, aboutZ(PI)},
    {"before the first key", QUARTER, 4, -20, QuatC::identity()},
    {"after the last key", QUARTER, 4, 500, aboutZ(PI / 2)},
    {"linear", QUARTER, 2, 50, aboutZ(PI / 4)},
    {"linear ignores the ease", QUARTER_EASED, 2, 25, aboutZ(PI / 8)},
    {"smooth", QUARTER, 4, 25, aboutZ(PI / 8)},
    {"smooth eased", QUARTER_EASED, 4, 25, aboutZ(PI / 16)},
    {"smooth with a tense middle key", {{0, Z, 0}, {100, Z, PI / 2, 1}, {200, Z, PI / 2}}, 4, 150,
     aboutZ(11 * PI / 16)},
    // 2.5 turns over 1000 ticks: theta = 5pi, P = 0.2. Each branch gives
    // the turn 5pi * e, reduced into one turn.
    // The half-turn mark lies exactly a half turn from the first key, where
    // slerp's choice of side rests on rounding: cos(pi/2) in single
    // precision is a hair below 0, so the first half turn runs the other
    // way. Scenes have always played like this.
    {"turns: first half turn", {{0, Z, 0}, {1000, Z, 5 * PI}}, 4, 100, aboutZ(-PI / 2)},
    {"turns: even spin", {{0, Z, 0}, {1000, Z, 5 * PI}}, 4, 500, aboutZ(PI / 2)},
    {"turns: even spin, later", {{0, Z, 0}, {1000, Z, 5 * PI}}, 4, 700, aboutZ(1.5f * PI)},
    {"turns: last half turn", {{0, Z, 0}, {1000, Z, 5 * PI}}, 4, 900, aboutZ(PI / 2)},
    // 3.5 turns: the odd count negates the half-turn mark, which keeps the
    // last half turn on the sign of the key rotation.
    {"odd turns: last half turn", {{0, Z, 0}, {1400, Z, 7 * PI}}, 4, 1300, aboutZ(PI / 2)},
};

INSTANTIATE_TEST_SUITE_P(Tracks, RotEval, testing::ValuesIn(ROT_EVAL_CASES));

TEST(AsxRotTangents, EndKeysOfALoopingTrackUseTheWrappedNeighbour)
{
    const std::vector<RotKey> keys = {{0, Z, 0}, {100, Z, PI / 2}, {200, {1, 0, 0}, PI / 2}};
    Owned<AsxRotTrackC> held = makeTrack(keys, 4, true);
    Owned<AsxRotTrackC> looped = adopt(new AsxRotTrackC);
    looped->setOutOfRangeBefore(ASX_RANGE_LOOP);
    for (const RotKey& k : keys) {
        AsxRotKeyC* key = looped->appendKey();
        key->setTime(k.time);
        key->setAxis(k.axis);
        key->setAngle(k.angle);
    }
    looped->prepareKeys(true);
    const QuatC a = held->getKey(0)->getOutTangent();
    const QuatC b = looped->getKey(0)->getOutTangent();
    EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w), 1e-3f);
    // Inner keys are the same either way.
    expectQuat(looped->getKey(1)->getOutTangent(), held->getKey(1)->getOutTangent());
}

TEST(AsxRotTangents, SmoothCurvePassesThroughItsKeys)
{
    Owned<AsxRotTrackC> track =
        makeTrack({{0, {0, 1, 0}, 0.3f}, {100, {1, 0, 0}, 1.0f}, {200, {0.6f, 0.8f, 0}, 2.0f}, {300, Z, 0.5f}}, 4, true);
    for (int i = 0; i < track->getKeyCount(); ++i) {
        const int32_t t = track->getKey(i)->getTime();
        const QuatC expected = track->getKey(i)->getRotation();
        expectQuat(track->evaluate(t), expected);
        // Continuous across the key.
        if (i > 0)
            expectQuat(track->evaluate(t - 1), expected, 0.05f);
    }
}

} // namespace
