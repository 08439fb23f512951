// Dialogs from in-memory templates (platform/template_dialog.h) in an SDL
// window: the template's controls drawn in software as the classic Windows
// look draws them, at their dialog-unit positions, with the dialog manager's
// keyboard and mouse rules.
#include <SDL2/SDL.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/dialog_template.h"
#include "platform/gl_window.h"
#include "platform/sdl/sdl_color_chooser.h"
#include "platform/sdl/sdl_dialog_canvas.h"
#include "platform/sdl/sdl_dialog_controls.h"
#include "platform/sdl/sdl_dialog_font.h"
#include "platform/sdl/sdl_dialog_present.h"
#include "platform/template_dialog.h"

namespace {

// Dialog units to pixels for the template font, 8-point MS Sans Serif at 96
// dpi: an average character 6 pixels wide and 13 high, four units across a
// character and eight down it.
int unitsToPixelsX(int units) { return (units * 6 + (units >= 0 ? 2 : -2)) / 4; }
int unitsToPixelsY(int units) { return (units * 13 + (units >= 0 ? 4 : -4)) / 8; }

// A drop-down list's own box (the template's height includes its list).
constexpr int COMBO_BOX_UNITS = 12;
constexpr int DROPPED_ROWS = 12;

enum class KindE { Static, PushButton, CheckBox, Radio, GroupBox, OwnerDraw, Edit, ComboBox, DatePicker };

KindE kindOf(const DialogItemTemplateS& item)
{
    if (!item.className.empty())
        return item.className == DATETIME_PICKER_CLASS ? KindE::DatePicker : KindE::Static;
    switch (item.classAtom) {
    case CONTROL_CLASS_EDIT: return KindE::Edit;
    case CONTROL_CLASS_COMBOBOX: return KindE::ComboBox;
    case CONTROL_CLASS_BUTTON:
        switch (item.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return KindE::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return KindE::Radio;
        case BS_GROUPBOX: return KindE::GroupBox;
        case BS_OWNERDRAW: return KindE::OwnerDraw;
        default: return KindE::PushButton;
        }
    default: return KindE::Static;
    }
}

DialogColorS fromColorRef(ColorRefT color)
{
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
            static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

class CanvasPainterC final : public ItemPainterI {
public:
    explicit CanvasPainterC(DialogCanvasC& canvas) : canvas_(canvas) {}
    void fillRect(int x, int y, int width, int height, ColorRefT color) override
    {
        canvas_.fill({x, y, width, height}, fromColorRef(color));
    }
    void frameRect(int x, int y, int width, int height, ColorRefT color) override
    {
        canvas_.frame({x, y, width, height}, fromColorRef(color), fromColorRef(color));
    }

private:
    DialogCanvasC& canvas_;
};

WParamT commandWParam(int id, int code)
{
    return (static_cast<WParamT>(code & 0xFFFF) << 16) | static_cast<WParamT>(id & 0xFFFF);
}

std::string formatTime(const std::string& format, std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return "";
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, format.empty() ? "%x %X" : format.c_str(), &local);
    return std::string(text, length);
}

// The picker's text read back with its own format; false when it does not
// match.
bool parseTime(const std::string& format, const std::string& text, std::int64_t& seconds)
{
    std::tm local{};
    local.tm_isdst = -1;
    const char* end = strptime(text.c_str(), format.empty() ? "%x %X" : format.c_str(), &local);
    if (!end || *end)
        return false;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return false;
    seconds = time;
    return true;
}

class SdlTemplateDialogC final : public TemplateDialogC {
public:
    SdlTemplateDialogC(const DialogTemplateS& templ, TemplateDialogProcT procedure, void* user, bool modalChild)
        : templ_(templ), procedure_(procedure), user_(user), modalChild_(modalChild),
          width_(std::max(1, unitsToPixelsX(templ.width))), height_(std::max(1, unitsToPixelsY(templ.height)))
    {
        for (const DialogItemTemplateS& item : templ_.items) {
            ControlS& control = controls_.emplace_back();
            control.item = &item;
            control.kind = kindOf(item);
            const int left = unitsToPixelsX(item.x);
            const int top = unitsToPixelsY(item.y);
            const int height = control.kind == KindE::ComboBox ? std::min(item.height, COMBO_BOX_UNITS) : item.height;
            control.rect = {left, top, unitsToPixelsX(item.x + item.width) - left,
                            unitsToPixelsY(item.y + height) - top};
            control.text = item.text;
            control.caret = static_cast<int>(control.text.size());
        }
    }

