// The start-up windows (platform/setup_dialog.h): their dialog templates and
// controls, drawn in software; the dialog manager (sdl_dialog_manager.h)
// gives them their window, the keyboard and mouse rules and the copy onto
// the screen.
#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/gl_window.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_dialog_canvas.h"
#include "platform/sdl/sdl_dialog_controls.h"
#include "platform/sdl/sdl_dialog_font.h"
#include "platform/sdl/sdl_dialog_manager.h"
#include "platform/setup_dialog.h"

namespace {

// The only control kinds the start-up templates use.
enum class ControlKindE { CheckBox, PushButton, DefPushButton, Bitmap };

// A control of a dialog template, in dialog units as the templates were laid
// out; `bitmap` is the resource a static bitmap shows, centred.
struct ControlTemplateS {
    int id;
    ControlKindE kind;
    const char* text;
    int x, y, width, height;
    bool enabled;
    // When set, focus changes on the control are reported to the procedure as BN_SETFOCUS and
    // BN_KILLFOCUS; only the setup check box sets it.
    bool notify;
    // Passed to the painter as the control's look; both push buttons of each template set it.
    bool clientEdge;
    int bitmap;
};

struct DialogTemplateS {
    int id;
    int width, height;
    const ControlTemplateS* controls;
    int count;
};

// Control order is the tab order. The picture comes last with id -1 and never takes focus.
constexpr ControlTemplateS SETUP_CONTROLS[] = {
    {IDC_FULLSCREEN, ControlKindE::CheckBox, "Fullscreen", 6, 140, 50, 10, true, true, false, 0},
    {IDOK, ControlKindE::DefPushButton, "Play", 99, 136, 45, 15, true, false, true, 0},
    {IDCANCEL, ControlKindE::PushButton, "Exit", 149, 136, 45, 15, true, false, true, 0},
    {-1, ControlKindE::Bitmap, nullptr, 0, 0, 200, 130, true, false, false, 120},
};

// The setup dialog again with every control disabled, so the viewer sees the
// same frame while loading, the choice shown in the check box.
constexpr ControlTemplateS LOADING_CONTROLS[] = {
    {IDC_LOADING_FULLSCREEN, ControlKindE::CheckBox, "Fullscreen", 6, 140, 50, 10, false, false, false, 0},
    {IDC_LOADING_PLAY, ControlKindE::DefPushButton, "Play", 99, 136, 45, 15, false, false, true, 0},
    {IDC_LOADING_EXIT, ControlKindE::PushButton, "Exit", 149, 136, 45, 15, false, false, true, 0},
    {-1, ControlKindE::Bitmap, nullptr, 0, 0, 200, 130, true, false, false, 119},
};

// createDialog looks templates up here by id. Both are 200 by 155 units, which makes a 302 by 274
// pixel window with the border.
constexpr DialogTemplateS TEMPLATES[] = {
    {DIALOG_SETUP, 200, 155, SETUP_CONTROLS, static_cast<int>(std::size(SETUP_CONTROLS))},
    {DIALOG_LOADING, 200, 155, LOADING_CONTROLS, static_cast<int>(std::size(LOADING_CONTROLS))},
};

// Dialog units to pixels. Horizontally the dialog font's 1.5 pixels a unit;
// vertically the scale at which the 130-unit picture area is exactly the
// 228 rows of the splash pictures, so they fill it as they were drawn for.
int pixelsX(int units) { return (units * 3 + 1) / 2; }
// The added 1 and 65 (half of 130) round to the nearest pixel. For example, pixelsX(45) = 136 / 2
// = 68, and pixelsY(130) = 29705 / 130 = 228.
int pixelsY(int units) { return (units * 228 + 65) / 130; }

// The thin frame around the dialog.
constexpr int BORDER = 1;

// Width and height come from the difference of the converted edges, not from converting the size,
// so controls that meet in units still meet in pixels. For example, Play at x = 99 with width 45:
// left = pixelsX(99) = 149 and right = pixelsX(144) = 216, so it is 67 pixels wide and placed at x
// = 150 after the border.
DialogRectS templateRect(const ControlTemplateS& control)
{
    const int left = pixelsX(control.x);
    const int top = pixelsY(control.y);
    return {BORDER + left, BORDER + top, pixelsX(control.x + control.width) - left,
            pixelsY(control.y + control.height) - top};
}

// Four bytes a pixel in R, G, B, A order, width × height × 4 in all. The picture stays empty (0 by
// 0) when the resource is missing or unreadable.
struct PictureS {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
};

// SDL reads the Windows bitmap format, palettised ones included.
PictureS loadBitmapResource(int id)
{
    PictureS picture;
    const ResourceS resource = findResource("BITMAP", id);
    if (!resource.data)
        return picture;
    // The final argument 1 has SDL free the memory stream itself, whether or not loading succeeds.
    SDL_Surface* bitmap = SDL_LoadBMP_RW(SDL_RWFromConstMem(resource.data, static_cast<int>(resource.size)), 1);
    if (!bitmap) {
        debugPrintf("bitmap %d unreadable: %s\n", id, SDL_GetError());
        return picture;
    }
    // SDL_PIXELFORMAT_RGBA32 is R, G, B, A in byte order on every platform, which is the order
    // PictureS documents.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(bitmap);
    if (!rgba)
        return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface row may be padded past width × 4 bytes (its pitch).
    for (int row = 0; row < rgba->h; ++row)
        std::copy_n(pixels + row * rgba->pitch, rgba->w * 4, &picture.rgba[static_cast<std::size_t>(row) * rgba->w * 4]);
    SDL_FreeSurface(rgba);
    return picture;
}

bool isPushButton(ControlKindE kind) { return kind == ControlKindE::PushButton || kind == ControlKindE::DefPushButton; }

// One start-up dialog. The private dialog-manager base owns the window, focus, press and end state
// and calls back into the overrides below; this class holds the controls, title and procedure. The
// template's controls are referred to by pointer into the static arrays above.
class SdlDialogC final : public DialogC, private SdlDialogManagerC {
public:
    // The window is the template size in pixels plus the border on each side.
    SdlDialogC(const DialogTemplateS& dialogTemplate, DialogProcT procedure, void* user)
        : SdlDialogManagerC(pixelsX(dialogTemplate.width) + 2 * BORDER, pixelsY(dialogTemplate.height) + 2 * BORDER),
          procedure_(procedure), user_(user)
    {
        for (int i = 0; i < dialogTemplate.count; ++i) {
            const ControlTemplateS& control = dialogTemplate.controls[i];
            ControlS& added = controls_.emplace_back();
            added.control = &control;
            added.rect = templateRect(control);
            added.enabled = control.enabled;
            if (control.kind == ControlKindE::Bitmap)
                added.picture = loadBitmapResource(control.bitmap);
        }
    }

