// The start-up windows (platform/setup_dialog.h): dialog templates, the
// dialog manager's keyboard and mouse rules, software drawing and the copy
// onto a window of the GL window layer.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/debug_output.h"
#include "platform/gl_window.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_dialog_canvas.h"
#include "platform/sdl/sdl_dialog_controls.h"
#include "platform/sdl/sdl_dialog_font.h"
#include "platform/sdl/sdl_dialog_present.h"
#include "platform/setup_dialog.h"

namespace {

enum class ControlKindE { CheckBox, PushButton, DefPushButton, Bitmap };

// A control of a dialog template, in dialog units as the templates were laid
// out; `bitmap` is the resource a static bitmap shows, centred.
struct ControlTemplateS {
    int id;
    ControlKindE kind;
    const char* text;
    int x, y, width, height;
    bool enabled;
    bool notify;
    bool clientEdge;
    int bitmap;
};

struct DialogTemplateS {
    int id;
    int width, height;
    const ControlTemplateS* controls;
    int count;
};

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

constexpr DialogTemplateS TEMPLATES[] = {
    {DIALOG_SETUP, 200, 155, SETUP_CONTROLS, static_cast<int>(std::size(SETUP_CONTROLS))},
    {DIALOG_LOADING, 200, 155, LOADING_CONTROLS, static_cast<int>(std::size(LOADING_CONTROLS))},
};

// Dialog units to pixels. Horizontally the dialog font's 1.5 pixels a unit;
// vertically the scale at which the 130-unit picture area is exactly the
// 228 rows of the splash pictures, so they fill it as they were drawn for.
int pixelsX(int units) { return (units * 3 + 1) / 2; }
int pixelsY(int units) { return (units * 228 + 65) / 130; }

// The thin frame around the dialog.
constexpr int BORDER = 1;

DialogRectS controlRect(const ControlTemplateS& control)
{
    const int left = pixelsX(control.x);
    const int top = pixelsY(control.y);
    return {BORDER + left, BORDER + top, pixelsX(control.x + control.width) - left,
            pixelsY(control.y + control.height) - top};
}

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
    SDL_Surface* bitmap = SDL_LoadBMP_RW(SDL_RWFromConstMem(resource.data, static_cast<int>(resource.size)), 1);
    if (!bitmap) {
        debugPrintf("bitmap %d unreadable: %s\n", id, SDL_GetError());
        return picture;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(bitmap);
    if (!rgba)
        return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row)
        std::copy_n(pixels + row * rgba->pitch, rgba->w * 4, &picture.rgba[static_cast<std::size_t>(row) * rgba->w * 4]);
    SDL_FreeSurface(rgba);
    return picture;
}

WParamT commandWParam(int id, int code)
{
    return (static_cast<WParamT>(code & 0xFFFF) << 16) | static_cast<WParamT>(id & 0xFFFF);
}

bool isPushButton(ControlKindE kind) { return kind == ControlKindE::PushButton || kind == ControlKindE::DefPushButton; }

class SdlDialogC final : public DialogC {
public:
    SdlDialogC(const DialogTemplateS& dialogTemplate, DialogProcT procedure, void* user)
        : procedure_(procedure), user_(user), width_(pixelsX(dialogTemplate.width) + 2 * BORDER),
          height_(pixelsY(dialogTemplate.height) + 2 * BORDER)
    {
        for (int i = 0; i < dialogTemplate.count; ++i) {
            const ControlTemplateS& control = dialogTemplate.controls[i];
            ControlS& added = controls_.emplace_back();
            added.control = &control;
            added.rect = controlRect(control);
            added.enabled = control.enabled;
            if (control.kind == ControlKindE::Bitmap)
                added.picture = loadBitmapResource(control.bitmap);
        }
    }

    ~SdlDialogC() override
    {
        // The window's WM_DESTROY reaches windowProc while this object is whole.
        window_.reset();
    }

    void initDialog()
    {
        const bool focusFirst = procedure_ ? procedure_(*this, WM_INITDIALOG, 0, 0, user_) : true;
        if (focusFirst)
            setFocus(nextTabStop(-1, 1));
    }

    void setWindowText(const char* text) override
    {
        title_ = text ? text : "";
        if (!window_)
            return;
        const bool wasVisible = visible_;
        window_.reset();
        visible_ = false;
        if (wasVisible)
            show();
    }

    const char* windowText() const override { return title_.c_str(); }

    void checkDlgButton(int id, bool checked) override
    {
        if (ControlS* control = find(id); control && control->control->kind == ControlKindE::CheckBox) {
            control->checked = checked;
            paint();
        }
    }

