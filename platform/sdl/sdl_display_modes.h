#pragma once

#include <memory>

#include "platform/display_modes.h"

// The display modes of the first display through SDL, presented as Windows
// drivers list them: ascending by width, height, depth and refresh rate, and
// 32 bits per pixel for SDL's 24-bit true-colour formats. A change switches
// the Popup windows (see platform/gl_window.h) to full screen at that mode,
// also those opened after it, until restoreMode.
std::unique_ptr<DisplayModeSourceC> createSdlDisplayModeSource();
