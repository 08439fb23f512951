#include "platform/sdl/sdl_audio_output.h"

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/sound_errors.h"

#include <SDL.h>

#include <cstring>

SdlAudioOutputC::~SdlAudioOutputC() { close(); }

int SdlAudioOutputC::open(int sampleRate, int bufferFrames)
{
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugPrintf("SDL audio: %s\n", SDL_GetError());
        return SOUND_ERR_INIT;
    }
    subsystemStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &SdlAudioOutputC::callback;
    wanted.userdata = this;
    SDL_AudioSpec granted{};
    // No allowed changes: SDL converts to whatever the hardware wants, so the
    // callback always sees exactly the wanted format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
    if (device_ == 0) {
        debugPrintf("SDL audio: %s\n", SDL_GetError());
        close();
        return SOUND_ERR_INIT;
    }
    sampleRate_ = granted.freq;
    bufferFrames_ = granted.samples;
    debugPrintf("SDL audio: driver %s, %d Hz, %d frames per buffer\n", SDL_GetCurrentAudioDriver(), sampleRate_,
                bufferFrames_);
    SDL_PauseAudioDevice(device_, 0);
    return SOUND_ERR_NONE;
}

void SdlAudioOutputC::close()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    source_ = nullptr;
    sampleRate_ = 0;
    bufferFrames_ = 0;
}

void SdlAudioOutputC::lock()
{
    if (device_ != 0)
        SDL_LockAudioDevice(device_);
}

void SdlAudioOutputC::unlock()
{
    if (device_ != 0)
        SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutputC::callback(void* user, unsigned char* stream, int length)
{
    const std::int64_t now = clockNanoseconds();
    auto* self = static_cast<SdlAudioOutputC*>(user);
    const int frames = length / static_cast<int>(2 * sizeof(std::int16_t));
    // SDL says nothing of what lies beyond its buffer: what is filled now is
    // taken to be heard as the callback returns, one buffer after what it
    // handed before.
    if (self->source_)
        self->source_->render(reinterpret_cast<std::int16_t*>(stream), frames, now, 0);
    else
        std::memset(stream, 0, static_cast<std::size_t>(length));
}
