#pragma once

#include "platform/sdl/dialog_canvas.h"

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
