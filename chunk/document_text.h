#pragma once

#include <optional>
#include <string>
#include <string_view>

// Names, label texts, text values and file names in documents are 8-bit text
// in the authoring tool's code page, Windows-1252, not UTF-8. Tools print and
// read UTF-8, so they convert at their edge with these two functions, which
// are inverse to each other for every byte string: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same number, as the WHATWG encoding standard maps
// them, so nothing a document holds is lost on the way out and back.

// The Unicode character of one document byte.
char32_t documentCodePoint(unsigned char byte);

// Any bytes to UTF-8; never fails.
std::string documentTextToUtf8(std::string_view text);

// UTF-8 to document bytes. Without a value when the text is not valid UTF-8
// or holds a character that Windows-1252 cannot store; `unstorable` then
// receives that character (U+FFFD for invalid UTF-8).
std::optional<std::string> utf8ToDocumentText(std::string_view utf8, char32_t* unstorable = nullptr);

// UTF-8 for a terminal: C0 control characters (but line feed and tab, which
// messages use for their layout) and DEL as "\x1b", C1 control
// characters (U+0080..U+009F) as "\u009b", so that no name in a document
// can move the cursor or change colours; everything else unchanged (Windows
// paths keep their single backslashes). For text output only (JSON
// escapes on its own).
std::string escapeControlCharacters(std::string_view utf8);
// documentTextToUtf8, escaped for a terminal.
std::string documentTextForTerminal(std::string_view text);
