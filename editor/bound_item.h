#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A control of a property dialog tied to one of the caller's variables. The
// list of them lives for one call of propertyDialog; the variables are the
// caller's and must outlive the call.
enum class BoundKindE : int {
    List = 1,      // int: index of the selected choice
    Text = 2,      // char buffer of bufferSize bytes
    Radio = 3,     // int: 1 checked, 0 not
    Check = 4,     // int: 1 checked, 0 not
    Double = 5,    // double
    DateTime = 6,  // int64: seconds since 1970
    Integer = 7,   // int32
    Color = 8,     // uint32: 0x00BBGGRR
    DrawnArea = 9, // the caller draws it; nothing is stored
};

struct BoundItemS {
    BoundKindE kind = BoundKindE::Text;
    int id = 0;
    // The printf format of Double and Integer, strftime's of DateTime, the
    // choices (one a line) of List; may be null.
    const char* format = nullptr;
    void* variable = nullptr;
    int bufferSize = 0;
    double minimum = 0.0, maximum = 0.0;          // Double
    std::int32_t minimumInt = 0, maximumInt = 0;  // Integer
};

// Bounds of 0 and 0 mean no range.
bool hasRange(const BoundItemS& item);
// Double and Integer: clamps the variable into the range when there is one.
void clampVariable(const BoundItemS& item);
// Double and Integer: the variable as the item's format shows it. A format
// that does not print exactly one value of the item's type is replaced by
// "%d" or "%g", so a wrong format cannot read arguments that are not there.
std::string formatVariable(const BoundItemS& item);
std::string formatValue(const BoundItemS& item, double value);
// Double and Integer: reads an edit's text as the number it begins with (0
// when it begins with none), stores it and clamps it.
void storeText(const BoundItemS& item, const char* text);
// The tooltip of the item's control; empty for a drawn area.
std::string toolTipText(const BoundItemS& item);
// The choices of a List item, split at line feeds; only the first 500
// characters count.
std::vector<std::string> splitChoices(const char* choices);
// Text: the buffer's text, never reading past its size.
std::string bufferText(const BoundItemS& item);
// Text: copies at most bufferSize - 1 characters and the terminating zero.
void storeBufferText(const BoundItemS& item, const std::string& text);
