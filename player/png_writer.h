#pragma once

#include <cstdint>
#include <string>

// How hard the encoder works. Either way the file holds the same pixels.
enum class PngEncodingE {
    // libpng's defaults: every row filter tried, zlib level 6.
    Default,
    // For many frames: one row filter (the left neighbour's difference) and
    // libdeflate at level 1, under a third of the time of zlib level 1 with
    // every filter tried, for files about a sixth larger.
    Fastest,
};

// What happens to the alpha channel.
enum class PngAlphaE {
    Keep,
    // A picture that is opaque throughout is written without it: a quarter
    // fewer bytes to compress, and every reader gives the same pixels back.
    DropWhenOpaque,
};

// Writes 8-bit RGBA pixels, tightly packed and top row first, as a PNG file.
// False when the file cannot be written; `error` then says why.
bool writePngRGBA(const std::string& path, int width, int height, const std::uint8_t* pixels, std::string& error,
                  PngEncodingE encoding = PngEncodingE::Default, PngAlphaE alpha = PngAlphaE::Keep);
