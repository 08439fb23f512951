/*
 * Loads a font file with FreeType at one pixel size and renders single glyphs as 1-bit bitmaps,
 * one bit per pixel, the most significant bit leftmost, rows stored bottom up for OpenGL.
 * BitmapFontC::load builds the library and face and hands both to the font object, which owns them
 * and releases them when destroyed.
 */
#include "platform/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

class FreeTypeBitmapFontC : public BitmapFontC {
public:
    FreeTypeBitmapFontC(FT_Library library, FT_Face face, int pixelSize)
        : library_(library), face_(face), pixelSize_(pixelSize)
    {
    }
    // The face belongs to the library, so it is released first.
    ~FreeTypeBitmapFontC() override
    {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeBitmapFontC(const FreeTypeBitmapFontC&) = delete;
    FreeTypeBitmapFontC& operator=(const FreeTypeBitmapFontC&) = delete;

    int pixelSize() const override { return pixelSize_; }

    bool renderGlyph(char32_t codePoint, GlyphBitmapS& glyph) const override
    {
        // Reset first, so a failed call leaves an empty glyph rather than the previous one.
        glyph = GlyphBitmapS();
        const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
        // Index 0 is FreeType's missing-glyph index; the font has no glyph for this code point.
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
        // e.g. 600 gives (600 + 32) >> 6 = 9.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // Whole bytes per row: a 10-pixel glyph takes 2 bytes.
        const int stride = (glyph.width + 7) / 8;
        // The vector is empty after the reset, so resizing fills it with zeros, which the grey
        // path below relies on when it ORs bits in.
        glyph.bits.resize(static_cast<size_t>(stride) * static_cast<size_t>(glyph.rows));
        // FreeType's rows run top down, OpenGL's bottom up. A font that
        // renders grey levels anyway (embedded bitmaps) is thresholded.
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (int row = 0; row < glyph.rows; ++row) {
            const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            // Source row 0 lands in the last target row.
            std::uint8_t* target = glyph.bits.data() + static_cast<size_t>((glyph.rows - 1 - row) * stride);
            if (mono) {
                // Only stride bytes are copied; the FreeType pitch may be wider.
                for (int byte = 0; byte < stride; ++byte)
                    target[byte] = source[byte];
                continue;
            }
            // Column 9, for example, sets bit 0x80 >> 1 = 0x40 in byte 1.
            for (int column = 0; column < glyph.width; ++column)
                if (source[column] >= 128)
                    target[column / 8] = static_cast<std::uint8_t>(target[column / 8] | (0x80 >> (column % 8)));
        }
        return true;
    }

private:
    FT_Library library_;
    FT_Face face_;
    int pixelSize_;
};

} // namespace

std::unique_ptr<BitmapFontC> BitmapFontC::load(const char* path, int pixelSize, std::string* error)
{
    // The error text is optional; a null pointer just skips it.
    auto fail = [error](const char* reason) -> std::unique_ptr<BitmapFontC> {
        if (error)
            *error = reason;
        return nullptr;
    };
    // Each later failure releases whatever was already created before returning.
    if (!path || pixelSize <= 0)
        return fail("no font file or no size");
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return fail("FreeType cannot start");
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        FT_Done_FreeType(library);
        return fail("the font file cannot be read");
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return fail("the font has no such size");
    }
    return std::make_unique<FreeTypeBitmapFontC>(library, face, pixelSize);
}

const char* BitmapFontC::defaultFontPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
