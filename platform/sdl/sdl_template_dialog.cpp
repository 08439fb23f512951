// Dialogs from in-memory templates (platform/template_dialog.h) in an SDL
// window: the template's controls drawn in software as the classic Windows
// look draws them, at their dialog-unit positions; the dialog manager
// (sdl_dialog_manager.h) gives them the keyboard and mouse rules.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/dialog_template.h"
#include "platform/sdl/sdl_color_chooser.h"
#include "platform/sdl/sdl_dialog_canvas.h"
#include "platform/sdl/sdl_dialog_controls.h"
#include "platform/sdl/sdl_dialog_font.h"
#include "platform/sdl/sdl_dialog_manager.h"
#include "platform/template_dialog.h"

namespace {

// Dialog units to pixels for the template font, 8-point MS Sans Serif at 96
// dpi: an average character 6 pixels wide and 13 high, four units across a
// character and eight down it.
int unitsToPixelsX(int units) { return (units * 6 + (units >= 0 ? 2 : -2)) / 4; }
// Both round to the nearest pixel, symmetrically for negative values. For example,
// unitsToPixelsX(3) = 20 / 4 = 5, unitsToPixelsX(-3) = -20 / 4 = -5, and unitsToPixelsY(8) = 108 /
// 8 = 13.
int unitsToPixelsY(int units) { return (units * 13 + (units >= 0 ? 4 : -4)) / 8; }

// A drop-down list's own box (the template's height includes its list).
constexpr int COMBO_BOX_UNITS = 12;
// The open list shows at most this many rows.
constexpr int DROPPED_ROWS = 12;

enum class KindE { Static, PushButton, CheckBox, Radio, GroupBox, OwnerDraw, Edit, ComboBox, DatePicker };

// A named class is a date picker when it is DATETIME_PICKER_CLASS and is shown as static text
// otherwise. Buttons are told apart by their BS_TYPEMASK type; every other type, BS_DEFPUSHBUTTON
// included, is a push button. Any class atom not listed is treated as static text.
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

// A COLORREF holds red in its low byte, then green, then blue. For example, 0x0000FF gives red
// 255, green 0, blue 0.
DialogColorS fromColorRef(ColorRefT color)
{
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
            static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

// Lets an owner-draw procedure paint through the dialog canvas; frames use the one colour for both
// edges.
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

// With an empty format it uses "%x %X", the locale's date and time. Returns an empty string when
// the time cannot be converted; strftime also gives length 0, and so an empty string, when the
// text would not fit the 128 bytes.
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
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies. The whole text must be
    // consumed, so trailing characters fail the parse.
    const char* end = strptime(text.c_str(), format.empty() ? "%x %X" : format.c_str(), &local);
    if (!end || *end)
        return false;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return false;
    seconds = time;
    return true;
}

// One dialog built from a parsed template. The private dialog-manager base supplies the window,
// focus, press, end state and message loop, and calls back into the overrides below. templ_ and
// every control's item point into the template, which must outlive the dialog. A single drop-down
// list can be open at a time (dropped_), and at most one tooltip shows.
class SdlTemplateDialogC final : public TemplateDialogC, private SdlDialogManagerC {
public:
    // The window is at least 1 by 1 pixel. A combo box's rect covers only its closed box: a
    // template height of 100 units is cut to 12. Every caret starts at the end of its text.
    SdlTemplateDialogC(const DialogTemplateS& templ, TemplateDialogProcT procedure, void* user, bool modalChild)
        : SdlDialogManagerC(std::max(1, unitsToPixelsX(templ.width)), std::max(1, unitsToPixelsY(templ.height))),
          templ_(templ), procedure_(procedure), user_(user), modalChild_(modalChild)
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

    ~SdlTemplateDialogC() override { closeWindow(); }

