#include "device/opengl_device.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "device/device_message_action.h"
#include "device/gl_information.h"
#include "device/opengl_gui_draw.h"
#include "platform/debug_output.h"
#include "platform/display_modes.h"
#include "platform/message_box.h"

namespace {

int g_windowCounter = 0;
int g_sharedContextUsers = 0;
bool g_desktopFullScreen = false;

// Every attribute group up to the scissor bit: what an effect may change.
constexpr GLbitfield SAVED_ATTRIBUTE_GROUPS = 0xFFFFF;

} // namespace

void setDesktopFullScreen(bool enabled) { g_desktopFullScreen = enabled; }
bool desktopFullScreen() { return g_desktopFullScreen; }

OpenGLDeviceC::OpenGLDeviceC() : viewport_(new OpenGLViewportC()), guiDraw_(new OpenGLGUIDrawC(this)) {}

OpenGLDeviceC::~OpenGLDeviceC() { destroyWindow(); }

int OpenGLDeviceC::windowCounter() { return g_windowCounter; }
int OpenGLDeviceC::sharedContextUsers() { return g_sharedContextUsers; }

DeviceInterfaceC* OpenGLDeviceC::queryInterface(const SuperClassIdC& id)
{
    if (id == SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE))
        return viewport_.get();
    if (id == SuperClassIdC(SUPERCLASS_GUIDRAWINTERFACE))
        return guiDraw_.get();
    return nullptr;
}

bool OpenGLDeviceC::init(WindowHandleT parent, int childId, int mode, int width, int height, int bitsPerPixel,
                         DeviceFeedbackC* feedback)
{
    // A second init replaces the window rather than leaking it.
    destroyWindow();
    std::snprintf(title_, sizeof title_, "Corvalux Player %d", g_windowCounter);

    bool opened = false;
    switch (mode) {
    case DEVICE_MODE_CHILD:
    case DEVICE_MODE_CHILD_ALT:
        debugPrintf("OpenGL device: mode %d needs a child window inside a host window, which this platform "
                    "cannot make\n",
                    mode);
        return false;
    case DEVICE_MODE_WINDOWED:
        opened = initWindowed(width, height);
        break;
    case DEVICE_MODE_FULLSCREEN:
        opened = g_desktopFullScreen ? initDesktopFullScreen() : initFullScreen(width, height, bitsPerPixel);
        break;
    default:
        debugPrintf("OpenGL device: unknown init mode %d\n", mode);
        return false;
    }
    if (!opened)
        return false;

    ++g_windowCounter;
    mode_ = mode;
    parent_ = parent;
    feedback_ = feedback;
    postClientSize();
    return true;
}

bool OpenGLDeviceC::openWindow(GLWindowStyleE style, int width, int height)
{
    GLWindowDescS desc;
    desc.title = title_;
    desc.style = style;
    desc.x = 0;
    desc.y = 0;
    desc.width = width;
    desc.height = height;
    desc.visible = false; // shown once sized (and, full screen, once the mode is switched)
    desc.topmost = style != GLWindowStyleE::Windowed;
    desc.procedure = &OpenGLDeviceC::windowProc;
    desc.user = this;
    window_ = createGLWindow(desc);
    if (!window_) {
        debugPrintf("OpenGL device: could not open a %dx%d window with an OpenGL context\n", width, height);
        return false;
    }
    return true;
}

bool OpenGLDeviceC::initWindowed(int width, int height)
{
    if (!openWindow(GLWindowStyleE::Windowed, width, height))
        return false;
    window_->show();
    setSize(0, 0, width, height);
    return true;
}

bool OpenGLDeviceC::initFullScreen(int width, int height, int bitsPerPixel)
{
    DisplayModeSourceC& source = displayModeSource();
    DisplayModeS found;
    if (!findFullScreenMode(source, width, height, bitsPerPixel, found)) {
        showMessageBox("Error!", "Could not find proper display settigs for fullscreen display.");
        return false;
    }
    // The window is made at the mode's size so that a headless window, which
    // cannot grow, covers the same pixels as a real full-screen one.
    if (!openWindow(GLWindowStyleE::Popup, found.width, found.height))
        return false;
    // Only depth and size: the driver picks its refresh rate.
    const DisplayModeS wanted{found.width, found.height, found.bitsPerPixel, 0};
    if (!source.changeMode(wanted, true)) {
        showMessageBox("Error!", "Cannot change to requested fullscreen display mode.");
        window_.reset();
        return false;
    }
    displayModeChanged_ = true;
    modeSource_ = &source;
    window_->show();
    window_->bringToFront();
    setSize(0, 0, found.width, found.height);
    return true;
}

