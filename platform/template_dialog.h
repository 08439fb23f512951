#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/setup_dialog.h"
#include "platform/window_messages.h"

// Modal dialogs made from an in-memory dialog template (platform/
// dialog_template.h), as DialogBoxIndirectParam makes them: the dialog
// creates the template's controls, then a dialog procedure sees
// WM_INITDIALOG, WM_COMMAND from the controls, WM_DRAWITEM for owner-drawn
// buttons and WM_NOTIFY when a tooltip wants its text, and talks to the
// controls through the TemplateDialogC it is handed.
//
// The dialog manager's rules: Tab and Shift+Tab move the focus, arrows move
// within a group of radio buttons, Space presses the focused button, Enter
// sends IDOK (or the focused push button's id), Escape and the close request
// send IDCANCEL. Nothing closes the dialog but the procedure's endDialog.
//
// The backend is chosen at run time: none is installed by default (every
// dialog fails with -1, as when no window can be made); a program with a
// display installs the SDL one, tests their own.

constexpr std::uint32_t WM_DRAWITEM = 0x002B;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
// WM_COMMAND notification of an edit (and a date picker) losing the focus.
constexpr int EN_KILLFOCUS = 0x0200;

// Colours are 0x00BBGGRR.
using ColorRefT = std::uint32_t;
constexpr ColorRefT makeColorRef(int r, int g, int b)
{
    return static_cast<ColorRefT>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// What an owner-drawn button gets to draw with (WM_DRAWITEM, lParam points
// at it): its rectangle in pixels of the dialog and two plain operations.
class ItemPainterI {
public:
    virtual ~ItemPainterI() = default;
    virtual void fillRect(int x, int y, int width, int height, ColorRefT color) = 0;
    // A one-pixel outline just inside the rectangle.
    virtual void frameRect(int x, int y, int width, int height, ColorRefT color) = 0;
};

struct DrawItemS {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    ItemPainterI* painter = nullptr;
};

// WM_NOTIFY for a tooltip (lParam points at it): the procedure writes the
// text shown for control `id`; an empty text shows no tooltip.
struct ToolTipTextS {
    int id = 0;
    char text[128] = {};
};

class TemplateDialogC {
public:
    virtual ~TemplateDialogC() = default;

    virtual void endDialog(int result) = 0;
    virtual bool hasItem(int id) const = 0;
    virtual void setItemText(int id, const char* text) = 0;
    virtual std::string itemText(int id) const = 0;
    virtual void checkButton(int id, bool checked) = 0;
    virtual bool isButtonChecked(int id) const = 0;
    // Drop-down lists: entries and the selected index (-1 for none).
    virtual void resetList(int id) = 0;
    virtual void addListString(int id, const char* text) = 0;
    virtual void setListSelection(int id, int index) = 0;
    virtual int listSelection(int id) const = 0;
    // Date and time pickers: the format text (strftime's) and the time in
    // seconds since 1970, shown in local time.
    virtual void setDateTime(int id, const char* format, std::int64_t seconds) = 0;
    virtual std::int64_t dateTime(int id) const = 0;
    // Makes a control ask for its tooltip text (WM_NOTIFY).
    virtual void addTool(int id) = 0;
    // The colour chooser, modal over this dialog; true when a colour was
    // chosen (`color` is left as it was otherwise). `custom` holds sixteen
    // colours the chooser offers and may change.
    virtual bool chooseColor(ColorRefT& color, ColorRefT custom[16]) = 0;
    // Draws the dialog again (owner-drawn buttons included).
    virtual void invalidate() = 0;

protected:
    TemplateDialogC() = default;
};

using TemplateDialogProcT = bool (*)(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam,
                                     void* user);

// Runs the dialog modally: the result given to endDialog, or -1 when the
// template is malformed or no dialog could be shown.
int dialogBoxIndirect(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure, void* user);

using TemplateDialogBackendT = int (*)(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure,
                                       void* user);
// Installs a backend and returns the previous one; null removes it.
TemplateDialogBackendT setTemplateDialogBackend(TemplateDialogBackendT backend);

// The SDL backend (in zx_platform_sdl): software-drawn classic controls in a
// window of their own. Needs a display.
int sdlDialogBoxIndirect(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure, void* user);
