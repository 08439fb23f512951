/*
 * Runs a modal dialog on one window: runLoop pulls messages, takeMessage handles the dialog's key
 * and character messages directly, and everything else for the window reaches windowProc through
 * dispatchMessage, which sends paints, closes and mouse events to member handlers. The shared
 * state (focus_, pressed_, capture_, spaceDown_, shift_) turns those events into focus moves and
 * clicks, and every change of focus or pressed control repaints the whole dialog. openWindow must
 * come before showWindow, and paint does nothing until showWindow has run; the dialog subclass
 * supplies controls, drawing and commands through virtual hooks.
 */
#include "platform/sdl/sdl_dialog_manager.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/sdl/sdl_dialog_present.h"
#include "platform/setup_dialog.h"

bool SdlDialogManagerC::takeMessage(const WindowMessageS& message)
{
    if (!window_ || message.window != window_.get())
        return false;
    switch (message.message) {
    case WM_KEYDOWN:
        // Bit 30 of lParam marks a key that was already down, so it is passed on as an
        // auto-repeat.
        keyDown(static_cast<std::uint32_t>(message.wParam), (message.lParam & (1 << 30)) != 0);
        break;
    case WM_KEYUP:
        keyUp(static_cast<std::uint32_t>(message.wParam));
        break;
    case WM_CHAR:
        characterTyped(static_cast<unsigned>(message.wParam));
        break;
    default:
        dispatchMessage(message);
        break;
    }
    return true;
}

void SdlDialogManagerC::runLoop()
{
    // end() sets ended_, so the loop stops after the message that ended the dialog has been
    // handled.
    while (!ended_) {
        WindowMessageS message;
        if (peekMessage(nullptr, message, PM_REMOVE)) {
            // The dialog's own keys are not translated: translateMessage
            // would queue Backspace's character behind those typed after it.
            if (!takeMessage(message))
                otherWindowMessage(message);
            continue;
        }
        // Reached only when the queue is empty, so queued messages are drained before any wait.
        waitForInput();
    }
}

bool SdlDialogManagerC::openWindow(const char* title, GLWindowStyleE style, bool centred)
{
    // A click that activates a Windows dialog also acts; SDL would drop a
    // click that comes just after the window got the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    GLWindowDescS desc;
    desc.title = title;
    desc.style = style;
    desc.width = width_;
    desc.height = height_;
    if (centred) {
        const DisplaySizeS desktop = displayModeSource().desktopSize();
        // If the desktop size is unknown, the position is left as desc's default.
        if (desktop.width > 0 && desktop.height > 0) {
            desc.x = (desktop.width - width_) / 2;
            desc.y = (desktop.height - height_) / 2;
        }
    }
    // Created hidden so the first thing shown is a painted dialog, from showWindow.
    desc.visible = false;
    desc.procedure = windowProc;
    // windowProc casts this pointer back to the manager, so the window must be closed before the
    // manager is gone.
    desc.user = this;
    window_ = createGLWindow(desc);
    return window_ != nullptr;
}

void SdlDialogManagerC::showWindow()
{
    // The window is shown and visible_ set before painting, because paint returns early while
    // visible_ is false.
    window_->show();
    visible_ = true;
    paint();
    window_->bringToFront();
}

void SdlDialogManagerC::hideWindow()
{
    if (window_)
        window_->hide();
    visible_ = false;
}

void SdlDialogManagerC::paint()
{
    if (!window_ || !visible_)
        return;
    DialogCanvasC canvas(width_, height_);
    render(canvas);
    presentDialogCanvas(*window_, canvas);
}

void SdlDialogManagerC::setFocus(int index)
{
    if (index == focus_)
        return;
    const int previous = focus_;
    focus_ = index;
    focusMoved(previous, index);
    paint();
}

int SdlDialogManagerC::nextTabStop(int from, int step) const
{
    const int count = controlCount();
    for (int n = 1; n <= count; ++n) {
        // The double modulo keeps negative steps in range: from 0, step -1, 5 controls gives (-1 %
        // 5 + 5) % 5 = 4. With from at -1 and step 1 the search starts at 0, and with no controls
        // the loop never runs and -1 is returned.
        const int index = ((from + step * n) % count + count) % count;
        if (isTabStop(index))
            return index;
    }
    return -1;
}

int SdlDialogManagerC::hit(int x, int y) const
{
    // Controls are tried in template order, so where rectangles overlap the earlier one wins.
    for (int i = 0; i < controlCount(); ++i)
        if (takesFocus(i) && controlRect(i).contains(x, y))
            return i;
    return -1;
}

