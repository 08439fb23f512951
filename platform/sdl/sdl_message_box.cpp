#include "platform/sdl/sdl_message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>

void SdlMessageBoxSinkC::show(const char* caption, const char* text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);
}
