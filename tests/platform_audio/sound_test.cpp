#include "platform/sound.h"

#include "audio_test_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int SOUND_RATE = 44100;

// Every test names its SDL driver: without one SDL would try the machine's
// real devices. dummy plays in real time; disk without its delay writes the
// output to a file as fast as it can.
class SoundTest : public ::testing::Test {
protected:
    void TearDown() override { soundClose(); }

    static void useDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    static void useFastDisk(const std::string& file = "/dev/null")
    {
        useDriver("disk");
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }

    MusicStreamC* openTone()
    {
        tone_ = loadAudioTestFile("tone.mp3");
        return soundStreamOpen(tone_.data(), tone_.size());
    }

    // Waits, with a generous bound, until the stream's clock passes `ms`.
    static int waitForTime(MusicStreamC* stream, int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int time = soundStreamGetTime(stream);
        while (time <= ms && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            const int next = soundStreamGetTime(stream);
            EXPECT_GE(next, time);
            time = next;
        }
        return time;
    }

    std::vector<unsigned char> tone_;
};

TEST_F(SoundTest, InitFailsWithoutAWorkingAudioDevice)
{
    useDriver("no-such-driver");
    EXPECT_FALSE(soundSetOutput(SOUND_OUTPUT_SDL) && soundInit(SOUND_RATE, 32, 0));
    EXPECT_EQ(soundGetError(), SOUND_ERR_INIT);
    EXPECT_STREQ(soundErrorText(soundGetError()), "Error initializing output device.");
    // Nothing may be opened on a sound system that is not there.
    EXPECT_EQ(openTone(), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_UNINITIALIZED);
}

TEST_F(SoundTest, SetUpCallsKeepTheirOrder)
{
    useDriver("dummy");
    EXPECT_FALSE(soundSetOutput(5));
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);
    EXPECT_FALSE(soundInit(SOUND_RATE, 0, 0));
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);

    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_SDL));
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    EXPECT_EQ(soundGetError(), SOUND_ERR_NONE);
    EXPECT_FALSE(soundSetOutput(SOUND_OUTPUT_SDL));
    EXPECT_EQ(soundGetError(), SOUND_ERR_BUSY);
    EXPECT_FALSE(soundInit(SOUND_RATE, 32, 0));
    EXPECT_EQ(soundGetError(), SOUND_ERR_BUSY);

    // Closed, the system can be set up again.
    soundClose();
    EXPECT_TRUE(soundInit(SOUND_RATE, 32, 0));
}

// Without a sound card the music still decodes and its clock runs, in real
// time: the picture follows it exactly as it follows audible music.
TEST_F(SoundTest, NoSoundOutputRunsTheMusicClockInRealTime)
{
    useDriver("no-such-driver");
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_NOSOUND));
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    MusicStreamC* stream = openTone();
    ASSERT_NE(stream, nullptr);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(soundStreamPlay(SOUND_FREE, stream), 0);
    EXPECT_GT(waitForTime(stream, 300), 300);
    // Never ahead of real time (a generous bound: the clock may lag on a busy
    // machine, but it must not run free).
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    ASSERT_TRUE(soundStreamStop(stream));
    const int stopped = soundStreamGetTime(stream);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(soundStreamGetTime(stream), stopped);
    soundClose();
    EXPECT_TRUE(soundSetOutput(SOUND_OUTPUT_SDL));
}