    ~SdlDialogC() override { closeWindow(); }

    // Runs WM_INITDIALOG before the dialog is shown. A true result, or having no procedure, gives
    // focus to the control nextTabStop(-1, 1) returns.
    void initDialog()
    {
        const bool focusFirst = procedure_ ? procedure_(*this, WM_INITDIALOG, 0, 0, user_) : true;
        if (focusFirst)
            setFocus(nextTabStop(-1, 1));
    }

    // The title is stored for the next window to be opened. If a window is already open, it is
    // closed so the new title can be used, and reopened only if it was visible; a hidden one opens
    // again on the next show.
    void setWindowText(const char* text) override
    {
        title_ = text ? text : "";
        if (!dialogWindow())
            return;
        const bool wasVisible = windowVisible();
        closeWindow();
        if (wasVisible)
            show();
    }

    const char* windowText() const override { return title_.c_str(); }

    // Ids that are not check boxes are ignored.
    void checkDlgButton(int id, bool checked) override
    {
        if (ControlS* control = find(id); control && control->control->kind == ControlKindE::CheckBox) {
            control->checked = checked;
            paint();
        }
    }

    bool isDlgButtonChecked(int id) const override
    {
        const ControlS* control = find(id);
        return control && control->checked;
    }

    // Returns 0 when nothing has focus.
    int focusedControl() const override { return focus() >= 0 ? at(focus()).control->id : 0; }

    void endDialog(int result) override { end(result); }
    bool ended() const override { return hasEnded(); }
    int result() const override { return endResult(); }

    // The window is opened on the first show only; returns false when it cannot be opened.
    bool show() override
    {
        if (!dialogWindow() && !openWindow(title_.c_str(), GLWindowStyleE::Popup, true))
            return false;
        showWindow();
        return true;
    }

    void hide() override { hideWindow(); }
    bool visible() const override { return windowVisible(); }
    WindowC* window() const override { return dialogWindow(); }

    bool isDialogMessage(const WindowMessageS& message) override { return takeMessage(message); }

    // Returns the value given to endDialog once the manager's loop ends.
    int runModal() override
    {
        runLoop();
        return endResult();
    }

private:
    // Per-dialog state of one control. picture is loaded only for bitmaps, and enabled starts as
    // the template's value.
    struct ControlS {
        const ControlTemplateS* control = nullptr;
        DialogRectS rect;
        bool enabled = true;
        bool checked = false;
        PictureS picture;
    };

    ControlS* find(int id)
    {
        for (ControlS& control : controls_)
            if (control.control->id == id)
                return &control;
        return nullptr;
    }
    // The const overload reuses the non-const search.
    const ControlS* find(int id) const { return const_cast<SdlDialogC*>(this)->find(id); }

    ControlS& at(int index) { return controls_[static_cast<std::size_t>(index)]; }
    const ControlS& at(int index) const { return controls_[static_cast<std::size_t>(index)]; }

