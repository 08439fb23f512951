/*
 * Keeps one process-wide sound state: soundInit tries the candidate outputs in turn and keeps the
 * first that opens. Every opened stream is owned by the state's list and handed out as a raw
 * pointer, which each stream call checks against that list. At most one stream is the device's
 * source at a time. Stream changes the audio thread may see (position, pan, start) are made under
 * the device's lock. soundSetOutput must come before soundInit, streams can only be opened after
 * it, and soundClose drops the device before the streams.
 */
#include "platform/sound.h"

#include "platform/alsa/alsa_audio_output.h"
#include "platform/music_stream.h"
#include "platform/null/null_audio_output.h"
#include "platform/pulse/pulse_audio_output.h"
#include "platform/sdl/sdl_audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// 1024 frames (23 ms at 44.1 kHz): short enough for the picture to follow
// the music closely, long enough for a busy machine.
constexpr int BUFFER_FRAMES = 1024;
// soundInit rejects any mix rate outside this range with SOUND_ERR_INVALID_PARAM.
constexpr int MIN_MIX_RATE = 8000;
constexpr int MAX_MIX_RATE = 96000;
// The device mixes one stream; it plays on this channel.
constexpr int MUSIC_CHANNEL = 0;

// outputType is the type asked for and openedType the one that actually opened. streams owns every
// open stream, and playing is either null or one of them.
struct SoundStateC {
    int outputType = SOUND_OUTPUT_AUTO;
    int openedType = SOUND_OUTPUT_AUTO;
    bool initialised = false;
    int error = SOUND_ERR_NONE;
    int mixRate = 0;
    std::unique_ptr<AudioOutputC> output;
    // Valid while initialised.
    AudioOutputC& device() { return *output; }
    std::vector<std::unique_ptr<MusicStreamC>> streams;
    MusicStreamC* playing = nullptr;
    // The channel's pan, kept for whatever plays on it next.
    int pan = SOUND_STEREOPAN;
};

SoundStateC& state()
{
    static SoundStateC instance;
    return instance;
}

bool fail(int code)
{
    state().error = code;
    return false;
}

// A pointer that was closed, never returned or null fails here, before anything dereferences it.
bool known(MusicStreamC* stream)
{
    const auto& streams = state().streams;
    return stream && std::any_of(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == stream; });
}

// The checks every stream call shares; sets the error when they fail.
bool usable(MusicStreamC* stream)
{
    if (!state().initialised)
        return fail(SOUND_ERR_UNINITIALIZED);
    if (!known(stream))
        return fail(SOUND_ERR_INVALID_PARAM);
    return true;
}

// Only the playing stream is touched: the device is left with no source before the stream is
// stopped, and playing is cleared.
void detach(MusicStreamC* stream)
{
    SoundStateC& s = state();
    if (s.playing != stream)
        return;
    s.device().setSource(nullptr);
    s.playing = nullptr;
    stream->stop();
}

// Allocation uses nothrow, so running out of memory becomes SOUND_ERR_MEMORY rather than an
// exception. A stream that fails to open is freed by its unique_ptr. Only streams that opened are
// stored, and the returned pointer stays valid until soundStreamClose or soundClose.
template <class OpenFunction>
MusicStreamC* openStream(OpenFunction open)
{
    SoundStateC& s = state();
    if (!s.initialised) {
        fail(SOUND_ERR_UNINITIALIZED);
        return nullptr;
    }
    std::unique_ptr<MusicStreamC> stream(new (std::nothrow) MusicStreamC(s.mixRate, s.device().bufferFrames()));
    if (!stream) {
        fail(SOUND_ERR_MEMORY);
        return nullptr;
    }
    const int code = open(*stream);
    if (code != SOUND_ERR_NONE) {
        fail(code);
        return nullptr;
    }
    s.streams.push_back(std::move(stream));
    return s.streams.back().get();
}

// Any type not listed, SOUND_OUTPUT_SDL included, gets the SDL output.
std::unique_ptr<AudioOutputC> makeOutput(int type)
{
    switch (type) {
    case SOUND_OUTPUT_NOSOUND:
        return std::make_unique<NullAudioOutputC>();
    case SOUND_OUTPUT_PULSE:
        return std::make_unique<PulseAudioOutputC>();
    case SOUND_OUTPUT_ALSA:
        return std::make_unique<AlsaAudioOutputC>();
    default:
        return std::make_unique<SdlAudioOutputC>();
    }
}

// The outputs to try, in order, for the type asked for; the last one's
// failure is the one reported.
int candidates(int type, int (&types)[3])
{
    // An explicit choice is tried alone, with no fallback.
    if (type != SOUND_OUTPUT_AUTO) {
        types[0] = type;
        return 1;
    }
    // A non-empty SDL_AUDIODRIVER restricts the choice to SDL; an empty value counts as unset.
    const char* sdlDriver = std::getenv("SDL_AUDIODRIVER");
    if (sdlDriver && *sdlDriver) {
        types[0] = SOUND_OUTPUT_SDL;
        return 1;
    }
    types[0] = SOUND_OUTPUT_PULSE;
    types[1] = SOUND_OUTPUT_ALSA;
    types[2] = SOUND_OUTPUT_SDL;
    return 3;
}

} // namespace

bool soundSetOutput(int output)
{
    if (state().initialised)
        return fail(SOUND_ERR_BUSY);
    if (output < SOUND_OUTPUT_NOSOUND || output > SOUND_OUTPUT_ALSA)
        return fail(SOUND_ERR_INVALID_PARAM);
    state().outputType = output;
    return true;
}