// Each output fails cleanly where its sound system is missing, and the
// default defers to SDL when SDL_AUDIODRIVER names a driver (tests and
// users who chose SDL's dummy or disk driver keep it).
TEST_F(SoundTest, OutputsOpenOrFailCleanlyAndTheDefaultHonoursSdlAudioDriver)
{
    // No server at this address; the player must not start one either.
    setenv("PULSE_SERVER", "unix:/nonexistent/zentavox-test/native", 1);
    setenv("ZENTAVOX_ALSA_DEVICE", "no_such_alsa_device", 1);
    struct Case {
        const char* name;
        int output;
        bool opens;
        int opened;
    };
    for (const Case& c : {Case{"pulse without a server", SOUND_OUTPUT_PULSE, false, 0},
                          Case{"alsa without the device", SOUND_OUTPUT_ALSA, false, 0},
                          Case{"auto with SDL_AUDIODRIVER", SOUND_OUTPUT_AUTO, true, SOUND_OUTPUT_SDL}}) {
        SCOPED_TRACE(c.name);
        useDriver("dummy");
        ASSERT_TRUE(soundSetOutput(c.output));
        EXPECT_EQ(soundGetOutput(), c.output);
        EXPECT_EQ(soundInit(SOUND_RATE, 32, 0), c.opens);
        if (c.opens)
            EXPECT_EQ(soundGetOutput(), c.opened);
        else
            EXPECT_EQ(soundGetError(), SOUND_ERR_INIT);
        soundClose();
    }
    unsetenv("PULSE_SERVER");
    unsetenv("ZENTAVOX_ALSA_DEVICE");
    EXPECT_FALSE(soundSetOutput(-1));
    EXPECT_TRUE(soundSetOutput(SOUND_OUTPUT_SDL));
}

// What the output says of its latency reaches the stream: SDL's is one
// device buffer, and only while the stream plays.
TEST_F(SoundTest, TheStreamKnowsHowLateItIsHeard)
{
    useDriver("dummy");
    ASSERT_TRUE(soundSetOutput(SOUND_OUTPUT_SDL));
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    MusicStreamC* stream = openTone();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(soundStreamGetLatency(stream), -1.0);
    ASSERT_EQ(soundStreamPlay(SOUND_FREE, stream), 0);
    waitForTime(stream, 100);
    EXPECT_NEAR(soundStreamGetLatency(stream), 1024 * 1000.0 / SOUND_RATE, 0.1);
    ASSERT_TRUE(soundStreamStop(stream));
    EXPECT_EQ(soundStreamGetLatency(stream), -1.0);
}

