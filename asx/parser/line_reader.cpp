#include "asx/parser/line_reader.h"

#include <algorithm>

namespace {

// UTF-16 code units below 256 become those bytes, others '?'.
std::vector<char> narrowUtf16(std::string_view text, bool bigEndian)
{
    std::vector<char> narrow;
    narrow.reserve(text.size() / 2);
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(text[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(text[i + (bigEndian ? 0 : 1)]);
        narrow.push_back(hi == 0 ? static_cast<char>(lo) : '?');
    }
    return narrow;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

AsxLineReaderC::AsxLineReaderC(std::string_view text) : text_(text.data()), size_(text.size())
{
    if (startsWith(text, "\xFF\xFE") || startsWith(text, "\xFE\xFF")) {
        narrowed_ = narrowUtf16(text, text[0] == '\xFE');
        text_ = narrowed_.data();
        size_ = narrowed_.size();
    } else if (startsWith(text, "\xEF\xBB\xBF")) {
        pos_ = 3;
    }
}

bool AsxLineReaderC::readLine()
{
    const size_t size = size_;
    if (pos_ >= size) {
        line_ = {};
        keyword_ = {};
        return false;
    }
    const char* data = text_;
    const size_t start = pos_;
    const size_t limit = std::min(size, start + MAX_LINE);
    size_t end = limit;
    size_t visible = limit;
    for (size_t i = start; i < limit; ++i) {
        const char c = data[i];
        if (c == '\r' || (c == '\n' && (i == 0 || data[i - 1] != '\r'))) {
            end = i + 1;
            break;
        }
        if (c == '\0' && visible == limit)
            visible = i;
    }
    if (visible > end)
        visible = end;
    pos_ = end;
    line_ = std::string_view(data + start, visible - start);

    size_t k = 0;
    while (k < line_.size() && isSpace(line_[k]))
        ++k;
    size_t e = k;
    while (e < line_.size() && !isSpace(line_[e]))
        ++e;
    keyword_ = line_.substr(k, std::min(e - k, MAX_KEYWORD));
    return true;
}

bool AsxLineReaderC::opensBlock() const
{
    return line_.find('{') != std::string_view::npos;
}

std::string_view AsxLineReaderC::delimited(std::string_view text, char open, char close)
{
    const size_t first = text.find(open);
    if (first == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(first + 1);
    const size_t last = rest.find(close);
    if (last != std::string_view::npos)
        return rest.substr(0, last);
    // Unclosed: up to the end of the line, whichever line ends it has.
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    return rest;
}