void SdlDialogManagerC::command(int id, int code)
{
    // The WM_COMMAND layout: notification code in the high 16 bits, control id in the low 16, e.g.
    // id 2 with code 0 gives 0x00000002.
    sendCommand((static_cast<WParamT>(code & 0xFFFF) << 16) | static_cast<WParamT>(id & 0xFFFF));
}

// The close request acts as a click on the Cancel button.
void SdlDialogManagerC::closeRequested() { command(IDCANCEL, BN_CLICKED); }

void SdlDialogManagerC::otherWindowMessage(const WindowMessageS& message)
{
    // Unlike the dialog's own keys, other windows' messages are translated, so their typed
    // characters arrive.
    translateMessage(message);
    dispatchMessage(message);
}

LResultT SdlDialogManagerC::windowProc(WindowC*, std::uint32_t message, WParamT, LParamT lParam, void* user)
{
    auto* self = static_cast<SdlDialogManagerC*>(user);
    switch (message) {
    case WM_PAINT:
    case WM_SIZE:
        self->paint();
        break;
    case WM_CLOSE:
        self->closeRequested();
        break;
    case WM_LBUTTONDOWN:
        self->buttonDown(lParamX(lParam), lParamY(lParam));
        break;
    case WM_MOUSEMOVE:
        self->mouseMove(lParamX(lParam), lParamY(lParam));
        break;
    case WM_LBUTTONUP:
        self->buttonUp(lParamX(lParam), lParamY(lParam));
        break;
    default:
        break;
    }
    return 0;
}

void SdlDialogManagerC::keyDown(std::uint32_t key, bool repeat)
{
    // The hook runs before the rules, so a dialog can take Tab, Enter, Escape or Space for itself.
    if (keyTaken(key, repeat))
        return;
    switch (key) {
    case VK_SHIFT:
        shift_ = true;
        break;
    case VK_TAB:
        // Shift+Tab steps backwards; shift_ follows VK_SHIFT presses and releases.
        if (const int next = nextTabStop(focus_, shift_ ? -1 : 1); next >= 0)
            setFocus(next);
        break;
    case VK_RETURN:
        if (const int id = enterCommand(); id >= 0)
            command(id, BN_CLICKED);
        break;
    case VK_ESCAPE:
        command(IDCANCEL, BN_CLICKED);
        break;
    case VK_SPACE:
        // Repeats are ignored so holding Space presses the control once.
        if (!repeat && focus_ >= 0 && pressable(focus_)) {
            spaceDown_ = true;
            setPressed(focus_);
        }
        break;
    default:
        otherKey(key);
        break;
    }
}

// Space acts when it is released, as a mouse click does.
void SdlDialogManagerC::keyUp(std::uint32_t key)
{
    if (key == VK_SHIFT)
        shift_ = false;
    if (key != VK_SPACE || !spaceDown_)
        return;
    spaceDown_ = false;
    // Saved before setPressed(-1) clears pressed_.
    const int wasPressed = pressed_;
    setPressed(-1);
    // No click if the focus has moved off the pressed control while Space was held.
    if (wasPressed >= 0 && wasPressed == focus_)
        click(wasPressed);
}

void SdlDialogManagerC::buttonDown(int x, int y)
{
    if (mouseTaken(x, y))
        return;
    const int index = hit(x, y);
    if (index < 0)
        return;
    setFocus(index);
    // A control that does not hold on press still gets the focus, but nothing is captured or drawn
    // pressed.
    if (!holdsOnPress(index, x, y))
        return;
    capture_ = index;
    setPressed(index);
}

void SdlDialogManagerC::mouseMove(int x, int y)
{
    if (capture_ >= 0) {
        // Dragging off the captured control draws it released, and back onto it draws it pressed
        // again.
        setPressed(controlRect(capture_).contains(x, y) ? capture_ : -1);
        return;
    }
    mouseMoved(x, y);
}

void SdlDialogManagerC::buttonUp(int x, int y)
{
    const int captured = capture_;
    capture_ = -1;
    setPressed(-1);
    // A click needs the release inside the control that was pressed; releasing elsewhere only
    // clears the press.
    if (captured >= 0 && controlRect(captured).contains(x, y))
        click(captured);
}

void SdlDialogManagerC::setPressed(int index)
{
    if (index == pressed_)
        return;
    pressed_ = index;
    paint();
}

void SdlDialogManagerC::waitForInput()
{
    // Only the desktop has input to wait for; SDL wakes up with it.
    if (window_ && !window_->isHeadless())
        SDL_WaitEventTimeout(nullptr, 100);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
