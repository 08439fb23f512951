// The measuring half of scripts/av_offset.py, which drives it:
//
//   av_offset_probe decode MUSIC.mp3 OUT.raw
//       the music as the player decodes it (stereo signed 16-bit), the
//       reference the recording is compared with;
//   av_offset_probe record SOURCE OUT.raw OUT.times
//       records SOURCE (a sink's monitor) of the sound server libpulse finds
//       until SIGINT or SIGTERM; prints "ready" once the stream runs. Every
//       piece read adds a line "FRAME NS" to OUT.times: the frame of the
//       recording that was heard at the monotonic time NS, as the server's
//       timing says.
#include <pulse/pulseaudio.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/mp3_decoder.h"

namespace {

constexpr int RATE = 44100;
constexpr std::size_t FRAME_BYTES = 4;

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int decode(const char* mp3Path, const char* outPath)
{
    std::FILE* in = std::fopen(mp3Path, "rb");
    if (!in) {
        std::perror(mp3Path);
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(in);
    Mp3DecoderC decoder;
    if (decoder.open(bytes.data(), bytes.size(), RATE) != 0) {
        std::fprintf(stderr, "av_offset_probe: %s is no MP3\n", mp3Path);
        return 1;
    }
    std::FILE* out = std::fopen(outPath, "wb");
    if (!out) {
        std::perror(outPath);
        return 1;
    }
    std::int16_t pcm[4096 * 2];
    int frames = 0;
    while ((frames = decoder.read(pcm, 4096)) > 0)
        std::fwrite(pcm, FRAME_BYTES, static_cast<std::size_t>(frames), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

struct RecorderS {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    const char* source = nullptr;
    std::FILE* samples = nullptr;
    std::FILE* times = nullptr;
    long long frames = 0;
    bool failed = false;
};

void streamRead(pa_stream* stream, std::size_t, void* user)
{
    auto& r = *static_cast<RecorderS*>(user);
    for (;;) {
        // The latency of a recording stream is how long ago the next frame to
        // read was heard; a monitor's runs ahead of the sink's playback, so
        // it comes out negative.
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = pa_stream_get_latency(stream, &latency, &negative) == 0;
        const long long now = monotonicNs();
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        if (timed) {
            const long long heard = negative ? now + static_cast<long long>(latency) * 1000
                                             : now - static_cast<long long>(latency) * 1000;
            std::fprintf(r.times, "%lld %lld\n", r.frames, heard);
        }
        if (data)
            std::fwrite(data, 1, bytes, r.samples);
        else
            for (std::size_t i = 0; i < bytes; ++i)
                std::fputc(0, r.samples); // a hole: silence
        r.frames += static_cast<long long>(bytes / FRAME_BYTES);
        pa_stream_drop(stream);
    }
}

void streamState(pa_stream* stream, void* user)
{
    auto& r = *static_cast<RecorderS*>(user);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        std::printf("ready\n");
        std::fflush(stdout);
    } else if (state == PA_STREAM_FAILED) {
        std::fprintf(stderr, "av_offset_probe: recording: %s\n", pa_strerror(pa_context_errno(r.context)));
        r.failed = true;
    }
}

void contextState(pa_context* context, void* user)
{
    auto& r = *static_cast<RecorderS*>(user);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = RATE;
        spec.channels = 2;
        r.stream = pa_stream_new(context, "av offset probe", &spec, nullptr);
        pa_stream_set_state_callback(r.stream, &streamState, &r);
        pa_stream_set_read_callback(r.stream, &streamRead, &r);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(RATE / 100 * FRAME_BYTES); // 10 ms pieces
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(r.stream, r.source, &attr, flags) < 0)
            r.failed = true;
    } else if (state == PA_CONTEXT_FAILED) {
        std::fprintf(stderr, "av_offset_probe: %s\n", pa_strerror(pa_context_errno(context)));
        r.failed = true;
    }
}

int record(const char* source, const char* samplesPath, const char* timesPath)
{
    RecorderS r;
    r.source = source;
    r.samples = std::fopen(samplesPath, "wb");
    r.times = std::fopen(timesPath, "w");
    if (!r.samples || !r.times) {
        std::perror("av_offset_probe");
        return 1;
    }
    std::signal(SIGINT, &onSignal);
    std::signal(SIGTERM, &onSignal);
    r.loop = pa_mainloop_new();
    r.context = pa_context_new(pa_mainloop_get_api(r.loop), "av offset probe");
    pa_context_set_state_callback(r.context, &contextState, &r);
    if (pa_context_connect(r.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "av_offset_probe: %s\n", pa_strerror(pa_context_errno(r.context)));
        return 1;
    }
    // Short iterations, so that a signal is seen within 20 ms.
    while (!g_stop && !r.failed) {
        pa_mainloop_prepare(r.loop, 20000);
        pa_mainloop_poll(r.loop);
        pa_mainloop_dispatch(r.loop);
    }
    if (r.stream) {
        pa_stream_disconnect(r.stream);
        pa_stream_unref(r.stream);
    }
    pa_context_disconnect(r.context);
    pa_context_unref(r.context);
    pa_mainloop_free(r.loop);
    const bool written = std::fclose(r.samples) == 0 && std::fclose(r.times) == 0;
    return r.failed || !written ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "record") == 0)
        return record(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: av_offset_probe decode MUSIC.mp3 OUT.raw\n"
                         "       av_offset_probe record SOURCE OUT.raw OUT.times\n");
    return 2;
}
