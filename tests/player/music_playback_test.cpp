/*
 * Tests music loading and the demo clock that follows the music. MusicTest sets SDL to its disk
 * audio driver, writing to /dev/null with no delay, and sends debug output into debugText. Its
 * TearDown unhooks the debug output and closes any open music. openMusic takes either bytes in
 * memory or a file name and reports whether it succeeded, and musicStreamOpen tells whether a
 * stream is open. CapturingMessageBoxSinkC records message boxes, so each test can check whether
 * none or one was shown. DemoClockC reports a picture time that follows the music, shifted by the
 * audio offset, or counts wall time when no stream is open.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "player/music_playback.h"

namespace {

using namespace std::chrono_literals;

// ZX_TEST_DATA_DIR comes from the build, not from this file.
std::string tonePath() { return std::string(ZX_TEST_DATA_DIR) + "/audio/tone.mp3"; }

std::vector<unsigned char> toneBytes()
{
    std::ifstream file(tonePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Debug hook: appends each piece of text to the std::string passed as user.
void collectDebugText(const char* text, void* user) { static_cast<std::string*>(user)->append(text); }

// Every test names its SDL audio driver: disk without delay plays far faster
// than real time, so the music clock moves at once.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        setDebugOutputHook(&collectDebugText, &debugText);
    }
    void TearDown() override
    {
        setDebugOutputHook(nullptr, nullptr);
        closeMusic();
    }

    CapturingMessageBoxSinkC boxes;
    std::string debugText;
};

TEST(MusicBareFileName, DropsDriveAndDirectoriesOfEitherSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Demos\\Zentavox\\music.mp3", "music.mp3"},
        {"C:music.mp3", "music.mp3"},
        {"demos/zentavox/music.mp3", "music.mp3"},
        {"\\\\server\\share\\music.mp3", "music.mp3"},
        {"music.mp3", "music.mp3"},
        {"music", "music"},
        {"C:\\Demos\\", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(musicBareFileName(path), name) << path;
}

TEST_F(MusicTest, MusicFromMemoryDrivesTheClock)
{
    const std::vector<unsigned char> tone = toneBytes();
    // The name is not used when bytes are given, as the debug line about loading from memory
    // shows.
    ASSERT_TRUE(openMusic(tone.data(), tone.size(), "ignored.mp3"));
    EXPECT_TRUE(musicStreamOpen());
    EXPECT_NE(debugText.find("load music data from memory\n"), std::string::npos) << debugText;
    DemoClockC clock;
    clock.start(0);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int32_t time = clock.currentTime();
    // Polls every millisecond until the clock reaches 500 ms or 10 s have passed.
    while (time < 500 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        time = clock.currentTime();
    }
    EXPECT_GE(time, 500);
    clock.stop();
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MusicTest, NoMusicAtAllIsSilentPlayWithoutAMessage)
{
    // No bytes and an empty name count as success, with no stream and no box.
    EXPECT_TRUE(openMusic(nullptr, 0, ""));
    EXPECT_FALSE(musicStreamOpen());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MusicTest, BrokenMusicBytesPlaySilently)
{
    // 4096 repeated bytes that are not audio: openMusic fails, yet no box is shown and play goes
    // on silently.
    const std::vector<unsigned char> junk(4096, 0x55);
    EXPECT_FALSE(openMusic(junk.data(), junk.size(), ""));
    EXPECT_FALSE(musicStreamOpen());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MusicTest, MusicFileIsFoundByItsPathOrByItsBareNameHere)
{
    const std::filesystem::path here = std::filesystem::current_path();
    // The test changes the current directory, so here saves it to be put back at the end. The
    // process id keeps the temporary directory name apart from other runs.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zx-music-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(tonePath(), dir / "soundtrack.mp3", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);

    struct Case {
        std::string name;
        bool found;
    };
    // Each case expects a hit only where a file named soundtrack.mp3 exists: the full tone path,
    // or the copy in the current directory reached by the bare name of any path, Windows or POSIX.
    // missing.mp3 exists nowhere and must fail.
    const Case cases[] = {
        {tonePath(), true},
        {"C:\\Authoring\\Zentavox\\soundtrack.mp3", true},
        {"/no/such/place/soundtrack.mp3", true},
        {"C:\\Authoring\\Zentavox\\missing.mp3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openMusic(nullptr, 0, c.name), c.found) << c.name;
        EXPECT_EQ(musicStreamOpen(), c.found) << c.name;
        // Closing after each case means every case starts with no stream open.
        closeMusic();
    }
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MusicTest, WithoutAnAudioDeviceTheFmodBoxShowsAndTheCounterRuns)
{
    // An unknown driver name makes the output device fail to open, which must produce exactly one
    // box with this caption and text.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::vector<unsigned char> tone = toneBytes();
    EXPECT_FALSE(openMusic(tone.data(), tone.size(), ""));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "FMOD Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Error initializing output device.");
    EXPECT_FALSE(musicStreamOpen());

    // With no stream, the clock counts wall time: it starts below 20 ms and advances at least the
    // 20 ms slept.
    DemoClockC clock;
    clock.start(0);
    const int32_t first = clock.currentTime();
    std::this_thread::sleep_for(20ms);
    const int32_t later = clock.currentTime();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 20);
    EXPECT_GE(later, first + 20);
}

// The audio offset holds the picture back (or lets it run ahead) of the
// music, and a seek lands the picture, not the music, where it was asked;
// the picture never shows a time before zero.
TEST_F(MusicTest, TheAudioOffsetShiftsThePictureAgainstTheMusic)
{
    const std::vector<unsigned char> tone = toneBytes();
    ASSERT_TRUE(openMusic(tone.data(), tone.size(), ""));
    struct Case {
        int32_t offsetMs;
        int32_t seekMs;
        int32_t pictureMs;
        int32_t musicMs;
    };
    // In each case, music = picture + offset, and the picture lands on the seek time. When that
    // would put the music below 0, as with 20 − 50, the music holds at 0 and the picture shows 0 −
    // (−50) = 50.
    for (const Case& c : {Case{0, 1000, 1000, 1000}, Case{50, 1000, 1000, 1050}, Case{-50, 1000, 1000, 950},
                          Case{50, 20, 20, 70}, Case{-50, 20, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetMs << ", seek " << c.seekMs);
        DemoClockC clock;
        clock.setAudioOffset(c.offsetMs);
        clock.start(0);
        clock.setPaused(true); // the music holds still where it is put
        clock.seek(c.seekMs);
        EXPECT_EQ(musicTime(), c.musicMs);
        EXPECT_EQ(clock.currentTime(), c.pictureMs);
        clock.stop();
    }
    // Held back at the very start, the picture waits at zero.
    DemoClockC clock;
    // With an offset of 2000 and the music at 100 ms, music minus offset is −1900. The picture
    // shows 0 instead.
    clock.setAudioOffset(2000);
    clock.start(0);
    clock.setPaused(true);
    seekMusic(100);
    EXPECT_EQ(clock.currentTime(), 0);
    clock.stop();
}

} // namespace
