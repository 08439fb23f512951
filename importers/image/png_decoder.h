#pragma once

#include <cstddef>
#include <cstdint>

#include "importers/image/raw_image.h"

// What a PNG decode depends on besides the file.
struct PngDecodeOptionsS {
    int32_t mipmapMode = 0;
    int32_t transparencyMode = -2;
    // Palette pictures may stay colour indices (one byte per pixel) when
    // they can become a colour-index texture: support on, mipmap mode 0 or
    // more, transparency -1 and a palette size with an index format.
    bool colorIndexTextures = false;
    double screenGamma = 2.2;
    int32_t orientation = 0; // PngOrientationE
};

// The decoded picture at its own size (no resampling) and what the file
// said about itself.
struct PngPictureS {
    RawImageC image;
    int32_t colorType = 0;    // the file's, without its alpha bit when the alpha was stripped
    int32_t paletteSize = 0;  // entries of a palette picture's palette
    uint8_t bytesPerPixel = 0; // of the file's rows (row bytes / width, truncated)
};

// Decodes a PNG file held in memory without its 8 signature bytes. Grey
// becomes RGB; the alpha of a picture is kept only for transparency -2;
// palettes are expanded to RGB(A) unless they stay indices (above); 16-bit
// samples become 8-bit; gamma is corrected from the file's gAMA (1/2.2
// without one) to the screen gamma. Returns false when libpng reports an
// error, when the data ends early, or when the picture is too large to hold;
// libpng's message goes to the debug output.
bool decodePng(const uint8_t* data, size_t size, const PngDecodeOptionsS& options, PngPictureS& picture);
