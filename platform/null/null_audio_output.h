#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

// An output that plays nothing: its thread pulls one buffer from the source
// every buffer period of real time and drops it, so music decodes and its
// clock runs exactly as with a sound card. For machines without audio and
// for runs where nobody listens.
class NullAudioOutputC : public AudioOutputC {
public:
    NullAudioOutputC() = default;
    ~NullAudioOutputC() override;
    NullAudioOutputC(const NullAudioOutputC&) = delete;
    NullAudioOutputC& operator=(const NullAudioOutputC&) = delete;

    int open(int sampleRate, int bufferFrames) override;
    void close() override;
    bool isOpen() const override { return thread_.joinable(); }
    void lock() override { sourceMutex_.lock(); }
    void unlock() override { sourceMutex_.unlock(); }

private:
    void run();

    std::thread thread_;
    std::mutex sourceMutex_;
    std::mutex stopMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::int16_t> buffer_;
};
