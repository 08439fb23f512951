#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct mpg123_handle_struct;

// An MP3 stream decoded from a block of memory into interleaved stereo
// signed 16-bit PCM at one fixed rate. The block is read in place, never
// copied, and must outlive the decoder. Decoding is gapless (the encoder's
// delay and padding are cut off), so the stream has exactly the length of the
// audio that was encoded; other sample rates are resampled by the decoder and
// mono is doubled to stereo. The decoder core is pinned to mpg123's portable
// one so the PCM is the same on every machine.
class Mp3DecoderC {
public:
    Mp3DecoderC() = default;
    ~Mp3DecoderC();
    Mp3DecoderC(const Mp3DecoderC&) = delete;
    Mp3DecoderC& operator=(const Mp3DecoderC&) = delete;

    // Returns SOUND_ERR_NONE, or the sound error code of the failure.
    int open(const void* data, std::size_t size, int sampleRate);
    void close();

    // Decodes up to `frames` stereo frames; returns how many were written.
    // Fewer than asked only at the end of the stream (a damaged frame that
    // cannot be decoded also ends it).
    int read(std::int16_t* out, int frames);
    // Moves to a frame of the output; beyond the end the stream has ended.
    bool seek(std::int64_t frame);

    std::int64_t lengthFrames() const { return lengthFrames_; }
    bool ended() const { return ended_; }

    // mpg123's read and seek callbacks work on this; bounded by the block.
    struct MemorySourceC {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        std::size_t position = 0;
    };

private:
    mpg123_handle_struct* handle_ = nullptr;
    MemorySourceC source_;
    std::int64_t lengthFrames_ = 0;
    bool ended_ = true;
};

// Whether a block of memory is an MP3 stream the decoder plays; otherwise
// why not, in words for the person who chose the file ("the file is empty",
// "no MPEG audio frame was found in it").
bool checkMp3Stream(const void* data, std::size_t size, std::string& reason);
