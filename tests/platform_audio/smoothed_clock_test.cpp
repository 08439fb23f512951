#include "platform/smoothed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int SMOOTHED_CLOCK_RATE = 44100;
constexpr int BUFFER = 1024;
constexpr double BUFFER_MS = BUFFER * 1000.0 / SMOOTHED_CLOCK_RATE;
constexpr double FRAME_MS = 1000.0 / 60.0;

std::int64_t ns(double ms) { return static_cast<std::int64_t>(std::llround(ms * 1e6)); }

struct ReadingC {
    double timeMs;
    double clockMs;
    double heardMs; // what the simulated device has truly played
};

// A simulated device and frame loop. The device plays at `speed` times the
// nominal rate from its first callback at 10 ms; its callbacks each hand
// over one buffer and arrive up to `callbackJitterMs` off their due time
// (the audio itself keeps its pace); the first `stallAfterMs` onwards, the
// device stops for `stallMs`. Frames read the clock at 60 Hz.
struct DeviceC {
    double speed = 1.0;
    double callbackJitterMs = 0.0;
    double stallAfterMs = 1e30;
    double stallMs = 0.0;
    double readEveryMs = FRAME_MS;

    std::vector<ReadingC> run(MusicClockC& clock, double untilMs, std::uint32_t seed = 1) const
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> jitter(-callbackJitterMs, callbackJitterMs);
        const double periodMs = BUFFER_MS / speed;
        const double firstMs = 10.0;
        // The device stalls when a buffer runs out: at a callback.
        const double stallStartMs =
            firstMs + std::ceil(std::max(stallAfterMs - firstMs, 0.0) / periodMs) * periodMs;
        // Due time of callback k (0-based), which hands frames up to (k + 1) buffers.
        auto dueMs = [&](std::int64_t k) {
            const double t = firstMs + k * periodMs;
            return t >= stallStartMs - 1e-9 ? t + stallMs : t;
        };
        // Buffer k is heard from its callback's due time on, at the device's
        // pace; during the stall the device plays nothing.
        auto heardMs = [&](double t) {
            if (t >= stallStartMs)
                t = std::max(stallStartMs, t - stallMs);
            return std::max(t - firstMs, 0.0) * speed;
        };

        std::vector<ReadingC> readings;
        std::int64_t next = 0;
        double nextArrival = dueMs(0) + jitter(random);
        for (double t = readEveryMs; t < untilMs; t += readEveryMs) {
            while (nextArrival <= t) {
                clock.onCallback((next + 1) * BUFFER, ns(nextArrival));
                ++next;
                nextArrival = std::max(dueMs(next) + jitter(random), nextArrival);
            }
            readings.push_back({t, clock.positionMs(ns(t)), heardMs(t)});
        }
        return readings;
    }
};

// Largest |clock step - time step| from `fromMs` on.
double worstStepError(const std::vector<ReadingC>& readings, double fromMs)
{
    double worst = 0.0;
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (readings[i - 1].timeMs >= fromMs)
            worst = std::max(worst, std::fabs((readings[i].clockMs - readings[i - 1].clockMs) -
                                              (readings[i].timeMs - readings[i - 1].timeMs)));
    return worst;
}

double worstOffset(const std::vector<ReadingC>& readings, double fromMs)
{
    double worst = 0.0;
    for (const ReadingC& r : readings)
        if (r.timeMs >= fromMs)
            worst = std::max(worst, std::fabs(r.clockMs - r.heardMs));
    return worst;
}

void expectNeverBackwards(const std::vector<ReadingC>& readings)
{
    for (std::size_t i = 1; i < readings.size(); ++i)
        ASSERT_GE(readings[i].clockMs, readings[i - 1].clockMs) << "at " << readings[i].timeMs << " ms";
}

TEST(MusicClock, SteadyDevicesAreFollowedSmoothlyAndWithoutDrift)
{
    struct Case {
        const char* name;
        double speed;
        double callbackJitterMs;
    };
    // SDL's dummy driver runs a per cent or two off; real callbacks jitter
    // by a few milliseconds.
    for (const Case& c : {Case{"exact", 1.0, 0.0}, Case{"jittery callbacks", 1.0, 3.0},
                          Case{"fast device", 1.015, 0.5}, Case{"slow device", 0.98, 0.5}}) {
        SCOPED_TRACE(c.name);
        MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
        clock.restart(0);
        DeviceC device;
        device.speed = c.speed;
        device.callbackJitterMs = c.callbackJitterMs;
        const auto readings = device.run(clock, 20000.0);
        expectNeverBackwards(readings);
        // No trace of the 23 ms callback steps in the picture's time.
        EXPECT_LT(worstStepError(readings, 100.0), 0.5 + 0.5 * std::fabs(c.speed - 1.0) * FRAME_MS * 10);
        // Settled: the clock tells what the device has played.
        EXPECT_LT(worstOffset(readings, 5000.0), 1.0 + c.callbackJitterMs / 2);
        EXPECT_LT(std::fabs(readings.back().clockMs - readings.back().heardMs), 1.0);
    }
}

