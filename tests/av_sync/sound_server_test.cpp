// The outputs that ask a sound server how late they are heard, against a
// real PulseAudio server: scripts/av_offset.py --with-server runs this
// program with PULSE_SERVER naming a server of its own (a null sink) and
// ZENTAVOX_ALSA_DEVICE naming ALSA's PulseAudio plug-in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/alsa/alsa_audio_output.h"
#include "platform/clock.h"
#include "platform/pulse/pulse_audio_output.h"
#include "platform/sound.h"

namespace {

using namespace std::chrono_literals;

constexpr int RATE = 44100;

// Notes what every pull asked for; plays silence.
class RecordingSourceC : public AudioSourceI {
public:
    struct PullS {
        int frames;
        std::int64_t nowNs;
        std::int64_t delayFrames;
    };

    void render(std::int16_t* out, int frames, std::int64_t nowNs, std::int64_t delayFrames) override
    {
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 0;
        std::lock_guard<std::mutex> guard(mutex_);
        if (pulls_.size() < pulls_.capacity())
            pulls_.push_back({frames, nowNs, delayFrames});
        ++count_;
    }

    std::vector<PullS> pulls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return pulls_;
    }
    int count() const { return count_; }

    RecordingSourceC() { pulls_.reserve(4096); }

private:
    std::mutex mutex_;
    std::vector<PullS> pulls_;
    std::atomic<int> count_{0};
};

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "no sound server: run through scripts/av_offset.py --with-server";
    }
};

double framesToMs(std::int64_t frames) { return static_cast<double>(frames) * 1000.0 / RATE; }

// Each output plays in real time, says how late its samples are heard once
// the server plays them, and stops pulling when it is closed.
TEST_F(SoundServerTest, OutputsPlayInRealTimeAndSayHowLateTheyAreHeard)
{
    struct Case {
        const char* name;
        std::unique_ptr<AudioOutputC> (*make)();
        const char* serverLatencyMs; // PULSE_LATENCY_MSEC, or null
        double minimumMs;            // the least latency the output may say
        double maximumMs;
    };
    const Case cases[] = {
        {"pulse", [] { return std::unique_ptr<AudioOutputC>(new PulseAudioOutputC); }, nullptr, 1.0, 500.0},
        {"pulse at 200 ms", [] { return std::unique_ptr<AudioOutputC>(new PulseAudioOutputC); }, "200", 100.0,
         500.0},
        {"alsa", [] { return std::unique_ptr<AudioOutputC>(new AlsaAudioOutputC); }, nullptr, 1.0, 500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serverLatencyMs)
            setenv("PULSE_LATENCY_MSEC", c.serverLatencyMs, 1);
        else
            unsetenv("PULSE_LATENCY_MSEC");
        std::unique_ptr<AudioOutputC> output = c.make();
        ASSERT_EQ(output->open(RATE, 1024), 0);
        EXPECT_TRUE(output->isOpen());
        EXPECT_EQ(output->sampleRate(), RATE);
        EXPECT_GT(output->bufferFrames(), 0);
        RecordingSourceC source;
        const std::int64_t startNs = clockNanoseconds();
        output->setSource(&source);
        std::this_thread::sleep_for(600ms);
        const std::int64_t endNs = clockNanoseconds();
        output->close();
        EXPECT_FALSE(output->isOpen());
        const int pulls = source.count();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(source.count(), pulls) << "pulled after close";

        const std::vector<RecordingSourceC::PullS> seen = source.pulls();
        ASSERT_FALSE(seen.empty());
        std::int64_t frames = 0;
        int known = 0;
        for (const auto& pull : seen) {
            frames += pull.frames;
            if (pull.delayFrames < 0)
                continue;
            ++known;
            const double queuedMs = framesToMs(pull.delayFrames + pull.frames);
            EXPECT_GE(queuedMs, c.minimumMs) << "at " << (pull.nowNs - startNs) / 1000000 << " ms";
            EXPECT_LE(queuedMs, c.maximumMs) << "at " << (pull.nowNs - startNs) / 1000000 << " ms";
        }
        EXPECT_GT(known, 0) << "the output never learnt its latency";
        // Real time: what was pulled is what was played plus at most the
        // queue ahead of it.
        const double playedMs = static_cast<double>(endNs - startNs) * 1e-6;
        EXPECT_GE(framesToMs(frames), playedMs * 0.8);
        EXPECT_LE(framesToMs(frames), playedMs + c.maximumMs);
    }
    unsetenv("PULSE_LATENCY_MSEC");
}

// With a server running and SDL not asked for, the default is the server.
TEST_F(SoundServerTest, TheDefaultOutputIsTheServer)
{
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_AUTO));
    ASSERT_TRUE(soundInit(RATE, 32, 0));
    EXPECT_EQ(soundGetOutput(), SOUND_OUTPUT_PULSE);
    soundClose();
}

} // namespace
