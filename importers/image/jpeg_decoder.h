#pragma once

#include <cstddef>
#include <cstdint>

class RawImageC;

// Decodes a JPEG file held in memory into 8-bit RGB, top row first, at its
// own size (no resampling). On success fills `image` (width, height,
// bitsPerPixel 24, alphaBits 0, components 3, pixels; no palette) and
// returns true. A stream libjpeg rejects, or a picture too large to hold,
// returns false with `image` untouched; libjpeg's message goes to the debug
// output.
bool decodeJpeg(const uint8_t* data, size_t size, RawImageC& image);
