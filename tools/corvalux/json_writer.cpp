/*
 * Streams JSON text into a string buffer, matching nlohmann's dump character for character. Each
 * key, value and opening bracket first calls separate, which writes the comma, newline and
 * indentation that dump would put there. It uses a stack with one flag per open container, plus
 * afterKey_, which lets a value follow its key directly. Calls must nest: each begin needs its
 * end, and inside an object each value needs a key before it. With an output file, the buffer goes
 * out once it passes FLUSH_SIZE, and again on flush or destruction.
 */
#include "tools/corvalux/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "chunk/document_text.h"

namespace {

// Flushed to the output file in pieces of this size.
constexpr size_t FLUSH_SIZE = 1 << 16;

using Json = nlohmann::ordered_json;

} // namespace

// Mirrors floatJson without building a value. That function parses its "%.9g" text, so integral
// text becomes a JSON integer and any other text a double, and dump prints either one.
char* jsonFloatText(float value, char* out)
{
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "\"nan\"" : (value > 0 ? "\"inf\"" : "\"-inf\"");
        const size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return out + length;
    }
    // Whole numbers below a billion (the zeros of most keys' shapes, the
    // ones of scales) print as themselves, as "%.9g" and the reader take
    // them.
    if (value == std::trunc(value) && std::fabs(value) < 1e9f) {
        // Example: 3.0f becomes "3". -0.0f also passes the test and converts to 0, so it prints
        // "0".
        const auto whole = static_cast<int64_t>(value);
        return std::to_chars(out, out + 32, whole).ptr;
    }
    // "%.9g", as floatJson prints it before reading it back.
    char printed[32];
    // Precision 9 in general format spells the float as "%.9g" does, e.g. 0.1f as "0.100000001".
    const auto end = std::to_chars(printed, printed + sizeof printed, static_cast<double>(value),
                                   std::chars_format::general, 9)
                         .ptr;
    // Text with neither a point nor an exponent would be parsed as an integer, so it is copied as
    // printed.
    const bool integral = std::memchr(printed, '.', static_cast<size_t>(end - printed)) == nullptr &&
                          std::memchr(printed, 'e', static_cast<size_t>(end - printed)) == nullptr;
    if (integral) {
        // An integer as the reader takes it: "-0" is 0.
        if (end - printed == 2 && printed[0] == '-' && printed[1] == '0') {
            *out = '0';
            return out + 1;
        }
        std::memcpy(out, printed, static_cast<size_t>(end - printed));
        return out + (end - printed);
    }
    // Any other text is read back as a double and printed with the library's double formatting,
    // which is how dump prints the parsed value.
    double read = 0.0;
    std::from_chars(printed, end, read);
    return nlohmann::detail::to_chars(out, out + 32, read);
}

void JsonWriterC::raw(std::string_view text)
{
    buffer_.append(text);
}

void JsonWriterC::flush()
{
    // Without a file, the text stays in buffer_ for str().
    if (!out_ || buffer_.empty())
        return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
}

void JsonWriterC::separate()
{
    // A value right after its key gets no comma or newline, and the flag is used up here.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At the top level there is nothing to separate.
    if (filled_.empty())
        return;
    if (filled_.back())
        buffer_ += ',';
    filled_.back() = true;
    if (indent_ >= 0) {
        buffer_ += '\n';
        // The indent is indent_ times the depth: with indent 2, a value inside two open containers
        // gets 4 spaces.
        buffer_.append(static_cast<size_t>(indent_) * filled_.size(), ' ');
    }
    // Flushes happen only between values, so one large value can leave the buffer past FLUSH_SIZE
    // until the next call.
    if (out_ && buffer_.size() >= FLUSH_SIZE)
        flush();
}

void JsonWriterC::open(char bracket)
{
    separate();
    buffer_ += bracket;
    filled_.push_back(false);
}

void JsonWriterC::close(char bracket)
{
    // Must match an earlier open. A container that got no value closes right after its bracket, as
    // "{}" or "[]", like dump.
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled && indent_ >= 0) {
        buffer_ += '\n';
        // After the pop, the closing bracket lines up with the outer depth.
        buffer_.append(static_cast<size_t>(indent_) * filled_.size(), ' ');
    }
    buffer_ += bracket;
}

JsonWriterC& JsonWriterC::key(std::string_view name)
{
    separate();
    buffer_ += '"';
    buffer_.append(name);
    // The name goes out unescaped, and the separator has a space only when indenting, as in dump.
    buffer_.append(indent_ >= 0 ? "\": " : "\":");
    afterKey_ = true;
    return *this;
}

void JsonWriterC::value(int64_t number)
{
    separate();
    char text[24];
    // Twenty-four characters hold any int64, which needs at most 20.
    raw(std::string_view(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, number).ptr - text)));
}

void JsonWriterC::value(bool flag)
{
    separate();
    raw(flag ? "true" : "false");
}

void JsonWriterC::null()
{
    separate();
    raw("null");
}

void JsonWriterC::number(float value)
{
    separate();
    char text[32];
    raw(std::string_view(text, static_cast<size_t>(jsonFloatText(value, text) - text)));
}

void JsonWriterC::value(std::string_view text)
{
    separate();
    // Dumping through the library gives dump's escaping, and the replace handler substitutes
    // invalid UTF-8.
    raw(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
}

void JsonWriterC::text(std::string_view documentText)
{
    separate();
    // Valid UTF-8 once converted; escaped as the dump escapes it.
    const std::string utf8 = documentTextToUtf8(documentText);
    buffer_ += '"';
    // Bytes from 0x80 up pass unchanged; only the quote, the backslash and control characters are
    // escaped.
    for (const char c : utf8) {
        switch (c) {
        case '"': buffer_ += "\\\""; break;
        case '\\': buffer_ += "\\\\"; break;
        case '\b': buffer_ += "\\b"; break;
        case '\f': buffer_ += "\\f"; break;
        case '\n': buffer_ += "\\n"; break;
        case '\r': buffer_ += "\\r"; break;
        case '\t': buffer_ += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                buffer_ += escaped;
            } else {
                buffer_ += c;
            }
        }
    }
    buffer_ += '"';
}

void JsonWriterC::value(const nlohmann::ordered_json& json)
{
    separate();
    // Dumped with this writer's indent, then shifted so its inner lines sit at the current depth.
    const std::string text = json.dump(indent_, ' ', false, Json::error_handler_t::replace);
    if (indent_ < 0 || filled_.empty()) {
        raw(text);
        return;
    }
    // Its lines indented to the depth it sits at.
    const std::string margin(static_cast<size_t>(indent_) * filled_.size(), ' ');
    size_t from = 0;
    // Each newline gets the margin after it. With indent 2 at depth 1, the inner lines of {"a":1}
    // move two spaces deeper and its closing brace sits at depth 1.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        buffer_.append(text, from, at + 1 - from);
        buffer_ += margin;
        from = at + 1;
    }
    buffer_.append(text, from, std::string::npos);
}
