#pragma once

#include <cstdint>

#include "platform/window_messages.h"

// An input or window event as a native backend reports it, already tied to
// one of our windows and with keys as Win32 virtual key codes. The backend
// fills one and posts it; the mapping to messages lives here so that it can
// be checked without a display.
enum class NativeEventKindE { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Close, Resize, Expose, Text };
enum class MouseButtonE { Left, Right, Middle };

struct NativeEventS {
    NativeEventKindE kind = NativeEventKindE::Expose;
    WindowC* window = nullptr;
    std::uint32_t virtualKey = 0; // KeyDown, KeyUp
    bool repeat = false;          // KeyDown: auto-repeat of a held key
    int x = 0;                    // mouse events, client coordinates
    int y = 0;
    MouseButtonE button = MouseButtonE::Left; // ButtonDown, ButtonUp
    WParamT buttons = 0;          // mouse events: MK_ flags after the event
    int width = 0;                // Resize: new client size
    int height = 0;
    unsigned char character = 0;  // Text: one typed character, 8-bit (Latin-1)
};

// Posts the messages the event stands for: KeyDown → WM_KEYDOWN (the
// character follows through translateMessage), KeyUp → WM_KEYUP, MouseMove →
// WM_MOUSEMOVE, buttons → WM_L/R/MBUTTONDOWN/UP, Close → WM_CLOSE, Resize →
// WM_SIZE, Expose → WM_PAINT, Text → WM_CHAR. Events without a window are
// dropped.
void postNativeEvent(const NativeEventS& event);
