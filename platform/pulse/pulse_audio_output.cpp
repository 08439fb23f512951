#include "platform/pulse/pulse_audio_output.h"

#include "platform/sound_errors.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t FRAME_BYTES = 2 * sizeof(std::int16_t);
// The server asks for a refill once a device buffer has been played, and
// keeps two of them queued: about the depth SDL keeps, so a busy machine
// copes as well.
constexpr int QUEUED_BUFFERS = 2;

} // namespace

PulseAudioOutputC::~PulseAudioOutputC() { close(); }

int PulseAudioOutputC::open(int sampleRate, int bufferFrames)
{
    close();
    if (sampleRate <= 0 || bufferFrames <= 0)
        return SOUND_ERR_INIT;
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_ || pa_threaded_mainloop_start(mainloop_) < 0) {
        debugPrintf("PulseAudio: the event thread could not start\n");
        close();
        return SOUND_ERR_INIT;
    }
    pa_threaded_mainloop_lock(mainloop_);
    const bool opened = connectContext() && connectStream(sampleRate, bufferFrames);
    pa_threaded_mainloop_unlock(mainloop_);
    if (!opened) {
        close();
        return SOUND_ERR_INIT;
    }
    return SOUND_ERR_NONE;
}

// Both connect functions run with the event thread locked and wait on it for
// the server's answer.
bool PulseAudioOutputC::connectContext()
{
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Zentavox");
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &PulseAudioOutputC::contextState, mainloop_);
    // A player that starts a sound server behind the viewer's back would
    // leave a daemon running after it: only a server that runs is used.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
        return false;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
            return false;
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
}

bool PulseAudioOutputC::connectStream(int sampleRate, int bufferFrames)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(sampleRate);
    spec.channels = 2;
    stream_ = pa_stream_new(context_, "Music", &spec, nullptr);
    if (!stream_) {
        debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseAudioOutputC::streamState, mainloop_);
    pa_stream_set_write_callback(stream_, &PulseAudioOutputC::streamWrite, this);

    const auto bufferBytes = static_cast<std::uint32_t>(bufferFrames * FRAME_BYTES);
    pa_buffer_attr wanted{};
    wanted.maxlength = static_cast<std::uint32_t>(-1);
    wanted.tlength = QUEUED_BUFFERS * bufferBytes;
    wanted.prebuf = static_cast<std::uint32_t>(-1);
    wanted.minreq = bufferBytes;
    wanted.fragsize = static_cast<std::uint32_t>(-1);
    // Interpolated timing gives a latency at every write without a round
    // trip to the server; the automatic updates keep the interpolation on
    // the server's clock. Adjusting the latency makes the server size its
    // sink's buffer to ours instead of its default two seconds.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &wanted, flags, nullptr, nullptr) < 0) {
        debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
            return false;
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    sampleRate_ = sampleRate;
    targetBytes_ = granted ? granted->tlength : wanted.tlength;
    bufferFrames_ = granted && granted->minreq > 0 ? static_cast<int>(granted->minreq / FRAME_BYTES) : bufferFrames;
    debugPrintf("PulseAudio: server %s, sink %s, %d Hz, %u frames queued, refilled by %d\n",
                pa_context_get_server(context_), pa_stream_get_device_name(stream_), sampleRate_,
                granted ? granted->tlength / static_cast<unsigned>(FRAME_BYTES) : 0U, bufferFrames_);
    return true;
}

void PulseAudioOutputC::close()
{
    if (mainloop_) {
        pa_threaded_mainloop_lock(mainloop_);
        if (stream_) {
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
    source_ = nullptr;
    sampleRate_ = 0;
    bufferFrames_ = 0;
    writtenBytes_ = 0;
    targetBytes_ = 0;
    started_ = false;
}

void PulseAudioOutputC::lock()
{
    if (mainloop_)
        pa_threaded_mainloop_lock(mainloop_);
}

void PulseAudioOutputC::unlock()
{
    if (mainloop_)
        pa_threaded_mainloop_unlock(mainloop_);
}

void PulseAudioOutputC::contextState(pa_context*, void* user)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
}

void PulseAudioOutputC::streamState(pa_stream*, void* user)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
}

void PulseAudioOutputC::streamWrite(pa_stream*, std::size_t bytes, void* user)
{
    static_cast<PulseAudioOutputC*>(user)->fill(bytes);
}

std::int64_t PulseAudioOutputC::delayFrames(std::int64_t writtenBytes)
{
    // The latency counts what the stream holds and what the sink holds, but
    // not the wait until the server starts the stream (once its prebuffer is
    // full, at the start and after an underrun): it is known only while the
    // stream plays.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    pa_usec_t latency = 0;
    int negative = 0;
    if (timing && timing->playing && pa_stream_get_latency(stream_, &latency, &negative) == 0) {
        started_ = true;
        return negative ? 0 : static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(sampleRate_) / 1000000U);
    }
    // A server that never says it plays would hold the clock for good:
    // after two queues' worth, all that it may hold is taken as queued.
    if (started_ || writtenBytes < 2 * targetBytes_)
        return -1;
    return targetBytes_ / static_cast<std::int64_t>(FRAME_BYTES);
}

// On the event thread, with its lock held: what the server asked for, in the
// pieces of its own memory it offers, so nothing is copied or allocated.
void PulseAudioOutputC::fill(std::size_t bytes)
{
    while (bytes >= FRAME_BYTES) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data || size < FRAME_BYTES) {
            debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
            return;
        }
        const std::size_t frames = size / FRAME_BYTES;
        const std::size_t used = frames * FRAME_BYTES;
        const std::int64_t now = clockNanoseconds();
        if (source_)
            source_->render(static_cast<std::int16_t*>(data), static_cast<int>(frames), now, delayFrames(writtenBytes_));
        else
            std::memset(data, 0, used);
        if (pa_stream_write(stream_, data, used, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            debugPrintf("PulseAudio: %s\n", pa_strerror(pa_context_errno(context_)));
            return;
        }
        writtenBytes_ += static_cast<std::int64_t>(used);
        bytes -= used;
    }
}
