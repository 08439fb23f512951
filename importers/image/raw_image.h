#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A decoded picture as an importer keeps it until its texture is made: rows
// one after another without padding, first row first as the decoder
// delivered it.
//
// The blocks are shared rather than owned outright because a restore copy of
// an importer takes over its source's data: whichever of the two lets go
// last frees it, so neither can free what the other still reads.
class RawImageC {
public:
    int32_t width = 0;        // of the pixel data, after resampling
    int32_t height = 0;
    int32_t bitsPerPixel = 0; // JPEG: 24; PNG: the file's bit depth
    int32_t alphaBits = 0;    // 8 once an RGBA texture was made, else 0
    int32_t components = 0;   // by the picture's colour type
    // Bytes per pixel of `pixels`. A PNG's colour type can understate it
    // (grey expanded to RGB, a palette with tRNS expanded to RGBA), and the
    // upload must follow the data, not the colour type.
    int32_t pixelBytes = 0;
    std::shared_ptr<uint8_t[]> pixels;
    // Bytes the pixel block holds, at least dataSize(). Decoders make room
    // for the power-of-two size at once, so resampling needs no second block.
    size_t capacity = 0;
    std::shared_ptr<uint8_t[]> palette; // 3 bytes per entry, palette pictures only

    size_t dataSize() const
    {
        return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(pixelBytes);
    }

    void freeData()
    {
        pixels.reset();
        capacity = 0;
        palette.reset();
    }
};

// The largest decoded picture an importer accepts. A damaged or hostile
// header can claim any size; past this the load fails instead of exhausting
// memory (a 8192 × 8192 RGBA picture still fits).
inline constexpr size_t MAX_DECODED_BYTES = size_t{1} << 28;

// An uninitialised block of `size` bytes, or null when it cannot be had.
std::shared_ptr<uint8_t[]> allocatePixels(size_t size);
