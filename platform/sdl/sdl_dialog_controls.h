#pragma once

#include "platform/sdl/sdl_dialog_canvas.h"

class DialogFontC;

// Internal to zx_platform_sdl: the controls of the start-up windows drawn as
// the classic Windows look draws them (3D edges on a grey face, a dotted
// focus frame, embossed grey text when disabled).

namespace DialogColors {
inline constexpr DialogColorS FACE{212, 208, 200};
inline constexpr DialogColorS HIGHLIGHT{255, 255, 255};
inline constexpr DialogColorS LIGHT{212, 208, 200};
inline constexpr DialogColorS SHADOW{128, 128, 128};
inline constexpr DialogColorS DARK_SHADOW{64, 64, 64};
inline constexpr DialogColorS WINDOW{255, 255, 255};
inline constexpr DialogColorS TEXT{0, 0, 0};
inline constexpr DialogColorS FRAME{0, 0, 0};
inline constexpr DialogColorS SELECTION{10, 36, 106};
inline constexpr DialogColorS SELECTED_TEXT{255, 255, 255};
inline constexpr DialogColorS INFO{255, 255, 225};
} // namespace DialogColors

struct ControlLookS {
    bool enabled = true;
    bool focused = false;
    bool pressed = false;     // held down by the mouse or Space
    bool checked = false;     // check boxes
    bool defaultLook = false; // push buttons: the one Enter presses
    bool clientEdge = false;  // a sunken edge around the whole control
};

// Push button: text centred, moved by a pixel while pressed.
void paintPushButton(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                     const DialogFontC& font);
// Check box: a 13 × 13 box at the left, centred vertically, text after it.
void paintCheckBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font);

// Where paintCheckBox puts the box (tests look for the tick in it).
DialogRectS checkBoxSquare(const DialogRectS& rect);

// Radio button: a 12 × 12 circle at the left, a dot in it when checked.
void paintRadioButton(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                      const DialogFontC& font);
// Where paintRadioButton puts the circle's square.
DialogRectS radioCircleSquare(const DialogRectS& rect);

enum class TextAlignE { Left, Centre, Right };

// Static text on the face, from the top left (no wrapping).
void paintStaticText(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, TextAlignE align,
                     const ControlLookS& look, const DialogFontC& font);
// Group box: an etched frame whose top edge runs through the title.
void paintGroupBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font);
// Single-line edit: a sunken white field; the caret (a character index)
// is drawn when focused. `scroll` pixels of the text are hidden on the left.
void paintEditBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, TextAlignE align, int caret,
                  int scroll, const ControlLookS& look, const DialogFontC& font);
// Where the text of an edit starts (inside its edge and margin).
DialogRectS editTextArea(const DialogRectS& rect);
// Drop-down list, closed: the selected entry and the arrow button.
void paintComboBox(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const ControlLookS& look,
                   const DialogFontC& font);
// The dropped list under a drop-down list: one row per entry, `highlight`
// drawn selected.
void paintDroppedList(DialogCanvasC& canvas, const DialogRectS& rect, const char* const* entries, int count,
                      int highlight, int rowHeight, const DialogFontC& font);
// A tooltip: black text on pale yellow in a black frame, sized to the text.
DialogRectS toolTipRect(int x, int y, const char* text, const DialogFontC& font);
void paintToolTip(DialogCanvasC& canvas, const DialogRectS& rect, const char* text, const DialogFontC& font);
