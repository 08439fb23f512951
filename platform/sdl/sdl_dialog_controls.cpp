/*
 * Paints every control of the start-up dialogs, from push buttons, check and radio boxes, static
 * text and group boxes to edit fields, combo boxes with their dropped lists and tool tips, into a
 * DialogCanvasC in the classic 3D look. Each painter fills its own rectangle from canvas
 * primitives; shared helpers centre a baseline, emboss disabled labels, draw the two-pixel sunken
 * edge and place aligned text. The square, area and tool-tip functions expose the geometry the
 * painters use.
 */
#include "platform/sdl/sdl_dialog_controls.h"

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_dialog_font.h"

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
    // Shares the spare height evenly: y 0, height 14, ascent 10 and descent 2 give (14 + 8) / 2 =
    // 11, so glyphs span 1 to 13.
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
    // The white copy comes first so the grey text covers all but its lower-right edge.
    font.draw(canvas, x + 1, baseline + 1, text, HIGHLIGHT, clip);
    font.draw(canvas, x, baseline, text, SHADOW, clip);
}

DialogRectS sunkenEdge(DialogCanvasC& canvas, const DialogRectS& rect)
{
    // Grey then darker grey at top and left, white then light at bottom and right; the result is
    // the area two pixels in.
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
    // The black frame for a default or focused button costs one pixel before the raised edge.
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
    // Centred in the face, then shifted right and down by one while pressed.
    const int x = face.x + (face.width - font.textWidth(text)) / 2 + shift;
    drawLabel(canvas, x, baselineCentred(face, font) + shift, text, look.enabled, font, face.inset(2));
    if (look.focused)
        canvas.dottedFrame(face.inset(3), TEXT);
}

DialogRectS checkBoxSquare(const DialogRectS& rect)
{
    // Centred vertically: a rect 20 high puts the box (20 − 13) / 2 = 3 pixels down.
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
        // The 7 × 7 tick is placed one pixel inside the 9 × 9 well left within the edge.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (TICK[row][column] == '#')
                    canvas.setPixel(square.x + 1 + column, square.y + 1 + row, tick);
    }

    const int x = rect.x + CHECK_SIZE + CHECK_TEXT_GAP;
    const int baseline = baselineCentred(rect, font);
    drawLabel(canvas, x, baseline, text, look.enabled, font, rect);
    // Drawn only when the font has metrics, one pixel outside the label's extent.
    if (look.focused && font.valid()) {
        const int top = baseline - font.ascent();
        canvas.dottedFrame({x - 1, top - 1, font.textWidth(text) + 2, font.ascent() + font.descent() + 2}, TEXT);
    }
}

namespace {

constexpr int RADIO_SIZE = 12;
constexpr int EDIT_MARGIN = 2;
constexpr int TOOL_TIP_MARGIN = 3;

// The radio circle, row by row: '1' shadow, '2' dark shadow, '3' highlight,
// '4' light, 'w' the well.
constexpr const char* RADIO_CIRCLE[RADIO_SIZE] = {
    "    1111    ", "  11222211  ", " 1222wwww43 ", " 12wwwwwww43", "12wwwwwwww43", "12wwwwwwww43",
    "12wwwwwwww43", "12wwwwwwww43", " 1wwwwwwww43", " 14wwwwww43 ", "  33444433  ", "    3333    ",
};

// Centring truncates toward the left: area x 10, width 50 and text 21 wide give 10 + 14 = 24;
// right alignment gives 10 + 29 = 39.
int textX(const DialogRectS& area, const char* text, TextAlignE align, const DialogFontC& font)
{
    switch (align) {
    case TextAlignE::Centre:
        return area.x + (area.width - font.textWidth(text)) / 2;
    case TextAlignE::Right:
        return area.x + area.width - font.textWidth(text);
    case TextAlignE::Left:
    default:
        return area.x;
    }
}

} // namespace

DialogRectS radioCircleSquare(const DialogRectS& rect)
{
    return {rect.x, rect.y + (rect.height - RADIO_SIZE) / 2, RADIO_SIZE, RADIO_SIZE};
}

