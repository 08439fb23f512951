/*
 * Builds a dialog template in a fixed block. Each header or item record is first built in a
 * temporary vector of little-endian words, then append copies it into the block only if the whole
 * record fits. writeHeader comes first with a zero item count and size, then writeItem once per
 * control, and finally finishHeader patches the count and size in place at a fixed offset.
 */
#include "editor/dialog_template_writer.h"

#include <cstring>

namespace {

// Version and signature words plus the help id, extended style and style dwords take 2 + 2 + 4 + 4
// + 4 = 16 bytes, so the item count is at 16. The x, y, width and height words follow it.
constexpr std::size_t ITEM_COUNT_OFFSET = 16;

// Low byte first; bits above 16 are dropped.
void putWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putDword(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

// Texts are 8-bit; each byte becomes the UTF-16 unit of the same value (the
// Latin-1 reading), so any byte string survives, valid UTF-8 or not.
void putText(std::vector<std::uint8_t>& out, const char* text)
{
    // Null is written as an empty text; the zero word ends it.
    for (const char* c = text ? text : ""; *c; ++c)
        putWord(out, static_cast<unsigned char>(*c));
    putWord(out, 0);
}

void setWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value)
{
    block[offset] = static_cast<std::uint8_t>(value);
    block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

// The block has its full size from the start; size() reports only the bytes used.
DialogTemplateWriterC::DialogTemplateWriterC() : block_(BLOCK_SIZE, 0) {}

bool DialogTemplateWriterC::append(const std::vector<std::uint8_t>& bytes)
{
    // The overflow flag is sticky, so after one record is dropped, later ones are refused even if
    // they would fit, and the template never has a gap. The subtraction cannot wrap because used_
    // never exceeds the block size.
    if (overflowed_ || bytes.size() > block_.size() - used_) {
        overflowed_ = true;
        return false;
    }
    std::memcpy(block_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
}

void DialogTemplateWriterC::writeHeader(std::uint32_t style, const char* title, int pointSize, int weight,
                                        bool italic, const char* typeface)
{
    std::vector<std::uint8_t> header;
    putWord(header, 1);
    putWord(header, 0xFFFF);
    putDword(header, 0); // help id
    putDword(header, 0); // extended style
    putDword(header, style);
    putWord(header, 0); // item count
    for (int i = 0; i < 4; ++i)
        putWord(header, 0); // x, y, width, height
    putWord(header, 0); // no menu
    putWord(header, 0); // default class
    putText(header, title);
    putWord(header, static_cast<std::uint32_t>(pointSize));
    putWord(header, static_cast<std::uint32_t>(weight));
    header.push_back(italic ? 1 : 0);
    header.push_back(0); // character set
    putText(header, typeface);
    append(header);
}

void DialogTemplateWriterC::finishHeader(int itemCount, int x, int y, int width, int height)
{
    // Does nothing unless the header's count and size words, which end 26 bytes in, were written.
    if (used_ < ITEM_COUNT_OFFSET + 10)
        return;
    setWord(block_, ITEM_COUNT_OFFSET, static_cast<std::uint32_t>(itemCount));
    setWord(block_, ITEM_COUNT_OFFSET + 2, static_cast<std::uint32_t>(x));
    setWord(block_, ITEM_COUNT_OFFSET + 4, static_cast<std::uint32_t>(y));
    setWord(block_, ITEM_COUNT_OFFSET + 6, static_cast<std::uint32_t>(width));
    setWord(block_, ITEM_COUNT_OFFSET + 8, static_cast<std::uint32_t>(height));
}

void DialogTemplateWriterC::writeItem(std::uint32_t style, int x, int y, int width, int height, std::uint32_t id,
                                      std::uint16_t classAtom, const char* className, const char* text)
{
    // Zero padding up to the next multiple of 4. With 61 bytes used it adds 3, so the record
    // starts at 64. The padding is dropped along with the record if it does not fit.
    std::vector<std::uint8_t> item((4 - used_ % 4) % 4, 0);
    putDword(item, 0); // help id
    putDword(item, 0); // extended style
    putDword(item, style);
    putWord(item, static_cast<std::uint32_t>(x));
    putWord(item, static_cast<std::uint32_t>(y));
    putWord(item, static_cast<std::uint32_t>(width));
    putWord(item, static_cast<std::uint32_t>(height));
    putDword(item, id);
    // A named class is written as a text; a predefined class is written as 0xFFFF followed by its
    // atom.
    if (className) {
        putText(item, className);
    } else {
        putWord(item, 0xFFFF);
        putWord(item, classAtom);
    }
    putText(item, text);
    putWord(item, 0); // no creation data
    append(item);
}
