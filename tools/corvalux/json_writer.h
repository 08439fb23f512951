#pragma once

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON as it goes, character for character as nlohmann's dump
// prints the same values (indented by `indent` spaces, or on one line for a
// negative indent; invalid UTF-8 replaced), without building a document
// first: a scene of thousands of keys is printed in the time it takes to
// format its numbers. The text collects in memory and, with an output
// file, goes out in large pieces.
class JsonWriterC {
public:
    explicit JsonWriterC(int indent = 2, std::FILE* out = nullptr) : indent_(indent), out_(out) {}
    ~JsonWriterC() { flush(); }
    JsonWriterC(const JsonWriterC&) = delete;
    JsonWriterC& operator=(const JsonWriterC&) = delete;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The key of the next value in an object (plain ASCII, as the program's
    // own keys are).
    JsonWriterC& key(std::string_view name);

    void value(int64_t number);
    void value(bool flag);
    void null();
    // UTF-8 text.
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    // Text of a document (8-bit, in the authoring tool's code page).
    void text(std::string_view documentText);
    // A float as floatJson gives it.
    void number(float value);
    // A value built elsewhere, placed at the current depth.
    void value(const nlohmann::ordered_json& json);

    // The text written so far (without an output file: all of it).
    const std::string& str() const { return buffer_; }
    void flush();

private:
    void separate();
    void open(char bracket);
    void close(char bracket);
    void raw(std::string_view text);

    int indent_;
    std::FILE* out_;
    std::string buffer_;
    // One entry per open object or array: whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

// The text nlohmann's dump gives a float as floatJson makes it: the float
// with nine significant digits, read back as the double it spells ("1",
// "0.100000001", "1e+30" as "1e+30"), or "\"nan\"", "\"inf\"", "\"-inf\"".
// `out` needs 32 characters; answers the end of the text.
char* jsonFloatText(float value, char* out);
