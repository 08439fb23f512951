#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One-bit glyph bitmaps of a scalable font at one pixel size, for the
// fixed-function bitmap path of OpenGL (glBitmap): rows bottom row first,
// each row padded to whole bytes, the leftmost pixel in the high bit.
struct GlyphBitmapS {
    int width = 0;
    int rows = 0;
    int left = 0;    // from the pen to the bitmap's first column
    int top = 0;     // from the baseline up to the bitmap's top row
    int advance = 0; // whole pixels
    std::vector<std::uint8_t> bits;
};

class BitmapFontC {
public:
    virtual ~BitmapFontC() = default;
    // The font file at a pixel size (the height of the em); null when it
    // cannot be read, with the reason in `error`.
    static std::unique_ptr<BitmapFontC> load(const char* path, int pixelSize, std::string* error = nullptr);
    // DejaVu Sans, the font the start-up windows use too.
    static const char* defaultFontPath();

    virtual int pixelSize() const = 0;
    // The glyph of a Unicode character; false (and an empty glyph that
    // still advances) when the font has none.
    virtual bool renderGlyph(char32_t codePoint, GlyphBitmapS& glyph) const = 0;
};
