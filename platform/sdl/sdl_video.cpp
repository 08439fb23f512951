#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cursor.h"
#include "platform/debug_output.h"
#include "platform/sdl/sdl_video.h"
#include "platform/window_messages.h"

namespace {

// The last X error nobody else caught, for the failure that follows it.
std::string g_xError;

using XErrorTextT = int (*)(Display*, int, char*, int);
XErrorTextT g_xErrorText = nullptr;

int onXError(Display* display, XErrorEvent* event)
{
    char name[160] = "";
    if (g_xErrorText)
        g_xErrorText(display, event->error_code, name, sizeof name);
    char text[256];
    std::snprintf(text, sizeof text, "X error %s in request %d.%d", name[0] ? name : "(unnamed)",
                  event->request_code, event->minor_code);
    g_xError = text;
    debugPrintf("%s\n", text);
    return 0;
}

// Xlib ends the process on an X error that nobody catches (exit 1, after
// printing the raw request). A GL driver that cannot be loaded shows as such
// an error while the context is made; caught, it becomes the reason the
// window could not be made, and the program ends as it documents. SDL loads
// Xlib privately, so its functions are looked up in the copy SDL loaded.
void catchXErrors()
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11)
        return;
    using SetHandlerT = XErrorHandler (*)(XErrorHandler);
    auto setHandler = reinterpret_cast<SetHandlerT>(dlsym(x11, "XSetErrorHandler"));
    g_xErrorText = reinterpret_cast<XErrorTextT>(dlsym(x11, "XGetErrorText"));
    if (setHandler)
        setHandler(onXError);
    // The handle stays: Xlib is mapped as long as SDL video runs anyway.
}

} // namespace

void reportWindowFailure(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    debugOutput(text);
    std::string failure(text);
    while (!failure.empty() && failure.back() == '\n')
        failure.pop_back();
    if (!g_xError.empty()) {
        failure += " (" + g_xError + ")";
        g_xError.clear();
    }
    setGLWindowFailure(failure);
}

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value != '\0';
}

// Without an explicit driver SDL falls back to its offscreen driver when no
// display is reachable, and the viewer would get a window nobody sees.
const char* videoDriver()
{
    if (isSet("SDL_VIDEODRIVER"))
        return std::getenv("SDL_VIDEODRIVER");
    if (isSet("DISPLAY"))
        return "x11";
    if (isSet("WAYLAND_DISPLAY"))
        return "wayland";
    return nullptr;
}

void applyCursorVisibility(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

} // namespace

// SDL video is started once and kept until exit: shutting it down with the
// last window and starting it again for the next one costs time and, with
// X11, sometimes fails to reconnect.
bool startSdlVideo()
{
    static int state = 0; // 0 not tried, 1 running, -1 failed
    static std::string failure;
    if (state < 0)
        setGLWindowFailure(failure); // every window that asks learns why
    if (state != 0)
        return state > 0;
    const char* driver = videoDriver();
    if (!driver) {
        debugOutput("no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return false; // tried again later: the environment may still change
    }
    // Closing a window is the window's own message; only a signal may quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportWindowFailure("SDL video (%s) failed: %s\n", driver, SDL_GetError());
        failure = glWindowFailure();
        state = -1;
        return false;
    }
    state = 1;
    if (std::string(driver) == "x11")
        catchXErrors();
    std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    setMessagePump(pumpSdlEvents, nullptr);
    setCursorVisibilityHook(applyCursorVisibility);
    return true;
}
