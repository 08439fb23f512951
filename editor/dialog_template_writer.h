#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes an extended dialog template (platform/dialog_template.h) into a
// block of fixed size. Nothing is ever written past the block: a write that
// does not fit marks the writer as overflowed and is dropped whole.
class DialogTemplateWriterC {
public:
    static constexpr std::size_t BLOCK_SIZE = 102400;

    DialogTemplateWriterC();

    // The header: version 1, signature 0xFFFF, the style, no menu, the
    // default class, the title, then the font (the style has DS_SETFONT).
    // The item count and the size are written by finishHeader.
    void writeHeader(std::uint32_t style, const char* title, int pointSize, int weight, bool italic,
                     const char* typeface);
    void finishHeader(int itemCount, int x, int y, int width, int height);

    // One item record, DWORD-aligned; `className` null for a predefined
    // class given by its atom.
    void writeItem(std::uint32_t style, int x, int y, int width, int height, std::uint32_t id,
                   std::uint16_t classAtom, const char* className, const char* text);

    bool overflowed() const { return overflowed_; }
    const std::uint8_t* data() const { return block_.data(); }
    std::size_t size() const { return used_; }
    const std::vector<std::uint8_t>& block() const { return block_; }

private:
    // Appends whole or not at all.
    bool append(const std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t> block_;
    std::size_t used_ = 0;
    bool overflowed_ = false;
};
