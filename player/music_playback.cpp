#include "player/music_playback.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/sound.h"

namespace {

// Process-wide, as the sound layer is.
struct MusicStateS {
    bool soundInitialised = false;
    MusicStreamC* stream = nullptr;
    int channel = -1;
    int outputType = SOUND_OUTPUT_AUTO;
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

// The demo still plays, on the counter clock; the viewer should know why it
// is silent without asking for diagnostics.
void warnSilent(const std::string& what, int error)
{
    std::fprintf(stderr, "music: %s cannot be played (%s); the demo plays without sound\n", what.c_str(),
                 soundErrorText(error));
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
        if (!g_music.stream)
            warnSilent("the music", soundGetError());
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
    if (!g_music.stream)
        warnSilent(fileName, soundGetError());
    return g_music.stream != nullptr;
}

bool musicStreamOpen() { return g_music.soundInitialised && g_music.stream; }

const char* musicOutputName()
{
    if (!musicStreamOpen())
        return nullptr;
    switch (soundGetOutput()) {
    case SOUND_OUTPUT_NOSOUND:
        return "null";
    case SOUND_OUTPUT_PULSE:
        return "pulse";
    case SOUND_OUTPUT_ALSA:
        return "alsa";
    default:
        return "sdl";
    }
}

double musicLatencyMs() { return musicStreamOpen() ? soundStreamGetLatency(g_music.stream) : -1.0; }

void startMusic(int32_t fromMs)
{
    soundStreamSetTime(g_music.stream, fromMs > 0 ? fromMs : 0);
    g_music.channel = soundStreamPlay(SOUND_FREE, g_music.stream);
    soundSetPan(g_music.channel, SOUND_STEREOPAN);
}

int32_t musicTime() { return soundStreamGetTime(g_music.stream); }

void stopMusic()
{
    if (g_music.stream)
        soundStreamStop(g_music.stream);
}

void seekMusic(int32_t ms)
{
    if (g_music.stream)
        soundStreamSetTime(g_music.stream, ms > 0 ? ms : 0);
}

void pauseMusic() { stopMusic(); }

void resumeMusic()
{
    if (!g_music.stream)
        return;
    g_music.channel = soundStreamPlay(SOUND_FREE, g_music.stream);
    soundSetPan(g_music.channel, SOUND_STEREOPAN);
}

void closeMusic()
{
    if (!g_music.soundInitialised)
        return;
    if (g_music.stream)
        soundStreamClose(g_music.stream);
    soundClose();
    const int outputType = g_music.outputType;
    g_music = MusicStateS{};
    g_music.outputType = outputType;
}

void DemoClockC::start(int32_t fromMs)
{
    paused_ = false;
    if (musicStreamOpen())
        startMusic(fromMs);
    else
        clockStart_ = clockMilliseconds() - static_cast<uint32_t>(fromMs);
}

int32_t DemoClockC::currentTime()
{
    if (musicStreamOpen()) {
        const int32_t time = musicTime();
        if (time < 0)
            return time;
        // Never below zero: a picture held back by the offset stays on its
        // first frame meanwhile.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{time} - audioOffsetMs_, 0, INT32_MAX));
    }
    if (paused_)
        return pausedAt_;
    // Unsigned difference: right across the 32-bit wrap of the counter.
    return static_cast<int32_t>(clockMilliseconds() - clockStart_);
}

void DemoClockC::stop() { stopMusic(); }

void DemoClockC::seek(int32_t ms)
{
    // The music goes where the picture then shows `ms`. Starting is left at
    // the music's own start: no beat of its beginning is cut off.
    if (musicStreamOpen())
        seekMusic(static_cast<int32_t>(std::clamp<int64_t>(int64_t{ms} + audioOffsetMs_, 0, INT32_MAX)));
    else if (paused_)
        pausedAt_ = ms;
    else
        clockStart_ = clockMilliseconds() - static_cast<uint32_t>(ms);
}

void DemoClockC::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    if (musicStreamOpen()) {
        if (paused)
            pauseMusic();
        else
            resumeMusic();
    } else if (paused) {
        pausedAt_ = currentTime();
    } else {
        clockStart_ = clockMilliseconds() - static_cast<uint32_t>(pausedAt_);
    }
    paused_ = paused;
}
