#pragma once

#include <cstdint>

#include "platform/window_messages.h"

// What the device window does with input and the close request. A top-level
// device window (modes 2 and 3) ends playback on Escape and on its close box;
// an editor's child window (mode 1) hands mouse and key input to its host
// window and leaves Escape and closing to it.
enum class DeviceMessageActionE {
    Default,         // default processing
    StopPlayback,    // post WM_PLAYER_STOP to the device window
    ForwardToParent, // post the same message to the parent window
};

DeviceMessageActionE deviceMessageAction(int mode, std::uint32_t message, WParamT wParam);
