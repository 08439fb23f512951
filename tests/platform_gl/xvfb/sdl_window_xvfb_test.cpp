// Runs under xvfb-run (see CMakeLists.txt): a real SDL window on an X server.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/display_check.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "platform/message_box.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl_windows.h"

namespace {

// Tests the SDL window backend against a real X server. Each test first skips when no display is
// present, then forces SDL's x11 video driver and installs the SDL window functions before any
// window is created. The tests open GL windows through createGLWindow and check the context each
// one gets. Input goes through the same peek/translate/dispatch queue the player uses, and xdotool
// sends real key presses to a window found by its title. Other tests list the display modes,
// switch a popup window to full screen and back, check that a second window sees the first one's
// display lists, and close a blocking desktop message box.
constexpr const char* TITLE = "zx-xvfb-window-test";

// Counts what deviceLikeProc saw. The window's user pointer points at one of these, so the test
// reads the counts after pumping the queue.
struct SeenS {
    int characters27 = 0;
    int keyDowns = 0;
    int stops = 0;
};

// Shaped like the device's procedure: an Escape character (WM_CHAR 27) posts WM_PLAYER_STOP back
// to the same window. So one key press should give one key-down, one character and, once the stop
// has come through the queue, one stop.
LResultT deviceLikeProc(WindowC* window, std::uint32_t message, WParamT wParam, LParamT, void* user)
{
    auto* seen = static_cast<SeenS*>(user);
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        ++seen->keyDowns;
    if (message == WM_CHAR && wParam == 27) {
        ++seen->characters27;
        postMessage(window, WM_PLAYER_STOP, 0, 0);
    }
    if (message == WM_PLAYER_STOP)
        ++seen->stops;
    return 0;
}

// The player's loop shape: one message per pass, translated and dispatched.
bool pumpUntilStop(GLWindowC* window, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        WindowMessageS message;
        // When the queue is empty, the loop swaps buffers and polls again instead of waiting. It
        // keeps doing so until the key from xdotool has been handled or the limit runs out.
        if (!peekMessage(window, message, PM_REMOVE)) {
            window->swapBuffers();
            continue;
        }
        // translateMessage must produce the WM_CHAR 27 from the Escape key-down, because the
        // procedure counts the character only from WM_CHAR. Dispatching before the stop check lets
        // the procedure count the stop as well.
        translateMessage(message);
        dispatchMessage(message);
        if (message.message == WM_PLAYER_STOP)
            return true;
    }
    return false;
}

class SdlWindowUnderX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!platformHasDisplay())
            GTEST_SKIP() << "needs an X server (run through xvfb-run)";
        // The driver is set before installSdlWindows, and with overwrite on, so SDL uses X even if
        // the environment names another driver.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        installSdlWindows();
    }
};

TEST_F(SdlWindowUnderX, WindowOpensSwapsAndEscapeArrivesAsCharacter27)
{
    SeenS seen;
    GLWindowDescS desc;
    desc.title = TITLE;
    desc.width = 320;
    desc.height = 240;
    desc.procedure = deviceLikeProc;
    desc.user = &seen;
    std::unique_ptr<GLWindowC> window = createGLWindow(desc);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isHeadless());
    EXPECT_EQ(window->clientSize().width, 320);
    EXPECT_EQ(window->clientSize().height, 240);

    // The context must be current before glGetString. The version string must name a compatibility
    // profile, and the buffers must have 24 depth bits and 8 stencil bits.
    ASSERT_TRUE(window->makeCurrent());
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("Compatibility"), std::string::npos) << version;
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Reads a single pixel at (10, 10) after the clear but before the swap. It must hold the red
    // clear colour as the bytes 255, 0, 0, 255.
    std::vector<std::uint8_t> pixels = readFramebufferRGBA(10, 10, 1, 1);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    window->swapBuffers();

    // A posted message comes back through the same queue as the X events.
    postMessage(window.get(), WM_APP + 1, 3, 4);
    WindowMessageS message;
    bool found = false;
    // Drains the queue, skipping any X events queued ahead, until the posted message arrives with
    // its wParam 3 and lParam 4. If the queue empties first, found stays false.
    while (!found && peekMessage(window.get(), message, PM_REMOVE))
        found = message.message == WM_APP + 1 && message.wParam == 3 && message.lParam == 4;
    EXPECT_TRUE(found);

    // With --sync, xdotool waits for a window whose name is exactly TITLE, then sends Escape to
    // the first match (%1). A nonzero exit fails the test before any pumping.
    std::string command = std::string("xdotool search --sync --name '^") + TITLE + "$' key --window %1 Escape";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(pumpUntilStop(window.get(), std::chrono::seconds(10)));
    EXPECT_EQ(seen.keyDowns, 1);
    EXPECT_EQ(seen.characters27, 1);
    EXPECT_EQ(seen.stops, 1);
}