void paintRadioButton(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                      const DialogFontC& font)
{
    canvas.fill(rect, FACE);
    const DialogRectS square = radioCircleSquare(rect);
    const DialogColorS well = look.enabled && !look.pressed ? WINDOW : FACE;
    for (int row = 0; row < RADIO_SIZE; ++row) {
        for (int column = 0; column < RADIO_SIZE; ++column) {
            DialogColorS color;
            // Characters outside the five codes, the spaces at the corners, are skipped so the
            // face shows through and the circle looks round.
            switch (RADIO_CIRCLE[row][column]) {
            case '1': color = SHADOW; break;
            case '2': color = DARK_SHADOW; break;
            case '3': color = HIGHLIGHT; break;
            case '4': color = LIGHT; break;
            case 'w': color = well; break;
            default: continue;
            }
            canvas.setPixel(square.x + column, square.y + row, color);
        }
    }
    // The dot is the 4 × 4 square at rows and columns 4 to 7 of the 12 × 12 pattern.
    if (look.checked)
        canvas.fill({square.x + 4, square.y + 4, 4, 4}, look.enabled ? TEXT : SHADOW);

    const int x = rect.x + RADIO_SIZE + CHECK_TEXT_GAP;
    const int baseline = baselineCentred(rect, font);
    drawLabel(canvas, x, baseline, text, look.enabled, font, rect);
    if (look.focused && font.valid()) {
        const int top = baseline - font.ascent();
        canvas.dottedFrame({x - 1, top - 1, font.textWidth(text) + 2, font.ascent() + font.descent() + 2}, TEXT);
    }
}

void paintStaticText(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, TextAlignE align,
                     const ControlLookS& look, const DialogFontC& font)
{
    canvas.fill(rect, FACE);
    // Static text hangs from the top: its baseline is one ascent below the rect's top rather than
    // centred.
    drawLabel(canvas, textX(rect, text, align, font), rect.y + font.ascent(), text, look.enabled, font, rect);
}

void paintGroupBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font)
{
    // The frame runs through the middle of the title's line.
    const int lineY = rect.y + (font.ascent() + font.descent()) / 2;
    // The frame keeps the rect's bottom, its height cut by as much as its top moved down; the two
    // frames with swapped colours give an etched line.
    const DialogRectS box{rect.x, lineY, rect.width, rect.height - (lineY - rect.y)};
    canvas.frame(box, SHADOW, HIGHLIGHT);
    canvas.frame(box.inset(1), HIGHLIGHT, SHADOW);
    if (text && *text) {
        const int x = rect.x + 8;
        const int width = font.textWidth(text);
        // A face-coloured patch, two pixels wider than the title on each side, breaks the frame so
        // the title sits in a gap 8 pixels in.
        canvas.fill({x - 2, rect.y, width + 4, font.ascent() + font.descent()}, FACE);
        drawLabel(canvas, x, rect.y + font.ascent(), text, look.enabled, font, rect);
    }
}

DialogRectS editTextArea(const DialogRectS& rect)
{
    // Inside the two-pixel edge with EDIT_MARGIN more at left and right: a 100 × 20 rect at the
    // origin gives (4, 2, 92, 16).
    return {rect.x + 2 + EDIT_MARGIN, rect.y + 2, rect.width - 4 - 2 * EDIT_MARGIN, rect.height - 4};
}

void paintEditBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, TextAlignE align, int caret,
                  int scroll, const ControlLookS& look, const DialogFontC& font)
{
    const DialogRectS field = sunkenEdge(canvas, rect);
    canvas.fill(field, look.enabled ? WINDOW : FACE);
    const DialogRectS area = editTextArea(rect);
    // scroll moves the text left by that many pixels; anything outside the area is clipped.
    const int x = (align == TextAlignE::Left ? area.x : textX(area, text, align, font)) - scroll;
    const int baseline = baselineCentred(area, font);
    font.draw(canvas, x, baseline, text, look.enabled ? TEXT : SHADOW, area);
    if (look.focused) {
        // caret counts the characters before the caret and must not exceed the text's length,
        // since that many are copied.
        const std::string before(text, static_cast<std::size_t>(caret));
        const int caretX = x + font.textWidth(before.c_str());
        // The caret is one pixel wide and spans the font's full line height.
        canvas.fill({caretX, baseline - font.ascent(), 1, font.ascent() + font.descent()}, TEXT);
    }
}

void paintComboBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font)
{
    const DialogRectS field = sunkenEdge(canvas, rect);
    canvas.fill(field, look.enabled ? WINDOW : FACE);
    // The arrow button is square with the field's height, capped at 16 pixels.
    const int arrowWidth = std::min(field.height, 16);
    const DialogRectS arrow{field.x + field.width - arrowWidth, field.y, arrowWidth, field.height};
    ControlLookS button;
    button.pressed = look.pressed;
    // The button takes a default look, enabled and unfocused, with only the pressed state carried
    // over.
    paintPushButton(canvas, arrow, "", button, font);
    const int cx = arrow.x + arrow.width / 2 + (look.pressed ? 1 : 0);
    const int cy = arrow.y + arrow.height / 2 - 1 + (look.pressed ? 1 : 0);
    // Four rows 7, 5, 3 and 1 wide, each one lower and narrower by a pixel per side, spanning cy −
    // 1 to cy + 2 and shifting one pixel while pressed.
    for (int row = 0; row < 4; ++row)
        canvas.fill({cx - 3 + row, cy - 1 + row, 7 - 2 * row, 1}, look.enabled ? TEXT : SHADOW);

    // The text area leaves one pixel inside the field and stops before the arrow.
    const DialogRectS textArea{field.x + 1, field.y + 1, field.width - arrowWidth - 2, field.height - 2};
    if (look.focused) {
        // Focus shows as a selection fill with a dotted frame in the selected-text colour.
        canvas.fill(textArea, SELECTION);
        canvas.dottedFrame(textArea, SELECTED_TEXT);
    }
    font.draw(canvas, textArea.x + 2, baselineCentred(textArea, font), text,
              !look.enabled ? SHADOW : look.focused ? SELECTED_TEXT : TEXT, textArea);
}

void paintDroppedList(DialogCanvasC& canvas, const DialogRectS& rect, const char* const* entries, int count,
                      int highlight, int rowHeight, const DialogFontC& font)
{
    canvas.fill(rect, WINDOW);
    canvas.frame(rect, FRAME, FRAME);
    for (int i = 0; i < count; ++i) {
        // Rows stack from one pixel inside the frame: row 2 with 14-pixel rows starts at rect.y +
        // 29. A highlight index outside 0..count − 1 marks no row.
        const DialogRectS row{rect.x + 1, rect.y + 1 + i * rowHeight, rect.width - 2, rowHeight};
        if (i == highlight)
            canvas.fill(row, SELECTION);
        font.draw(canvas, row.x + 2, baselineCentred(row, font), entries[i], i == highlight ? SELECTED_TEXT : TEXT,
                  row);
    }
}

DialogRectS toolTipRect(int x, int y, const char* text, const DialogFontC& font)
{
    // The width adds the margin on each side plus one pixel per frame side, the height only the
    // margins: text 40 wide with ascent 11 and descent 3 gives 48 × 20.
    return {x, y, font.textWidth(text) + 2 * TOOL_TIP_MARGIN + 2,
            font.ascent() + font.descent() + 2 * TOOL_TIP_MARGIN};
}

void paintToolTip(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const DialogFontC& font)
{
    canvas.fill(rect, INFO);
    canvas.frame(rect, FRAME, FRAME);
    // The text starts one pixel past the margin on the left, clearing the frame, with its baseline
    // one margin and one ascent below the top.
    font.draw(canvas, rect.x + TOOL_TIP_MARGIN + 1, rect.y + TOOL_TIP_MARGIN + font.ascent(), text, TEXT, rect);
}