int soundGetOutput()
{
    const SoundStateC& s = state();
    return s.initialised ? s.openedType : s.outputType;
}

bool soundInit(int mixRate, int maxChannels, unsigned flags)
{
    SoundStateC& s = state();
    if (s.initialised)
        return fail(SOUND_ERR_BUSY);
    if (mixRate < MIN_MIX_RATE || mixRate > MAX_MIX_RATE || maxChannels < 1)
        return fail(SOUND_ERR_INVALID_PARAM);
    int types[3] = {};
    const int count = candidates(s.outputType, types);
    int code = SOUND_ERR_INIT;
    // The loop ends at the first output that opens. code keeps the last failure, or SOUND_ERR_INIT
    // if nothing was tried. Each output that fails is destroyed at the end of its iteration.
    for (int i = 0; i < count && !s.output; ++i) {
        std::unique_ptr<AudioOutputC> output = makeOutput(types[i]);
        code = output->open(mixRate, BUFFER_FRAMES);
        if (code == SOUND_ERR_NONE) {
            s.output = std::move(output);
            s.openedType = types[i];
        }
    }
    if (!s.output)
        return fail(code);
    // Streams are created at the rate the device reports, which can differ from the one asked for.
    s.mixRate = s.device().sampleRate();
    s.initialised = true;
    s.error = SOUND_ERR_NONE;
    return true;
}

void soundClose()
{
    SoundStateC& s = state();
    if (!s.initialised)
        return;
    // The device is destroyed while the streams it may be reading still exist; only after that are
    // the streams freed.
    s.output.reset();
    s.playing = nullptr;
    s.streams.clear();
    s.pan = SOUND_STEREOPAN;
    s.initialised = false;
}

int soundGetError() { return state().error; }

MusicStreamC* soundStreamOpen(const void* data, std::size_t size)
{
    // Null data is reported only once initialised; before that, openStream reports
    // SOUND_ERR_UNINITIALIZED.
    if (state().initialised && !data) {
        fail(SOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    return openStream([&](MusicStreamC& stream) { return stream.openMemory(data, size); });
}

MusicStreamC* soundStreamOpenFile(const char* path)
{
    return openStream([&](MusicStreamC& stream) { return stream.openFile(path); });
}

bool soundStreamClose(MusicStreamC* stream)
{
    if (!usable(stream))
        return false;
    detach(stream);
    auto& streams = state().streams;
    // usable has already confirmed the stream is in the list, so find_if cannot return end here.
    streams.erase(std::find_if(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == stream; }));
    return true;
}

bool soundStreamSetTime(MusicStreamC* stream, int ms)
{
    if (!usable(stream))
        return false;
    if (ms < 0)
        return fail(SOUND_ERR_INVALID_PARAM);
    // The lock keeps the audio thread from reading the stream while its position changes.
    AudioLockC guard(state().device());
    stream->setTime(ms);
    return true;
}

int soundStreamPlay(int channel, MusicStreamC* stream)
{
    SoundStateC& s = state();
    if (!usable(stream))
        return -1;
    if (channel != SOUND_FREE && channel != MUSIC_CHANNEL) {
        fail(SOUND_ERR_INVALID_PARAM);
        return -1;
    }
    // Playing the stream that already plays returns the channel and does not restart it.
    if (s.playing == stream)
        return MUSIC_CHANNEL;
    // SOUND_FREE fails while another stream plays, whereas an explicit channel 0 replaces that
    // stream.
    if (s.playing && channel == SOUND_FREE) {
        fail(SOUND_ERR_CHANNEL_ALLOC);
        return -1;
    }
    if (s.playing)
        detach(s.playing);
    {
        // Pan and start are set under the lock; only afterwards is the stream handed to the device
        // as its source.
        AudioLockC guard(s.device());
        stream->setPan(s.pan);
        stream->start();
    }
    s.device().setSource(stream);
    s.playing = stream;
    return MUSIC_CHANNEL;
}

bool soundSetPan(int channel, int pan)
{
    SoundStateC& s = state();
    if (!s.initialised)
        return fail(SOUND_ERR_UNINITIALIZED);
    // The channel's stored pan applies to later streams as well as the current one.
    if (channel != MUSIC_CHANNEL || pan < SOUND_STEREOPAN || pan > 255)
        return fail(SOUND_ERR_INVALID_PARAM);
    s.pan = pan;
    if (s.playing) {
        AudioLockC guard(s.device());
        s.playing->setPan(pan);
    }
    return true;
}

double soundStreamGetTimeExact(MusicStreamC* stream)
{
    if (!usable(stream))
        return -1.0;
    return stream->timeMs();
}

double soundStreamGetLatency(MusicStreamC* stream)
{
    if (!usable(stream))
        return -1.0;
    // Latency is reported only for the stream the device is playing.
    if (state().playing != stream)
        return -1.0;
    return stream->latencyMs();
}

int soundStreamGetTime(MusicStreamC* stream)
{
    const double ms = soundStreamGetTimeExact(stream);
    if (ms < 0.0)
        return -1;
    // Past 24 days of play the millisecond count no longer fits.
    return static_cast<int>(std::min(std::floor(ms), 2147483647.0));
}

bool soundStreamStop(MusicStreamC* stream)
{
    if (!usable(stream))
        return false;
    // A stream that is not the device's source is stopped directly, with no lock.
    if (state().playing == stream)
        detach(stream);
    else
        stream->stop();
    return true;
}