    ~SdlTemplateDialogC() override { window_.reset(); }

    int run()
    {
        if (!open())
            return -1;
        if (procedure_(*this, WM_INITDIALOG, 0, 0, user_) && focus_ < 0)
            setFocus(nextTabStop(-1, 1));
        if (ended_)
            return result_;
        window_->show();
        visible_ = true;
        paint();
        window_->bringToFront();
        while (!ended_) {
            WindowMessageS message;
            if (peekMessage(nullptr, message, PM_REMOVE)) {
                if (message.window == window_.get()) {
                    // Not translated: translateMessage would queue Backspace's
                    // character behind the characters typed after it.
                    handle(message);
                } else if (!modalChild_ || message.message == WM_PAINT) {
                    // The owner only repaints while its modal child is open.
                    dispatchMessage(message);
                }
                continue;
            }
            SDL_WaitEventTimeout(nullptr, 100);
        }
        window_.reset();
        return result_;
    }

    // TemplateDialogC
    void endDialog(int result) override
    {
        ended_ = true;
        result_ = result;
    }
    bool hasItem(int id) const override { return find(id) != nullptr; }
    void setItemText(int id, const char* text) override
    {
        if (ControlS* control = find(id)) {
            control->text = text ? text : "";
            control->caret = static_cast<int>(control->text.size());
            control->scroll = 0;
            paint();
        }
    }
    std::string itemText(int id) const override
    {
        const ControlS* control = find(id);
        return control ? control->text : std::string();
    }
    void checkButton(int id, bool checked) override
    {
        if (ControlS* control = find(id)) {
            control->checked = checked;
            paint();
        }
    }
    bool isButtonChecked(int id) const override
    {
        const ControlS* control = find(id);
        return control && control->checked;
    }
    void resetList(int id) override
    {
        if (ControlS* control = find(id)) {
            control->entries.clear();
            select(*control, -1);
        }
    }
    void addListString(int id, const char* text) override
    {
        if (ControlS* control = find(id))
            control->entries.emplace_back(text ? text : "");
    }
    void setListSelection(int id, int index) override
    {
        if (ControlS* control = find(id))
            select(*control, index);
    }
    int listSelection(int id) const override
    {
        const ControlS* control = find(id);
        return control ? control->selection : -1;
    }
    void setDateTime(int id, const char* format, std::int64_t seconds) override
    {
        if (ControlS* control = find(id)) {
            control->timeFormat = format ? format : "";
            control->time = seconds;
            setItemText(id, formatTime(control->timeFormat, seconds).c_str());
        }
    }
    std::int64_t dateTime(int id) const override
    {
        const ControlS* control = find(id);
        if (!control)
            return 0;
        std::int64_t seconds = control->time;
        parseTime(control->timeFormat, control->text, seconds);
        return seconds;
    }
    void addTool(int id) override
    {
        if (ControlS* control = find(id))
            control->tool = true;
    }
    bool chooseColor(ColorRefT& color, ColorRefT custom[16]) override
    {
        pressed_ = capture_ = -1;
        hideToolTip();
        return runColorChooser(color, custom);
    }
    void invalidate() override { paint(); }

private:
    struct ControlS {
        const DialogItemTemplateS* item = nullptr;
        KindE kind = KindE::Static;
        DialogRectS rect;
        std::string text;
        bool checked = false;
        std::vector<std::string> entries;
        int selection = -1;
        std::string timeFormat;
        std::int64_t time = 0;
        bool tool = false;
        int caret = 0;  // edits: a character index
        int scroll = 0; // edits: pixels of text hidden on the left
    };

    static LResultT windowProc(WindowC*, std::uint32_t message, WParamT wParam, LParamT lParam, void* user)
    {
        auto* self = static_cast<SdlTemplateDialogC*>(user);
        if (message == WM_PAINT || message == WM_SIZE)
            self->paint();
        return 0;
    }

    bool open()
    {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        GLWindowDescS desc;
        desc.title = templ_.title.c_str();
        desc.style = GLWindowStyleE::Windowed;
        desc.width = width_;
        desc.height = height_;
        if (templ_.style & DS_CENTER) {
            const DisplaySizeS desktop = displayModeSource().desktopSize();
            if (desktop.width > 0 && desktop.height > 0) {
                desc.x = (desktop.width - width_) / 2;
                desc.y = (desktop.height - height_) / 2;
            }
        }
        desc.visible = false;
        desc.procedure = windowProc;
        desc.user = this;
        window_ = createGLWindow(desc);
        return window_ != nullptr;
    }

