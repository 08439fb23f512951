#pragma once

#include <climits>
#include <memory>
#include <string>

#include "platform/display_modes.h"
#include "platform/window_messages.h"

// A window with an OpenGL context: double-buffered RGBA 8-8-8-8, depth 24,
// stencil 8, a compatibility-profile context (OpenGL 1.1 calls work). Every
// window's context shares textures and display lists with one process-wide
// main context, made with the first window of a backend and deleted with its
// last, so objects made in one device window are visible in all of them.
//
// Three backends, chosen at run time: SDL windows on the desktop, headless
// windows (an EGL pbuffer of fixed size, no input, swapping does nothing) for
// capture, offline rendering and tests, and null (no OpenGL windows at all:
// programs pair it with a device that draws nothing). Headless and null are
// always there (zx_platform_egl); SDL windows exist in programs that link
// zx_platform_sdl and call installSdlWindows() (platform/sdl_windows.h).

enum class GLWindowStyleE {
    Windowed,          // top-level window with a frame, sized by its client area
    Popup,             // borderless, for full screen at a size (with a display-mode change)
    FullScreenDesktop, // covers the screen at the desktop resolution, no mode change
};

constexpr int GL_WINDOW_POS_DEFAULT = INT_MIN; // let the window system place it

struct GLWindowDescS {
    const char* title = "";
    GLWindowStyleE style = GLWindowStyleE::Windowed;
    int x = GL_WINDOW_POS_DEFAULT;
    int y = GL_WINDOW_POS_DEFAULT;
    int width = 640;  // client size; FullScreenDesktop takes the desktop's
    int height = 480;
    bool visible = true;
    bool topmost = false;
    // Installed before the window sends WM_CREATE (lParam = user), so the
    // procedure sees the whole life of the window: WM_CREATE returning -1
    // makes creation fail; WM_DESTROY arrives while the context still exists.
    WindowProcT procedure = nullptr;
    void* user = nullptr;
};

class GLWindowC : public WindowC {
public:
    // Sends WM_DESTROY, deletes the context (and the main context with the
    // last window), closes the window.
    ~GLWindowC() override = default;

    // Makes this window's context current on the calling thread.
    virtual bool makeCurrent() = 0;
    // Leaves no context of this backend current.
    virtual void releaseCurrent() = 0;
    // Whether this window's context is the current one on the calling thread.
    virtual bool isCurrent() const = 0;
    virtual void swapBuffers() = 0;
    // Size of the drawable area in pixels.
    virtual DisplaySizeS clientSize() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Raises the window above others and gives it the input focus.
    virtual void bringToFront() = 0;
    // Moves and resizes the client area; headless windows keep their size.
    virtual void setBounds(int x, int y, int width, int height) = 0;
    virtual bool isHeadless() const = 0;

protected:
    GLWindowC() = default;
};

enum class GLBackendE { SDL, Headless, Null };

// What a backend that lives in another library provides.
struct GLBackendOpsS {
    std::unique_ptr<GLWindowC> (*createWindow)(const GLWindowDescS& desc);
    DisplayModeSourceC& (*displayModes)();
};
// Makes SDL windows available (null removes them); ops must outlive its use.
void installSdlGLBackend(const GLBackendOpsS* ops);
// False for SDL until it is installed.
bool glBackendAvailable(GLBackendE backend);

// The backend createGLWindow uses: headless until a program chooses.
void setGLBackend(GLBackendE backend);
GLBackendE glBackend();

// Creates a window of the chosen backend; null on failure (the reason goes
// to the debug output and to glWindowFailure); always null for the null
// backend. The SDL backend
// needs a display (platformHasDisplay) unless SDL_VIDEODRIVER names a driver.
std::unique_ptr<GLWindowC> createGLWindow(const GLWindowDescS& desc);
// Why the last window could not be made, in the words of the system below
// (SDL's or EGL's text), for a message the viewer sees without diagnostics;
// empty after a window was made. Backends report with setGLWindowFailure.
std::string glWindowFailure();
void setGLWindowFailure(std::string text);

// The display modes of the chosen backend: the real display's for SDL, a
// fixed list of common modes for headless and null. A test or tool can put its own
// source in place (null restores the backend's); returns the previous one.
DisplayModeSourceC& displayModeSource();
DisplayModeSourceC* setDisplayModeSource(DisplayModeSourceC* source);
