#pragma once

#include "platform/audio_output.h"
#include "platform/mp3_decoder.h"
#include "platform/smoothed_clock.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// One open MP3 stream: its decoder, its position and its clock. The stream
// is the output's source while it plays; past the end of the music it plays
// silence and its position keeps counting, since a demo may outlast its
// music. Its bytes are either a caller's block (read in place) or a file's
// contents, which the stream then owns.
//
// Threads: render() runs on the audio thread; every other call comes from
// the one thread that drives playback, which holds the output's lock for
// anything that render() also touches. The clock has its own small lock so
// that reading the time never waits for a decode.
class MusicStreamC : public AudioSourceI {
public:
    MusicStreamC(int sampleRate, int latencyFrames);

    // Both return SOUND_ERR_NONE or the sound error code of the failure.
    int openMemory(const void* data, std::size_t size);
    int openFile(const char* path);

    // Caller holds the output's lock while the stream is the output's source.
    void setTime(std::int64_t ms);
    void start();
    void stop();
    // -1 is the stereo of the stream as it is; 0..255 is a balance from full
    // left to full right.
    void setPan(int pan) { pan_ = pan; }

    // The play position in milliseconds (the master clock while playing).
    double timeMs();
    // What the device has been handed and not yet heard is not counted.
    double samplePositionMs();

    // How late the device plays what it is handed, as it last said.
    double latencyMs();

    // The device's speed against the monotonic clock as the clock learnt it,
    // minus one.
    double rateCorrection();

    std::int64_t lengthFrames() const { return decoder_.lengthFrames(); }
    bool playing() const { return playing_; }

    void render(std::int16_t* out, int frames, std::int64_t nowNs, std::int64_t delayFrames) override;

private:
    void applyPan(std::int16_t* out, int frames) const;

    int sampleRate_;
    std::vector<unsigned char> fileBytes_;
    Mp3DecoderC decoder_;
    std::int64_t nextFrame_ = 0; // the first frame not yet handed to the device
    bool playing_ = false;
    int pan_ = -1;

    std::mutex clockMutex_;
    MusicClockC clock_;
};