bool OpenGLDeviceC::initDesktopFullScreen()
{
    const DisplaySizeS desktop = displayModeSource().desktopSize();
    if (!openWindow(GLWindowStyleE::FullScreenDesktop, desktop.width, desktop.height))
        return false;
    window_->show();
    window_->bringToFront();
    const DisplaySizeS client = window_->clientSize();
    setSize(0, 0, client.width, client.height);
    return true;
}

void OpenGLDeviceC::postClientSize()
{
    const DisplaySizeS client = window_->clientSize();
    postMessage(window_.get(), WM_SIZE, SIZE_RESTORED, makeLParam(client.width, client.height));
}

void OpenGLDeviceC::destroyWindow()
{
    if (displayModeChanged_ && modeSource_)
        modeSource_->restoreMode();
    displayModeChanged_ = false;
    modeSource_ = nullptr;
    // reset() clears the handle before the window is deleted, so getWindow is
    // already null while WM_DESTROY runs.
    window_.reset();
}

void OpenGLDeviceC::flush()
{
    if (window_)
        window_->swapBuffers();
}

void OpenGLDeviceC::activate()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_1D, 0);
    // Releasing and binding again a context that is already current costs
    // the driver work (and allocations) in every frame for nothing.
    if (!window_ || window_->isCurrent())
        return;
    window_->releaseCurrent();
    window_->makeCurrent();
}

bool OpenGLDeviceC::setFullScreen(int width, int height, int bitsPerPixel)
{
    if (!window_)
        return false;
    DisplayModeSourceC& source = displayModeSource();
    DisplayModeS found;
    if (!findFullScreenMode(source, width, height, bitsPerPixel, found)) {
        showMessageBox("Error!", "Could not find proper display settigs for fullscreen display.");
        return false;
    }
    if (!source.changeMode(found, true)) {
        showMessageBox("Error!", "Cannot change to requested fullscreen display mode.");
        return false;
    }
    displayModeChanged_ = true;
    modeSource_ = &source;
    const DisplaySizeS client = window_->clientSize();
    saved_ = {true,
              mode_,
              parent_,
              client.width,
              client.height,
              viewport_->getVisibleRect(),
              viewport_->getLayoutRect()};
    mode_ = DEVICE_MODE_FULLSCREEN;
    parent_ = nullptr;
    window_->show();
    window_->setBounds(0, 0, found.width, found.height);
    window_->bringToFront();
    setSize(0, 0, found.width, found.height);
    return true;
}

bool OpenGLDeviceC::setWindowed()
{
    if (!window_)
        return false;
    if (displayModeChanged_ && modeSource_)
        modeSource_->restoreMode();
    displayModeChanged_ = false;
    modeSource_ = nullptr;
    if (saved_.valid) {
        mode_ = saved_.mode;
        parent_ = saved_.parent;
        // There is no host window whose client area to fill: the window gets
        // back the size it had before going full screen.
        window_->setBounds(0, 0, saved_.width, saved_.height);
        viewport_->setWindow(0, 0, saved_.width, saved_.height);
        viewport_->setVisibleRect(saved_.visible);
        saved_.valid = false;
    }
    window_->show();
    const DisplaySizeS client = window_->clientSize();
    setSize(0, 0, client.width, client.height);
    return true;
}

