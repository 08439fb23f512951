/*
 * Converts between document bytes and Unicode. On the way out each byte maps to one code point,
 * through the table for 0x80 to 0x9F and unchanged otherwise, and is encoded as UTF-8. On the way
 * back each UTF-8 sequence is decoded and mapped back to a single byte by searching the same
 * table. The first character that cannot be decoded or stored stops the whole conversion.
 * escapeControlCharacters works on UTF-8, so it is applied after conversion.
 */
#include "chunk/document_text.h"

#include <array>
#include <cstdint>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> HIGH_CONTROLS = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t codePointOfByte(uint8_t byte)
{
    // Only these 32 bytes go through the table; every other byte is its own code point.
    if (byte >= 0x80 && byte < 0xA0)
        return HIGH_CONTROLS[byte - 0x80u];
    return byte;
}

std::optional<uint8_t> byteOfCodePoint(char32_t c)
{
    // Bytes below 0x80 and from 0xA0 to 0xFF map straight back; otherwise a linear search of the
    // 32 table entries gives the byte 0x80 plus the index.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<uint8_t>(c);
    for (size_t i = 0; i < HIGH_CONTROLS.size(); ++i)
        if (HIGH_CONTROLS[i] == c)
            return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

// Three bytes at most, which covers every code point that codePointOfByte returns. Example: 0xE9
// gives 0xC0|3 = C3 and 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point that starts at `at`, advancing it; U+FFFD (and one byte)
// for anything that is not well-formed UTF-8, overlong forms and surrogates
// included.
char32_t nextCodePoint(std::string_view text, size_t& at, bool& valid)
{
    // The caller guarantees at < text.size(); the lead byte is consumed at once.
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07u, minimum = 0x10000;
    } else {
        valid = false;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text consumes only its lead byte.
    if (text.size() - at < static_cast<size_t>(extra)) {
        valid = false;
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
        // A byte that is not a continuation byte is left unconsumed, so the next call starts
        // decoding there.
        if ((next & 0xC0) != 0x80) {
            valid = false;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    at += static_cast<size_t>(extra);
    // Example: C0 80 decodes to 0, below the minimum 0x80, so it is rejected as overlong.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        valid = false;
        return 0xFFFD;
    }
    return c;
}

} // namespace

char32_t documentCodePoint(unsigned char byte)
{
    return codePointOfByte(byte);
}

std::string documentTextToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text)
        appendUtf8(out, codePointOfByte(static_cast<uint8_t>(byte)));
    return out;
}

std::string escapeControlCharacters(std::string_view utf8)
{
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<uint8_t>(utf8[i + 1]) >= 0x80 &&
                   static_cast<uint8_t>(utf8[i + 1]) <= 0x9F) {
            const auto c1 = static_cast<uint8_t>(utf8[++i]);
            out += "\\u00";
            out += HEX[c1 >> 4];
            out += HEX[c1 & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string documentTextForTerminal(std::string_view text)
{
    return escapeControlCharacters(documentTextToUtf8(text));
}

std::optional<std::string> utf8ToDocumentText(std::string_view utf8, char32_t* unstorable)
{
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        bool valid = true;
        const char32_t c = nextCodePoint(utf8, at, valid);
        // Invalid UTF-8 leaves byte empty with c = U+FFFD. Valid but unmappable input reports its
        // own code point.
        const std::optional<uint8_t> byte = valid ? byteOfCodePoint(c) : std::nullopt;
        if (!byte) {
            if (unstorable)
                *unstorable = c;
            // No partial result is returned.
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}
