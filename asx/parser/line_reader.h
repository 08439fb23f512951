#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The scene text cut into lines as the parser sees them. A line ends after a
// carriage return (which stays in it, so the line feed of a CR LF pair starts
// the next line), after a line feed that no carriage return precedes, after
// 1000 characters, or at the end of the text. Everything from a line's first
// NUL on is invisible, as it would be to the C string functions the format
// was made for. A UTF-16 text (known by its byte-order mark) is narrowed to
// 8 bits first, so such files read like their 8-bit twins.
class AsxLineReaderC {
public:
    static constexpr size_t MAX_LINE = 1000;
    // The keyword buffer holds 255 characters; a longer first token is cut
    // (it can never equal a keyword anyway).
    static constexpr size_t MAX_KEYWORD = 255;

    // Reads `text` in place (it must outlive the reader), or a narrowed copy
    // of a UTF-16 text.
    explicit AsxLineReaderC(std::string_view text);
    // Reads an 8-bit text as `source` gives it (into a buffer, at most so
    // many bytes; 0 at the end), through a window of `window` bytes that
    // moves along: the text costs the window, whatever its size. `size` is
    // the text's size where known (0 for unknown), for remaining().
    using SourceT = std::function<size_t(char* into, size_t most)>;
    AsxLineReaderC(SourceT source, size_t size, size_t window = DEFAULT_WINDOW);
    static constexpr size_t DEFAULT_WINDOW = 1 << 18;

    // Moves to the next line; false when the text has nothing left.
    bool readLine();
    bool atEnd() const { return pos_ >= size_; }
    // Bytes not yet read, to keep allocations that a count in the text asks
    // for within what the text can fill.
    size_t remaining() const;

    // The number of the current line in the file as an editor counts lines
    // (a CR LF pair ends one line; the pieces of an overlong line share its
    // number), from 1.
    int64_t lineNumber() const { return lineNumber_; }
    // Ends the text here: every later readLine answers false.
    void stop()
    {
        pos_ = size_;
        source_ = nullptr;
    }

    std::string_view line() const { return line_; }
    // The line's first whitespace-delimited token.
    std::string_view keyword() const { return keyword_; }
    // The line after its first token: where "%*s" leaves a scan.
    std::string_view values() const { return values_; }
    bool is(std::string_view keyword) const { return keyword_ == keyword; }
    // A '{' anywhere in the line.
    bool opensBlock() const { return opens_; }
    bool closesBlock() const { return keyword_ == "}"; }
    // Lines that opened a block less those that closed one, over the lines
    // read so far, as if no "}" came before its "{" ...
    int64_t openBlocks() const { return openBlocks_; }
    // ... and the "}" lines that came when no block was open.
    int64_t strayCloses() const { return strayCloses_; }
    // The text after the line's first '"' up to the next one, or to the end
    // of the line without its line-end characters.
    std::string_view quoted() const { return delimited(line_, '"', '"'); }
    // The text after the first '(' up to the next ')'.
    std::string_view parenthesised() const { return delimited(line_, '(', ')'); }

    static std::string_view delimited(std::string_view text, char open, char close);
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

private:
    // Moves what is left of the window to its start and fills the rest.
    void refill();

    SourceT source_;
    std::unique_ptr<char[]> window_;
    size_t windowSize_ = 0;
    size_t knownSize_ = 0;
    // Bytes of the text that moved out of the window.
    size_t passed_ = 0;
    bool endedWithCr_ = false;
    std::vector<char> narrowed_;
    const char* text_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    std::string_view line_;
    std::string_view keyword_;
    std::string_view values_;
    bool opens_ = false;
    bool endedLine_ = true;
    int64_t lineNumber_ = 0;
    int64_t openBlocks_ = 0;
    int64_t strayCloses_ = 0;
};
