/*
 * Decides, from the device mode, a message and its parameter, whether the device window processes
 * the message normally, ends playback or passes it on to its host window.
 */
#include "device/device_message_action.h"

#include "plugin/device_driver.h"

namespace {

// Escape's character code as WM_CHAR carries it in wParam.
constexpr WParamT ESCAPE_CHARACTER = 27;

bool isInput(std::uint32_t message)
{
    switch (message) {
    case WM_SETCURSOR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

DeviceMessageActionE deviceMessageAction(int mode, std::uint32_t message, WParamT wParam)
{
    const bool child = mode == DEVICE_MODE_CHILD;
    // Input is decided first, so a key-down of Escape is never a stop request; only its WM_CHAR
    // is.
    if (isInput(message))
        return child ? DeviceMessageActionE::ForwardToParent : DeviceMessageActionE::Default;
    const bool stopRequest = message == WM_CLOSE || (message == WM_CHAR && wParam == ESCAPE_CHARACTER);
    // A child window's stop requests fall through to default processing.
    if (stopRequest && !child)
        return DeviceMessageActionE::StopPlayback;
    return DeviceMessageActionE::Default;
}