TEST(MusicClock, HoldsAtTheStartUntilTheDeviceTakesTheFirstBuffer)
{
    MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
    clock.restart(SMOOTHED_CLOCK_RATE); // a second into the music
    EXPECT_EQ(clock.positionMs(ns(5.0)), 1000.0);
    EXPECT_EQ(clock.positionMs(ns(50.0)), 1000.0);

    clock.onCallback(SMOOTHED_CLOCK_RATE + BUFFER, ns(60.0));
    // The first buffer has only just been queued: nothing of it heard yet.
    EXPECT_NEAR(clock.positionMs(ns(60.0)), 1000.0, 1e-9);
    EXPECT_NEAR(clock.positionMs(ns(70.0)), 1010.0, 1.0);
}

TEST(MusicClock, WaitsForAStarvedDeviceWithoutTurningBack)
{
    struct Case {
        double stallMs;
        bool smooth; // short enough to be slewed away unseen
    };
    // A late callback, a lost buffer or two, a hung device.
    for (const Case& c : {Case{10.0, true}, Case{60.0, false}, Case{2000.0, false}}) {
        SCOPED_TRACE(c.stallMs);
        MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
        clock.restart(0);
        DeviceC device;
        device.stallAfterMs = 2000.0;
        device.stallMs = c.stallMs;
        const auto readings = device.run(clock, 2000.0 + c.stallMs + 4000.0);
        expectNeverBackwards(readings);
        for (std::size_t i = 1; i < readings.size(); ++i) {
            const ReadingC& r = readings[i];
            // At most a buffer past the end of what the device was given,
            // which is at most a buffer past what it played.
            ASSERT_LE(r.clockMs - r.heardMs, 2 * BUFFER_MS + 0.5) << "at " << r.timeMs << " ms";
            // Slows down or waits; never rushes.
            ASSERT_LE(r.clockMs - readings[i - 1].clockMs, 1.1 * FRAME_MS + 1e-6) << "at " << r.timeMs << " ms";
        }
        if (c.smooth) {
            EXPECT_LT(worstStepError(readings, 100.0), 0.1 * FRAME_MS + 1e-6);
        }
        EXPECT_LT(worstOffset(readings, 2000.0 + c.stallMs + 3000.0), 1.0);
    }
}

TEST(MusicClock, FollowsADeviceFarFasterThanRealTime)
{
    // SDL's disk driver without its delay: a buffer every 0.1 ms.
    MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
    clock.restart(0);
    double last = 0.0;
    std::int64_t handed = 0;
    for (int read = 1; read <= 60; ++read) {
        const double now = read * FRAME_MS;
        while (handed < static_cast<std::int64_t>(now * 10) * BUFFER) {
            handed += BUFFER;
            clock.onCallback(handed, ns(static_cast<double>(handed / BUFFER) / 10));
        }
        const double position = clock.positionMs(ns(now));
        ASSERT_GE(position, last);
        last = position;
    }
    // 1 s of reads: about 10000 buffers heard, 232 s of music.
    EXPECT_GT(last, 200000.0);
    EXPECT_NEAR(last, clock.samplePositionMs(ns(60 * FRAME_MS)), 1.0);
}

TEST(MusicClock, ReadsFarApartTakeTheSamplePosition)
{
    MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
    clock.restart(0);
    DeviceC device;
    device.speed = 1.01;
    device.readEveryMs = 500.0;
    const auto readings = device.run(clock, 5000.0);
    expectNeverBackwards(readings);
    EXPECT_LT(worstOffset(readings, 1000.0), 0.5);
}

