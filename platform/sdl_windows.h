#pragma once

// Makes desktop windows through SDL available to createGLWindow (the SDL
// backend of platform/gl_window.h) and chooses them; programs call it before
// they show a window or dialog on the desktop. Implemented in zx_platform_sdl.
void installSdlWindows();
