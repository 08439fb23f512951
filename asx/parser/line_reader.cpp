#include "asx/parser/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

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

constexpr uint64_t ONES = 0x0101010101010101u;
constexpr uint64_t HIGHS = 0x8080808080808080u;

// The high bit of every zero byte of a word; a borrow may also mark bytes
// above the lowest zero byte, but the lowest mark is always a zero byte.
uint64_t zeroBytes(uint64_t word)
{
    return (word - ONES) & ~word & HIGHS;
}

// The first LF, CR or NUL in [from, limit), or limit. Lines are some dozen
// bytes long: one pass over eight bytes at a time finds all three kinds
// where three searches would read the line three times.
size_t nextLineByte(const char* data, size_t from, size_t limit)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; from + 8 <= limit; from += 8) {
            uint64_t word;
            std::memcpy(&word, data + from, sizeof word);
            const uint64_t marks = zeroBytes(word) | zeroBytes(word ^ (ONES * '\n')) | zeroBytes(word ^ (ONES * '\r'));
            if (marks)
                return from + static_cast<size_t>(std::countr_zero(marks) / 8);
        }
    }
    for (; from < limit; ++from)
        if (data[from] == '\n' || data[from] == '\r' || data[from] == '\0')
            return from;
    return limit;
}

// Where the token at `from` ends. Keywords run to some twenty characters;
// eight at a time are passed over while none of them is a control character
// or a space.
size_t tokenEnd(std::string_view line, size_t from)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; from + 8 <= line.size(); from += 8) {
            uint64_t word;
            std::memcpy(&word, line.data() + from, sizeof word);
            // A byte below 0x21 anywhere in the word.
            if ((word - ONES * 0x21) & ~word & HIGHS)
                break;
        }
    }
    while (from < line.size() && !AsxLineReaderC::isSpace(line[from]))
        ++from;
    return from;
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

AsxLineReaderC::AsxLineReaderC(SourceT source, size_t size, size_t window)
    : source_(std::move(source)), windowSize_(std::max(window, 2 * MAX_LINE)), knownSize_(size)
{
    window_.reset(new (std::nothrow) char[windowSize_]);
    if (!window_) {
        source_ = nullptr;
        return;
    }
    text_ = window_.get();
    refill();
    if (startsWith(std::string_view(text_, size_), "\xEF\xBB\xBF"))
        pos_ = 3;
}

void AsxLineReaderC::refill()
{
    char* window = window_.get();
    const size_t left = size_ - pos_;
    std::memmove(window, window + pos_, left);
    passed_ += pos_;
    pos_ = 0;
    size_ = left;
    while (source_ && size_ < windowSize_) {
        const size_t read = source_(window + size_, windowSize_ - size_);
        if (read == 0)
            source_ = nullptr;
        size_ += read;
    }
}

size_t AsxLineReaderC::remaining() const
{
    if (!window_)
        return size_ - pos_;
    const size_t consumed = passed_ + pos_;
    return knownSize_ > consumed ? knownSize_ - consumed : size_ - pos_;
}

bool AsxLineReaderC::readLine()
{
    // A whole line, up to its end, must be in the window.
    if (source_ && size_ - pos_ < MAX_LINE + 1)
        refill();
    const size_t size = size_;
    if (pos_ >= size) {
        line_ = {};
        keyword_ = {};
        values_ = {};
        opens_ = false;
        return false;
    }
    const char* data = text_;
    const size_t start = pos_;
    const size_t limit = std::min(size, start + MAX_LINE);
    // The line ends after its first CR, or its first LF that follows no CR:
    // inside a line no CR can precede a LF (it would have ended the line), so
    // only a LF at the line's start can be the second half of a CR LF pair.
    const bool pairedLf = endedWithCr_ && data[start] == '\n';
    size_t stop = nextLineByte(data, start + (pairedLf ? 1 : 0), limit);
    size_t nul = limit;
    while (stop < limit && data[stop] == '\0') {
        nul = std::min(nul, stop);
        stop = nextLineByte(data, stop + 1, limit);
    }
    const size_t end = stop < limit ? stop + 1 : limit;
    pos_ = end;
    line_ = std::string_view(data + start, std::min(nul, end) - start);
    if (endedLine_)
        ++lineNumber_;
    endedLine_ = stop < limit;
    endedWithCr_ = endedLine_ && data[stop] == '\r';

    size_t k = 0;
    while (k < line_.size() && isSpace(line_[k]))
        ++k;
    const size_t e = tokenEnd(line_, k);
    keyword_ = line_.substr(k, std::min(e - k, MAX_KEYWORD));
    values_ = line_.substr(e);
    opens_ = std::memchr(line_.data(), '{', line_.size()) != nullptr;
    if (opens_)
        ++openBlocks_;
    else if (closesBlock() && openBlocks_-- == 0) {
        openBlocks_ = 0;
        ++strayCloses_;
    }
    return true;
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
