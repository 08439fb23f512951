#pragma once

#include "platform/audio_output.h"

// The system's audio device through SDL2, SDL converting if the hardware
// wants another format. The driver is SDL's choice, or the one
// SDL_AUDIODRIVER names.
class SdlAudioOutputC : public AudioOutputC {
public:
    SdlAudioOutputC() = default;
    ~SdlAudioOutputC() override;
    SdlAudioOutputC(const SdlAudioOutputC&) = delete;
    SdlAudioOutputC& operator=(const SdlAudioOutputC&) = delete;

    int open(int sampleRate, int bufferFrames) override;
    void close() override;
    bool isOpen() const override { return device_ != 0; }
    void lock() override;
    void unlock() override;

private:
    static void callback(void* user, unsigned char* stream, int length);

    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
};
