#include "platform/alsa/alsa_audio_output.h"

#include "platform/sound_errors.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// As with the sound server: refilled one buffer at a time, two queued.
constexpr int QUEUED_BUFFERS = 2;
// How long the thread waits for room before it looks whether it should stop.
constexpr int WAIT_MS = 100;

// ALSA prints its complaints (a missing card, a configuration that names a
// plug-in not installed) on standard error; they are diagnostics, and go
// where the player's others go.
void alsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    debugPrintf("ALSA: %s:%d (%s) %s%s%s\n", file, line, function, text, error ? ": " : "",
                error ? snd_strerror(error) : "");
}

} // namespace

AlsaAudioOutputC::~AlsaAudioOutputC() { close(); }

std::string AlsaAudioOutputC::deviceName()
{
    const char* name = std::getenv("ZENTAVOX_ALSA_DEVICE");
    return name && *name ? name : "default";
}

int AlsaAudioOutputC::open(int sampleRate, int bufferFrames)
{
    close();
    if (sampleRate <= 0 || bufferFrames <= 0)
        return SOUND_ERR_INIT;
    snd_lib_error_set_handler(&alsaError);
    const std::string device = deviceName();
    int error = snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
        debugPrintf("ALSA: %s: %s\n", device.c_str(), snd_strerror(error));
        pcm_ = nullptr;
        return SOUND_ERR_INIT;
    }
    const auto latencyUs =
        static_cast<unsigned>(static_cast<std::int64_t>(QUEUED_BUFFERS) * bufferFrames * 1000000 / sampleRate);
    // Resampling allowed: a card that runs at 48 kHz only still plays.
    error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                               static_cast<unsigned>(sampleRate), 1, latencyUs);
    snd_pcm_uframes_t bufferSize = 0;
    snd_pcm_uframes_t periodSize = 0;
    if (error >= 0)
        error = snd_pcm_get_params(pcm_, &bufferSize, &periodSize);
    if (error < 0 || periodSize == 0) {
        debugPrintf("ALSA: %s: %s\n", device.c_str(), snd_strerror(error < 0 ? error : -EINVAL));
        close();
        return SOUND_ERR_INIT;
    }
    sampleRate_ = sampleRate;
    bufferFrames_ = static_cast<int>(periodSize);
    // Sized once: the thread never allocates.
    buffer_.assign(static_cast<std::size_t>(bufferFrames_) * 2, 0);
    debugPrintf("ALSA: device %s, %d Hz, %lu frames queued, refilled by %d\n", device.c_str(), sampleRate_,
                static_cast<unsigned long>(bufferSize), bufferFrames_);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return SOUND_ERR_NONE;
}

void AlsaAudioOutputC::close()
{
    if (thread_.joinable()) {
        stopping_ = true;
        thread_.join();
    }
    if (pcm_) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    source_ = nullptr;
    sampleRate_ = 0;
    bufferFrames_ = 0;
}

// An underrun or a suspended device: start again from an empty queue.
bool AlsaAudioOutputC::recover(long error)
{
    const int result = snd_pcm_recover(pcm_, static_cast<int>(error), 1);
    if (result < 0)
        debugPrintf("ALSA: %s\n", snd_strerror(result));
    return result >= 0;
}

void AlsaAudioOutputC::run()
{
    const auto frames = static_cast<snd_pcm_uframes_t>(bufferFrames_);
    while (!stopping_) {
        const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
        if (room < 0) {
            if (!recover(room))
                return;
            continue;
        }
        if (static_cast<snd_pcm_uframes_t>(room) < frames) {
            const int waited = snd_pcm_wait(pcm_, WAIT_MS);
            if (waited < 0 && !recover(waited))
                return;
            continue;
        }
        // Asked right before the buffer is made, so what it says holds for
        // the buffer's first frame: it will be heard after all that is
        // queued ahead of it. Until the device runs (it starts once its
        // buffer is full, and again so after an underrun) the wait for the
        // start is not counted: unknown.
        snd_pcm_sframes_t delay = -1;
        if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0 || delay < 0)
            delay = -1;
        const std::int64_t now = clockNanoseconds();
        {
            std::lock_guard<std::mutex> guard(sourceMutex_);
            if (source_)
                source_->render(buffer_.data(), bufferFrames_, now, delay);
            else
                std::memset(buffer_.data(), 0, buffer_.size() * sizeof(std::int16_t));
        }
        const std::int16_t* data = buffer_.data();
        snd_pcm_uframes_t left = frames;
        while (left > 0 && !stopping_) {
            const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, data, left);
            if (written < 0) {
                if (!recover(written))
                    return;
                continue;
            }
            data += written * 2;
            left -= static_cast<snd_pcm_uframes_t>(written);
        }
    }
}
