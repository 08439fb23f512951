#pragma once

#include "platform/audio_output.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The sound server through libpulse: PulseAudio, or PipeWire's PulseAudio
// layer. Unlike SDL it tells how late what it is handed will be heard: every
// pull of the source carries the stream's latency as the server reports it
// (interpolated between its timing updates), which covers the server's own
// buffering, its sink's and, where the sink knows it, the hardware's.
//
// The server is the one libpulse finds (PULSE_SERVER, the user's session);
// none is started. PULSE_LATENCY_MSEC, if set, replaces the buffer asked for.
class PulseAudioOutputC : public AudioOutputC {
public:
    PulseAudioOutputC() = default;
    ~PulseAudioOutputC() override;
    PulseAudioOutputC(const PulseAudioOutputC&) = delete;
    PulseAudioOutputC& operator=(const PulseAudioOutputC&) = delete;

    int open(int sampleRate, int bufferFrames) override;
    void close() override;
    bool isOpen() const override { return stream_ != nullptr; }
    void lock() override;
    void unlock() override;

private:
    bool connectContext();
    bool connectStream(int sampleRate, int bufferFrames);
    void fill(std::size_t bytes);
    // -1 while the server cannot say.
    std::int64_t delayFrames(std::int64_t writtenBytes);

    static void contextState(pa_context* context, void* user);
    static void streamState(pa_stream* stream, void* user);
    static void streamWrite(pa_stream* stream, std::size_t bytes, void* user);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::int64_t writtenBytes_ = 0;
    std::int64_t targetBytes_ = 0; // the queue the server keeps
    bool started_ = false;         // the server has reported the stream playing
};