    // WM_INITDIALOG runs after the window opens, centred when DS_CENTER is set; if it returns true
    // and the procedure set no focus, the first tab stop gets it. A procedure that ends the dialog
    // during init gets its result back without the window ever being shown. Returns -1 when the
    // window cannot be opened.
    int run()
    {
        if (!openWindow(templ_.title.c_str(), GLWindowStyleE::Windowed, (templ_.style & DS_CENTER) != 0))
            return -1;
        if (procedure_(*this, WM_INITDIALOG, 0, 0, user_) && focus() < 0)
            setFocus(nextTabStop(-1, 1));
        if (hasEnded())
            return endResult();
        showWindow();
        runLoop();
        closeWindow();
        return endResult();
    }

    // TemplateDialogC
    void endDialog(int result) override { end(result); }
    bool hasItem(int id) const override { return find(id) != nullptr; }
    // New text puts the caret at its end and scrolls back to the start.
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
    // Clears the entries and leaves no selection, with empty text.
    void resetList(int id) override
    {
        if (ControlS* control = find(id)) {
            control->entries.clear();
            select(*control, -1);
        }
    }
    // Adds to the end without changing the selection or repainting.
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
    // The format is kept so dateTime can read an edited text back with it.
    void setDateTime(int id, const char* format, std::int64_t seconds) override
    {
        if (ControlS* control = find(id)) {
            control->timeFormat = format ? format : "";
            control->time = seconds;
            setItemText(id, formatTime(control->timeFormat, seconds).c_str());
        }
    }
    // Parses the current text, which may have been typed into. When it does not parse, parseTime
    // leaves seconds alone, so the last value set is returned.
    std::int64_t dateTime(int id) const override
    {
        const ControlS* control = find(id);
        if (!control)
            return 0;
        std::int64_t seconds = control->time;
        parseTime(control->timeFormat, control->text, seconds);
        return seconds;
    }
    // Marks the control so that hovering over it asks the procedure for a tooltip.
    void addTool(int id) override
    {
        if (ControlS* control = find(id))
            control->tool = true;
    }
    // Any held press and the tooltip are dropped before the colour chooser takes over.
    bool chooseColor(ColorRefT& color, ColorRefT custom[16]) override
    {
        releasePress();
        hideToolTip();
        return runColorChooser(color, custom);
    }
    void invalidate() override { paint(); }

    // The owner only repaints while its modal child is open.
    void otherWindowMessage(const WindowMessageS& message) override
    {
        if (!modalChild_ || message.message == WM_PAINT)
            dispatchMessage(message);
    }

private:
    // text is the shown text for every kind, including the selected entry of a combo box. entries
    // and selection apply to combo boxes, timeFormat and time to date pickers, and tool marks
    // controls that have tooltips.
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

    // Only the low 16 bits of both ids are compared, so 0x10005 finds the item with id 5.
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
    int count() const { return controlCount(); }
    int idOf(int index) const { return static_cast<int>(at(index).item->id & 0xFFFF); }

    // Read from the template style, so a control's enabled state never changes while the dialog
    // runs.
    static bool enabled(const ControlS& control) { return (control.item->style & WS_DISABLED) == 0; }
    static bool isEdit(const ControlS& control)
    {
        return control.kind == KindE::Edit || control.kind == KindE::DatePicker;
    }
    static bool takesFocus(const ControlS& control)
    {
        return enabled(control) && control.kind != KindE::Static && control.kind != KindE::GroupBox;
    }

    // SdlDialogManagerC
    int controlCount() const override { return static_cast<int>(controls_.size()); }
    DialogRectS controlRect(int index) const override { return at(index).rect; }
    bool takesFocus(int index) const override { return takesFocus(at(index)); }

    // An index outside the entries, -1 included, clears the selection and the text. For example,
    // with 3 entries, index 3 gives -1 and "".
    void select(ControlS& control, int index)
    {
        control.selection = index >= 0 && index < static_cast<int>(control.entries.size()) ? index : -1;
        control.text = control.selection >= 0 ? control.entries[static_cast<std::size_t>(control.selection)] : "";
        paint();
    }

