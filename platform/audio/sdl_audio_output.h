#pragma once

#include <cstdint>

// What an audio output plays: called on the output's own thread.
class AudioSourceI {
public:
    virtual ~AudioSourceI() = default;
    // Fills `frames` interleaved stereo signed 16-bit frames. nowNs is the
    // monotonic time (clockNanoseconds) at which the device asked for them.
    // Runs on the audio thread: no allocation, no blocking.
    virtual void render(std::int16_t* out, int frames, std::int64_t nowNs) = 0;
};

// The audio device through SDL2: stereo signed 16-bit at a fixed rate, SDL
// converting if the hardware wants something else. The device runs from
// open to close and plays silence while it has no source. The driver is
// SDL's choice, or the one SDL_AUDIODRIVER names.
class SdlAudioOutputC {
public:
    SdlAudioOutputC() = default;
    ~SdlAudioOutputC();
    SdlAudioOutputC(const SdlAudioOutputC&) = delete;
    SdlAudioOutputC& operator=(const SdlAudioOutputC&) = delete;

    // Returns SOUND_ERR_NONE, or SOUND_ERR_INIT when no device can be opened.
    int open(int sampleRate, int bufferFrames);
    void close();
    bool isOpen() const { return device_ != 0; }

    int sampleRate() const { return sampleRate_; }
    // The device buffer actually granted: how much audio is queued ahead of
    // what is heard.
    int bufferFrames() const { return bufferFrames_; }

    // Takes effect between two callbacks.
    void setSource(AudioSourceI* source);
    AudioSourceI* source() const { return source_; }

    // Keeps the audio thread out (it waits between callbacks) while the
    // caller changes what the source reads.
    void lock();
    void unlock();

private:
    static void callback(void* user, unsigned char* stream, int length);

    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    AudioSourceI* source_ = nullptr;
};

// Holds an output's lock for a scope.
class AudioLockC {
public:
    explicit AudioLockC(SdlAudioOutputC& output) : output_(output) { output_.lock(); }
    ~AudioLockC() { output_.unlock(); }
    AudioLockC(const AudioLockC&) = delete;
    AudioLockC& operator=(const AudioLockC&) = delete;

private:
    SdlAudioOutputC& output_;
};