    bool isDlgButtonChecked(int id) const override
    {
        for (const ControlS& control : controls_)
            if (control.control->id == id)
                return control.checked;
        return false;
    }

    int focusedControl() const override { return focus_ >= 0 ? controls_[static_cast<std::size_t>(focus_)].control->id : 0; }

    void endDialog(int result) override
    {
        ended_ = true;
        result_ = result;
    }

    bool ended() const override { return ended_; }
    int result() const override { return result_; }

    bool show() override
    {
        if (!window_ && !open())
            return false;
        window_->show();
        visible_ = true;
        paint();
        window_->bringToFront();
        return true;
    }

    void hide() override
    {
        if (window_)
            window_->hide();
        visible_ = false;
    }

    bool visible() const override { return visible_; }
    WindowC* window() const override { return window_.get(); }

    bool isDialogMessage(const WindowMessageS& message) override
    {
        if (!window_ || message.window != window_.get())
            return false;
        switch (message.message) {
        case WM_KEYDOWN:
            onKeyDown(static_cast<std::uint32_t>(message.wParam), (message.lParam & (1 << 30)) != 0);
            break;
        case WM_KEYUP:
            onKeyUp(static_cast<std::uint32_t>(message.wParam));
            break;
        case WM_CHAR:
            break; // the dialog's keys act on key-down; characters have nothing to type into
        default:
            dispatchMessage(message);
            break;
        }
        return true;
    }

    int runModal() override
    {
        while (!ended_) {
            WindowMessageS message;
            if (peekMessage(nullptr, message, PM_REMOVE)) {
                if (!isDialogMessage(message)) {
                    translateMessage(message);
                    dispatchMessage(message);
                }
                continue;
            }
            waitForInput();
        }
        return result_;
    }

private:
    struct ControlS {
        const ControlTemplateS* control = nullptr;
        DialogRectS rect;
        bool enabled = true;
        bool checked = false;
        PictureS picture;
    };

    static LResultT windowProc(WindowC*, std::uint32_t message, WParamT wParam, LParamT lParam, void* user)
    {
        return static_cast<SdlDialogC*>(user)->onMessage(message, wParam, lParam);
    }

    LResultT onMessage(std::uint32_t message, WParamT, LParamT lParam)
    {
        switch (message) {
        case WM_PAINT:
        case WM_SIZE:
            paint();
            break;
        case WM_CLOSE:
            // The close request is "Exit", unless that button is disabled.
            if (const ControlS* cancel = find(IDCANCEL); !cancel || cancel->enabled)
                command(IDCANCEL, BN_CLICKED);
            break;
        case WM_LBUTTONDOWN:
            onButtonDown(lParamX(lParam), lParamY(lParam));
            break;
        case WM_MOUSEMOVE:
            onMouseMove(lParamX(lParam), lParamY(lParam));
            break;
        case WM_LBUTTONUP:
            onButtonUp(lParamX(lParam), lParamY(lParam));
            break;
        default:
            break;
        }
        return 0;
    }

    bool open()
    {
        // A click that activates a Windows dialog also acts; SDL would drop a
        // click that comes just after the window got the focus.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        GLWindowDescS desc;
        desc.title = title_.c_str();
        desc.style = GLWindowStyleE::Popup;
        desc.width = width_;
        desc.height = height_;
        const DisplaySizeS desktop = displayModeSource().desktopSize();
        if (desktop.width > 0 && desktop.height > 0) {
            desc.x = (desktop.width - width_) / 2;
            desc.y = (desktop.height - height_) / 2;
        }
        desc.visible = false;
        desc.procedure = windowProc;
        desc.user = this;
        window_ = createGLWindow(desc);
        return window_ != nullptr;
    }

