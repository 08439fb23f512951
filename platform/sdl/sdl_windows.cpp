/*
 * Registers SDL window creation and a display-mode source, made on first use, as the GL backend's
 * operations, then makes that backend the current one.
 */
#include "platform/sdl_windows.h"

#include "platform/gl_window.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_video.h"

namespace {

DisplayModeSourceC& sdlModeSource()
{
    // Created on the first call only and kept until exit, so every caller shares one source.
    static std::unique_ptr<DisplayModeSourceC> source = createSdlDisplayModeSource();
    return *source;
}

const GLBackendOpsS SDL_BACKEND = {&createSdlGLWindow, &sdlModeSource};

} // namespace

void installSdlWindows()
{
    installSdlGLBackend(&SDL_BACKEND);
    setGLBackend(GLBackendE::SDL);
}