void OpenGLDeviceC::clear(uint32_t flags, const ColorC& color, float depth, int stencil)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_COLOR) {
        glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_DEPTH) {
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

void OpenGLDeviceC::saveState()
{
    glDepthMask(GL_TRUE);
    glPushAttrib(SAVED_ATTRIBUTE_GROUPS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void OpenGLDeviceC::restoreState()
{
    glDepthMask(GL_FALSE);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void OpenGLDeviceC::setSize(int x, int y, int width, int height)
{
    if (mode_ == DEVICE_MODE_CHILD) {
        // An editor's child window follows its host's layout; its visible
        // rectangle is the editor's to set.
        if (window_)
            window_->setBounds(x, y, width, height);
    } else {
        // The window's size in layout units, one side equal to the layout's.
        // An empty layout (a resize before the player set it) divides by
        // zero on purpose: both ratios are infinite and the visible
        // rectangle collapses to nothing until the player sets it.
        const BBox2C layout = viewport_->getLayoutRect();
        const double layoutWidth = std::fabs(static_cast<double>(layout.max.x) - layout.min.x);
        const double layoutHeight = std::fabs(static_cast<double>(layout.max.y) - layout.min.y);
        double windowWidth = width;
        double windowHeight = height;
        if (windowWidth / layoutWidth >= windowHeight / layoutHeight) {
            windowWidth = windowWidth * layoutHeight / windowHeight;
            windowHeight = layoutHeight;
        } else {
            windowHeight = windowHeight * layoutWidth / windowWidth;
            windowWidth = layoutWidth;
        }
        const float marginX = static_cast<float>(windowWidth / 2.0 - layoutWidth / 2.0);
        const float marginY = static_cast<float>(windowHeight / 2.0 - layoutHeight / 2.0);
        viewport_->setVisibleRect({{-marginX, -marginY},
                                   {static_cast<float>(windowWidth - marginX),
                                    static_cast<float>(windowHeight - marginY)}});
    }
    glViewport(0, 0, width, height);
    viewport_->setWindow(x, y, width, height);
}

std::string OpenGLDeviceC::glInformationText()
{
    if (!window_ || !window_->makeCurrent())
        return {};
    return currentGLInformation();
}

LResultT OpenGLDeviceC::windowProc(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam,
                                   void* user)
{
    auto* device = static_cast<OpenGLDeviceC*>(user);
    // The device installs this procedure only on its own GL windows.
    auto* glWindow = static_cast<GLWindowC*>(window);
    switch (message) {
    case WM_CREATE:
        return device->onCreate(*glWindow);
    case WM_DESTROY:
        device->onDestroy(*glWindow);
        return 0;
    case WM_ERASEBKGND:
        return -1; // every frame paints the whole window
    case WM_SIZE:
        if (device->mode_ != DEVICE_MODE_CHILD) {
            const DisplaySizeS client = glWindow->clientSize();
            device->setSize(0, 0, client.width, client.height);
        }
        return 0;
    case WM_PAINT:
    case WM_PLAYER_STOP:
        return 0;
    default:
        break;
    }
    switch (deviceMessageAction(device->mode_, message, wParam)) {
    case DeviceMessageActionE::StopPlayback:
        postMessage(window, WM_PLAYER_STOP, 0, 0);
        return 0;
    case DeviceMessageActionE::ForwardToParent:
        return postMessage(device->parent_, message, wParam, lParam) ? 1 : 0;
    case DeviceMessageActionE::Default:
        break;
    }
    return defWindowProc(window, message, wParam, lParam);
}

LResultT OpenGLDeviceC::onCreate(GLWindowC& window)
{
    // The platform made the window's context (sharing with the process's
    // main context) before WM_CREATE; what is left is to count the user and
    // make the context current.
    usesSharedContext_ = true;
    ++g_sharedContextUsers;
    window.releaseCurrent();
    if (!window.makeCurrent()) {
        debugOutput("wglMakeCurrent failed");
        return -1;
    }
    debugOutput("Device Create\n");
    return 0;
}

void OpenGLDeviceC::onDestroy(GLWindowC& window)
{
    // A window whose creation was refused still gets WM_DESTROY, and a
    // destroy message may come twice; the user count drops once.
    if (!usesSharedContext_)
        return;
    usesSharedContext_ = false;
    window.releaseCurrent();
    if (--g_sharedContextUsers < 0)
        g_sharedContextUsers = 0;
    debugOutput("Device Destroy\n");
}
