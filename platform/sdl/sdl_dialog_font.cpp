/*
 * Loads one TrueType face through FreeType, renders each printable ASCII character to an
 * anti-aliased coverage bitmap, and keeps those bitmaps and their metrics so FreeType can be
 * released as soon as loading ends. shared() builds that font on its first call; textWidth and
 * draw then only read the cached glyphs, and glyph maps any other character to '?'. If the face
 * cannot be opened or any glyph fails to render, valid_ stays false, and measuring returns 0 while
 * drawing does nothing.
 */
#include "platform/sdl/sdl_dialog_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/debug_output.h"

namespace {

constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Arial 8 pt on a 96 dpi screen is 10.7 pixels to the em.
constexpr int DIALOG_PIXEL_SIZE = 11;

// The cached range runs from space (32) to tilde (126), 95 characters, which is the size of
// glyphs_; glyph indexes it by subtracting FIRST.
constexpr char FIRST = ' ';
constexpr char LAST = '~';

} // namespace

const DialogFontC& DialogFontC::shared()
{
    // A function-local static: built on the first call and kept for the process, and C++ runs that
    // construction once even if threads race to it.
    static const DialogFontC font(FONT_PATH, DIALOG_PIXEL_SIZE);
    return font;
}

DialogFontC::DialogFontC(const char* path, int pixelSize)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        debugPrintf("dialog font %s not found: drawing without text\n", path);
        FT_Done_FreeType(library);
        return;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    for (char c = FIRST; ok && c <= LAST; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) {
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphS& glyph = glyphs_[static_cast<std::size_t>(c - FIRST)];
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest
        // pixel, e.g. 416 (6.5 px) becomes 448 >> 6 = 7.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
        // Copied row by row because a FreeType bitmap row can be pitch bytes long, wider than
        // width; coverage keeps rows packed at width.
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
                glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)] =
                    bitmap.buffer[row * bitmap.pitch + column];
    }
    if (ok) {
        // Adding 63 before the shift rounds up; the descender is negative in FreeType, so it is
        // negated to give a positive depth below the baseline.
        ascent_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        descent_ = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        valid_ = true;
    } else {
        debugPrintf("dialog font %s unusable: drawing without text\n", path);
    }
    // Every glyph's pixels are already copied into coverage, so the face and library are not
    // needed after this.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

const DialogFontC::GlyphS* DialogFontC::glyph(char character) const
{
    // char may be signed, so bytes above 127 come in negative and are also replaced here.
    if (character < FIRST || character > LAST)
        character = '?';
    return &glyphs_[static_cast<std::size_t>(character - FIRST)];
}

int DialogFontC::textWidth(const char* text) const
{
    if (!valid_ || !text)
        return 0;
    int width = 0;
    for (const char* c = text; *c; ++c)
        width += glyph(*c)->advance;
    return width;
}

void DialogFontC::draw(DialogCanvasC& canvas, int x, int baseline, const char* text, DialogColorS color,
                       const DialogRectS& clip) const
{
    if (!valid_ || !text)
        return;
    int pen = x;
    for (const char* c = text; *c; ++c) {
        const GlyphS& g = *glyph(*c);
        for (int row = 0; row < g.rows; ++row) {
            for (int column = 0; column < g.width; ++column) {
                const int px = pen + g.left + column;
                // top counts upwards from the baseline while canvas rows count downwards, hence
                // the subtraction.
                const int py = baseline - g.top + row;
                if (clip.contains(px, py))
                    canvas.blendPixel(px, py, color, g.coverage[static_cast<std::size_t>(row * g.width + column)]);
            }
        }
        pen += g.advance;
    }
}