// An output that asks the sound server says how much it holds: a queue
// far longer than a device buffer, and one that changes when the server
// re-sizes its buffers. The clock tells what is heard, not what was handed
// minus a buffer, and a longer queue holds it rather than turning it back.
TEST(MusicClock, FollowsTheQueueTheOutputReports)
{
    struct Case {
        const char* name;
        double queueMs;      // until 2 s
        double laterQueueMs; // from 2 s on
    };
    for (const Case& c : {Case{"large server latency", 200.0, 200.0}, Case{"the server shortens its queue", 200.0, 40.0},
                          Case{"the server lengthens its queue", 40.0, 200.0}}) {
        SCOPED_TRACE(c.name);
        MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
        clock.restart(0);
        const double startMs = 10.0;
        // The device plays in real time from startMs; at every callback it
        // is refilled so that it holds the queue ahead of what it plays.
        auto heardMs = [&](double t) { return std::max(t - startMs, 0.0); };
        auto queueMs = [&](double t) { return t < 2000.0 ? c.queueMs : c.laterQueueMs; };
        double nextCallbackMs = startMs;
        double last = 0.0;
        double worstSettled = 0.0;
        for (double t = FRAME_MS; t < 5000.0; t += FRAME_MS) {
            while (nextCallbackMs <= t) {
                const auto queued = static_cast<std::int64_t>(queueMs(nextCallbackMs) * SMOOTHED_CLOCK_RATE / 1000.0);
                const auto heard = static_cast<std::int64_t>(heardMs(nextCallbackMs) * SMOOTHED_CLOCK_RATE / 1000.0);
                clock.onCallback(heard + queued, ns(nextCallbackMs), queued);
                nextCallbackMs += BUFFER_MS;
            }
            const double position = clock.positionMs(ns(t));
            ASSERT_GE(position, last) << "at " << t << " ms";
            last = position;
            if ((t > 1500.0 && t < 2000.0) || t > 3500.0)
                worstSettled = std::max(worstSettled, std::fabs(position - heardMs(t)));
        }
        EXPECT_LT(worstSettled, 1.0);
    }
}

// A sound server grows its sink's buffer in the first moments of a stream:
// what it says is queued grows after the clock started, and the music turns
// out to be heard later than the first callbacks said. Slewing that away
// would keep the picture ahead for a second; at the start the clock waits.
TEST(MusicClock, WaitsAtTheStartWhileTheServerSettlesItsLatency)
{
    const auto frames = [](double ms) { return static_cast<std::int64_t>(ms * SMOOTHED_CLOCK_RATE / 1000.0); };
    MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
    clock.restart(0);
    clock.onCallback(frames(50.0), ns(10.0), frames(50.0)); // heard from 10 ms on
    EXPECT_NEAR(clock.positionMs(ns(20.0)), 10.0, 0.5);
    EXPECT_NEAR(clock.positionMs(ns(40.0)), 30.0, 0.5);
    // At 40 ms the server says the music starts at 40 ms, not 10.
    clock.onCallback(frames(150.0), ns(40.0), frames(150.0));
    const double held = clock.positionMs(ns(45.0));
    EXPECT_NEAR(held, 30.0, 1e-9);
    EXPECT_NEAR(clock.positionMs(ns(55.0)), held, 1e-9);
    EXPECT_NEAR(clock.positionMs(ns(60.0)), held, 1e-9);
    // Once the samples are within reach the loop takes over, and soon the
    // clock tells what is heard: the music from 40 ms on.
    double last = held;
    double nextCallbackMs = 40.0 + BUFFER_MS;
    double t = 60.0;
    for (; t <= 600.0; t += FRAME_MS) {
        for (; nextCallbackMs <= t; nextCallbackMs += BUFFER_MS)
            clock.onCallback(frames(nextCallbackMs - 40.0 + 150.0), ns(nextCallbackMs), frames(150.0));
        const double position = clock.positionMs(ns(t));
        ASSERT_GE(position, last) << "at " << t << " ms";
        ASSERT_LE(position, t - 40.0 + 10.0) << "at " << t << " ms";
        last = position;
    }
    EXPECT_NEAR(last, t - FRAME_MS - 40.0, 1.0);
}

TEST(MusicClock, SeekingRestartsAndStoppingFreezes)
{
    MusicClockC clock(SMOOTHED_CLOCK_RATE, BUFFER);
    clock.restart(0);
    DeviceC device;
    const auto before = device.run(clock, 3000.0);
    ASSERT_GT(before.back().clockMs, 2900.0);

    // Back to 0.5 s: the new start is taken at once, however far back.
    clock.restart(SMOOTHED_CLOCK_RATE / 2);
    EXPECT_EQ(clock.positionMs(ns(3010.0)), 500.0);
    clock.onCallback(SMOOTHED_CLOCK_RATE / 2 + BUFFER, ns(3020.0));
    EXPECT_NEAR(clock.positionMs(ns(3030.0)), 510.0, 1.0);

    clock.stop();
    const double frozen = clock.positionMs(ns(3040.0));
    clock.onCallback(SMOOTHED_CLOCK_RATE / 2 + 2 * BUFFER, ns(3045.0));
    EXPECT_EQ(clock.positionMs(ns(4000.0)), frozen);
}

} // namespace
