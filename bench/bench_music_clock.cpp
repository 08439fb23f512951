// How smooth and how honest the music clock is.
//
// MusicClockDummyDriver plays the test MP3 through SDL's dummy driver in real
// time (5 s by default; ZX_BENCH_MUSIC_SECONDS=60 for the full figure) and
// reads the clock at 60 Hz as the player's frames would.
// ZX_BENCH_MUSIC_DUMP=1 prints every reading. MusicClockSimulated runs 60 s
// of a simulated device and frame loop in no time. Counters:
//   jitter_sigma_ms  standard deviation of (clock step - monotonic step)
//   jitter_max_ms    the largest |clock step - monotonic step|
//   int_sigma_ms     jitter_sigma_ms of the whole milliseconds the player reads
//   stalls           read intervals in which the device played less than half
//                    of the time that passed (its thread starved)
//   steady_sigma_ms  jitter_sigma_ms without the 1.5 s that follow a stall,
//                    in which the clock waits and then catches up
//   drift_ms         clock - samples played, averaged over the last second
//   drift_max_ms     the largest |clock - samples played| after 5 s
//   rate_ppm         the device's speed against the monotonic clock, learnt
#include "platform/clock.h"
#include "platform/music_stream.h"
#include "platform/smoothed_clock.h"
#include "platform/sound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr double SETTLE_MS = 5000.0;
// Until the device takes its first buffer the music has not begun and the
// clock rightly holds: that start is not jitter.
constexpr double START_MS = 100.0;
constexpr double STALL_RECOVERY_MS = 1500.0;

struct ReadingC {
    double monotonicMs;
    double clockMs;
    double samplesMs;
};

class SpreadC {
public:
    void add(double value)
    {
        sum_ += value;
        squares_ += value * value;
        worst_ = std::max(worst_, std::fabs(value));
        ++count_;
    }
    double sigma() const
    {
        if (count_ == 0)
            return 0.0;
        const double mean = sum_ / count_;
        return std::sqrt(std::max(squares_ / count_ - mean * mean, 0.0));
    }
    double worst() const { return worst_; }

private:
    double sum_ = 0.0;
    double squares_ = 0.0;
    double worst_ = 0.0;
    std::size_t count_ = 0;
};

void report(benchmark::State& state, const std::vector<ReadingC>& readings, double ratePpm)
{
    if (readings.size() < 3) {
        state.SkipWithError("too few readings");
        return;
    }
    const double startMs = readings.front().monotonicMs;
    const double endMs = readings.back().monotonicMs;
    SpreadC jitter, wholeMs, steady;
    int stalls = 0;
    double lastStallMs = -1e30;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const ReadingC& a = readings[i - 1];
        const ReadingC& b = readings[i];
        const double step = b.monotonicMs - a.monotonicMs;
        if (b.samplesMs - a.samplesMs < step / 2 && a.monotonicMs - startMs >= START_MS) {
            ++stalls;
            lastStallMs = b.monotonicMs;
        }
        if (a.monotonicMs - startMs < START_MS)
            continue;
        const double d = (b.clockMs - a.clockMs) - step;
        jitter.add(d);
        wholeMs.add(std::floor(b.clockMs) - std::floor(a.clockMs) - step);
        if (b.monotonicMs - lastStallMs > STALL_RECOVERY_MS)
            steady.add(d);
    }

    double driftSum = 0.0, driftMax = 0.0;
    std::size_t driftCount = 0;
    for (const ReadingC& r : readings) {
        const double drift = r.clockMs - r.samplesMs;
        if (r.monotonicMs - startMs > SETTLE_MS)
            driftMax = std::max(driftMax, std::fabs(drift));
        if (endMs - r.monotonicMs < 1000.0) {
            driftSum += drift;
            ++driftCount;
        }
    }
    state.counters["jitter_sigma_ms"] = jitter.sigma();
    state.counters["jitter_max_ms"] = jitter.worst();
    state.counters["int_sigma_ms"] = wholeMs.sigma();
    state.counters["stalls"] = stalls;
    state.counters["steady_sigma_ms"] = steady.sigma();
    state.counters["drift_ms"] = driftCount ? driftSum / driftCount : 0.0;
    state.counters["drift_max_ms"] = driftMax;
    state.counters["rate_ppm"] = ratePpm;
    state.counters["reads"] = static_cast<double>(readings.size());
    if (std::getenv("ZX_BENCH_MUSIC_DUMP"))
        for (std::size_t i = 1; i < readings.size(); ++i)
            std::fprintf(stderr, "%9.3f %9.3f %9.3f %7.3f\n", readings[i].monotonicMs - startMs, readings[i].clockMs,
                         readings[i].samplesMs,
                         readings[i].clockMs - readings[i - 1].clockMs -
                             (readings[i].monotonicMs - readings[i - 1].monotonicMs));
}

