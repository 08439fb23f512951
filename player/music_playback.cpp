#include "player/music_playback.h"

#include <cstdio>

#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"

namespace {

// Process-wide, as the sound layer is.
struct MusicStateS {
    bool soundInitialised = false;
    MusicStreamC* stream = nullptr;
    int channel = -1;
    int outputType = SOUND_OUTPUT_SDL;
};

MusicStateS g_music;

constexpr int MIX_RATE = 44100;
constexpr int MAX_CHANNELS = 32;

// Diagnostics are formatted into a fixed buffer, so a long text is cut
// rather than allocated.
void debugText(const char* text)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    debugOutput(buffer);
}

} // namespace

std::string musicBareFileName(const std::string& path)
{
    const std::string::size_type cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void setMusicOutput(int outputType) { g_music.outputType = outputType; }

bool openMusic(const void* data, std::size_t size, const std::string& fileName)
{
    soundSetOutput(g_music.outputType);
    if (!soundInit(MIX_RATE, MAX_CHANNELS, 0)) {
        showMessageBox("FMOD Error", soundErrorText(soundGetError()));
        return false;
    }
    g_music.soundInitialised = true;

    if (data) {
        debugText("load music data from memory\n");
        g_music.stream = soundStreamOpen(data, size);
        return g_music.stream != nullptr;
    }
    if (fileName.empty())
        return true;

    if (g_music.stream) {
        soundStreamClose(g_music.stream);
        g_music.stream = nullptr;
    }
    g_music.stream = soundStreamOpenFile(fileName.c_str());
    if (g_music.stream)
        return true;
    // The document keeps the path of the author's machine; next to the
    // player the bare name is what is there.
    g_music.stream = soundStreamOpenFile(musicBareFileName(fileName).c_str());
    return g_music.stream != nullptr;
}

bool musicStreamOpen() { return g_music.soundInitialised && g_music.stream; }

void startMusic()
{
    soundStreamSetTime(g_music.stream, 0);
    g_music.channel = soundStreamPlay(SOUND_FREE, g_music.stream);
    soundSetPan(g_music.channel, SOUND_STEREOPAN);
}

int32_t musicTime() { return soundStreamGetTime(g_music.stream); }

void stopMusic()
{
    if (g_music.stream)
        soundStreamStop(g_music.stream);
}

void closeMusic()
{
    if (!g_music.soundInitialised)
        return;
    if (g_music.stream)
        soundStreamClose(g_music.stream);
    soundClose();
    g_music = MusicStateS{};
}

void DemoClockC::start()
{
    if (musicStreamOpen())
        startMusic();
    else
        clockStart_ = clockMilliseconds();
}

int32_t DemoClockC::currentTime()
{
    if (musicStreamOpen())
        return musicTime();
    // Unsigned difference: right across the 32-bit wrap of the counter.
    return static_cast<int32_t>(clockMilliseconds() - clockStart_);
}

void DemoClockC::stop() { stopMusic(); }
