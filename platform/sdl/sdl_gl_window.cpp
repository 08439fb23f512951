/*
 * Provides OpenGL windows on SDL. Each window gets its own SDL window and a context that shares
 * objects with one main context; the first window creates the main context, and it is deleted when
 * the last window holding a context goes. Every open window is listed in g_sdl: findSdlWindow uses
 * the list to route events, postCloseToAllSdlWindows to ask for quitting, and applySdlDisplayMode
 * to switch Popup windows to or from exclusive full screen. createSdlGLWindow fixes the order:
 * open the window and context, attach the procedure, send WM_CREATE, apply any pending full-screen
 * mode, then show.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/debug_output.h"
#include "platform/shared_library.h"
#include "platform/sdl/sdl_video.h"

namespace {

class SdlGLWindowC;

// State all windows share. users counts the windows that own a context, and the main context lives
// while it is above zero. fullScreenMode is the mode Popup windows run at, or empty for the
// desktop mode; windows created later pick it up too.
struct SdlGLStateS {
    std::vector<SdlGLWindowC*> windows;
    SDL_GLContext mainContext = nullptr;
    int users = 0;
    std::optional<DisplayModeS> fullScreenMode;
};

SdlGLStateS g_sdl;

// Asks for 8-bit RGBA, a 24-bit depth buffer, an 8-bit stencil, double buffering and a
// compatibility profile. It runs before each SDL_CreateWindow because SDL takes GL attributes into
// account when the window is created. The reset first stops leftover attributes, such as the share
// flag, from carrying over.
void setPixelFormatAttributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

Uint32 windowFlags(const GLWindowDescS& desc)
{
    // Every window starts hidden; createSdlGLWindow shows it only after WM_CREATE and any mode
    // switch, and only if desc.visible.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    switch (desc.style) {
    case GLWindowStyleE::Windowed:
        flags |= SDL_WINDOW_RESIZABLE;
        break;
    case GLWindowStyleE::Popup:
        flags |= SDL_WINDOW_BORDERLESS;
        break;
    case GLWindowStyleE::FullScreenDesktop:
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        break;
    }
    if (desc.topmost)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    return flags;
}

// GL_WINDOW_POS_DEFAULT lets SDL choose the position; any other value is used as given.
int position(int value) { return value == GL_WINDOW_POS_DEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : value; }

class SdlGLWindowC final : public GLWindowC {
public:
    explicit SdlGLWindowC(GLWindowStyleE style) : style_(style) {}

    // WM_DESTROY is sent only to windows that got a context, that is, those that reached
    // WM_CREATE. It is sent while the window is still registered. The context is released from
    // current before it is deleted. The main context goes with the last user, and users is clamped
    // so it never goes negative. The SDL window is destroyed last, because the release call above
    // still names it.
    ~SdlGLWindowC() override
    {
        if (context_)
            sendMessage(this, WM_DESTROY, 0, 0);
        std::erase(g_sdl.windows, this);
        if (context_) {
            if (SDL_GL_GetCurrentContext() == context_)
                SDL_GL_MakeCurrent(window_, nullptr);
            SDL_GL_DeleteContext(context_);
            if (--g_sdl.users <= 0) {
                g_sdl.users = 0;
                SDL_GL_DeleteContext(g_sdl.mainContext);
                g_sdl.mainContext = nullptr;
            }
        }
        if (window_)
            SDL_DestroyWindow(window_);
    }

    // The window registers itself before the context is made, so if createContext fails it stays
    // listed until its destructor removes it.
    bool open(const GLWindowDescS& desc)
    {
        if (!startSdlVideo())
            return false;
        setPixelFormatAttributes();
        window_ = SDL_CreateWindow(desc.title ? desc.title : "", position(desc.x), position(desc.y), desc.width,
                                   desc.height, windowFlags(desc));
        if (!window_) {
            reportWindowFailure("SDL_CreateWindow failed: %s\n", SDL_GetError());
            return false;
        }
        g_sdl.windows.push_back(this);
        return createContext();
    }

    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void releaseCurrent() override { SDL_GL_MakeCurrent(window_, nullptr); }
    // True only when both this context and this window are current.
    bool isCurrent() const override
    {
        return context_ && SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_;
    }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }

    // The drawable size is in pixels and can differ from the window size on high-DPI displays.
    DisplaySizeS clientSize() const override
    {
        DisplaySizeS size;
        SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
        return size;
    }

    void show() override { SDL_ShowWindow(window_); }
    void hide() override { SDL_HideWindow(window_); }
    void bringToFront() override { SDL_RaiseWindow(window_); }

    void setBounds(int x, int y, int width, int height) override
    {
        SDL_SetWindowPosition(window_, x, y);
        SDL_SetWindowSize(window_, width, height);
    }

    bool isHeadless() const override { return false; }

    Uint32 windowId() const { return SDL_GetWindowID(window_); }
    // Only Popup windows switch display mode.
    bool followsDisplayMode() const { return style_ == GLWindowStyleE::Popup; }

    // An empty mode leaves full screen and puts the saved windowed size back. A mode asks for
    // exclusive full screen at exactly its width and height. The refresh rate is only a preference
    // given to SDL_GetClosestDisplayMode, so a mode with another rate is accepted. Returns false
    // when there is no mode of that size or when SDL fails.
    bool applyDisplayMode(const std::optional<DisplayModeS>& mode)
    {
        if (!mode) {
            if (!fullScreen_)
                return true;
            fullScreen_ = false;
            if (SDL_SetWindowFullscreen(window_, 0) != 0)
                return false;
            // Without a window manager SDL leaves the window at the mode's
            // size; the windowed size is put back by hand.
            SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
            return true;
        }
        SDL_DisplayMode wanted{};
        wanted.w = mode->width;
        wanted.h = mode->height;
        wanted.refresh_rate = mode->refreshRate;
        SDL_DisplayMode closest{};
        // SDL_GetWindowDisplayIndex is negative on error; the lookup then falls back to display 0.
        int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (!SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != mode->width ||
            closest.h != mode->height) {
            debugPrintf("SDL has no %dx%d display mode\n", mode->width, mode->height);
            return false;
        }
        // The windowed size is saved only when entering full screen from windowed, so going from
        // one mode to another still restores the first desktop size.
        if (!fullScreen_)
            SDL_GetWindowSize(window_, &windowedSize_.width, &windowedSize_.height);
        // The display mode is set before full screen is entered, so the switch uses it.
        if (SDL_SetWindowDisplayMode(window_, &closest) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            reportWindowFailure("SDL display mode change failed: %s\n", SDL_GetError());
            return false;
        }
        fullScreen_ = true;
        return true;
    }

private:
    // Like the Windows device: a main context on the first window's pixel
    // format, and every window's context created sharing with it.
    bool createContext()
    {
        // The first window creates the main context without sharing. Each later window makes the
        // main context current on itself, so its own context, created with
        // SHARE_WITH_CURRENT_CONTEXT set, shares with it.
        if (!g_sdl.mainContext) {
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
            g_sdl.mainContext = SDL_GL_CreateContext(window_);
            if (!g_sdl.mainContext) {
                reportWindowFailure("main GL context creation failed: %s\n", SDL_GetError());
                return false;
            }
        } else if (SDL_GL_MakeCurrent(window_, g_sdl.mainContext) != 0) {
            reportWindowFailure("main GL context unusable: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        context_ = SDL_GL_CreateContext(window_);
        // The share flag is cleared straight away so a context created elsewhere later does not
        // share by accident.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (!context_) {
            reportWindowFailure("SDL_GL_CreateContext failed: %s\n", SDL_GetError());
            SDL_GL_MakeCurrent(window_, nullptr);
            // On failure the main context is deleted only when no window uses it, that is, when
            // this window just created it.
            if (g_sdl.users == 0) {
                SDL_GL_DeleteContext(g_sdl.mainContext);
                g_sdl.mainContext = nullptr;
            }
            return false;
        }
        // Counted as soon as the context exists; the destructor's decrement pairs with this, even
        // when makeCurrent below fails.
        ++g_sdl.users;
        // The GL and X drivers are loaded now; SDL unloads them at exit,
        // before the leak checker looks at what they still hold.
        static const bool pinned = (keepLoadedLibrariesUntilExit(), true);
        (void)pinned;
        // Leaves this window's own context current, in place of the main context made current
        // above.
        if (!makeCurrent()) {
            reportWindowFailure("SDL_GL_MakeCurrent failed: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }

    GLWindowStyleE style_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullScreen_ = false;
    DisplaySizeS windowedSize_;
};

} // namespace

// On any failure it returns null, and the unique_ptr's destructor undoes what was set up: the
// window is unregistered and its contexts and SDL window are freed. As on Windows, a WM_CREATE
// result of -1 rejects the window.
std::unique_ptr<GLWindowC> createSdlGLWindow(const GLWindowDescS& desc)
{
    auto window = std::make_unique<SdlGLWindowC>(desc.style);
    if (!window->open(desc))
        return nullptr;
    window->setWindowProc(desc.procedure, desc.user);
    if (sendMessage(window.get(), WM_CREATE, 0, reinterpret_cast<LParamT>(desc.user)) == -1)
        return nullptr;
    // A Popup window opened while a mode is in effect goes straight to full screen at that mode.
    if (window->followsDisplayMode() && g_sdl.fullScreenMode && !window->applyDisplayMode(g_sdl.fullScreenMode))
        return nullptr;
    if (desc.visible)
        window->show();
    return window;
}

GLWindowC* findSdlWindow(std::uint32_t windowId)
{
    for (SdlGLWindowC* window : g_sdl.windows) {
        if (window->windowId() == windowId)
            return window;
    }
    return nullptr;
}

// Posts rather than sends, so each window handles the close in its own turn. Returns whether there
// was any window to ask.
bool postCloseToAllSdlWindows()
{
    for (SdlGLWindowC* window : g_sdl.windows)
        postMessage(window, WM_CLOSE, 0, 0);
    return !g_sdl.windows.empty();
}

// The mode is stored before the loop so that windows opened later follow it. The call comes before
// && ok, so every Popup window is tried even after one fails. When a switch to a mode fails, the
// nested call with null puts every window back on the desktop mode; that call cannot recurse
// again, and false is still returned.
bool applySdlDisplayMode(const DisplayModeS* mode)
{
    g_sdl.fullScreenMode = mode ? std::optional<DisplayModeS>(*mode) : std::nullopt;
    bool ok = true;
    for (SdlGLWindowC* window : g_sdl.windows) {
        if (window->followsDisplayMode())
            ok = window->applyDisplayMode(g_sdl.fullScreenMode) && ok;
    }
    if (!ok && mode)
        applySdlDisplayMode(nullptr); // all windows back on the desktop mode, nothing pending
    return ok;
}