double musicSeconds()
{
    const char* value = std::getenv("ZX_BENCH_MUSIC_SECONDS");
    const double seconds = value ? std::atof(value) : 5.0;
    return seconds > 1.0 ? seconds : 5.0;
}

void BM_MusicClockDummyDriver(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream file(ZX_TEST_DATA_DIR "/audio/tone.mp3", std::ios::binary);
    const std::vector<char> mp3((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!soundInit(44100, 32, 0)) {
        state.SkipWithError(soundErrorText(soundGetError()));
        return;
    }
    MusicStreamC* stream = soundStreamOpen(mp3.data(), mp3.size());
    if (!stream) {
        soundClose();
        state.SkipWithError(soundErrorText(soundGetError()));
        return;
    }
    const double seconds = musicSeconds();
    double ratePpm = 0.0;
    std::vector<ReadingC> readings;
    readings.reserve(static_cast<std::size_t>(seconds * 70));
    for (auto _ : state) {
        readings.clear();
        soundStreamSetTime(stream, 0);
        const int channel = soundStreamPlay(SOUND_FREE, stream);
        soundSetPan(channel, SOUND_STEREOPAN);
        // The music is 2 s long; past its end the clock runs on the silence
        // that is counted in its place, which is the same path.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 1;; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(frame * FRAME_MS * 1000)));
            const double now = clockNanoseconds() * 1e-6;
            const double clock = soundStreamGetTimeExact(stream);
            readings.push_back({now, clock, stream->samplePositionMs()});
            if (frame * FRAME_MS > seconds * 1000.0)
                break;
        }
        ratePpm = stream->rateCorrection() * 1e6;
        soundStreamStop(stream);
    }
    soundStreamClose(stream);
    soundClose();
    report(state, readings, ratePpm);
}
BENCHMARK(BM_MusicClockDummyDriver)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// SDL's dummy driver as measured on a busy machine: 1024-frame callbacks
// every whole 23 ms plus 0.05-0.2 ms of scheduling delay, and one in twenty
// 1-4 ms late; a late one delays all that follow. Frames read the clock at
// 60 Hz, give or take 2 ms.
void BM_MusicClockSimulated(benchmark::State& state)
{
    constexpr int RATE = 44100;
    constexpr int BUFFER = 1024;
    std::vector<ReadingC> readings;
    double ratePpm = 0.0;
    for (auto _ : state) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> oversleep(0.05, 0.2);
        std::uniform_real_distribution<double> late(1.0, 4.0);
        std::bernoulli_distribution isLate(0.05);
        std::uniform_real_distribution<double> frameJitter(-2.0, 2.0);
        MusicClockC clock(RATE, BUFFER);
        clock.restart(0);
        readings.clear();
        std::int64_t handed = 0;
        double nextCallbackMs = 1.0;
        double lastCallbackMs = 0.0;
        for (int frame = 1; frame * FRAME_MS < 60000.0; ++frame) {
            const double readMs = frame * FRAME_MS + frameJitter(random);
            while (nextCallbackMs <= readMs) {
                handed += BUFFER;
                clock.onCallback(handed, static_cast<std::int64_t>(nextCallbackMs * 1e6));
                lastCallbackMs = nextCallbackMs;
                nextCallbackMs += 23.0 + oversleep(random) + (isLate(random) ? late(random) : 0.0);
            }
            const auto now = static_cast<std::int64_t>(readMs * 1e6);
            // What the simulated device has truly played: the buffer before
            // the last one, plus the share of the last one's period gone by.
            const double period = nextCallbackMs - lastCallbackMs;
            const double heardFrames =
                std::max<double>(handed - BUFFER, 0) + BUFFER * std::min((readMs - lastCallbackMs) / period, 1.0);
            readings.push_back({readMs, clock.positionMs(now), heardFrames * 1000.0 / RATE});
        }
        ratePpm = clock.rateCorrection() * 1e6;
    }
    report(state, readings, ratePpm);
}
BENCHMARK(BM_MusicClockSimulated)->Unit(benchmark::kMillisecond);

// What one read of the clock costs the frame loop.
void BM_MusicClockRead(benchmark::State& state)
{
    MusicClockC clock(44100, 1024);
    clock.restart(0);
    std::int64_t now = 0;
    std::int64_t handed = 0;
    for (auto _ : state) {
        now += 1000000;
        if (now % 23000000 == 0) {
            handed += 1024;
            clock.onCallback(handed, now);
        }
        benchmark::DoNotOptimize(clock.positionMs(now));
    }
}
BENCHMARK(BM_MusicClockRead);

} // namespace
