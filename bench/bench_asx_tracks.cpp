// Cost of evaluating one scene track at one time, per key type: a scene
// evaluates a handful of tracks per node in every frame. Each track holds
// 32 smooth keys; the times sweep across the whole key range and beyond it
// (the tracks cycle after their last key).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"

namespace {

// Keys sit at 0, 160, …, 4960 (31 × 160), so the last key is at 4960 and the sweep below runs on
// to about twice that span.
constexpr int KEY_COUNT = 32;
constexpr int32_t KEY_SPACING = 160;
constexpr int MORPH_TARGETS = 8;

// Runs from -500 up to 10239 in steps of 37, giving 291 times: some before the first key, most
// between keys, and the rest past the last key, where the cycling applies. Because 37 does not
// divide 160, the times land at a different offset inside each key interval.
std::vector<int32_t> sweepTimes()
{
    std::vector<int32_t> times;
    for (int32_t t = -500; t < KEY_COUNT * KEY_SPACING * 2; t += 37)
        times.push_back(t);
    return times;
}

// Varies the key shape with the index: tension cycles 0, 0.1, 0.2 with i % 3, and only every
// fourth key (0, 4, 8, …) eases in.
void shapeKey(AsxKeyC& key, int i)
{
    key.setTime(i * KEY_SPACING);
    key.setTension(0.1f * static_cast<float>(i % 3));
    key.setContinuity(-0.2f);
    key.setBias(0.3f);
    key.setEaseIn(i % 4 == 0 ? 0.5f : 0.0f);
}

// Keys are appended in time order already. Sorting still runs before prepareTangents so the
// tangents are prepared on the sorted sequence. Only the range after the last key is set to cycle.
template <class Track>
void finish(Track& track)
{
    track.setOutOfRangeAfter(ASX_RANGE_CYCLE);
    track.sortKeys();
    track.prepareTangents();
}

void BM_FloatTrack(benchmark::State& state)
{
    AsxFloatTrackC track;
    for (int i = 0; i < KEY_COUNT; ++i) {
        AsxFloatKeyC* key = track.appendKey();
        shapeKey(*key, i);
        // Values jump between keys (i = 0, 1, 2, 3 give 0, 7, 3, 10), so neighbouring segments
        // differ.
        key->setValue(static_cast<float>((i * 7) % 11));
    }
    finish(track);
    const std::vector<int32_t> times = sweepTimes();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.evaluate(times[next]));
        // Wraps to the first time after the 291st, so any iteration count works.
        next = next + 1 == times.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FloatTrack);

void BM_Point3Track(benchmark::State& state)
{
    AsxPoint3TrackC track;
    for (int i = 0; i < KEY_COUNT; ++i) {
        AsxPoint3KeyC* key = track.appendKey();
        shapeKey(*key, i);
        key->setValue({static_cast<float>(i), static_cast<float>((i * 7) % 11), -static_cast<float>(i % 5)});
    }
    finish(track);
    const std::vector<int32_t> times = sweepTimes();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.evaluate(times[next]));
        next = next + 1 == times.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_Point3Track);

// Arg 0: keys within one turn; arg 1: every other key spins 1.5 turns.
void BM_RotTrack(benchmark::State& state)
{
    AsxRotTrackC track;
    const bool turns = state.range(0) != 0;
    for (int i = 0; i < KEY_COUNT; ++i) {
        AsxRotKeyC* key = track.appendKey();
        shapeKey(*key, i);
        key->setAxis(i % 2 ? Vector3C{0.0f, 0.6f, 0.8f} : Vector3C{1.0f, 0.0f, 0.0f});
        // On odd keys with arg 1, the angle is 3π, one and a half turns. Every other key stays at
        // 0.4 radians.
        key->setAngle(turns && i % 2 ? 3.0f * 3.14159265f : 0.4f);
    }
    track.setOutOfRangeAfter(ASX_RANGE_CYCLE);
    // Rotation keys are prepared through prepareKeys(true) rather than through finish(), after the
    // same cycling setting.
    track.prepareKeys(true);
    const std::vector<int32_t> times = sweepTimes();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.evaluate(times[next]));
        next = next + 1 == times.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_RotTrack)->Arg(0)->Arg(1);

// Morph keys take no tension, continuity, bias or ease, and no out-of-range setting. They are only
// sorted.
void BM_MorphTrack(benchmark::State& state)
{
    AsxMorphTrackC track;
    for (int i = 0; i < KEY_COUNT; ++i) {
        AsxMorphKeyC* key = track.appendKey();
        key->setTime(i * KEY_SPACING);
        for (int v = 0; v < AsxMorphKeyC::VALUE_COUNT; ++v)
            key->setValue(v, 0.1f * static_cast<float>(v));
        // Key i weights only target i % 8 (key 9 gives target 1), so the active target moves one
        // step per key.
        for (int j = 0; j < MORPH_TARGETS; ++j)
            key->appendWeight(j == i % MORPH_TARGETS ? 1.0f : 0.0f);
    }
    track.sortKeys();
    const std::vector<int32_t> times = sweepTimes();
    // Filled by evaluate on every iteration. DoNotOptimize on the array keeps those writes.
    float weights[MORPH_TARGETS];
    size_t next = 0;
    for (auto _ : state) {
        track.evaluate(times[next], weights, MORPH_TARGETS);
        benchmark::DoNotOptimize(weights);
        next = next + 1 == times.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_MorphTrack);

} // namespace
