#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The soundtrack and the clock of the main loop.
//
// The music is one MP3 stream on the sound layer. Like the sound layer, its
// state is process-wide: whether the sound layer was started, the open
// stream and the channel it plays on. Everything runs on the main thread;
// the sound layer decodes and mixes on its own.

// Starts the sound layer and opens the stream: from `data` when there is
// any, otherwise from the file `fileName`, and when that path does not exist
// from its bare file name in the current directory. When the sound layer
// cannot start, the viewer sees the "FMOD Error" box and the demo plays
// silently. True when a stream is open, or when there was nothing to open.
bool openMusic(const void* data, std::size_t size, const std::string& fileName);
// The sound layer's output for openMusic: SOUND_OUTPUT_AUTO (the default:
// the first that opens), SOUND_OUTPUT_PULSE, SOUND_OUTPUT_ALSA,
// SOUND_OUTPUT_SDL, or SOUND_OUTPUT_NOSOUND, where the music is silent but
// still the clock.
void setMusicOutput(int outputType);
// The short name of the output that plays the music ("pulse", "alsa",
// "sdl", "null"), or null when no stream is open.
const char* musicOutputName();
// How late the output says the music is heard, in milliseconds; negative
// when it is not playing.
double musicLatencyMs();
// Whether the sound layer runs and a stream is open: only then does the
// music drive the clock.
bool musicStreamOpen();
// Plays the stream from `fromMs` on any free channel, in true stereo.
void startMusic(int32_t fromMs);
// The stream's play position in milliseconds.
int32_t musicTime();
// Stops the stream; it stays open.
void stopMusic();
// Moves the play position; a stopped stream stays stopped there.
void seekMusic(int32_t ms);
// Stops the stream where it is, or plays it on from there.
void pauseMusic();
void resumeMusic();
// Closes the stream and the sound layer, if they are open.
void closeMusic();

// The name and extension of a path, without drive and directories; both
// separators count, since documents come from Windows.
std::string musicBareFileName(const std::string& path);

// Where the loop takes its time from. The player owns a DemoClockC; tests
// and the capture mode can put their own in place.
class PlayerClockC {
public:
    virtual ~PlayerClockC() = default;
    // Starts the clock at `fromMs` (and the music with it).
    virtual void start(int32_t fromMs) = 0;
    // Milliseconds of the demo, as the loop converts them into ticks.
    virtual int32_t currentTime() = 0;
    virtual void stop() = 0;
    // Moves the clock (and the music) to `ms`; a paused clock stays paused.
    virtual void seek(int32_t ms) = 0;
    // Holds the clock (and the music) where it is, or lets it run on.
    virtual void setPaused(bool paused) = 0;
};

// The music position while a stream is open, otherwise the monotonic
// counter's milliseconds since start (so playback always starts at tick 0).
//
// The audio offset is for what no output reports (a television's picture
// processing, a wireless headset): the picture shows the music's time minus
// the offset, so a positive one delays the picture. Without music there is
// nothing to keep in step, and it does not apply.
class DemoClockC : public PlayerClockC {
public:
    void setAudioOffset(int32_t ms) { audioOffsetMs_ = ms; }
    int32_t audioOffset() const { return audioOffsetMs_; }

    void start(int32_t fromMs) override;
    int32_t currentTime() override;
    void stop() override;
    void seek(int32_t ms) override;
    void setPaused(bool paused) override;

private:
    // The counter's milliseconds at demo time 0 (it may lie in the future
    // of a fresh counter, so it wraps like the counter does).
    uint32_t clockStart_ = 0;
    bool paused_ = false;
    int32_t pausedAt_ = 0;
    int32_t audioOffsetMs_ = 0;
};
