/*
 * Paints push buttons and check boxes into a dialog canvas in the classic 3D look, building each
 * one from nested one-pixel frames and centring its label on the font's metrics. Private helpers
 * share the sunken edge, the vertical centring of a baseline and the embossed look of disabled
 * text. checkBoxSquare is public so that callers can find the box where it was painted.
 */
#include "platform/sdl/dialog_controls.h"

#include "platform/sdl/dialog_font.h"

using namespace DialogColors;

namespace {

constexpr int CHECK_SIZE = 13;
constexpr int CHECK_TEXT_GAP = 4;

// The tick of a checked box, 7 × 7 in the middle of the box's white square.
constexpr const char* TICK[7] = {
    "      #",
    "     ##",
    "#   ###",
    "## ### ",
    "#####  ",
    " ###   ",
    "  #    ",
};

int baselineCentred(const DialogRectS& rect, const DialogFontC& font)
{
    // Splits the spare height evenly above the ascent and below the descent: y 10, height 20,
    // ascent 11 and descent 3 give 10 + 28 / 2 = 24, so the glyphs span 13 to 27 with 3 pixels
    // free on each side.
    return rect.y + (rect.height + font.ascent() - font.descent()) / 2;
}

// Disabled text is grey with a white copy a pixel below and to the right.
void drawLabel(DialogCanvasC& canvas, int x, int baseline, const char* text, bool enabled, const DialogFontC& font,
               const DialogRectS& clip)
{
    if (enabled) {
        font.draw(canvas, x, baseline, text, TEXT, clip);
        return;
    }
    // The white copy goes down first so the grey text covers it and only its offset edge shows.
    font.draw(canvas, x + 1, baseline + 1, text, HIGHLIGHT, clip);
    font.draw(canvas, x, baseline, text, SHADOW, clip);
}

DialogRectS sunkenEdge(DialogCanvasC& canvas, const DialogRectS& rect)
{
    // The outer frame is grey at top and left and white at bottom and right, the inner one darker
    // at top and left, so the area looks pressed in; the rectangle returned is the area two pixels
    // inside.
    canvas.frame(rect, SHADOW, HIGHLIGHT);
    canvas.frame(rect.inset(1), DARK_SHADOW, LIGHT);
    return rect.inset(2);
}

} // namespace

void paintPushButton(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                     const DialogFontC& font)
{
    DialogRectS face = look.clientEdge ? sunkenEdge(canvas, rect) : rect;
    canvas.fill(face, FACE);
    // A default or focused button gets a black outer frame, which takes one pixel before the
    // raised edge is drawn inside it.
    if (look.defaultLook || look.focused) {
        canvas.frame(face, FRAME, FRAME);
        face = face.inset(1);
    }
    if (look.pressed) {
        canvas.frame(face, SHADOW, SHADOW);
    } else {
        canvas.frame(face, HIGHLIGHT, DARK_SHADOW);
        canvas.frame(face.inset(1), LIGHT, SHADOW);
    }
    const int shift = look.pressed ? 1 : 0;
    // A label wider than the face gives an x left of the face; the clip to face.inset(2) cuts off
    // what sticks out.
    const int x = face.x + (face.width - font.textWidth(text)) / 2 + shift;
    drawLabel(canvas, x, baselineCentred(face, font) + shift, text, look.enabled, font, face.inset(2));
    if (look.focused)
        canvas.dottedFrame(face.inset(3), TEXT);
}

DialogRectS checkBoxSquare(const DialogRectS& rect)
{
    return {rect.x, rect.y + (rect.height - CHECK_SIZE) / 2, CHECK_SIZE, CHECK_SIZE};
}

void paintCheckBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font)
{
    canvas.fill(rect, FACE);
    const DialogRectS square = sunkenEdge(canvas, checkBoxSquare(rect));
    canvas.fill(square, look.enabled && !look.pressed ? WINDOW : FACE);
    if (look.checked) {
        const DialogColorS tick = look.enabled ? TEXT : SHADOW;
        // The well inside the edge is 9 × 9 (13 less two pixels on each side), so the 7 × 7 tick,
        // offset by one, leaves a one-pixel margin all round.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (TICK[row][column] == '#')
                    canvas.setPixel(square.x + 1 + column, square.y + 1 + row, tick);
    }

    const int x = rect.x + CHECK_SIZE + CHECK_TEXT_GAP;
    const int baseline = baselineCentred(rect, font);
    drawLabel(canvas, x, baseline, text, look.enabled, font, rect);
    // The focus frame hugs the text's extent with one pixel to spare on each side, and is left out
    // when the font cannot give its metrics.
    if (look.focused && font.valid()) {
        const int top = baseline - font.ascent();
        canvas.dottedFrame({x - 1, top - 1, font.textWidth(text) + 2, font.ascent() + font.descent() + 2}, TEXT);
    }
}
