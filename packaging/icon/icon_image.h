#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGBA picture, top row first, not premultiplied (as PNG stores it).
struct IconImageS {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads any PNG (grey, palette, 16-bit, interlaced, with or without
// transparency) as RGBA. A file that is no PNG, is damaged or is larger than
// MAX_ICON_SOURCE_SIDE on a side fails with a message in `error`.
inline constexpr int MAX_ICON_SOURCE_SIDE = 4096;
bool readPngRgba(const std::string& path, IconImageS& image, std::string& error);

bool writePngRgba(const std::string& path, const IconImageS& image, std::string& error);

// The picture scaled to fit a size×size square, keeping its shape, centred
// on a transparent background. Each target pixel averages the source area
// it covers, so a logo shrinks without aliasing; an enlarged logo keeps its
// hard pixel edges.
IconImageS fitToSquare(const IconImageS& source, int size);
