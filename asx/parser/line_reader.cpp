#include "asx/parser/line_reader.h"

#include <algorithm>
#include <cstring>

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
    // The first CR, or the first LF that follows no CR: inside a line no CR
    // can precede a LF (it would have ended the line), so only a LF at the
    // line's start can be the second half of a CR LF pair.
    const bool pairedLf = start > 0 && data[start] == '\n' && data[start - 1] == '\r';
    // Most texts end their lines with LF or CR LF: the LF is looked for
    // first, so the search for a CR stays within the line.
    size_t end = limit;
    const size_t lfFrom = start + (pairedLf ? 1 : 0);
    if (lfFrom < limit)
        if (const void* lf = std::memchr(data + lfFrom, '\n', limit - lfFrom))
            end = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
    if (const void* cr = std::memchr(data + start, '\r', end - start))
        end = static_cast<size_t>(static_cast<const char*>(cr) - data) + 1;
    size_t visible = end;
    if (const void* nul = std::memchr(data + start, '\0', end - start))
        visible = static_cast<size_t>(static_cast<const char*>(nul) - data);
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
