#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "composition/composition.h"
#include "player/demo_time.h"
#include "player/developer_overlay.h"
#include "player/frame_statistics.h"
#include "player/music_playback.h"
#include "player/playback_controls.h"

namespace {

using namespace std::chrono_literals;

// A clock that stands where it is told: what the controls see and do.
class ManualClockC : public PlayerClockC {
public:
    void start(int32_t fromMs) override { time = fromMs; }
    int32_t currentTime() override { return time; }
    void stop() override {}
    void seek(int32_t ms) override
    {
        time = ms;
        seeks.push_back(ms);
    }
    void setPaused(bool paused) override { pauses.push_back(paused); }

    int32_t time = 0;
    std::vector<int32_t> seeks;
    std::vector<bool> pauses;
};

TEST(DemoTime, TimeForTickIsTheFirstMillisecondThatReachesIt)
{
    for (const auto& [bpm, subdivisions] : {std::pair{120, 4}, {100, 4}, {140, 3}, {97, 7}, {1, 1}}) {
        const double perSecond = ticksPerSecond(bpm, subdivisions);
        for (int32_t tick : {0, 1, 2, 255, 1024, 4096, 12345, 81920, 1000000}) {
            const int32_t ms = timeForTick(tick, perSecond);
            EXPECT_GE(ticksAt(ms, perSecond), tick) << bpm << "/" << subdivisions << " tick " << tick;
            if (ms > 0) {
                EXPECT_LT(ticksAt(ms - 1, perSecond), tick) << bpm << "/" << subdivisions << " tick " << tick;
            }
        }
    }
    EXPECT_EQ(timeForTick(-5, ticksPerSecond(120, 4)), 0);
}

// 120 BPM, 4 subdivisions: 1024 ticks (500 ms) a beat, 2048 ticks a second.
class PlaybackControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        composition.setTempo(120, 4);
        composition.setLength(40960); // 20 s
        composition.addMarker(8192, "verse");
        composition.addMarker(2048, "intro");
        composition.addMarker(20480, "chorus");
        controls.setComposition(&composition);
    }

    void key(WParamT key)
    {
        controls.handleMessage(WM_KEYDOWN, key);
        controls.handleMessage(WM_KEYUP, key);
    }

    CompositionC composition;
    ManualClockC clock;
    DeveloperOverlayC overlay;
    PlaybackControlsC controls{clock, overlay};
};

TEST_F(PlaybackControlsTest, ArrowsSeekABeatAndWithShiftABarWithinTheDemo)
{
    struct Case {
        int32_t fromMs;
        bool shift;
        WParamT key;
        int32_t toMs;
    } const cases[] = {
        {3000, false, VK_RIGHT, 3500},
        {3000, false, VK_LEFT, 2500},
        {3000, true, VK_RIGHT, 5000},
        {3000, true, VK_LEFT, 1000},
        {200, false, VK_LEFT, 0},       // not before the start
        {19900, true, VK_RIGHT, 20000}, // not past the end
        {3250, false, VK_RIGHT, 3750},  // by a beat, not to the next beat
    };
    for (const Case& c : cases) {
        clock.time = c.fromMs;
        if (c.shift)
            controls.handleMessage(WM_KEYDOWN, VK_SHIFT);
        key(c.key);
        if (c.shift)
            controls.handleMessage(WM_KEYUP, VK_SHIFT);
        EXPECT_EQ(clock.time, c.toMs) << c.fromMs << " ms, shift " << c.shift << ", key " << c.key;
    }
}

TEST_F(PlaybackControlsTest, PageKeysGoToMarkersInTimeOrder)
{
    struct Case {
        int32_t fromMs;
        WParamT key;
        int32_t toMs;
    } const cases[] = {
        {0, VK_NEXT, 1000},      // intro at tick 2048
        {1000, VK_NEXT, 4000},   // verse
        {5000, VK_NEXT, 10000},  // chorus
        {5000, VK_PRIOR, 4000},  // back to the start of the part playing
        {4100, VK_PRIOR, 1000},  // just after a marker: the one before
        {4000, VK_PRIOR, 1000},
        {1000, VK_PRIOR, 0},     // before the first marker: the start
        {12000, VK_NEXT, 12000}, // none after: stays
    };
    for (const Case& c : cases) {
        clock.time = c.fromMs;
        key(c.key);
        EXPECT_EQ(clock.time, c.toMs) << c.fromMs << " ms, key " << c.key;
    }
}

TEST_F(PlaybackControlsTest, SpacePausesAndResumesAndSeeksKeepThePause)
{
    key(VK_SPACE);
    EXPECT_TRUE(controls.paused());
    clock.time = 3000;
    key(VK_RIGHT);
    EXPECT_TRUE(controls.paused()) << "a seek while paused stays paused";
    EXPECT_EQ(clock.time, 3500);
    key(VK_SPACE);
    EXPECT_FALSE(controls.paused());
    EXPECT_EQ(clock.pauses, (std::vector<bool>{true, false}));
}

TEST_F(PlaybackControlsTest, F1TogglesTheOverlayAndOtherKeysDoNothing)
{
    key(VK_F1);
    EXPECT_TRUE(overlay.visible());
    key(VK_F1);
    EXPECT_FALSE(overlay.visible());
    clock.time = 3000;
    for (WParamT other : {WParamT{'A'}, WParamT{VK_RETURN}, WParamT{VK_UP}})
        key(other);
    EXPECT_TRUE(clock.seeks.empty());
    EXPECT_TRUE(clock.pauses.empty());
}

TEST(FrameStatistics, RateMeanAndWorstOfTheLastSecond)
{
    FrameStatisticsC frames;
    constexpr int64_t MS = 1000000;
    EXPECT_EQ(frames.summary(0).framesPerSecond, 0);
    int64_t t = 0;
    // Two seconds at 20 ms a frame, one of them 80 ms late.
    for (int i = 0; i < 100; ++i) {
        t += (i == 90) ? 100 * MS : 20 * MS;
        frames.frameStarted(t);
    }
    const FrameStatisticsC::SummaryS last = frames.summary(t);
    EXPECT_EQ(last.framesPerSecond, 46); // 9 frames of 20 ms and the slow one, 36 before them
    EXPECT_DOUBLE_EQ(last.worstMs, 100.0);
    EXPECT_NEAR(last.meanMs, (9 * 20 + 100 + 35 * 20) / 45.0, 1e-9);
    // A second later nothing is recent.
    EXPECT_EQ(frames.summary(t + 1000 * MS).framesPerSecond, 0);
}

// Without music the counter is the clock: a pause holds it, a seek moves it
// (paused or not), and it runs on from where it was left.
TEST(DemoClock, WithoutMusicPausesAndSeeksTheCounter)
{
    DemoClockC clock;
    clock.start(5000);
    EXPECT_GE(clock.currentTime(), 5000);
    clock.setPaused(true);
    const int32_t held = clock.currentTime();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(clock.currentTime(), held);
    clock.seek(12000);
    EXPECT_EQ(clock.currentTime(), 12000);
    clock.setPaused(false);
    std::this_thread::sleep_for(20ms);
    EXPECT_GE(clock.currentTime(), 12015);
    clock.seek(1000);
    EXPECT_GE(clock.currentTime(), 1000);
    EXPECT_LT(clock.currentTime(), 11000) << "a seek back goes back";
    clock.stop();
}

} // namespace
