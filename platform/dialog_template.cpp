/*
 * Parses an extended dialog template, a little-endian binary layout, into a DialogTemplateS. A
 * cursor reads words, double words and zero-terminated UTF-16 texts in order. A read past the end
 * clears its ok flag and returns zero, so parsing goes on without touching memory out of range and
 * the final ok() decides the result. Texts keep units up to 0xFF as single characters; any other
 * unit becomes '?'.
 */
#include "platform/dialog_template.h"

namespace {

class TemplateCursorC {
public:
    TemplateCursorC(const void* bytes, std::size_t size) : bytes_(static_cast<const std::uint8_t*>(bytes)), size_(size) {}

    bool ok() const { return ok_; }

    std::uint16_t word()
    {
        if (!need(2))
            return 0;
        // Little-endian: the bytes 0x34 0x12 give 0x1234.
        const std::uint16_t value = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return value;
    }

    std::uint32_t dword()
    {
        const std::uint32_t low = word();
        // The low word is read in its own statement, so it is always taken before the high one.
        return low | (static_cast<std::uint32_t>(word()) << 16);
    }

    int shortValue() { return static_cast<std::int16_t>(word()); }

    std::uint8_t byte()
    {
        if (!need(1))
            return 0;
        return bytes_[at_++];
    }

    // A zero-terminated UTF-16 text.
    std::string text()
    {
        std::string out;
        while (ok_) {
            const std::uint16_t unit = word();
            // Ends at the terminator, or when the data ends without one.
            if (unit == 0 || !ok_)
                break;
            out.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
        }
        return out;
    }

    void alignDword()
    {
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
        const std::size_t aligned = (at_ + 3) & ~static_cast<std::size_t>(3);
        if (aligned > size_)
            ok_ = false;
        else
            at_ = aligned;
    }

private:
    bool need(std::size_t count)
    {
        // A subtraction, which cannot wrap because at_ never passes size_.
        if (!ok_ || size_ - at_ < count) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace

bool parseDialogTemplate(const void* bytes, std::size_t size, DialogTemplateS& out)
{
    out = DialogTemplateS{};
    if (!bytes)
        return false;
    TemplateCursorC in(bytes, size);
    // The template must start with the words 1 and 0xFFFF; anything else is refused.
    if (in.word() != 1 || in.word() != 0xFFFF)
        return false;
    in.dword(); // help id
    in.dword(); // extended style
    out.style = in.dword();
    const int count = in.word();
    out.x = in.shortValue();
    out.y = in.shortValue();
    out.width = in.shortValue();
    out.height = in.shortValue();
    // Only templates with no menu and no named window class are accepted.
    if (in.word() != 0 || in.word() != 0) // menu, window class
        return false;
    out.title = in.text();
    if (out.style & DS_SETFONT) {
        out.pointSize = in.word();
        out.weight = in.word();
        out.italic = in.byte() != 0;
        in.byte(); // character set
        out.typeface = in.text();
    }
    // Stops once the data runs out; the last item may then be partly filled, and the call returns
    // false.
    for (int i = 0; i < count && in.ok(); ++i) {
        in.alignDword();
        DialogItemTemplateS& item = out.items.emplace_back();
        item.helpId = in.dword();
        item.exStyle = in.dword();
        item.style = in.dword();
        item.x = in.shortValue();
        item.y = in.shortValue();
        item.width = in.shortValue();
        item.height = in.shortValue();
        item.id = in.dword();
        // 0xFFFF means a class given by number; any other word is the first unit of a class name.
        if (std::uint16_t first = in.word(); first == 0xFFFF) {
            item.classAtom = in.word();
        } else {
            std::string name;
            for (std::uint16_t unit = first; unit != 0 && in.ok(); unit = in.word())
                name.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
            item.className = name;
        }
        if (std::uint16_t first = in.word(); first == 0xFFFF) {
            in.word(); // a resource ordinal as the text: not used by our dialogs
        } else {
            for (std::uint16_t unit = first; unit != 0 && in.ok(); unit = in.word())
                item.text.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
        }
        const std::uint16_t extra = in.word();
        // Skips the item's extra data, whose length in bytes is the word just read.
        for (int b = 0; b < extra && in.ok(); ++b)
            in.byte();
    }
    return in.ok();
}
