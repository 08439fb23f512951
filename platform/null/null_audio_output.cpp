/*
 * Stands in for a sound device by pulling buffers from the source at real-time pace on its own
 * thread. open starts run(), which renders bufferFrames_ frames into one reused buffer every
 * buffer period and discards them; close stops and joins that thread. The stop flag has its own
 * mutex and condition variable, so close wakes the thread during its wait.
 */
#include "platform/null/null_audio_output.h"

#include <chrono>

#include "platform/clock.h"
#include "platform/sound_errors.h"

NullAudioOutputC::~NullAudioOutputC() { close(); }

int NullAudioOutputC::open(int sampleRate, int bufferFrames)
{
    close();
    if (sampleRate <= 0 || bufferFrames <= 0)
        return SOUND_ERR_INIT;
    sampleRate_ = sampleRate;
    bufferFrames_ = bufferFrames;
    // Sized once: the thread never allocates.
    buffer_.assign(static_cast<std::size_t>(bufferFrames) * 2, 0);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return SOUND_ERR_NONE;
}

void NullAudioOutputC::close()
{
    // stopping_ is set under stopMutex_ before the notify, so the wait's predicate cannot miss it.
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(stopMutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    source_ = nullptr;
    sampleRate_ = 0;
    bufferFrames_ = 0;
}

void NullAudioOutputC::run()
{
    using Clock = std::chrono::steady_clock;
    // Example: 1024 frames at 44100 Hz give 1024 × 10^9 / 44100 ≈ 23.2 ms per buffer.
    const auto period = std::chrono::nanoseconds(static_cast<std::int64_t>(bufferFrames_) * 1000000000 / sampleRate_);
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(stopMutex_);
            if (wake_.wait_until(lock, next, [this] { return stopping_; }))
                return;
        }
        const std::int64_t now = clockNanoseconds();
        {
            std::lock_guard<std::mutex> guard(sourceMutex_);
            if (source_)
                source_->render(buffer_.data(), bufferFrames_, now, 0);
        }
        // Periods are added to the previous deadline rather than to now, so timing does not drift
        // with the time spent rendering.
        next += period;
        // After a stall (a suspended process), carry on from now rather than
        // pulling the missed buffers in a burst, as a sound card would.
        if (Clock::now() - next > 4 * period)
            next = Clock::now();
    }
}
