#pragma once

#include <cstdint>
#include <memory>

#include "platform/gl_window.h"
#include "platform/sdl/sdl_dialog_canvas.h"
#include "platform/window_messages.h"

// Internal to zx_platform_sdl: what the start-up windows and the template
// dialogs share, the dialog manager's part. It owns the window and runs the
// modal loop; it keeps the focus, the control pressed by Space or the mouse
// and the one under a held mouse button; it turns keys and clicks into the
// classic rules (Tab and Shift+Tab move the focus, Space and a click act on
// release, Enter presses the default button, Escape and the close request
// cancel); and it draws the whole dialog into a canvas and shows it with one
// copy. A dialog describes its controls through the hooks below, keeps their
// state and tells its procedure.
//
// Controls are numbered as the template lists them; -1 is none.
class SdlDialogManagerC {
public:
    SdlDialogManagerC(int width, int height) : width_(width), height_(height) {}
    virtual ~SdlDialogManagerC() = default;
    SdlDialogManagerC(const SdlDialogManagerC&) = delete;
    SdlDialogManagerC& operator=(const SdlDialogManagerC&) = delete;

    // Takes a message of the dialog's window: keys and characters here, the
    // rest through the window procedure. False (nothing done) for messages
    // of other windows.
    bool takeMessage(const WindowMessageS& message);
    // Pumps the queue until the dialog ends, handing other windows' messages
    // to otherWindowMessage, waiting for input while the queue is empty.
    void runLoop();

protected:
    // Opens the dialog's window, hidden; centred on the desktop when asked.
    bool openWindow(const char* title, GLWindowStyleE style, bool centred);
    // Derived dialogs close the window in their destructor: its WM_DESTROY
    // reaches the hooks while the dialog is whole.
    void closeWindow()
    {
        window_.reset();
        visible_ = false;
    }
    GLWindowC* dialogWindow() const { return window_.get(); }

    void showWindow();
    void hideWindow();
    bool windowVisible() const { return visible_; }
    // Draws the dialog and puts it on its window, when it is shown.
    void paint();

    void end(int result)
    {
        ended_ = true;
        result_ = result;
    }
    bool hasEnded() const { return ended_; }
    int endResult() const { return result_; }

    int width() const { return width_; }
    int height() const { return height_; }
    int focus() const { return focus_; }
    int pressed() const { return pressed_; }
    void setFocus(int index);
    // Nothing held: a dialog opening over this one takes the mouse.
    void releasePress() { pressed_ = capture_ = -1; }
    // The next tab stop after `from` in steps of ±1, wrapping around.
    int nextTabStop(int from, int step) const;
    // The control at a point that takes the focus.
    int hit(int x, int y) const;
    void command(int id, int code);

    // The dialog's controls.
    virtual int controlCount() const = 0;
    virtual DialogRectS controlRect(int index) const = 0;
    // Can be focused and clicked.
    virtual bool takesFocus(int index) const = 0;
    // Tab stops at it.
    virtual bool isTabStop(int index) const { return takesFocus(index); }
    // Space presses it when it has the focus.
    virtual bool pressable(int /*index*/) const { return true; }
    // A released click or Space on a control.
    virtual void click(int index) = 0;
    // The id Enter sends BN_CLICKED for; -1 for none.
    virtual int enterCommand() const = 0;
    // Sends WM_COMMAND with this wParam to the dialog's procedure.
    virtual void sendCommand(WParamT wParam) = 0;
    virtual void render(DialogCanvasC& canvas) = 0;

    // The dialog's own input, before and after the rules above: a hook
    // returns true when it took the input and the rules should not act.
    virtual bool keyTaken(std::uint32_t /*key*/, bool /*repeat*/) { return false; }
    virtual void otherKey(std::uint32_t /*key*/) {}
    virtual void characterTyped(unsigned /*character*/) {}
    virtual bool mouseTaken(int /*x*/, int /*y*/) { return false; }
    // A button press on a focused control; true when the control is held
    // down until the button is released (push buttons, check boxes).
    virtual bool holdsOnPress(int /*index*/, int /*x*/, int /*y*/) { return true; }
    virtual void mouseMoved(int /*x*/, int /*y*/) {}
    virtual void focusMoved(int /*previous*/, int /*next*/) {}
    virtual void closeRequested();
    virtual void otherWindowMessage(const WindowMessageS& message);

private:
    static LResultT windowProc(WindowC*, std::uint32_t message, WParamT wParam, LParamT lParam, void* user);
    void keyDown(std::uint32_t key, bool repeat);
    void keyUp(std::uint32_t key);
    void buttonDown(int x, int y);
    void mouseMove(int x, int y);
    void buttonUp(int x, int y);
    void setPressed(int index);
    void waitForInput();

    int width_;
    int height_;
    int focus_ = -1;
    int pressed_ = -1; // drawn pushed in
    int capture_ = -1; // under a held mouse button
    bool spaceDown_ = false;
    bool shift_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool visible_ = false;
    std::unique_ptr<GLWindowC> window_;
};