    void waitForInput()
    {
        // Only the desktop has input to wait for; SDL wakes up with it.
        if (window_ && !window_->isHeadless())
            SDL_WaitEventTimeout(nullptr, 100);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ControlS* find(int id)
    {
        for (ControlS& control : controls_)
            if (control.control->id == id)
                return &control;
        return nullptr;
    }
    const ControlS* find(int id) const { return const_cast<SdlDialogC*>(this)->find(id); }

    ControlS& at(int index) { return controls_[static_cast<std::size_t>(index)]; }
    const ControlS& at(int index) const { return controls_[static_cast<std::size_t>(index)]; }

    bool takesFocus(const ControlS& control) const
    {
        return control.enabled && control.control->kind != ControlKindE::Bitmap;
    }

    // The next control in template order that takes the focus, wrapping
    // around; -1 when none does.
    int nextTabStop(int from, int step) const
    {
        const int count = static_cast<int>(controls_.size());
        for (int n = 1; n <= count; ++n) {
            const int index = ((from + step * n) % count + count) % count;
            if (takesFocus(at(index)))
                return index;
        }
        return -1;
    }

    void setFocus(int index)
    {
        if (index == focus_)
            return;
        const int previous = focus_;
        focus_ = index;
        if (previous >= 0 && at(previous).control->notify)
            command(at(previous).control->id, BN_KILLFOCUS);
        if (index >= 0 && at(index).control->notify)
            command(at(index).control->id, BN_SETFOCUS);
        paint();
    }

    // A focused push button is the one Enter presses; otherwise the
    // template's default button.
    int defaultButton() const
    {
        if (focus_ >= 0 && isPushButton(at(focus_).control->kind))
            return focus_;
        for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
            if (at(i).control->kind == ControlKindE::DefPushButton)
                return i;
        return -1;
    }

    void command(int id, int code)
    {
        if (procedure_)
            procedure_(*this, WM_COMMAND, commandWParam(id, code), 0, user_);
    }

    void click(int index)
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

    void onKeyDown(std::uint32_t key, bool repeat)
    {
        switch (key) {
        case VK_SHIFT:
            shift_ = true;
            break;
        case VK_TAB:
            if (int next = nextTabStop(focus_, shift_ ? -1 : 1); next >= 0)
                setFocus(next);
            break;
        case VK_RETURN:
            if (int button = defaultButton(); button >= 0 && at(button).enabled)
                command(at(button).control->id, BN_CLICKED);
            break;
        case VK_ESCAPE:
            command(IDCANCEL, BN_CLICKED);
            break;
        case VK_SPACE:
            if (!repeat && focus_ >= 0) {
                spaceDown_ = true;
                setPressed(focus_);
            }
            break;
        default:
            break;
        }
    }

    // Space acts when it is released, as a mouse click does.
    void onKeyUp(std::uint32_t key)
    {
        if (key == VK_SHIFT)
            shift_ = false;
        if (key != VK_SPACE || !spaceDown_)
            return;
        spaceDown_ = false;
        const int pressed = pressed_;
        setPressed(-1);
        if (pressed >= 0 && pressed == focus_)
            click(pressed);
    }

    int hit(int x, int y) const
    {
        for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
            if (takesFocus(at(i)) && at(i).rect.contains(x, y))
                return i;
        return -1;
    }

    void onButtonDown(int x, int y)
    {
        const int index = hit(x, y);
        if (index < 0)
            return;
        setFocus(index);
        capture_ = index;
        setPressed(index);
    }

    void onMouseMove(int x, int y)
    {
        if (capture_ >= 0)
            setPressed(at(capture_).rect.contains(x, y) ? capture_ : -1);
    }

    void onButtonUp(int x, int y)
    {
        const int captured = capture_;
        capture_ = -1;
        setPressed(-1);
        if (captured >= 0 && at(captured).rect.contains(x, y))
            click(captured);
    }

    void setPressed(int index)
    {
        if (index == pressed_)
            return;
        pressed_ = index;
        paint();
    }

    void render(DialogCanvasC& canvas) const
    {
        canvas.fill({0, 0, width_, height_}, DialogColors::FACE);
        canvas.frame({0, 0, width_, height_}, DialogColors::FRAME, DialogColors::FRAME);
        const DialogFontC& font = DialogFontC::shared();
        const int defaultIndex = defaultButton();
        for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
            const ControlS& control = at(i);
            ControlLookS look;
            look.enabled = control.enabled;
            look.focused = i == focus_;
            look.pressed = i == pressed_;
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
                canvas.drawImage(control.rect.x + (control.rect.width - picture.width) / 2,
                                 control.rect.y + (control.rect.height - picture.height) / 2, picture.width,
                                 picture.height, picture.rgba.data(), control.rect);
                break;
            }
            }
        }
    }

    void paint()
    {
        if (!window_ || !visible_)
            return;
        DialogCanvasC canvas(width_, height_);
        render(canvas);
        presentDialogCanvas(*window_, canvas);
    }

    DialogProcT procedure_;
    void* user_;
    int width_;
    int height_;
    std::string title_;
    std::vector<ControlS> controls_;
    int focus_ = -1;
    int pressed_ = -1;  // drawn pushed in
    int capture_ = -1;  // under a held mouse button
    bool spaceDown_ = false;
    bool shift_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool visible_ = false;
    std::unique_ptr<GLWindowC> window_;
};

} // namespace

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

int dialogBox(int templateId, DialogProcT procedure, void* user)
{
    std::unique_ptr<DialogC> dialog = createDialog(templateId, procedure, user);
    if (!dialog || !dialog->show())
        return -1;
    return dialog->runModal();
}
