#pragma once

#include <cstdint>
#include <memory>

#include "platform/window_messages.h"

// The start-up windows: the setup dialog, where the viewer picks full screen
// or a window and presses "Play" or "Exit", and the loading window, the same
// frame with every control disabled. They behave as Windows dialogs made from
// the program's dialog templates: a dialog procedure sees WM_INITDIALOG and
// WM_COMMAND, the keyboard works as the dialog manager's (Tab and Shift+Tab
// move the focus, Space presses the focused control, Enter the default push
// button, Escape and the close request are "Exit"), and the mouse clicks.
//
// Each dialog is a window of the GL window layer (a borderless window centred
// on the desktop), so its input comes through the one message queue; it is
// drawn in software and shown with one pixel copy. The splash picture is the
// bitmap resource the template names (platform/resources.h); text uses
// DejaVu Sans, and without that font the dialog is drawn without text.

constexpr std::uint32_t WM_INITDIALOG = 0x0110;
// wParam: control id (low word), notification code (high word).
constexpr std::uint32_t WM_COMMAND = 0x0111;

// Notification codes of buttons and check boxes in WM_COMMAND.
constexpr int BN_CLICKED = 0;
constexpr int BN_SETFOCUS = 6;  // only from controls with the notify style
constexpr int BN_KILLFOCUS = 7;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The templates: 101 the setup dialog (check box 1000 "Fullscreen", push
// buttons 1 "Play" and 2 "Exit", bitmap 120), 102 the loading window (check
// box 1005, push buttons 1006 and 1007, all disabled; bitmap 119).
constexpr int DIALOG_SETUP = 101;
constexpr int DIALOG_LOADING = 102;
constexpr int IDC_FULLSCREEN = 1000;
constexpr int IDC_LOADING_FULLSCREEN = 1005;
constexpr int IDC_LOADING_PLAY = 1006;
constexpr int IDC_LOADING_EXIT = 1007;

class DialogC;

// Returns true for a message it handled; WM_INITDIALOG's true lets the
// dialog put the focus on its first tab stop.
using DialogProcT = bool (*)(DialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam, void* user);

class DialogC {
public:
    virtual ~DialogC() = default;
    DialogC(const DialogC&) = delete;
    DialogC& operator=(const DialogC&) = delete;

    // The window layer names a window when it opens it: a text set while the
    // dialog is shown reopens its window under the new name.
    virtual void setWindowText(const char* text) = 0;
    virtual const char* windowText() const = 0;
    virtual void checkDlgButton(int id, bool checked) = 0;
    virtual bool isDlgButtonChecked(int id) const = 0;
    // The id of the control with the keyboard focus (0 for none).
    virtual int focusedControl() const = 0;
    // Ends a modal loop with this result (the dialog stays open until its
    // owner destroys it).
    virtual void endDialog(int result) = 0;
    virtual bool ended() const = 0;
    virtual int result() const = 0;

    // Opens the window on first use, centred on the desktop, draws it and
    // gives it the input focus; false when no window could be opened.
    virtual bool show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // The dialog's window in the message queue; null before the first show.
    virtual WindowC* window() const = 0;

    // Takes a message meant for the dialog's window: the dialog's keyboard
    // handling, or the window procedure for anything else. False (nothing
    // done) for messages of other windows, which the caller translates and
    // dispatches itself.
    virtual bool isDialogMessage(const WindowMessageS& message) = 0;
    // Pumps the queue, passing other windows' messages on, until endDialog;
    // waits for input while the queue is empty. Returns the result.
    virtual int runModal() = 0;

protected:
    DialogC() = default;
};

// A dialog from template 101 or 102, hidden; WM_INITDIALOG has been sent to
// the procedure (which may be null, as the loading window's is). Null for an
// unknown template.
std::unique_ptr<DialogC> createDialog(int templateId, DialogProcT procedure, void* user);

// Creates, shows and runs a dialog modally: the result given to endDialog,
// or -1 when the dialog could not be shown.
int dialogBox(int templateId, DialogProcT procedure, void* user);