    // A group runs from a control with WS_GROUP to the next one with it.
    int groupStart(int index) const
    {
        // Walks back to the nearest control with WS_GROUP, or to the first control.
        while (index > 0 && !(at(index).item->style & WS_GROUP))
            --index;
        return index;
    }
    int groupEnd(int index) const
    {
        // The end is exclusive: the next control with WS_GROUP, or the count. For example, with
        // WS_GROUP on controls 0 and 3, control 2's group is 0 up to 3.
        ++index;
        while (index < count() && !(at(index).item->style & WS_GROUP))
            ++index;
        return index;
    }

    // Of a group of radio buttons only the checked one (or the first) is a
    // tab stop; the arrows move within the group.
    bool isTabStop(int index) const override
    {
        // An unchecked radio button is a tab stop only when no focusable radio in its group is
        // checked and none comes before it. So with three unchecked radios only the first is a
        // stop, and once the second is checked only the second is.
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

    // Leaving an edit or date picker scrolls it back to the start and tells the procedure
    // EN_KILLFOCUS; gaining focus sends nothing.
    void focusMoved(int previous, int) override
    {
        if (previous >= 0 && isEdit(at(previous))) {
            at(previous).scroll = 0;
            command(idOf(previous), EN_KILLFOCUS);
        }
    }

    // procedure_ is called here and elsewhere without a check, so it must be non-null;
    // sdlDialogBoxIndirect rejects a null one.
    void sendCommand(WParamT wParam) override { procedure_(*this, WM_COMMAND, wParam, 0, user_); }

    // What a click does: check boxes toggle, radio buttons check themselves
    // and clear the others of their group, and every button tells the
    // procedure.
    void click(int index) override
    {
        // Plain BS_CHECKBOX and BS_RADIOBUTTON controls do not change by themselves; the procedure
        // sets them with checkButton. An auto radio clears only the auto radios in its own group.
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
        // With no default push button this is IDOK, even when no control has that id.
        if (focus() >= 0 && at(focus()).kind == KindE::PushButton)
            return idOf(focus());
        for (int i = 0; i < count(); ++i)
            if (at(i).kind == KindE::PushButton && (at(i).item->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return idOf(i);
        return IDOK;
    }

    int enterCommand() const override { return defaultId(); }

    // A dropped list takes every key; Space types into an edit.
    bool keyTaken(std::uint32_t key, bool) override
    {
        // Any key hides the tooltip. Space is handled here because characterTyped skips it.
        hideToolTip();
        if (dropped_ >= 0) {
            onDroppedKey(key);
            return true;
        }
        if (key == VK_SPACE && focus() >= 0 && isEdit(at(focus()))) {
            typeInto(at(focus()), ' ');
            return true;
        }
        return false;
    }

    bool pressable(int index) const override { return at(index).kind != KindE::ComboBox; }

    // Keys the manager leaves over go by the focused control's kind. The arrow keys on a radio
    // button move to the next radio in its group and click it.
    void otherKey(std::uint32_t key) override
    {
        if (focus() < 0)
            return;
        ControlS& focused = at(focus());
        if (isEdit(focused))
            onEditKey(focused, key);
        else if (focused.kind == KindE::ComboBox)
            onComboKey(focused, key);
        else if (focused.kind == KindE::Radio && (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT))
            moveInGroup(key == VK_UP || key == VK_LEFT ? -1 : 1);
    }

    // Typed text; the space and Backspace come as keys.
    void characterTyped(unsigned character) override
    {
        // Only 0x21–0xFF except DEL is inserted, and nothing while a list is open; the text holds
        // one byte per character.
        if (focus() < 0 || !isEdit(at(focus())) || dropped_ >= 0)
            return;
        if (character > 0x20 && character != 0x7F && character <= 0xFF)
            typeInto(at(focus()), static_cast<char>(character));
    }

    void typeInto(ControlS& edit, char character)
    {
        edit.text.insert(edit.text.begin() + edit.caret, character);
        ++edit.caret;
        paint();
    }

    // The caret stays within 0..length. Backspace removes the character before the caret and moves
    // left, while Delete removes the one at the caret. Other keys change nothing and do not
    // repaint.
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
        // With no selection (-1), Down selects entry 0 while Up does nothing. With no entries,
        // Home and End both leave no selection.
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
            drop(focus());
            break;
        default:
            break;
        }
    }

    void onDroppedKey(std::uint32_t key)
    {
        // Up and Down move the highlight within the entries. Enter and F4 accept it, and Escape
        // and Tab close without choosing. Other keys are ignored.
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
        const int start = groupStart(focus());
        const int end = groupEnd(focus());
        // Searches the group cyclically from the focus for the next focusable radio, trying each
        // other member once; the double modulo keeps a backward step positive. For example, with a
        // group of 4 to 7 and focus on 4, a step of -1 gives (0 - 1) % 4 + 4 = 3, so index 7. The
        // click then checks an auto radio and tells the procedure.
        for (int n = 1; n < end - start; ++n) {
            const int index = start + ((focus() - start + step * n) % (end - start) + (end - start)) % (end - start);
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
        // The highlight starts on the current selection, or on entry 0 when there is none.
        highlight_ = std::max(0, at(index).selection);
        paint();
    }

    void closeDropped(bool accept)
    {
        const int index = dropped_;
        dropped_ = -1;
        // Accepts only when the highlight names an entry; otherwise the list just closes.
        if (accept && index >= 0 && highlight_ < static_cast<int>(at(index).entries.size()))
            select(at(index), highlight_);
        paint();
    }

    int rowHeight() const
    {
        const DialogFontC& font = DialogFontC::shared();
        // One line of the font plus 2 pixels, and never under 14.
        return std::max(font.ascent() + font.descent() + 2, 14);
    }

    DialogRectS droppedRect() const
    {
        const ControlS& combo = at(dropped_);
        const int rows = std::min(static_cast<int>(combo.entries.size()), DROPPED_ROWS);
        // The list sits right below the closed box, as wide as it, with a 1-pixel border top and
        // bottom. For example, 20 entries at 14 pixels show 12 rows: 170 pixels.
        return {combo.rect.x, combo.rect.y + combo.rect.height, combo.rect.width, rows * rowHeight() + 2};
    }

    // A click closes a dropped list, on an entry choosing it.
    bool mouseTaken(int x, int y) override
    {
        // While a list is open every click is consumed. The row is counted from below the top
        // border: with the list at y = 100, a click at y = 130 and 14-pixel rows gives 29 / 14 =
        // 2, the third entry.
        hideToolTip();
        if (dropped_ < 0)
            return false;
        const DialogRectS list = droppedRect();
        if (list.contains(x, y)) {
            highlight_ = (y - list.y - 1) / rowHeight();
            closeDropped(true);
        } else {
            closeDropped(false);
        }
        return true;
    }

    // A drop-down list drops, an edit places its caret; buttons are held.
    bool holdsOnPress(int index, int x, int) override
    {
        // A combo box drops its list and an edit places its caret, and neither stays pressed.
        // Every other control is held until release.
        ControlS& control = at(index);
        if (control.kind == KindE::ComboBox) {
            drop(index);
            return false;
        }
        if (isEdit(control)) {
            placeCaret(control, x);
            return false;
        }
        return true;
    }

    // The caret goes before the first character whose right edge lies more than 2 pixels right of
    // the click, with the scroll taken into account. With 6-pixel characters, area.x 10, no scroll
    // and a click at x 20, the limit is 22; prefixes end at 16, 22 and 28, so the caret lands at
    // 2. A click past the text puts it at the end.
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

    void mouseMoved(int x, int y) override
    {
        // While a list is open the mouse only moves its highlight, repainting on change, and no
        // tooltip is shown.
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

    // The tooltip of the control under the mouse, asked from the procedure
    // when the mouse enters it.
    void updateToolTip(int x, int y)
    {
        // With overlapping tools the last one in template order wins. A tip is asked for only when
        // the mouse enters another control, and it is placed 20 pixels below the point of entry.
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
            // The last byte is forced to zero, so text the procedure left unterminated is cut
            // rather than overrun.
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
        // Alignment is the style's low two bits, read as SS_ values for static text and as ES_
        // values for edits.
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
        // For example, with the caret 150 pixels into the text, a 100-pixel area and no scroll,
        // 150 > 99 gives scroll 51, so the caret shows at the right edge; Home (caret at 0 < 51)
        // scrolls back to 0.
        const DialogRectS area = editTextArea(edit.rect);
        const int caretX = font.textWidth(edit.text.substr(0, static_cast<std::size_t>(edit.caret)).c_str());
        if (caretX - edit.scroll > area.width - 1)
            edit.scroll = caretX - area.width + 1;
        if (caretX < edit.scroll)
            edit.scroll = caretX;
    }

    void render(DialogCanvasC& canvas) override
    {
        const DialogFontC& font = DialogFontC::shared();
        canvas.fill({0, 0, width(), height()}, DialogColors::FACE);
        // defaultId can name IDOK when no push button has that id, and then no button gets the
        // default look.
        const int defaultButton = [this] {
            const int id = defaultId();
            for (int i = 0; i < count(); ++i)
                if (idOf(i) == id && at(i).kind == KindE::PushButton)
                    return i;
            return -1;
        }();
        for (int i = 0; i < count(); ++i) {
            ControlS& control = at(i);
            // Controls without WS_VISIBLE are neither drawn nor hidden from focus here.
            if (!(control.item->style & WS_VISIBLE))
                continue;
            ControlLookS look;
            look.enabled = enabled(control);
            look.focused = i == focus();
            look.pressed = i == pressed();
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
                // Only the focused edit keeps a scroll and is drawn left-aligned; the others draw
                // from their start with their own alignment.
                if (look.focused)
                    scrollToCaret(control, font);
                paintEditBox(canvas, control.rect, text, look.focused ? TextAlignE::Left : alignment(control),
                             control.caret, look.focused ? control.scroll : 0, look, font);
                break;
            case KindE::OwnerDraw: {
                CanvasPainterC painter(canvas);
                // The procedure paints owner-drawn controls through the painter in WM_DRAWITEM;
                // the focus frame goes 2 pixels inside.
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
        // The open list and the tooltip are drawn last, over the controls.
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
            // The tip is kept inside the dialog horizontally. When it would run off the bottom it
            // moves above the mouse: tipY_ is the mouse y + 20, so its top goes to y - 20 - height
            // / 2.
            rect.x = std::max(0, std::min(rect.x, width() - rect.width));
            if (rect.y + rect.height > height())
                rect.y = std::max(0, tipY_ - 40 - rect.height / 2);
            paintToolTip(canvas, rect, tipText_.c_str(), font);
        }
    }

    const DialogTemplateS& templ_;
    TemplateDialogProcT procedure_;
    void* user_;
    bool modalChild_;
    std::vector<ControlS> controls_;
    int dropped_ = -1;   // the drop-down list whose list is open
    int highlight_ = 0;  // its highlighted entry
    // The tool control under the mouse, or -1 when there is none.
    int tipControl_ = -1;
    std::string tipText_;
    int tipX_ = 0;
    int tipY_ = 0;
};

} // namespace

// The dialog lives on the stack for the whole modal run, and its result is that of run.
int runSdlTemplateDialog(const DialogTemplateS& templ, TemplateDialogProcT procedure, void* user, bool modalChild)
{
    SdlTemplateDialogC dialog(templ, procedure, user, modalChild);
    return dialog.run();
}

// Returns -1, after a debug message, for a null procedure or bytes that do not parse. The parsed
// template is local here and outlives the dialog that refers to it.
int sdlDialogBoxIndirect(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure, void* user)
{
    DialogTemplateS templ;
    if (!procedure || !parseDialogTemplate(templateBytes, size, templ)) {
        debugOutput("dialog template unreadable\n");
        return -1;
    }
    return runSdlTemplateDialog(templ, procedure, user, false);
}
