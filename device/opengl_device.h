#pragma once

#include <memory>
#include <string>

#include "device/opengl_viewport.h"
#include "platform/gl_window.h"
#include "plugin/device_driver.h"

class DisplayModeSourceC;

// The "OpenGL Device Driver": owns the output window and its OpenGL context,
// switches the display mode for full-screen playback and frames each picture
// (make current, clear, save/restore state, swap). It hands out its viewport
// interface by super class.
//
// Windows come from the platform's window layer (SDL on a desktop, an EGL
// pbuffer with the headless backend); the device's window procedure sees the
// platform's Win32-style messages: Escape and the close box post
// WM_PLAYER_STOP to the device window, which ends the player's loop.
class OpenGLDeviceC : public DeviceDriverC {
public:
    OpenGLDeviceC();
    ~OpenGLDeviceC() override;

    OpenGLDeviceC* create() override { return new OpenGLDeviceC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    const char* getName() const override { return "OpenGL Device Driver"; }
    // The viewport for SUPERCLASS_VIEWPORTINTERFACE; the GUI drawing
    // interface for SUPERCLASS_GUIDRAWINTERFACE once it exists (null until
    // then); null otherwise.
    DeviceInterfaceC* queryInterface(const SuperClassIdC& id) override;

    // Modes 2 (window with a frame, client area width × height) and 3 (full
    // screen: a display mode of at least width × height at bitsPerPixel, 0
    // meaning the desktop's; or the whole desktop without a mode change when
    // setDesktopFullScreen is on). Modes 1 and 4 need a child window inside a
    // host window, which this platform cannot make: they fail. False when no
    // window with a current context could be made.
    bool init(WindowHandleT parent, int childId, int mode, int width, int height, int bitsPerPixel,
              DeviceFeedbackC* feedback) override;
    // Restores the display mode if this device changed it, then closes the window.
    void destroyWindow() override;
    void flush() override;
    // Unbinds the 1D and 2D textures, then makes this device's context
    // current (unless it already is).
    void activate() override;
    WindowHandleT getWindow() const override { return window_.get(); }
    // There is no dialog: glInformationText gives what it would show.
    bool configure() override { return false; }
    bool setFullScreen(int width, int height, int bitsPerPixel) override;
    bool setWindowed() override;
    void clear(uint32_t flags, const ColorC& color, float depth, int stencil) override;
    void beginFrame() override {}
    void endFrame() override {}
    void saveState() override;
    void restoreState() override;
    // Letterboxes the layout into a client area of width × height.
    void setSize(int x, int y, int width, int height) override;

    // The platform window holding the drawable and the rendering context.
    GLWindowC* glWindow() const { return window_.get(); }
    OpenGLViewportC& viewport() { return *viewport_; }
    int mode() const { return mode_; }
    bool displayModeChanged() const { return displayModeChanged_; }
    // The title the window was given ("Corvalux Player <counter>").
    const char* windowTitle() const { return title_; }
    // "VENDOR:\r\n<vendor>\r\n\r\nRENDERER:..." of this device's context (made
    // current first); empty without a window.
    std::string glInformationText();

    // Process-wide: successful inits so far (the number in the next title).
    static int windowCounter();
    // Process-wide: device windows using the shared main context.
    static int sharedContextUsers();

private:
    static LResultT windowProc(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam, void* user);
    LResultT onCreate(GLWindowC& window);
    void onDestroy(GLWindowC& window);

    bool initWindowed(int width, int height);
    bool initFullScreen(int width, int height, int bitsPerPixel);
    bool initDesktopFullScreen();
    bool openWindow(GLWindowStyleE style, int width, int height);
    // Asks for a size message behind whatever the caller does next, so the
    // layout the player sets after init is letterboxed on the loop's first pass.
    void postClientSize();

    std::unique_ptr<GLWindowC> window_;
    WindowHandleT parent_ = nullptr;
    int mode_ = 0;
    bool displayModeChanged_ = false;
    // The source whose mode this device changed: the one to restore.
    DisplayModeSourceC* modeSource_ = nullptr;
    // Between WM_CREATE and WM_DESTROY of the window: counted as a user of
    // the shared main context.
    bool usesSharedContext_ = false;

    // Kept by setFullScreen for setWindowed.
    struct SavedWindowS {
        bool valid = false;
        int mode = 0;
        WindowHandleT parent = nullptr;
        int width = 0;
        int height = 0;
        BBox2C visible;
        BBox2C layout;
    };
    SavedWindowS saved_;

    Owned<OpenGLViewportC> viewport_;
    // The GUI drawing interface (SUPERCLASS_GUIDRAWINTERFACE); it keeps a
    // pointer back to this device.
    Owned<DeviceInterfaceC> guiDraw_;
    DeviceFeedbackC* feedback_ = nullptr;
    char title_[32] = {};
};

// Full screen (init mode 3) covers the desktop at its own resolution instead
// of switching the display mode; the layout is letterboxed into it. Off by
// default; process-wide.
void setDesktopFullScreen(bool enabled);
bool desktopFullScreen();