TEST_F(SoundTest, OpeningFailuresTellWhy)
{
    useDriver("dummy");
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    const std::string garbage(8192, 'x');
    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-music.mp3").string();

    EXPECT_EQ(soundStreamOpenFile(missing.c_str()), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(soundStreamOpen(garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_FILE_FORMAT);
    EXPECT_EQ(soundStreamOpen(nullptr, 100), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(soundStreamOpenFile(""), nullptr);
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);

    MusicStreamC* fromFile = soundStreamOpenFile(audioTestPath("tone.mp3").c_str());
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(soundStreamClose(fromFile));
    // A handle that is no longer open is refused, not followed.
    EXPECT_FALSE(soundStreamClose(fromFile));
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);
}

TEST_F(SoundTest, PlaysFromTheSetTimeInRealTimeAndStopHolds)
{
    useDriver("dummy");
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    MusicStreamC* stream = openTone();
    ASSERT_NE(stream, nullptr);

    ASSERT_TRUE(soundStreamSetTime(stream, 1500));
    EXPECT_EQ(soundStreamGetTime(stream), 1500);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(soundStreamPlay(SOUND_FREE, stream), 0);
    EXPECT_TRUE(soundSetPan(0, SOUND_STEREOPAN));
    const int first = soundStreamGetTime(stream);
    EXPECT_GE(first, 1500);
    EXPECT_LT(first, 1600);

    const int later = waitForTime(stream, 1600);
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(later, 1600);
    // The dummy device plays in real time (a machine busy with other work
    // may hold its thread back, never speed it up much).
    EXPECT_GT(wallMs, (later - 1500) * 0.8);

    // A seek while playing carries on from the new place.
    ASSERT_TRUE(soundStreamSetTime(stream, 200));
    const int afterSeek = soundStreamGetTime(stream);
    EXPECT_GE(afterSeek, 200);
    EXPECT_LT(afterSeek, 400);

    ASSERT_TRUE(soundStreamStop(stream));
    const int stopped = soundStreamGetTime(stream);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(soundStreamGetTime(stream), stopped);
}

TEST_F(SoundTest, TheClockRunsOnPastTheEndOfTheMusicFasterThanRealTimeOnTheDiskDriver)
{
    useFastDisk();
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    MusicStreamC* stream = openTone();
    ASSERT_NE(stream, nullptr);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(soundStreamPlay(SOUND_FREE, stream), 0);
    // The music is 2 s long; the demo may be longer.
    const int time = waitForTime(stream, 4000);
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(time, 4000);
    EXPECT_LT(wallMs * 2, time);
}

TEST_F(SoundTest, OneStreamHoldsTheChannel)
{
    useDriver("dummy");
    ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
    MusicStreamC* first = openTone();
    MusicStreamC* second = soundStreamOpen(tone_.data(), tone_.size());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(soundStreamPlay(SOUND_FREE, first), 0);
    EXPECT_EQ(soundStreamPlay(SOUND_FREE, first), 0);
    EXPECT_EQ(soundStreamPlay(SOUND_FREE, second), -1);
    EXPECT_EQ(soundGetError(), SOUND_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(soundStreamPlay(5, second), -1);
    EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);
    // Naming the channel takes it over.
    EXPECT_EQ(soundStreamPlay(0, second), 0);

    for (const int pan : {-2, 256}) {
        EXPECT_FALSE(soundSetPan(0, pan));
        EXPECT_EQ(soundGetError(), SOUND_ERR_INVALID_PARAM);
    }
    EXPECT_FALSE(soundSetPan(1, SOUND_STEREOPAN));
    EXPECT_TRUE(soundSetPan(0, 0));

    // Closing the playing stream, then the system with one still open, is
    // safe; the audio thread never sees either half-gone.
    EXPECT_TRUE(soundStreamClose(second));
    EXPECT_EQ(soundStreamPlay(SOUND_FREE, first), 0);
    std::this_thread::sleep_for(30ms);
    soundClose();
    EXPECT_EQ(soundStreamGetTime(first), -1);
    EXPECT_EQ(soundGetError(), SOUND_ERR_UNINITIALIZED);
}

// What reaches the device: the disk driver writes it to a file.
TEST_F(SoundTest, TheDeviceGetsTheMusicWithItsPan)
{
    struct Case {
        int pan;
        bool left;
        bool right;
    };
    for (const Case& c : {Case{SOUND_STEREOPAN, true, true}, Case{0, true, false}, Case{255, false, true}}) {
        SCOPED_TRACE(c.pan);
        const std::string output =
            (std::filesystem::temp_directory_path() / ("zx_sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(c.pan + 1) + ".raw")).string();
        useFastDisk(output);
        ASSERT_TRUE(soundInit(SOUND_RATE, 32, 0));
        MusicStreamC* stream = openTone();
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(soundSetPan(0, c.pan));
        ASSERT_EQ(soundStreamPlay(SOUND_FREE, stream), 0);
        waitForTime(stream, 2500);
        soundClose();

        std::ifstream file(output, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::filesystem::remove(output);
        std::vector<std::int16_t> pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);

        std::size_t loudLeft = 0;
        std::size_t loudRight = 0;
        int leftChanges = 0;
        for (std::size_t i = 2; i + 1 < pcm.size(); i += 2) {
            loudLeft += std::abs(pcm[i]) > 1000;
            loudRight += std::abs(pcm[i + 1]) > 1000;
            leftChanges += (pcm[i] < 0) != (pcm[i - 2] < 0);
        }
        // About 2 s of tone on each side that plays, silence on the other.
        auto expectSide = [](bool plays, std::size_t loudFrames) {
            if (plays)
                EXPECT_GT(loudFrames, 80000u);
            else
                EXPECT_EQ(loudFrames, 0u);
        };
        expectSide(c.left, loudLeft);
        expectSide(c.right, loudRight);
        if (c.left) {
            EXPECT_NEAR(leftChanges, 2 * 880, 20);
        }
    }
}

} // namespace