    ControlS* find(int id)
    {
        for (ControlS& control : controls_)
            if (static_cast<int>(control.item->id & 0xFFFF) == (id & 0xFFFF))
                return &control;
        return nullptr;
    }
    const ControlS* find(int id) const { return const_cast<SdlTemplateDialogC*>(this)->find(id); }
    ControlS& at(int index) { return controls_[static_cast<std::size_t>(index)]; }
    const ControlS& at(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    int count() const { return static_cast<int>(controls_.size()); }
    int idOf(int index) const { return static_cast<int>(at(index).item->id & 0xFFFF); }

    static bool enabled(const ControlS& control) { return (control.item->style & WS_DISABLED) == 0; }
    static bool isEdit(const ControlS& control)
    {
        return control.kind == KindE::Edit || control.kind == KindE::DatePicker;
    }
    static bool takesFocus(const ControlS& control)
    {
        return enabled(control) && control.kind != KindE::Static && control.kind != KindE::GroupBox;
    }

    void select(ControlS& control, int index)
    {
        control.selection = index >= 0 && index < static_cast<int>(control.entries.size()) ? index : -1;
        control.text = control.selection >= 0 ? control.entries[static_cast<std::size_t>(control.selection)] : "";
        paint();
    }

    // A group runs from a control with WS_GROUP to the next one with it.
    int groupStart(int index) const
    {
        while (index > 0 && !(at(index).item->style & WS_GROUP))
            --index;
        return index;
    }
    int groupEnd(int index) const
    {
        ++index;
        while (index < count() && !(at(index).item->style & WS_GROUP))
            ++index;
        return index;
    }

    // Of a group of radio buttons only the checked one (or the first) is a
    // tab stop; the arrows move within the group.
    bool isTabStop(int index) const
    {
        const ControlS& control = at(index);
        if (!takesFocus(control))
            return false;
        if (control.kind != KindE::Radio || control.checked)
            return true;
        for (int i = groupStart(index); i < groupEnd(index); ++i)
            if (at(i).kind == KindE::Radio && (at(i).checked || i < index) && takesFocus(at(i)))
                return false;
        return true;
    }

    int nextTabStop(int from, int step) const
    {
        for (int n = 1; n <= count(); ++n) {
            const int index = ((from + step * n) % count() + count()) % count();
            if (isTabStop(index))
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
        if (previous >= 0 && isEdit(at(previous))) {
            at(previous).scroll = 0;
            command(idOf(previous), EN_KILLFOCUS);
        }
        paint();
    }

    void command(int id, int code) { procedure_(*this, WM_COMMAND, commandWParam(id, code), 0, user_); }

    // What a click does: check boxes toggle, radio buttons check themselves
    // and clear the others of their group, and every button tells the
    // procedure.
    void click(int index)
    {
        ControlS& control = at(index);
        const std::uint32_t type = control.item->style & BS_TYPEMASK;
        if (control.kind == KindE::CheckBox && type == BS_AUTOCHECKBOX)
            control.checked = !control.checked;
        if (control.kind == KindE::Radio && type == BS_AUTORADIOBUTTON) {
            for (int i = groupStart(index); i < groupEnd(index); ++i)
                if (at(i).kind == KindE::Radio && (at(i).item->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    at(i).checked = i == index;
        }
        paint();
        command(idOf(index), BN_CLICKED);
    }

    // Enter: the focused push button, else the default push button, else IDOK.
    int defaultId() const
    {
        if (focus_ >= 0 && at(focus_).kind == KindE::PushButton)
            return idOf(focus_);
        for (int i = 0; i < count(); ++i)
            if (at(i).kind == KindE::PushButton && (at(i).item->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return idOf(i);
        return IDOK;
    }

    void handle(const WindowMessageS& message)
    {
        switch (message.message) {
        case WM_KEYDOWN:
            onKeyDown(static_cast<std::uint32_t>(message.wParam), (message.lParam & (1 << 30)) != 0);
            break;
        case WM_KEYUP:
            onKeyUp(static_cast<std::uint32_t>(message.wParam));
            break;
        case WM_CHAR:
            onChar(static_cast<unsigned>(message.wParam));
            break;
        case WM_LBUTTONDOWN:
            onButtonDown(lParamX(message.lParam), lParamY(message.lParam));
            break;
        case WM_MOUSEMOVE:
            onMouseMove(lParamX(message.lParam), lParamY(message.lParam));
            break;
        case WM_LBUTTONUP:
            onButtonUp(lParamX(message.lParam), lParamY(message.lParam));
            break;
        case WM_CLOSE:
            command(IDCANCEL, BN_CLICKED);
            break;
        default:
            dispatchMessage(message);
            break;
        }
    }

    void onKeyDown(std::uint32_t key, bool repeat)
    {
        hideToolTip();
        ControlS* focused = focus_ >= 0 ? &at(focus_) : nullptr;
        if (dropped_ >= 0) {
            onDroppedKey(key);
            return;
        }
        switch (key) {
        case VK_SHIFT:
            shift_ = true;
            return;
        case VK_TAB:
            if (const int next = nextTabStop(focus_, shift_ ? -1 : 1); next >= 0)
                setFocus(next);
            return;
        case VK_RETURN:
            command(defaultId(), BN_CLICKED);
            return;
        case VK_ESCAPE:
            command(IDCANCEL, BN_CLICKED);
            return;
        case VK_SPACE:
            if (focused && isEdit(*focused)) {
                typeInto(*focused, ' ');
            } else if (focused && focused->kind != KindE::ComboBox && !repeat) {
                spaceDown_ = true;
                setPressed(focus_);
            }
            return;
        default:
            break;
        }
        if (!focused)
            return;
        if (isEdit(*focused))
            onEditKey(*focused, key);
        else if (focused->kind == KindE::ComboBox)
            onComboKey(*focused, key);
        else if (focused->kind == KindE::Radio && (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT))
            moveInGroup(key == VK_UP || key == VK_LEFT ? -1 : 1);
    }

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

    // Typed text; the space and Backspace come as keys.
    void onChar(unsigned character)
    {
        if (focus_ < 0 || !isEdit(at(focus_)) || dropped_ >= 0)
            return;
        if (character > 0x20 && character != 0x7F && character <= 0xFF)
            typeInto(at(focus_), static_cast<char>(character));
    }

    void typeInto(ControlS& edit, char character)
    {
        edit.text.insert(edit.text.begin() + edit.caret, character);
        ++edit.caret;
        paint();
    }

    void onEditKey(ControlS& edit, std::uint32_t key)
    {
        const int length = static_cast<int>(edit.text.size());
        switch (key) {
        case VK_LEFT: edit.caret = std::max(0, edit.caret - 1); break;
        case VK_RIGHT: edit.caret = std::min(length, edit.caret + 1); break;
        case VK_HOME: edit.caret = 0; break;
        case VK_END: edit.caret = length; break;
        case VK_BACK:
            if (edit.caret > 0)
                edit.text.erase(static_cast<std::size_t>(--edit.caret), 1);
            break;
        case VK_DELETE:
            if (edit.caret < length)
                edit.text.erase(static_cast<std::size_t>(edit.caret), 1);
            break;
        default: return;
        }
        paint();
    }

    void onComboKey(ControlS& combo, std::uint32_t key)
    {
        const int last = static_cast<int>(combo.entries.size()) - 1;
        switch (key) {
        case VK_UP:
        case VK_LEFT:
            if (combo.selection > 0)
                select(combo, combo.selection - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            if (combo.selection < last)
                select(combo, combo.selection + 1);
            break;
        case VK_HOME:
            select(combo, last >= 0 ? 0 : -1);
            break;
        case VK_END:
            select(combo, last);
            break;
        case VK_F1 + 3: // F4 drops the list, as on Windows
            drop(focus_);
            break;
        default:
            break;
        }
    }

    void onDroppedKey(std::uint32_t key)
    {
        ControlS& combo = at(dropped_);
        const int last = static_cast<int>(combo.entries.size()) - 1;
        switch (key) {
        case VK_UP: highlight_ = std::max(0, highlight_ - 1); break;
        case VK_DOWN: highlight_ = std::min(last, highlight_ + 1); break;
        case VK_RETURN:
        case VK_F1 + 3:
            closeDropped(true);
            return;
        case VK_ESCAPE:
        case VK_TAB:
            closeDropped(false);
            return;
        default: return;
        }
        paint();
    }

    void moveInGroup(int step)
    {
        const int start = groupStart(focus_);
        const int end = groupEnd(focus_);
        for (int n = 1; n < end - start; ++n) {
            const int index = start + ((focus_ - start + step * n) % (end - start) + (end - start)) % (end - start);
            if (at(index).kind == KindE::Radio && takesFocus(at(index))) {
                setFocus(index);
                click(index);
                return;
            }
        }
    }

    void drop(int index)
    {
        dropped_ = index;
        highlight_ = std::max(0, at(index).selection);
        paint();
    }

    void closeDropped(bool accept)
    {
        const int index = dropped_;
        dropped_ = -1;
        if (accept && index >= 0 && highlight_ < static_cast<int>(at(index).entries.size()))
            select(at(index), highlight_);
        paint();
    }

    int rowHeight() const
    {
        const DialogFontC& font = DialogFontC::shared();
        return std::max(font.ascent() + font.descent() + 2, 14);
    }

    DialogRectS droppedRect() const
    {
        const ControlS& combo = at(dropped_);
        const int rows = std::min(static_cast<int>(combo.entries.size()), DROPPED_ROWS);
        return {combo.rect.x, combo.rect.y + combo.rect.height, combo.rect.width, rows * rowHeight() + 2};
    }

    int hit(int x, int y) const
    {
        for (int i = 0; i < count(); ++i)
            if (takesFocus(at(i)) && at(i).rect.contains(x, y))
                return i;
        return -1;
    }

    void onButtonDown(int x, int y)
    {
        hideToolTip();
        if (dropped_ >= 0) {
            const DialogRectS list = droppedRect();
            if (list.contains(x, y)) {
                highlight_ = (y - list.y - 1) / rowHeight();
                closeDropped(true);
            } else {
                closeDropped(false);
            }
            return;
        }
        const int index = hit(x, y);
        if (index < 0)
            return;
        setFocus(index);
        ControlS& control = at(index);
        if (control.kind == KindE::ComboBox) {
            drop(index);
        } else if (isEdit(control)) {
            placeCaret(control, x);
        } else {
            capture_ = index;
            setPressed(index);
        }
    }

    void placeCaret(ControlS& edit, int x)
    {
        const DialogFontC& font = DialogFontC::shared();
        const DialogRectS area = editTextArea(edit.rect);
        int caret = 0;
        for (; caret < static_cast<int>(edit.text.size()); ++caret) {
            const std::string before = edit.text.substr(0, static_cast<std::size_t>(caret) + 1);
            if (area.x - edit.scroll + font.textWidth(before.c_str()) > x + 2)
                break;
        }
        edit.caret = caret;
        paint();
    }

    void onMouseMove(int x, int y)
    {
        if (capture_ >= 0) {
            setPressed(at(capture_).rect.contains(x, y) ? capture_ : -1);
            return;
        }
        if (dropped_ >= 0) {
            const DialogRectS list = droppedRect();
            if (list.contains(x, y) && (y - list.y - 1) / rowHeight() != highlight_) {
                highlight_ = (y - list.y - 1) / rowHeight();
                paint();
            }
            return;
        }
        updateToolTip(x, y);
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

    // The tooltip of the control under the mouse, asked from the procedure
    // when the mouse enters it.
    void updateToolTip(int x, int y)
    {
        int under = -1;
        for (int i = 0; i < count(); ++i)
            if (at(i).tool && at(i).rect.contains(x, y))
                under = i;
        if (under == tipControl_)
            return;
        tipControl_ = under;
        tipText_.clear();
        if (under >= 0) {
            ToolTipTextS tip;
            tip.id = idOf(under);
            procedure_(*this, WM_NOTIFY, 0, reinterpret_cast<LParamT>(&tip), user_);
            tip.text[sizeof tip.text - 1] = '\0';
            tipText_ = tip.text;
            tipX_ = x;
            tipY_ = y + 20;
        }
        paint();
    }

    void hideToolTip()
    {
        if (tipText_.empty())
            return;
        tipText_.clear();
        paint();
    }

    TextAlignE alignment(const ControlS& control) const
    {
        const std::uint32_t style = control.item->style;
        if (control.kind == KindE::Static)
            return (style & 3) == SS_CENTER ? TextAlignE::Centre : (style & 3) == SS_RIGHT ? TextAlignE::Right
                                                                                          : TextAlignE::Left;
        return (style & 3) == ES_CENTER ? TextAlignE::Centre : (style & 3) == ES_RIGHT ? TextAlignE::Right
                                                                                      : TextAlignE::Left;
    }

    // Keeps an edit's caret in view.
    void scrollToCaret(ControlS& edit, const DialogFontC& font)
    {
        const DialogRectS area = editTextArea(edit.rect);
        const int caretX = font.textWidth(edit.text.substr(0, static_cast<std::size_t>(edit.caret)).c_str());
        if (caretX - edit.scroll > area.width - 1)
            edit.scroll = caretX - area.width + 1;
        if (caretX < edit.scroll)
            edit.scroll = caretX;
    }

    void render(DialogCanvasC& canvas)
    {
        const DialogFontC& font = DialogFontC::shared();
        canvas.fill({0, 0, width_, height_}, DialogColors::FACE);
        const int defaultButton = [this] {
            const int id = defaultId();
            for (int i = 0; i < count(); ++i)
                if (idOf(i) == id && at(i).kind == KindE::PushButton)
                    return i;
            return -1;
        }();
        for (int i = 0; i < count(); ++i) {
            ControlS& control = at(i);
            if (!(control.item->style & WS_VISIBLE))
                continue;
            ControlLookS look;
            look.enabled = enabled(control);
            look.focused = i == focus_;
            look.pressed = i == pressed_;
            look.checked = control.checked;
            look.defaultLook = i == defaultButton;
            const char* text = control.text.c_str();
            switch (control.kind) {
            case KindE::Static: paintStaticText(canvas, control.rect, text, alignment(control), look, font); break;
            case KindE::PushButton: paintPushButton(canvas, control.rect, text, look, font); break;
            case KindE::CheckBox: paintCheckBox(canvas, control.rect, text, look, font); break;
            case KindE::Radio: paintRadioButton(canvas, control.rect, text, look, font); break;
            case KindE::GroupBox: paintGroupBox(canvas, control.rect, text, look, font); break;
            case KindE::ComboBox: paintComboBox(canvas, control.rect, text, look, font); break;
            case KindE::Edit:
            case KindE::DatePicker:
                if (look.focused)
                    scrollToCaret(control, font);
                paintEditBox(canvas, control.rect, text, look.focused ? TextAlignE::Left : alignment(control),
                             control.caret, look.focused ? control.scroll : 0, look, font);
                break;
            case KindE::OwnerDraw: {
                CanvasPainterC painter(canvas);
                DrawItemS draw{idOf(i), control.rect.x, control.rect.y, control.rect.width, control.rect.height,
                               &painter};
                procedure_(*this, WM_DRAWITEM, static_cast<WParamT>(idOf(i)), reinterpret_cast<LParamT>(&draw),
                           user_);
                if (look.focused)
                    canvas.dottedFrame(control.rect.inset(2), DialogColors::TEXT);
                break;
            }
            }
        }
        if (dropped_ >= 0) {
            const ControlS& combo = at(dropped_);
            std::vector<const char*> entries;
            for (const std::string& entry : combo.entries)
                entries.push_back(entry.c_str());
            paintDroppedList(canvas, droppedRect(), entries.data(),
                             std::min(static_cast<int>(entries.size()), DROPPED_ROWS), highlight_, rowHeight(), font);
        }
        if (!tipText_.empty()) {
            DialogRectS rect = toolTipRect(tipX_, tipY_, tipText_.c_str(), font);
            rect.x = std::max(0, std::min(rect.x, width_ - rect.width));
            if (rect.y + rect.height > height_)
                rect.y = std::max(0, tipY_ - 40 - rect.height / 2);
            paintToolTip(canvas, rect, tipText_.c_str(), font);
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

    const DialogTemplateS& templ_;
    TemplateDialogProcT procedure_;
    void* user_;
    bool modalChild_;
    int width_;
    int height_;
    std::vector<ControlS> controls_;
    int focus_ = -1;
    int pressed_ = -1;
    int capture_ = -1;
    int dropped_ = -1;   // the drop-down list whose list is open
    int highlight_ = 0;  // its highlighted entry
    int tipControl_ = -1;
    std::string tipText_;
    int tipX_ = 0;
    int tipY_ = 0;
    bool spaceDown_ = false;
    bool shift_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool visible_ = false;
    std::unique_ptr<GLWindowC> window_;
};

} // namespace

int runSdlTemplateDialog(const DialogTemplateS& templ, TemplateDialogProcT procedure, void* user, bool modalChild)
{
    SdlTemplateDialogC dialog(templ, procedure, user, modalChild);
    return dialog.run();
}

int sdlDialogBoxIndirect(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure, void* user)
{
    DialogTemplateS templ;
    if (!procedure || !parseDialogTemplate(templateBytes, size, templ)) {
        debugOutput("dialog template unreadable\n");
        return -1;
    }
    return runSdlTemplateDialog(templ, procedure, user, false);
}
