#pragma once

#include <cstdint>

#include "platform/display_modes.h"
#include "platform/gl_window.h"

// Internal to zx_platform_sdl: the SDL video subsystem's lifetime and the
// registry of open SDL windows that the event pump and mode changes use.

// Starts SDL video on the first call, with an explicit driver: whatever
// SDL_VIDEODRIVER says when it is set, else x11 when DISPLAY is set, else
// wayland when WAYLAND_DISPLAY is; false when there is no display. Installs
// the event pump and the cursor hook. Video then runs until exit.
bool startSdlVideo();

// A failure to open a window or a context, in SDL's words: to the debug
// output, and kept as glWindowFailure() for the message the viewer sees.
void reportWindowFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pulls SDL's pending events into the message queue.
void pumpSdlEvents(void* user);

std::unique_ptr<GLWindowC> createSdlGLWindow(const GLWindowDescS& desc);
// The open window with this SDL window id, or null.
GLWindowC* findSdlWindow(std::uint32_t windowId);
// Posts WM_CLOSE to every open window (the process is asked to quit);
// false when no window is open.
bool postCloseToAllSdlWindows();

// Full screen at a display mode for every Popup window, now and for those
// opened later, or (null) back to the desktop mode; false when a window could
// not be switched.
bool applySdlDisplayMode(const DisplayModeS* mode);
