#pragma once

#include <cstdint>

// What an audio output plays: called on the output's own thread.
class AudioSourceI {
public:
    virtual ~AudioSourceI() = default;
    // Fills `frames` interleaved stereo signed 16-bit frames. nowNs is the
    // monotonic time (clockNanoseconds) at which the output asked for them;
    // the first of them is heard delayFrames frames after nowNs (what the
    // output still holds ahead of them, and the server's or the hardware's
    // own latency when the output can learn it). Negative while the output
    // cannot tell yet (a server before its first timing report).
    // Runs on the output's thread: no allocation, no blocking.
    virtual void render(std::int16_t* out, int frames, std::int64_t nowNs, std::int64_t delayFrames) = 0;
};

// Where the sound layer's samples go: stereo signed 16-bit at a fixed rate,
// pulled from the source by the output's own thread, one buffer at a time,
// at the pace of playback. The output runs from open to close and plays
// silence while it has no source.
class AudioOutputC {
public:
    virtual ~AudioOutputC() = default;

    // Returns SOUND_ERR_NONE, or SOUND_ERR_INIT when the output cannot start.
    virtual int open(int sampleRate, int bufferFrames) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    int sampleRate() const { return sampleRate_; }
    // The buffer actually granted: how much audio one pull of the source
    // fills.
    int bufferFrames() const { return bufferFrames_; }

    // Takes effect between two buffers.
    void setSource(AudioSourceI* source);
    AudioSourceI* source() const { return source_; }

    // Keeps the output's thread out (it waits between buffers) while the
    // caller changes what the source reads.
    virtual void lock() = 0;
    virtual void unlock() = 0;

protected:
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    AudioSourceI* source_ = nullptr;
};

// Holds an output's lock for a scope.
class AudioLockC {
public:
    explicit AudioLockC(AudioOutputC& output) : output_(output) { output_.lock(); }
    ~AudioLockC() { output_.unlock(); }
    AudioLockC(const AudioLockC&) = delete;
    AudioLockC& operator=(const AudioLockC&) = delete;

private:
    AudioOutputC& output_;
};