    // A focused push button is the one Enter presses; otherwise the
    // template's default button.
    int defaultButton() const
    {
        // Returns an index, or -1 when there is none. In the loading template the default button
        // is found even though it is disabled; enterCommand rejects it.
        if (focus() >= 0 && isPushButton(at(focus()).control->kind))
            return focus();
        for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
            if (at(i).control->kind == ControlKindE::DefPushButton)
                return i;
        return -1;
    }

    // SdlDialogManagerC
    int controlCount() const override { return static_cast<int>(controls_.size()); }
    DialogRectS controlRect(int index) const override { return at(index).rect; }

    // Bitmaps and disabled controls never take focus, so in the loading dialog no control can be
    // focused.
    bool takesFocus(int index) const override
    {
        return at(index).enabled && at(index).control->kind != ControlKindE::Bitmap;
    }

    // Disabled controls ignore clicks. A check box toggles and repaints before the procedure hears
    // BN_CLICKED, so isDlgButtonChecked already returns the new state.
    void click(int index) override
    {
        ControlS& control = at(index);
        if (!control.enabled)
            return;
        if (control.control->kind == ControlKindE::CheckBox) {
            control.checked = !control.checked;
            paint();
        }
        command(control.control->id, BN_CLICKED);
    }

    // Returns -1 when there is no enabled default, as in the loading dialog, where Play is
    // disabled.
    int enterCommand() const override
    {
        const int button = defaultButton();
        return button >= 0 && at(button).enabled ? at(button).control->id : -1;
    }

    void sendCommand(WParamT wParam) override
    {
        if (procedure_)
            procedure_(*this, WM_COMMAND, wParam, 0, user_);
    }

    // Only controls with notify set report focus changes, which is only the setup check box.
    void focusMoved(int previous, int next) override
    {
        if (previous >= 0 && at(previous).control->notify)
            command(at(previous).control->id, BN_KILLFOCUS);
        if (next >= 0 && at(next).control->notify)
            command(at(next).control->id, BN_SETFOCUS);
    }

    // The close request is "Exit", unless that button is disabled.
    void closeRequested() override
    {
        // The loading template has no IDCANCEL control, so a close request there still sends
        // IDCANCEL.
        if (const ControlS* cancel = find(IDCANCEL); !cancel || cancel->enabled)
            command(IDCANCEL, BN_CLICKED);
    }

    // Paints the face and frame, then every control in template order. The default look goes to
    // the same button Enter would press.
    void render(DialogCanvasC& canvas) override
    {
        canvas.fill({0, 0, width(), height()}, DialogColors::FACE);
        canvas.frame({0, 0, width(), height()}, DialogColors::FRAME, DialogColors::FRAME);
        const DialogFontC& font = DialogFontC::shared();
        const int defaultIndex = defaultButton();
        for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
            const ControlS& control = at(i);
            ControlLookS look;
            look.enabled = control.enabled;
            look.focused = i == focus();
            look.pressed = i == pressed();
            look.checked = control.checked;
            look.defaultLook = i == defaultIndex;
            look.clientEdge = control.control->clientEdge;
            switch (control.control->kind) {
            case ControlKindE::CheckBox:
                paintCheckBox(canvas, control.rect, control.control->text, look, font);
                break;
            case ControlKindE::PushButton:
            case ControlKindE::DefPushButton:
                paintPushButton(canvas, control.rect, control.control->text, look, font);
                break;
            case ControlKindE::Bitmap: {
                const PictureS& picture = control.picture;
                // The picture is centred in its control. The 200 by 130 unit picture area is 300
                // by 228 pixels, so a picture of that size sits exactly in it.
                canvas.drawImage(control.rect.x + (control.rect.width - picture.width) / 2,
                                 control.rect.y + (control.rect.height - picture.height) / 2, picture.width,
                                 picture.height, picture.rgba.data(), control.rect);
                break;
            }
            }
        }
    }

    DialogProcT procedure_;
    void* user_;
    std::string title_;
    std::vector<ControlS> controls_;
};

} // namespace

// Returns null for an unknown template id. WM_INITDIALOG runs here, before any window exists.
std::unique_ptr<DialogC> createDialog(int templateId, DialogProcT procedure, void* user)
{
    for (const DialogTemplateS& dialogTemplate : TEMPLATES) {
        if (dialogTemplate.id != templateId)
            continue;
        auto dialog = std::make_unique<SdlDialogC>(dialogTemplate, procedure, user);
        dialog->initDialog();
        return dialog;
    }
    return nullptr;
}

// Returns -1 when the template is unknown or the window cannot be opened; otherwise returns the
// dialog's end result.
int dialogBox(int templateId, DialogProcT procedure, void* user)
{
    std::unique_ptr<DialogC> dialog = createDialog(templateId, procedure, user);
    if (!dialog || !dialog->show())
        return -1;
    return dialog->runModal();
}
