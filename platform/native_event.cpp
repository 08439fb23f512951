/*
 * Turns each NativeEventS into at most one message posted to the event's window. Key data, mouse
 * buttons, positions and sizes are packed into wParam and lParam in the Win32 layout. An unlisted
 * kind posts nothing.
 */
#include "platform/native_event.h"

namespace {

// Key messages carry the Win32 key data: repeat count 1, the previous key
// state in bit 30 and the transition in bit 31 (no scan code).
LParamT keyData(bool wasDown, bool released)
{
    // Example: a first press gives 0x00000001, an auto-repeat gives 0x40000001 and a release gives
    // 0xC0000001.
    std::uint32_t data = 1;
    if (wasDown)
        data |= 1u << 30;
    if (released)
        data |= 1u << 31;
    return static_cast<LParamT>(data);
}

std::uint32_t buttonMessage(MouseButtonE button, bool down)
{
    switch (button) {
    case MouseButtonE::Right:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButtonE::Middle:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case MouseButtonE::Left:
    // Any value outside the three buttons falls back to the left button's messages.
    default:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

} // namespace

void postNativeEvent(const NativeEventS& event)
{
    WindowC* window = event.window;
    if (!window)
        return;
    switch (event.kind) {
    case NativeEventKindE::KeyDown:
        // The repeat flag becomes the previous-state bit, so an auto-repeat reads as a key that
        // was already down.
        postMessage(window, WM_KEYDOWN, event.virtualKey, keyData(event.repeat, false));
        break;
    case NativeEventKindE::KeyUp:
        // A release always reports the key as previously down.
        postMessage(window, WM_KEYUP, event.virtualKey, keyData(true, true));
        break;
    case NativeEventKindE::MouseMove:
        // The MK_ flags go through as wParam unchanged.
        postMessage(window, WM_MOUSEMOVE, event.buttons, makeLParam(event.x, event.y));
        break;
    case NativeEventKindE::ButtonDown:
    case NativeEventKindE::ButtonUp:
        postMessage(window, buttonMessage(event.button, event.kind == NativeEventKindE::ButtonDown), event.buttons,
                    makeLParam(event.x, event.y));
        break;
    case NativeEventKindE::Close:
        postMessage(window, WM_CLOSE, 0, 0);
        break;
    case NativeEventKindE::Resize:
        // Every resize is reported as SIZE_RESTORED.
        postMessage(window, WM_SIZE, SIZE_RESTORED,
                    makeLParam(event.width, event.height));
        break;
    case NativeEventKindE::Expose:
        postMessage(window, WM_PAINT, 0, 0);
        break;
    case NativeEventKindE::Text:
        // lParam 1 is a repeat count of one; the 8-bit character goes in wParam.
        postMessage(window, WM_CHAR, event.character, 1);
        break;
    }
}
