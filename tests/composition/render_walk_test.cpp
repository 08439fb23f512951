/*
 * Checks the render walk, the device walk and the tempo arithmetic of TimeContextC. WalkTest
 * builds a composition from layers of TestEffectC and turns the calls recorded in log into text
 * lines, so each test compares one list of strings. A render walk starts at the last layer and the
 * last effect index. It skips anything whose segment is inactive and passes each effect a time
 * with both the layer's and its own offset subtracted. The device walk goes in list order and then
 * notifies imported files. The tempo tests expect ticks per second to be 256 × beats per minute ×
 * subdivisions / 60.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/render_walk.h"
#include "composition/time_context.h"
#include "composition/time_span.h"
#include "support/fake_importer.h"
#include "support/test_effect.h"

namespace {

// Points are added while the offset is still zero, so they are stored at the given times; the
// offset then shifts the whole span, e.g. offset 1000 with points 0 and 100 is active for 1000 <=
// t < 1100.
void setSpan(TimeSpanC& segment, int32_t offset, std::vector<int32_t> points)
{
    for (int32_t time : points)
        segment.addPoint(time);
    segment.setOffset(offset);
}

// Builds compositions from layers of named test effects, all active over
// [0, 10000) unless a test changes their segments.
class WalkTest : public testing::Test {
protected:
    EffectLayerC* addLayer(const std::vector<const char*>& names)
    {
        auto* layer = new EffectLayerC();
        setSpan(*layer->getTimeSegment(), 0, {0, 10000});
        // Adding the names from last to first leaves getEffect(i) holding the i-th name, which
        // InactiveEffectIsNeitherEvaluatedNorDrawn relies on when it moves getEffect(1) and
        // expects A1 to vanish.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            auto* effect = new TestEffectC();
            effect->setName(*it);
            setSpan(*effect->getTimeSegment(), 0, {0, 10000});
            layer->addEffect(effect);
        }
        composition.addLayer(layer);
        return layer;
    }

    // "eval E 12" and "render E" lines of the log.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        for (const TestEffectCall& call : log.calls()) {
            std::string line = call.effect->getName();
            // For eval the value is the local time the effect received; for device it is the event
            // passed to the walk.
            switch (call.call) {
            case TEST_CALL_EVAL:
                line = "eval " + line + " " + std::to_string(call.value);
                break;
            case TEST_CALL_RENDER:
                line = "render " + line;
                break;
            case TEST_CALL_DEVICE_EVENT:
                line = "device " + line + " " + std::to_string(call.value);
                break;
            case TEST_CALL_PARAM_CHANGED:
                line = "changed " + line;
                break;
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Every render walk uses the fixture's time context, so tests only choose t.
    void walk(int32_t t) { renderWalk(composition, t, &timeContext, nullptr); }

    TestEffectLog log;
    CompositionC composition;
    // At 120 beats per minute and 4 subdivisions this is 256 × 120 × 4 / 60 = 2048 ticks per
    // second.
    TimeContextC timeContext{120, 4, 2};
};

using Lines = std::vector<std::string>;

TEST_F(WalkTest, LayersAndEffectsAreVisitedFromTheLastIndexEachEvaluatedThenDrawn)
{
    addLayer({"A0"});
    addLayer({"B0", "B1", "B2"});
    walk(5);
    EXPECT_EQ(calls(), (Lines{"eval B2 5", "render B2", "eval B1 5", "render B1", "eval B0 5", "render B0",
                              "eval A0 5", "render A0"}));
}

TEST_F(WalkTest, InactiveLayerSkipsEvenItsActiveEffects)
{
    addLayer({"A0"});
    EffectLayerC* back = addLayer({"B0"});
    // The layer now spans [20000, 30000), so at t = 5 B0 is skipped even though its own span [0,
    // 10000) covers that time.
    back->getTimeSegment()->setOffset(20000);
    walk(5);
    EXPECT_EQ(calls(), (Lines{"eval A0 5", "render A0"}));
}

TEST_F(WalkTest, InactiveEffectIsNeitherEvaluatedNorDrawn)
{
    EffectLayerC* layer = addLayer({"A0", "A1", "A2"});
    // A1 moves to [9000, 19000), outside t = 5, while A0 and A2 keep [0, 10000).
    layer->getEffect(1)->getTimeSegment()->setOffset(9000);
    walk(5);
    EXPECT_EQ(calls(), (Lines{"eval A2 5", "render A2", "eval A0 5", "render A0"}));
}

struct LocalTimeCase {
    int32_t layerOffset;
    std::vector<int32_t> layerPoints;
    int32_t effectOffset;
    std::vector<int32_t> effectPoints;
    int32_t t;
    std::vector<std::string> calls;
};

class WalkLocalTimeTest : public WalkTest, public testing::WithParamInterface<LocalTimeCase> {};

TEST_P(WalkLocalTimeTest, EffectReceivesItsOwnTime)
{
    // Local time is t minus the layer offset minus the effect offset. In the first case, 1500 -
    // 1000 = 500 for the layer and 500 - 200 = 300 for the effect.
    const LocalTimeCase& c = GetParam();
    auto* layer = new EffectLayerC();
    setSpan(*layer->getTimeSegment(), c.layerOffset, c.layerPoints);
    auto* effect = new TestEffectC();
    effect->setName("E");
    setSpan(*effect->getTimeSegment(), c.effectOffset, c.effectPoints);
    layer->addEffect(effect);
    composition.addLayer(layer);
    walk(c.t);
    EXPECT_EQ(calls(), c.calls);
}

// The points lie far outside every tested time, so these spans never close during a case.
const std::vector<int32_t> WIDE = {-100000, 100000};

INSTANTIATE_TEST_SUITE_P(
    Segments, WalkLocalTimeTest,
    testing::Values(
        // Layer time 500, effect time 300.
        LocalTimeCase{1000, WIDE, 200, WIDE, 1500, {"eval E 300", "render E"}},
        // Effect offset -2000, points 0 and 3000 on a layer at 10000 with
        // points -5000 and 5000: visible for 8000 <= t < 11000.
        LocalTimeCase{10000, {-5000, 5000}, -2000, {0, 3000}, 7999, {}},
        LocalTimeCase{10000, {-5000, 5000}, -2000, {0, 3000}, 8000, {"eval E 0", "render E"}},
        LocalTimeCase{10000, {-5000, 5000}, -2000, {0, 3000}, 10999, {"eval E 2999", "render E"}},
        LocalTimeCase{10000, {-5000, 5000}, -2000, {0, 3000}, 11000, {}},
        // The layer's span ends first.
        LocalTimeCase{0, {0, 100}, 0, {0, 1000}, 100, {}},
        // Times before a segment's offset are negative.
        LocalTimeCase{500, WIDE, 300, WIDE, 0, {"eval E -800", "render E"}}));

TEST_F(WalkTest, DeviceWalkVisitsEffectsInListOrderThenImportedFiles)
{
    addLayer({"A0", "A1"});
    addLayer({"B0"});
    // 256 × 60 × 4 / 60 = 1024 ticks per second, unlike the fixture's 2048, which shows the device
    // walk takes the composition's tempo.
    composition.setTempo(60, 4);

    std::vector<int> importerEvents;
    FileListC files;
    auto* importer = new FakeImporterC("one.png");
    importer->deviceEvents = &importerEvents;
    files.addFile(importer);
    // The null entry must be passed over; only the one importer records INIT.
    files.addFile(nullptr); // a file whose import failed
    notifyDeviceWalk(composition, &files, DEVICE_EVENT_INIT, nullptr);

    EXPECT_EQ(calls(), (Lines{"device A0 1", "device A1 1", "device B0 1"}));
    for (const TestEffectCall& call : log.calls())
        EXPECT_EQ(call.ticksPerSecond, 1024.0); // the composition's tempo
    EXPECT_EQ(importerEvents, (std::vector<int>{DEVICE_EVENT_INIT}));

    log.clear();
    // A null file list still notifies every effect, in the same order.
    notifyDeviceWalk(composition, nullptr, DEVICE_EVENT_RELEASE, nullptr);
    EXPECT_EQ(calls(), (Lines{"device A0 2", "device A1 2", "device B0 2"}));
}

struct TempoCase {
    int32_t beatsPerMinute;
    int32_t subdivisions;
    int32_t timeParamA;
    double ticksPerSecond;
};

class TimeContextTest : public testing::TestWithParam<TempoCase> {};

TEST_P(TimeContextTest, ConvertsBetweenTicksFramesAndSeconds)
{
    const TempoCase& c = GetParam();
    const TimeContextC context(c.beatsPerMinute, c.subdivisions, c.timeParamA);
    EXPECT_DOUBLE_EQ(context.getTicksPerSecond(), c.ticksPerSecond);
    EXPECT_DOUBLE_EQ(context.getSecondsPerTick(), 1.0 / c.ticksPerSecond);
    // framesToTicks(frames, fps) converts frames / fps seconds at the tick rate, so 1 frame at 1
    // fps and 30 frames at 30 fps both equal one second.
    EXPECT_DOUBLE_EQ(context.framesToTicks(1, 1), context.getTicksPerSecond());
    EXPECT_DOUBLE_EQ(context.framesToTicks(30, 30), context.getTicksPerSecond());
    EXPECT_DOUBLE_EQ(context.ticksToFrames(context.getTicksPerSecond(), 25), 25.0);
    // One beat holds 256 ticks per subdivision.
    EXPECT_DOUBLE_EQ(context.framesToTicks(60.0 / c.beatsPerMinute, 1), 256.0 * c.subdivisions);
    EXPECT_EQ(context.getBeatsPerMinute(), c.beatsPerMinute);
    EXPECT_EQ(context.getSubdivisionsPerBeat(), c.subdivisions);
    EXPECT_EQ(context.getTimeParamA(), c.timeParamA);
}

INSTANTIATE_TEST_SUITE_P(Tempos, TimeContextTest,
                         testing::Values(TempoCase{120, 4, 2, 2048.0}, TempoCase{90, 3, 7, 1152.0},
                                         TempoCase{133, 4, 3, 256.0 * 133 * 4 / 60},
                                         // The factor cancels out; zero must not divide.
                                         TempoCase{120, 4, 0, 2048.0}));

TEST(TimeContext, ZeroTempoGivesZeroFramesRatherThanInfinity)
{
    const TimeContextC context(0, 4, 2);
    EXPECT_EQ(context.getTicksPerSecond(), 0.0);
    // With zero ticks per second the conversion yields 0 rather than dividing by the rate.
    EXPECT_EQ(context.ticksToFrames(100, 25), 0.0);
}

} // namespace
