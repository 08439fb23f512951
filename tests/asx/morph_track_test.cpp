/*
 * Checks how a morph track turns its keys into per-target weights. makeTrack builds a track from
 * plain MorphKey records, and weightsAt evaluates it into a buffer of a chosen size. A
 * parameterised suite covers the no-key, one-key, clamped and linear cases. A second suite
 * compares curved segments against hermiteBlend, a reference that recomputes the expected weights
 * from each key's seven numbers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "asx/tracks/morph_track.h"
#include "plugin/root_object.h"

namespace {

// One key as the tests write it. weights holds one entry per morph target. m holds the key's seven
// values, and hermiteBlend reads them as m1..m7, with m1 at index 0.
struct MorphKey {
    int32_t time;
    std::vector<float> weights;
    // m1..m7
    std::vector<float> m = {0, 0, 0, 0, 0, 0, 0};
};

// Copies VALUE_COUNT entries of m into each key, so m must hold at least that many. The track is
// sorted only after every key has been appended.
Owned<AsxMorphTrackC> makeTrack(const std::vector<MorphKey>& keys)
{
    Owned<AsxMorphTrackC> track = adopt(new AsxMorphTrackC);
    for (const MorphKey& k : keys) {
        AsxMorphKeyC* key = track->appendKey();
        key->setTime(k.time);
        for (int i = 0; i < AsxMorphKeyC::VALUE_COUNT; ++i)
            key->setValue(i, k.m[static_cast<size_t>(i)]);
        for (float w : k.weights)
            key->appendWeight(w);
    }
    track->sortKeys();
    return track;
}

// The buffer starts at -1, which no expected weight uses, so a slot that evaluate leaves unwritten
// fails the comparison.
std::vector<float> weightsAt(const AsxMorphTrackC& track, int32_t time, int targets)
{
    std::vector<float> w(static_cast<size_t>(targets), -1.0f);
    track.evaluate(time, w.data(), targets);
    return w;
}

void expectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Asserting on the size first stops the loop from indexing past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "weight " << i;
}

struct SimpleCase {
    const char* what;
    std::vector<MorphKey> keys;
    int32_t time;
    std::vector<float> expected;
};

void PrintTo(const SimpleCase& c, std::ostream* os)
{
    *os << c.what;
}

class MorphSimple : public testing::TestWithParam<SimpleCase> {};

TEST_P(MorphSimple, Weights)
{
    const SimpleCase& c = GetParam();
    // Every simple case evaluates three targets.
    expectWeights(weightsAt(*makeTrack(c.keys), c.time, 3), c.expected);
}

const std::vector<MorphKey> PAIR = {{10, {1, 0, 0}}, {110, {0, 1, 0.5f}}};
const std::vector<MorphKey> TRIPLE = {{0, {1, 0, 0}}, {100, {0, 1, 0}}, {200, {0, 0, 1}}};

// For example, PAIR at time 35 gives s = (35 - 10) / 100 = 0.25, so the weights are 0.75, 0.25 and
// 0.5 * 0.25 = 0.125. In the missing-weights case the first key's absent weights 2 and 3 are taken
// as 0, so the halfway point gives 0.5 for every target.
const SimpleCase SIMPLE_CASES[] = {
    {"no keys show target 0", {}, 50, {1, 0, 0}},
    {"one key at any time", {{40, {0.25f, 0.75f, 0}}}, 900, {0.25f, 0.75f, 0}},
    {"before the first key", PAIR, 0, {1, 0, 0}},
    {"at the first key", PAIR, 10, {1, 0, 0}},
    {"two keys blend linearly", PAIR, 35, {0.75f, 0.25f, 0.125f}},
    {"at the last key", PAIR, 110, {0, 1, 0.5f}},
    {"after the last key", PAIR, 500, {0, 1, 0.5f}},
    {"at an inner key", TRIPLE, 100, {0, 1, 0}},
    {"missing weights count as 0", {{0, {1}}, {100, {0, 1, 1}}}, 50, {0.5f, 0.5f, 0.5f}},
};

INSTANTIATE_TEST_SUITE_P(Tracks, MorphSimple, testing::ValuesIn(SIMPLE_CASES));

// The Hermite blend h1*W_a + h2*W_b + h3*out_a + h4*in_b with the tangents
// the keys' numbers describe, written out in tangent form: the track's
// per-key factors must give the same weights in every kind of segment.
std::vector<float> hermiteBlend(const std::vector<MorphKey>& keys, int a, float s)
{
    // Here a is the index of the segment's first key and s its fraction. The basis functions give
    // h1 = 1 at s = 0 and h2 = 1 at s = 1. Only two targets are computed. in(k) and out(k) read
    // both neighbours of k, so only inner keys use them. The first and last segments instead
    // derive their end tangent from the chord 3 * (w_b - w_a), less the other tangent, scaled by
    // (1 - m1) / 2. The reference never reads m2 or m3.
    const int n = static_cast<int>(keys.size());
    const int b = a + 1;
    auto w = [&](int k, int j) { return keys[static_cast<size_t>(k)].weights[static_cast<size_t>(j)]; };
    auto m = [&](int k, int number) { return keys[static_cast<size_t>(k)].m[static_cast<size_t>(number - 1)]; };
    const float h1 = 2 * s * s * s - 3 * s * s + 1, h2 = 3 * s * s - 2 * s * s * s;
    const float h3 = s * s * s - 2 * s * s + s, h4 = s * s * s - s * s;
    std::vector<float> result;
    for (int j = 0; j < 2; ++j) {
        auto in = [&](int k) { return m(k, 4) * (w(k, j) - w(k - 1, j)) + m(k, 5) * (w(k + 1, j) - w(k, j)); };
        auto out = [&](int k) { return m(k, 6) * (w(k, j) - w(k - 1, j)) + m(k, 7) * (w(k + 1, j) - w(k, j)); };
        float outA, inB;
        if (a == 0) {
            inB = in(b);
            outA = (3 * (w(1, j) - w(0, j)) - inB) * (1 - m(0, 1)) / 2;
        } else if (b == n - 1) {
            outA = out(a);
            inB = (3 * (w(b, j) - w(a, j)) - outA) * (1 - m(b, 1)) / 2;
        } else {
            outA = out(a);
            inB = in(b);
        }
        result.push_back(h1 * w(a, j) + h2 * w(b, j) + h3 * outA + h4 * inB);
    }
    return result;
}

TEST(MorphHermite, SegmentsMatchTheTangentForm)
{
    const std::vector<MorphKey> keys = {
        {0, {1.0f, 0.0f}, {0.2f, 9, 9, 0.4f, 0.3f, 0.6f, 0.5f}},
        {100, {0.2f, 0.7f}, {0.1f, 9, 9, 0.5f, 0.4f, 0.3f, 0.7f}},
        {200, {0.5f, 0.1f}, {0.3f, 9, 9, 0.8f, 0.2f, 0.4f, 0.6f}},
        {300, {0.0f, 1.0f}, {0.6f, 9, 9, 0.1f, 0.9f, 0.7f, 0.2f}},
    };
    Owned<AsxMorphTrackC> track = makeTrack(keys);
    struct Probe {
        int32_t time;
        int segment;
        float s;
    };
    // The three probes land in the first segment (s = 25 / 100), an inner segment (s = (170 - 100)
    // / 100 = 0.7) and the last segment (s = 0.4), one for each branch of hermiteBlend.
    for (const Probe& p : {Probe{25, 0, 0.25f}, Probe{170, 1, 0.7f}, Probe{240, 2, 0.4f}}) {
        SCOPED_TRACE(p.time);
        expectWeights(weightsAt(*track, p.time, 2), hermiteBlend(keys, p.segment, p.s));
    }
}

TEST(MorphHermite, ExtraWeightsAndNoTargetsAreIgnored)
{
    // The key carries a third weight of 9 but only two targets are evaluated, so the extra weight
    // must not reach the buffer. Evaluating with no buffer and zero targets must simply return.
    Owned<AsxMorphTrackC> track = makeTrack({{0, {0.5f, 0.5f, 9.0f}}});
    expectWeights(weightsAt(*track, 0, 2), {0.5f, 0.5f});
    track->evaluate(0, nullptr, 0);
}

} // namespace
