/*
 * Parses a layout string by recursive descent and writes one dialog template item per control it
 * places. area walks a sequence of rows, group boxes and control letters. row divides its width
 * into equal columns and calls area for each cell. controlLetter takes that letter's arguments in
 * order, writes the control through control and records the variable it edits through bind. The
 * text cursor, the argument cursor, both id counters and the sticky ok_ flag are shared by every
 * step, so arguments are consumed in the same order as the letters that use them. Any failure
 * stops the parse and leaves the result invalid.
 */
#include "editor/dialog_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog_template.h"

namespace {

// Inset of the content on every side; buildDialogLayout adds it twice to the content height.
constexpr int CONTENT_MARGIN = 4;
// Vertical space added after each control, row and group box, and horizontal space between
// columns.
constexpr int CONTROL_GAP = 2;
constexpr int MIN_DIALOG_WIDTH = 100;
constexpr int MIN_DIALOG_HEIGHT = 10;
// Nesting deeper than any dialog needs is refused, so a hostile layout cannot
// exhaust the stack.
constexpr int MAX_DEPTH = 64;
// Largest column count or cell span accepted; it also keeps the digit loop in count far from
// overflowing.
constexpr std::int64_t MAX_COUNT = 32767;

// ORed into every control's style.
constexpr std::uint32_t CHILD = WS_CHILD | WS_VISIBLE;

// Template positions and sizes are 16-bit words, so every value is checked against the signed
// 16-bit range before it is written.
bool fitsShort(std::int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

class LayoutBuilderC {
public:
    // A null layout reads as an empty string, which lays out nothing and has a height of 0.
    LayoutBuilderC(const char* layout, std::span<const DialogArgC> args, DialogLayoutS& out)
        : text_(layout ? layout : ""), args_(args), out_(out)
    {
    }

    // Lays out the whole string in the content area; false when it fails.
    bool run(std::int64_t width, std::int64_t& height)
    {
        // The content area is the width less a margin on each side; a width of 200 gives left 4
        // and an inner width of 192. The run succeeds only if no argument or control step has
        // failed.
        return area(CONTENT_MARGIN, CONTENT_MARGIN, width - 2 * CONTENT_MARGIN, '\0', 0, height) && ok_;
    }

private:
    // Looks at the current character without consuming it; at the end of the string this is '\0'.
    char peek() const { return text_[at_]; }
    // Never moves past the terminator, so every later call at the end returns '\0' again and each
    // loop sees the end.
    char next() { return text_[at_] ? text_[at_++] : '\0'; }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A count in front of '(' or '<': digits, or a space standing for 1.
    bool count(char first, std::int64_t& n)
    {
        // For "12(" the first character is '1'. The loop reads '2', giving 12, and leaves '(' for
        // the caller to check.
        if (first == ' ') {
            n = 1;
            return true;
        }
        n = first - '0';
        while (isDigit(peek())) {
            n = n * 10 + (next() - '0');
            if (n > MAX_COUNT)
                return false;
        }
        return true;
    }

    // Takes the next argument only if its kind is one of the two given. Otherwise it marks the
    // whole layout invalid and leaves the argument cursor where it is.
    const DialogArgC* arg(DialogArgC::KindE kind, DialogArgC::KindE alternative)
    {
        if (argAt_ >= args_.size() || (args_[argAt_].kind() != kind && args_[argAt_].kind() != alternative)) {
            ok_ = false;
            return nullptr;
        }
        return &args_[argAt_++];
    }
    const char* textArg()
    {
        // A char* buffer is accepted as well, so a writable buffer can also serve as a label. Null
        // text and a failed argument both give "".
        const DialogArgC* a = arg(DialogArgC::KindE::Text, DialogArgC::KindE::TextBuffer);
        return a ? a->text() : "";
    }
    std::int64_t intArg()
    {
        // Only integers are accepted; the kind is passed twice because there is no alternative.
        const DialogArgC* a = arg(DialogArgC::KindE::Integer, DialogArgC::KindE::Integer);
        return a ? a->integer() : 0;
    }
    double realArg()
    {
        // An integer is accepted and converted, so a range can be given as 0 and 10 rather than
        // 0.0 and 10.0.
        const DialogArgC* a = arg(DialogArgC::KindE::Real, DialogArgC::KindE::Integer);
        return a ? a->real() : 0.0;
    }
    // A variable's address; null is refused, as the dialog would write there.
    void* variableArg(DialogArgC::KindE kind)
    {
        const DialogArgC* a = arg(kind, kind);
        if (a && !a->pointer())
            ok_ = false;
        return a ? a->pointer() : nullptr;
    }

    // Once ok_ is false, nothing more is written. The item count stays below 0xFFFF because
    // finishHeader stores it in a 16-bit word. An item is counted only after its record fits the
    // block.
    void control(std::uint32_t style, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                 std::int64_t id, std::uint16_t classAtom, const char* className, const char* text)
    {
        if (!ok_)
            return;
        if (!fitsShort(x) || !fitsShort(y) || !fitsShort(width) || !fitsShort(height) ||
            out_.itemCount >= 0xFFFF) {
            ok_ = false;
            return;
        }
        out_.templ.writeItem(style, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                             static_cast<int>(height), static_cast<std::uint32_t>(id), classAtom, className, text);
        if (out_.templ.overflowed()) {
            ok_ = false;
            return;
        }
        ++out_.itemCount;
        // Static texts are left out of the tooltip list; any control whose class is given by name,
        // such as the date picker, is included.
        if (classAtom != CONTROL_CLASS_STATIC || className)
            out_.toolIds.push_back(static_cast<int>(id));
    }

    // The item is added to out_.items, which property_dialog.cpp walks to show and read back the
    // variables.
    void bind(BoundKindE kind, int id, void* variable, const char* format = nullptr)
    {
        BoundItemS& item = out_.items.emplace_back();
        item.kind = kind;
        item.id = id;
        item.variable = variable;
        item.format = format;
    }

    // A label and the edit, list or picker right-aligned beside it; the
    // label sits 2 units lower so the texts line up.
    int labelled(std::int64_t left, std::int64_t y, std::int64_t width, const char* label, std::uint32_t labelStyle,
                 std::int64_t fieldWidth)
    {
        control(labelStyle | CHILD, left, y + 2, width - fieldWidth - 2, 8, nextId_++, CONTROL_CLASS_STATIC, nullptr,
                label);
        return nextId_++;
    }

    bool controlLetter(char letter, std::int64_t& left, std::int64_t& y, std::int64_t& width)
    {
        switch (letter) {
        // A static text, 8 units high, with the caller's style.
        case 's': {
            const char* text = textArg();
            const auto style = static_cast<std::uint32_t>(intArg());
            control(style | CHILD, left, y, width, 8, nextId_++, CONTROL_CLASS_STATIC, nullptr, text);
            y += 8 + CONTROL_GAP;
            return true;
        }
        // No bound item is made, so property_dialog.cpp ends the dialog on a click when the
        // caller's id is below FIRST_CONTROL_ID.
        case 'b': {
            const char* text = textArg();
            const auto style = static_cast<std::uint32_t>(intArg());
            const std::int64_t id = intArg();
            control(style | CHILD, left, y, width, 16, id, CONTROL_CLASS_BUTTON, nullptr, text);
            y += 16 + CONTROL_GAP;
            return true;
        }
        // The argument order is text, style, int*. The variable is bound under the button's own
        // id.
        case 'r':
        case 'h': {
            const char* text = textArg();
            const auto style = static_cast<std::uint32_t>(intArg());
            void* variable = variableArg(DialogArgC::KindE::IntVariable);
            const int id = nextId_++;
            control(style | (letter == 'r' ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX) | CHILD, left, y, width, 8, id,
                    CONTROL_CLASS_BUTTON, nullptr, text);
            bind(letter == 'r' ? BoundKindE::Radio : BoundKindE::Check, id, variable);
            y += 8 + CONTROL_GAP;
            return true;
        }
        // The three letters share the label, label style, edit style, width and variable
        // arguments. After those, 'e' takes a size, while 'i' and 'd' take a format and a minimum
        // and maximum.
        case 'i':
        case 'd':
        case 'e': {
            const char* label = textArg();
            const auto labelStyle = static_cast<std::uint32_t>(intArg());
            const auto editStyle = static_cast<std::uint32_t>(intArg());
            const std::int64_t editWidth = intArg();
            void* variable = variableArg(letter == 'i'   ? DialogArgC::KindE::IntVariable
                                         : letter == 'd' ? DialogArgC::KindE::DoubleVariable
                                                         : DialogArgC::KindE::TextBuffer);
            BoundItemS item;
            item.variable = variable;
            std::string initial;
            if (letter == 'e') {
                item.kind = BoundKindE::Text;
                const std::int64_t size = intArg();
                // A negative size becomes 0 and a size above INT32_MAX is cut to INT32_MAX before
                // it becomes the buffer size.
                item.bufferSize = static_cast<int>(std::clamp<std::int64_t>(size, 0, INT32_MAX));
                // The buffer is read for the edit's first text only while every argument so far
                // was accepted, so a refused buffer is never read.
                initial = ok_ ? bufferText(item) : "";
            } else {
                item.format = textArg();
                if (letter == 'i') {
                    item.kind = BoundKindE::Integer;
                    item.minimumInt = static_cast<std::int32_t>(intArg());
                    item.maximumInt = static_cast<std::int32_t>(intArg());
                } else {
                    item.kind = BoundKindE::Double;
                    item.minimum = realArg();
                    item.maximum = realArg();
                }
            }
            // The edit shares the id returned by labelled, so messages from the edit find this
            // item.
            item.id = labelled(left, y, width, label, labelStyle, editWidth);
            control(editStyle | CHILD | WS_BORDER, left + width - editWidth, y, editWidth, 12, item.id,
                    CONTROL_CLASS_EDIT, nullptr, initial.c_str());
            out_.items.push_back(item);
            y += 12 + CONTROL_GAP;
            return true;
        }
        // Argument order is label, label style, width, choices, int*. The choices text is kept as
        // the item's format and split into lines when the dialog opens.
        case 'c': {
            const char* label = textArg();
            const auto labelStyle = static_cast<std::uint32_t>(intArg());
            const std::int64_t listWidth = intArg();
            const char* choices = textArg();
            void* variable = variableArg(DialogArgC::KindE::IntVariable);
            const int id = labelled(left, y, width, label, labelStyle, listWidth);
            // The height includes the dropped list.
            control(CBS_DROPDOWNLIST | WS_BORDER | CHILD, left + width - listWidth, y, listWidth, 612, id,
                    CONTROL_CLASS_COMBOBOX, nullptr, "");
            bind(BoundKindE::List, id, variable, choices);
            y += 14;
            return true;
        }
        // The picker's class is given by name, so its atom is 0 and the writer stores the name
        // string instead.
        case 't': {
            const char* label = textArg();
            const auto labelStyle = static_cast<std::uint32_t>(intArg());
            const char* format = textArg();
            const auto pickerStyle = static_cast<std::uint32_t>(intArg());
            const std::int64_t pickerWidth = intArg();
            void* variable = variableArg(DialogArgC::KindE::TimeVariable);
            const int id = labelled(left, y, width, label, labelStyle, pickerWidth);
            control(pickerStyle | CHILD, left + width - pickerWidth, y, pickerWidth, 12, id, 0,
                    DATETIME_PICKER_CLASS, "");
            bind(BoundKindE::DateTime, id, variable, format);
            y += 12 + CONTROL_GAP;
            return true;
        }
        // Colour buttons are numbered from their own counter, so their ids never collide with
        // those of labels or fields. They are owner-drawn and painted by property_dialog.cpp.
        case 'x': {
            const auto style = static_cast<std::uint32_t>(intArg());
            const std::int64_t height = intArg();
            void* variable = variableArg(DialogArgC::KindE::ColorVariable);
            const int id = nextColorId_++;
            control(style | BS_OWNERDRAW | CHILD, left, y, width, height, id, CONTROL_CLASS_BUTTON, nullptr, "");
            bind(BoundKindE::Color, id, variable);
            y += height + CONTROL_GAP;
            return true;
        }
        // Bound with no variable, so showing and reading back skip it; the caller's id and
        // callback handle it.
        case 'a': {
            const std::int64_t height = intArg();
            const std::int64_t id = intArg();
            control(BS_OWNERDRAW | CHILD, left, y, width, height, id, CONTROL_CLASS_BUTTON, nullptr, "");
            bind(BoundKindE::DrawnArea, static_cast<int>(id), nullptr);
            y += height + CONTROL_GAP;
            return true;
        }
        // left and width are the enclosing area's own copies, so the indent lasts only to the end
        // of the current cell, group or top level.
        case 'g': {
            const std::int64_t gap = intArg();
            left += gap;
            width -= gap;
            return true;
        }
        // Moves later controls down by the argument; a negative value moves them up.
        case 'v':
            y += intArg();
            return true;
        default:
            return false;
        }
    }

    // The contents of the top level (closer '\0'), a cell ('>') or a group
    // (']') at (left, top), `width` wide; `height` is how far they reach down.
    bool area(std::int64_t left, std::int64_t top, std::int64_t width, char closer, int depth, std::int64_t& height)
    {
        // Each cell and group adds one level of depth, so this caps the recursion.
        if (depth > MAX_DEPTH)
            return false;
        std::int64_t y = top;
        while (ok_) {
            const char c = next();
            if (c == '\0' || c == '>' || c == ']') {
                // The top level ends at either closer or at the end; a cell
                // and a group only at their own closer.
                if (closer != '\0' && c != closer)
                    return false;
                // The height includes the gap after the last control; a single static text gives 8
                // + 2 = 10.
                height = y - top;
                return true;
            }
            if (isDigit(c) || c == ' ' || c == '(') {
                std::int64_t columns = 1;
                // "3(" opens three columns. A bare "(" or " (" opens one. Digits not followed by
                // '(' fail.
                if (c != '(' && (!count(c, columns) || next() != '('))
                    return false;
                std::int64_t rowHeight = 0;
                if (!row(left, y, width, columns, depth, rowHeight))
                    return false;
                y += rowHeight + CONTROL_GAP;
            } else if (c == '<' || c == ')') {
                return false; // a cell or a row's end outside a row
            } else if (c == '[') {
                // The title argument is taken before the group's contents, so arguments follow the
                // order of the text.
                const char* title = textArg();
                std::int64_t inner = 0;
                // The contents sit 4 units in from each side and 10 units below the box's top.
                if (!area(left + 4, y + 10, width - 8, ']', depth + 1, inner))
                    return false;
                // The box is written after its contents because its height depends on them, so it
                // takes the id after theirs. Contents 20 high give a box 32 high.
                control(BS_GROUPBOX | CHILD, left, y, width, inner + 12, nextId_++, CONTROL_CLASS_BUTTON, nullptr,
                        title);
                y += inner + 12 + CONTROL_GAP;
            } else {
                controlLetter(c, left, y, width); // other characters are ignored
            }
        }
        // Reached only once ok_ has gone false.
        return false;
    }

    // A row of `columns` equal columns at `y`; its height is its tallest cell's.
    bool row(std::int64_t left, std::int64_t y, std::int64_t width, std::int64_t columns, int depth,
             std::int64_t& height)
    {
        // "0(" gives 0 columns, which is refused here.
        if (columns < 1)
            return false;
        // The columns share the width less a 2-unit gap between each pair. For a width of 192 and
        // 3 columns this is (192 - 4) / 3 = 62.
        const std::int64_t columnWidth = (width - 2 * columns + 2) / columns;
        std::int64_t remaining = columns;
        std::int64_t x = left;
        height = 0;
        while (ok_) {
            const char c = next();
            if (c == ')')
                return true;
            if (isDigit(c) || c == ' ' || c == '<') {
                std::int64_t span = 1;
                // "2<" opens a cell spanning two columns; a bare "<" spans one.
                if (c != '<' && (!count(c, span) || next() != '<'))
                    return false;
                // A span may not exceed the columns still free. Columns left over at ')' simply
                // stay empty.
                if (span < 1 || span > remaining)
                    return false;
                // A cell covers its columns and the gaps between them: a span of 2 at 62 is 2 * 64
                // - 2 = 126 wide.
                const std::int64_t cellWidth = span * (columnWidth + 2) - 2;
                std::int64_t cellHeight = 0;
                if (!area(x, y, cellWidth, '>', depth + 1, cellHeight))
                    return false;
                height = std::max(height, cellHeight);
                x += cellWidth + 2;
                remaining -= span;
            } else if (c == '\0' || c == '(' || c == '>' || c == '[' || c == ']' || std::strchr("abcdeghirstvx", c)) {
                return false; // only cells inside a row, and it must be closed
            }
        }
        return false;
    }

    const char* text_;
    // Index of the next character of text_ to read.
    std::size_t at_ = 0;
    std::span<const DialogArgC> args_;
    // Index of the next argument not yet used.
    std::size_t argAt_ = 0;
    DialogLayoutS& out_;
    // Advanced for every label, bound field and group box.
    int nextId_ = FIRST_CONTROL_ID;
    int nextColorId_ = FIRST_COLOR_ID;
    // Sticky: once any step fails it stays false and ends both loops.
    bool ok_ = true;
};

} // namespace

// Resets every part of out first, so a reused DialogLayoutS never keeps items from an earlier
// build.
void buildDialogLayout(const char* title, int width, int minimumHeight, const char* layout,
                       std::span<const DialogArgC> args, DialogLayoutS& out)
{
    out.valid = false;
    out.itemCount = 0;
    out.items.clear();
    out.toolIds.clear();
    out.templ = DialogTemplateWriterC();
    // The header is written with a zero item count and size; finishHeader fills them in once both
    // are known.
    out.templ.writeHeader(PROPERTY_DIALOG_STYLE, title, 8, 400, false, "MS Sans Serif");

    std::int64_t contentHeight = 0;
    LayoutBuilderC builder(layout, args, out);
    // On failure valid stays false, and the caller does not use the template.
    if (!builder.run(width, contentHeight))
        return;
    // The contents are laid out in the given width, but the dialog is never narrower than 100. A
    // width of 60 lays out content 52 wide in a dialog 100 wide.
    const std::int64_t dialogWidth = std::max(width, MIN_DIALOG_WIDTH);
    // The content height plus both margins, but at least the larger of minimumHeight and 10.
    // Content 50 high with minimumHeight 0 gives 58.
    const std::int64_t dialogHeight = std::max<std::int64_t>(contentHeight + 8, std::max(minimumHeight, MIN_DIALOG_HEIGHT));
    // This also catches a header that did not fit the block.
    if (!fitsShort(dialogWidth) || !fitsShort(dialogHeight) || out.templ.overflowed())
        return;
    out.width = static_cast<int>(dialogWidth);
    out.height = static_cast<int>(dialogHeight);
    out.templ.finishHeader(out.itemCount, 0, 0, out.width, out.height);
    out.valid = true;
}
