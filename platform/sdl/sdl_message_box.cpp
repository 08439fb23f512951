/*
 * Shows errors in SDL message boxes, and installs that sink only when a display exists, reporting
 * whether it did.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/display_check.h"

void SdlMessageBoxSinkC::show(const char* caption, const char* text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);
}

bool useDesktopMessageBoxes()
{
    static SdlMessageBoxSinkC sink;
    if (!platformHasDisplay())
        return false;
    setMessageBoxSink(&sink);
    return true;
}
