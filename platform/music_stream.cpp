/*
 * Couples an Mp3DecoderC with a MusicClockC. render, on the audio thread, decodes into the device
 * buffer, pads it with silence, applies the pan, advances nextFrame_ and then feeds the clock. The
 * control calls move nextFrame_ and restart or stop the clock, and the time queries read it. After
 * construction, every clock access happens under clockMutex_.
 */
#include "platform/music_stream.h"

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/file_reader.h"
#include "platform/sound_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

MusicStreamC::MusicStreamC(int sampleRate, int latencyFrames)
    : sampleRate_(sampleRate), clock_(sampleRate, latencyFrames)
{
    // The clock begins at frame 0 and stopped, the same state as after setTime(0) while not
    // playing.
    clock_.restart(0);
    clock_.stop();
}

int MusicStreamC::openMemory(const void* data, std::size_t size)
{
    return decoder_.open(data, size, sampleRate_);
}

int MusicStreamC::openFile(const char* path)
{
    if (!path || !*path)
        return SOUND_ERR_INVALID_PARAM;
    // Music files are a few megabytes: read once, then decode from memory
    // like an embedded soundtrack.
    std::string error;
    // The decoder reads fileBytes_ in place, so the stream keeps them for as long as the decoder
    // is open on them.
    const FileReadE read = readWholeFile(path, fileBytes_, error);
    if (read != FileReadE::Ok) {
        debugPrintf("music: %s\n", error.c_str());
        // Only a missing file gives FILE_NOT_FOUND; every other read failure gives FILE_BAD.
        return read == FileReadE::NotFound ? SOUND_ERR_FILE_NOT_FOUND : SOUND_ERR_FILE_BAD;
    }
    return decoder_.open(fileBytes_.data(), fileBytes_.size(), sampleRate_);
}

void MusicStreamC::setTime(std::int64_t ms)
{
    // Rounded up, so that the position reads back as the same millisecond.
    nextFrame_ = (std::max<std::int64_t>(ms, 0) * sampleRate_ + 999) / 1000;
    // The result is ignored: past the end the decoder has ended, render plays silence and the
    // position keeps counting.
    decoder_.seek(nextFrame_);
    std::lock_guard<std::mutex> guard(clockMutex_);
    clock_.restart(nextFrame_);
    if (!playing_)
        clock_.stop();
}

void MusicStreamC::start()
{
    playing_ = true;
    std::lock_guard<std::mutex> guard(clockMutex_);
    clock_.restart(nextFrame_);
}

void MusicStreamC::stop()
{
    playing_ = false;
    std::lock_guard<std::mutex> guard(clockMutex_);
    clock_.stop();
}

double MusicStreamC::timeMs()
{
    const std::int64_t now = clockNanoseconds();
    std::lock_guard<std::mutex> guard(clockMutex_);
    return clock_.positionMs(now);
}

double MusicStreamC::samplePositionMs()
{
    const std::int64_t now = clockNanoseconds();
    std::lock_guard<std::mutex> guard(clockMutex_);
    return clock_.samplePositionMs(now);
}

double MusicStreamC::latencyMs()
{
    std::lock_guard<std::mutex> guard(clockMutex_);
    return clock_.queuedMs();
}

double MusicStreamC::rateCorrection()
{
    std::lock_guard<std::mutex> guard(clockMutex_);
    return clock_.rateCorrection();
}

void MusicStreamC::render(std::int16_t* out, int frames, std::int64_t nowNs, std::int64_t delayFrames)
{
    // An ended decoder is not called at all, and the whole buffer becomes silence.
    const int decoded = decoder_.ended() ? 0 : decoder_.read(out, frames);
    if (decoded < frames)
        std::memset(out + 2 * decoded, 0, static_cast<std::size_t>(frames - decoded) * 2 * sizeof(std::int16_t));
    applyPan(out, frames);
    // Silent frames count too, which is how the position keeps counting past the music.
    nextFrame_ += frames;
    // A guess would set the clock ahead of the sound, and the clock never
    // turns back: until the output knows, the position holds.
    if (delayFrames < 0)
        return;
    std::lock_guard<std::mutex> guard(clockMutex_);
    // The frames just rendered join those the device already holds, so the clock is told how much
    // is still unheard.
    clock_.onCallback(nextFrame_, nowNs, delayFrames + frames);
}

void MusicStreamC::applyPan(std::int16_t* out, int frames) const
{
    if (pan_ < 0)
        return;
    // A balance: the middle keeps both sides at full level.
    const float left = std::min(1.0f, static_cast<float>(255 - pan_) / 127.0f);
    const float right = std::min(1.0f, static_cast<float>(pan_) / 128.0f);
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<std::int16_t>(static_cast<float>(out[2 * i]) * left);
        out[2 * i + 1] = static_cast<std::int16_t>(static_cast<float>(out[2 * i + 1]) * right);
    }
}