// Xvfb has exactly one display mode, which the full-screen search never
// takes (index 0); the listing itself must still look like Windows'.
TEST_F(SdlWindowUnderX, SingleXvfbModeIsListedAsTrueColourAndNotFoundBySearch)
{
    DisplayModeSourceC& modes = displayModeSource();
    DisplayModeS first;
    ASSERT_TRUE(modes.enumerateMode(0, first));
    EXPECT_EQ(first.bitsPerPixel, 32);
    EXPECT_EQ(modes.desktopBitsPerPixel(), 32);
    // The one listed mode is the desktop itself, so its size must match desktopSize.
    EXPECT_EQ(first.width, modes.desktopSize().width);
    EXPECT_EQ(first.height, modes.desktopSize().height);
    DisplayModeS found;
    EXPECT_FALSE(findFullScreenMode(modes, 640, 480, 32, found));
}

TEST_F(SdlWindowUnderX, PopupGoesFullScreenAtTheChangedModeAndBack)
{
    DisplayModeSourceC& modes = displayModeSource();
    DisplayModeS desktop;
    ASSERT_TRUE(modes.enumerateMode(0, desktop));

    GLWindowDescS desc;
    desc.title = "zx-xvfb-popup";
    desc.style = GLWindowStyleE::Popup;
    desc.x = 0;
    desc.y = 0;
    desc.width = 320;
    desc.height = 200;
    std::unique_ptr<GLWindowC> window = createGLWindow(desc);
    ASSERT_NE(window, nullptr);
    // Asks for the desktop's own size at 32 bits, the only listed mode. The popup's client area
    // must then cover the whole screen.
    ASSERT_TRUE(modes.changeMode({desktop.width, desktop.height, 32, 0}, true));
    EXPECT_EQ(window->clientSize().width, desktop.width);
    EXPECT_EQ(window->clientSize().height, desktop.height);
    // A width 16 pixels wider than the one mode matches nothing, so the change is refused.
    EXPECT_FALSE(modes.changeMode({desktop.width + 16, desktop.height, 32, 0}, true)) << "no such mode";
    modes.restoreMode();
    // Leaving full screen resizes the window once the X server confirms it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WindowMessageS message;
    // Each peek handles pending X events. The loop ends when the width is back to 320 or after
    // five seconds.
    while (window->clientSize().width != 320 && std::chrono::steady_clock::now() < end)
        peekMessage(window.get(), message, PM_REMOVE);
    EXPECT_EQ(window->clientSize().width, 320);
    EXPECT_EQ(window->clientSize().height, 200);
}

TEST_F(SdlWindowUnderX, WindowsShareObjects)
{
    GLWindowDescS desc;
    desc.title = "zx-xvfb-share";
    desc.width = 64;
    desc.height = 64;
    desc.visible = false;
    std::unique_ptr<GLWindowC> first = createGLWindow(desc);
    ASSERT_NE(first, nullptr);
    // No makeCurrent is called for the first window, so this relies on its context being current
    // once createGLWindow returns.
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    std::unique_ptr<GLWindowC> second = createGLWindow(desc);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->makeCurrent());
    // The list name is valid in the second window's context only if the two contexts share
    // objects.
    EXPECT_TRUE(glIsList(list));
}

// The box blocks until it is closed: a background xdotool presses Return in it.
TEST_F(SdlWindowUnderX, MessageBoxShowsAndClosesWithReturn)
{
    ASSERT_TRUE(useDesktopMessageBoxes());
    // The trailing & runs xdotool in the background, so system returns at once. xdotool then waits
    // for a window titled exactly Error! and presses Return in it.
    ASSERT_EQ(std::system("(xdotool search --sync --name '^Error!$' key --window %1 Return) >/dev/null 2>&1 &"), 0);
    showMessageBox("Error!", "Could not find proper display settigs for fullscreen display.");
    setMessageBoxSink(nullptr); // reaching this line is the test
}

} // namespace
