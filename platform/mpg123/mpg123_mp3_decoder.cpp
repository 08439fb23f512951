/*
 * Drives mpg123 over a block in memory. open installs readMemory and seekMemory as the stream's
 * I/O over a MemorySourceC cursor, fixes the output to one rate of stereo signed 16-bit, scans the
 * whole stream for its length and rewinds. read pulls frames until the end or a run of empty
 * reads, and seek moves by output frame. close frees the handle and returns to the empty, ended
 * state a default decoder has. checkMp3Stream opens a throwaway decoder and turns its error code
 * into words.
 */
#include "platform/mp3_decoder.h"

#include "platform/debug_output.h"
#include "platform/sound_errors.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// One stereo frame is two 16-bit samples, 4 bytes: mpg123 counts bytes, while callers of the
// decoder count frames.
constexpr int BYTES_PER_FRAME = 2 * static_cast<int>(sizeof(std::int16_t));

mpg123_ssize_t readMemory(void* handle, void* buffer, std::size_t count)
{
    auto* source = static_cast<Mp3DecoderC::MemorySourceC*>(handle);
    // position stays within size because seekMemory refuses anything past it, so this subtraction
    // never wraps; at the end n is 0.
    const std::size_t left = source->size - source->position;
    const std::size_t n = std::min(count, left);
    if (n > 0)
        std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence)
{
    auto* source = static_cast<Mp3DecoderC::MemorySourceC*>(handle);
    off_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<off_t>(source->position); break;
    case SEEK_END: base = static_cast<off_t>(source->size); break;
    default: return -1;
    }
    // Both operands are within the block's size or a caller's offset; a sum
    // outside [0, size] is refused rather than clamped, as lseek would.
    if ((offset > 0 && base > std::numeric_limits<off_t>::max() - offset) || base + offset < 0 ||
        static_cast<std::size_t>(base + offset) > source->size)
        return -1;
    source->position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// The function-local static runs mpg123_init once, on the first open, and every later open reuses
// that result.
bool initLibrary()
{
    // A no-op since mpg123 1.27, required before it.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

} // namespace

Mp3DecoderC::~Mp3DecoderC() { close(); }

// After close, read returns 0 because ended_ is true, and seek returns false until the next open.
void Mp3DecoderC::close()
{
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    source_ = {};
    lengthFrames_ = 0;
    ended_ = true;
}

int Mp3DecoderC::open(const void* data, std::size_t size, int sampleRate)
{
    // Reopening discards the previous stream first, and every failure path below calls close, so a
    // failed open leaves the decoder closed.
    close();
    // A null block passes only with size 0.
    if ((!data && size > 0) || sampleRate <= 0)
        return SOUND_ERR_INVALID_PARAM;
    if (!initLibrary())
        return SOUND_ERR_INIT;

    int error = MPG123_OK;
    // The portable "generic" core is asked for first; if this mpg123 build lacks it, the default
    // core is used instead.
    handle_ = mpg123_new("generic", &error);
    if (!handle_) {
        debugPrintf("mpg123: no generic decoder (%s), using the default one\n", mpg123_plain_strerror(error));
        handle_ = mpg123_new(nullptr, &error);
    }
    if (!handle_)
        return error == MPG123_OUT_OF_MEM ? SOUND_ERR_MEMORY : SOUND_ERR_INIT;

    // One output format only: the decoder converts whatever the stream has.
    if (mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0) != MPG123_OK ||
        mpg123_format_none(handle_) != MPG123_OK ||
        mpg123_format(handle_, sampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        close();
        return SOUND_ERR_INVALID_PARAM;
    }

    // The handle keeps &source_, a member, as its I/O state, so readMemory and seekMemory move the
    // position this object holds.
    source_.data = static_cast<const unsigned char*>(data);
    source_.size = size;
    source_.position = 0;
    if (mpg123_replace_reader_handle(handle_, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &source_) != MPG123_OK) {
        close();
        return SOUND_ERR_FILE_BAD;
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) {
        close();
        return SOUND_ERR_FILE_FORMAT;
    }
    // Any difference from the one requested format is reported as SOUND_ERR_OUTPUT_FORMAT.
    if (rate != sampleRate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        close();
        return SOUND_ERR_OUTPUT_FORMAT;
    }
    // A full scan gives the exact gapless length and a seek index.
    if (mpg123_scan(handle_) != MPG123_OK) {
        close();
        return SOUND_ERR_FILE_BAD;
    }
    const off_t length = mpg123_length(handle_);
    // mpg123_length counts samples per channel, so the value is already in stereo frames. An
    // unknown or negative length becomes 0, which checkMp3Stream reports as holding no audio.
    lengthFrames_ = length > 0 ? static_cast<std::int64_t>(length) : 0;
    // Reading then starts from frame 0, whatever position the scan left.
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0) {
        close();
        return SOUND_ERR_FILE_BAD;
    }
    ended_ = false;
    return SOUND_ERR_NONE;
}

int Mp3DecoderC::read(std::int16_t* out, int frames)
{
    int written = 0;
    int emptyReads = 0;
    while (written < frames && !ended_) {
        std::size_t done = 0;
        // The write offset is in samples, two per frame: after 100 frames the next write starts at
        // sample 200.
        const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + 2 * written),
                                       static_cast<std::size_t>(frames - written) * BYTES_PER_FRAME, &done);
        written += static_cast<int>(done / BYTES_PER_FRAME);
        // Counts consecutive calls that produced no bytes; any progress resets it, so 16 empty
        // calls in a row end the stream.
        emptyReads = done > 0 ? 0 : emptyReads + 1;
        // A new format is still the one output format. Reads that keep
        // giving nothing must not hang the audio thread.
        if ((result == MPG123_OK || result == MPG123_NEW_FORMAT) && emptyReads < 16)
            continue;
        // The end, or damage the decoder cannot step over: either way the
        // music is over, and the output plays silence from here.
        ended_ = true;
    }
    return written;
}

bool Mp3DecoderC::seek(std::int64_t frame)
{
    if (!handle_ || frame < 0)
        return false;
    // Seeking to or past the end succeeds but ends the stream: read then returns 0, and
    // MusicStreamC renders silence.
    if (frame >= lengthFrames_) {
        ended_ = true;
        return true;
    }
    // frame is an output frame (one sample per channel), the unit mpg123_seek counts in.
    if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0) {
        ended_ = true;
        return false;
    }
    ended_ = false;
    return true;
}

bool checkMp3Stream(const void* data, std::size_t size, std::string& reason)
{
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    // The check opens at one fixed rate; the decoder closes when it leaves scope.
    constexpr int ANY_RATE = 44100;
    Mp3DecoderC decoder;
    switch (decoder.open(data, size, ANY_RATE)) {
    case SOUND_ERR_NONE:
        if (decoder.lengthFrames() > 0)
            return true;
        reason = "it holds no audio";
        return false;
    case SOUND_ERR_FILE_FORMAT:
        reason = "no MPEG audio frame was found in it";
        return false;
    case SOUND_ERR_FILE_BAD:
        reason = "it is damaged beyond decoding";
        return false;
    case SOUND_ERR_OUTPUT_FORMAT:
        reason = "its audio cannot be converted to 16-bit stereo";
        return false;
    // Invalid parameters, init failures and memory failures all end up here.
    default:
        reason = "the decoder could not be started";
        return false;
    }
}
