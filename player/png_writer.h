#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit RGBA pixels, tightly packed and top row first, as a PNG file.
// compressionLevel: zlib's 0..9, or -1 for its default (frames of a capture
// use a fast level). False when the file cannot be written; `error` then
// says why.
bool writePngRGBA(const std::string& path, int width, int height, const std::uint8_t* pixels, std::string& error,
                  int compressionLevel = -1);
