#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

struct _snd_pcm;

// A sound card through ALSA, for machines without a sound server. Before
// every buffer it asks the device how many frames are still to be heard
// (snd_pcm_delay: its queue plus what the driver knows of the hardware) and
// hands that to the source. The device is ALSA's "default", or the one
// ZENTAVOX_ALSA_DEVICE names ("hw:0", "plughw:1,0", ...).
class AlsaAudioOutputC : public AudioOutputC {
public:
    AlsaAudioOutputC() = default;
    ~AlsaAudioOutputC() override;
    AlsaAudioOutputC(const AlsaAudioOutputC&) = delete;
    AlsaAudioOutputC& operator=(const AlsaAudioOutputC&) = delete;

    int open(int sampleRate, int bufferFrames) override;
    void close() override;
    bool isOpen() const override { return thread_.joinable(); }
    void lock() override { sourceMutex_.lock(); }
    void unlock() override { sourceMutex_.unlock(); }

    // The device open() uses.
    static std::string deviceName();

private:
    void run();
    bool recover(long error);

    _snd_pcm* pcm_ = nullptr;
    std::thread thread_;
    std::mutex sourceMutex_;
    std::atomic<bool> stopping_{false};
    std::vector<std::int16_t> buffer_;
};
