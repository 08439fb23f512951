#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_dialog_canvas.h"

// Internal to zx_platform_sdl: the start-up windows' text, DejaVu Sans at the
// pixel size of the dialog font (Arial 8 pt at 96 dpi), rendered once per
// character by FreeType with anti-aliasing. A missing font leaves the font
// invalid, and drawing with it does nothing.
class DialogFontC {
public:
    // The process's dialog font, loaded on first use.
    static const DialogFontC& shared();

    // Loads a font file at a pixel size; invalid when it cannot be read.
    DialogFontC(const char* path, int pixelSize);

    bool valid() const { return valid_; }
    // Pixels above and below the baseline.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int textWidth(const char* text) const;
    // Draws text with its baseline at `baseline`, limited to `clip`.
    void draw(DialogCanvasC& canvas, int x, int baseline, const char* text, DialogColorS color,
              const DialogRectS& clip) const;

private:
    struct GlyphS {
        int left = 0;    // from the pen to the bitmap's first column
        int top = 0;     // from the baseline up to the bitmap's first row
        int width = 0;
        int rows = 0;
        int advance = 0; // whole pixels
        std::vector<std::uint8_t> coverage; // width × rows, top row first
    };

    const GlyphS* glyph(char character) const;

    bool valid_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    // Printable ASCII; other characters are drawn as '?'.
    std::array<GlyphS, 95> glyphs_;
};
