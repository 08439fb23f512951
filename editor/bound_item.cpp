/*
 * Helpers for editor items bound to a variable through an untyped pointer, where the item's kind
 * decides whether it holds an int32, a double or a character buffer. Values are printed with the
 * item's own printf format only if that format prints exactly one value of the right type;
 * otherwise %d or %g is used. Text typed back is parsed, forced into int32 or finite double, and
 * clamped to the item's range. Other helpers build tooltips, split newline-separated choices and
 * copy buffer text with its size limit kept.
 */
#include "editor/bound_item.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Text past 500 characters of a choice list is ignored.
constexpr std::size_t MAX_CHOICES_LENGTH = 500;
constexpr std::size_t MAX_RANGE_TOOLTIP = 80;

// Whether `format` prints exactly one value of the wanted type: flags,
// a width and precision of at most three digits each (no '*'), no length
// modifier but 'l' before a floating conversion, and "%%" anywhere.
bool formatPrintsOne(const char* format, bool floating)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* c = format; *c; ++c) {
        if (*c != '%')
            continue;
        // A lone trailing % reaches the end-of-string check below and is rejected.
        ++c;
        if (*c == '%')
            continue;
        // The *c test comes first because strchr also matches the terminating NUL.
        while (*c && std::strchr("-+ #0", *c))
            ++c;
        for (int digits = 0; *c >= '0' && *c <= '9'; ++c)
            if (++digits > 3)
                return false;
        if (*c == '.') {
            ++c;
            for (int digits = 0; *c >= '0' && *c <= '9'; ++c)
                if (++digits > 3)
                    return false;
        }
        if (floating && *c == 'l')
            ++c;
        if (!*c)
            return false;
        if (!std::strchr(floating ? "fFeEgGaA" : "diuxXoc", *c))
            return false;
        // Examples: "%.2f" and "%5.1lf" pass for doubles; "%d %d" counts two conversions, and
        // "100%%" counts none, so both fail; "%*d" and "%ld" stop on a character that is not a
        // conversion.
        ++conversions;
    }
    return conversions == 1;
}

// These casts rely on the kind matching what variable points to.
std::int32_t& intVariable(const BoundItemS& item) { return *static_cast<std::int32_t*>(item.variable); }
double& doubleVariable(const BoundItemS& item) { return *static_cast<double*>(item.variable); }

std::string formatInt(const char* format, std::int32_t value)
{
    // Output longer than 255 characters is truncated by snprintf.
    char text[256];
    // The format is checked to print one int.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, formatPrintsOne(format, false) ? format : "%d", value);
#pragma GCC diagnostic pop
    return text;
}

std::string formatDouble(const char* format, double value)
{
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, formatPrintsOne(format, true) ? format : "%g", value);
#pragma GCC diagnostic pop
    return text;
}

} // namespace

bool hasRange(const BoundItemS& item)
{
    // Bounds that are both zero mean "no range", so a range of exactly [0, 0] cannot be expressed.
    if (item.kind == BoundKindE::Double)
        return item.minimum != 0.0 || item.maximum != 0.0;
    if (item.kind == BoundKindE::Integer)
        return item.minimumInt != 0 || item.maximumInt != 0;
    return false;
}

// Clamping as max-then-min, so inverted bounds give the maximum rather than
// undefined behaviour.
void clampVariable(const BoundItemS& item)
{
    if (!item.variable || !hasRange(item))
        return;
    if (item.kind == BoundKindE::Double) {
        double& value = doubleVariable(item);
        // With bounds 0 and 100, a value of 150 becomes 100 and -5 becomes 0.
        value = std::min(std::max(value, item.minimum), item.maximum);
    } else if (item.kind == BoundKindE::Integer) {
        std::int32_t& value = intVariable(item);
        value = std::min(std::max(value, item.minimumInt), item.maximumInt);
    }
}

std::string formatValue(const BoundItemS& item, double value)
{
    if (item.kind == BoundKindE::Integer)
        return formatInt(item.format, static_cast<std::int32_t>(value));
    return formatDouble(item.format, value);
}

std::string formatVariable(const BoundItemS& item)
{
    if (!item.variable)
        return "";
    if (item.kind == BoundKindE::Integer)
        return formatInt(item.format, intVariable(item));
    if (item.kind == BoundKindE::Double)
        return formatDouble(item.format, doubleVariable(item));
    return "";
}

void storeText(const BoundItemS& item, const char* text)
{
    if (!item.variable || !text)
        return;
    if (item.kind == BoundKindE::Integer) {
        // Parsing stops at the first non-digit: "12abc" stores 12, and text with no digits stores
        // 0.
        const long long value = std::strtoll(text, nullptr, 10);
        // A value such as 99999999999 is cut to INT32_MAX before the item's own range is applied.
        intVariable(item) = static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    } else if (item.kind == BoundKindE::Double) {
        const double value = std::strtod(text, nullptr);
        // "nan" and "inf" are numbers to strtod but not values anyone means.
        doubleVariable(item) = std::isfinite(value) ? value : 0.0;
    } else {
        return;
    }
    clampVariable(item);
}

std::string toolTipText(const BoundItemS& item)
{
    auto range = [&item](const char* shape, double low, double high) {
        std::string text = shape;
        text += " in range [" + formatValue(item, low) + "," + formatValue(item, high) + "]";
        // For example "Edit integer value in range [0,100]", cut to 80 characters.
        return text.substr(0, MAX_RANGE_TOOLTIP);
    };
    switch (item.kind) {
    case BoundKindE::List: return "Combo box selection";
    case BoundKindE::Text: return "Edit a text value";
    case BoundKindE::Radio: return "Radio button";
    case BoundKindE::Check: return "Check button";
    case BoundKindE::Double:
        return hasRange(item) ? range("Edit double value", item.minimum, item.maximum) : "Edit double value";
    case BoundKindE::DateTime: return "Select the date and time";
    case BoundKindE::Integer:
        return hasRange(item) ? range("Edit integer value", item.minimumInt, item.maximumInt) : "Edit integer value";
    case BoundKindE::Color: return "Select the color from color dialog";
    case BoundKindE::DrawnArea: return "";
    }
    return "";
}

std::vector<std::string> splitChoices(const char* choices)
{
    std::vector<std::string> entries;
    if (!choices)
        return entries;
    const std::string text(choices, strnlen(choices, MAX_CHOICES_LENGTH));
    std::size_t start = 0;
    // "a\n\nb" yields "a", "" and "b"; a trailing newline adds no empty entry, because the loop
    // stops when start reaches the end.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            entries.push_back(text.substr(start));
            break;
        }
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string bufferText(const BoundItemS& item)
{
    if (!item.variable || item.bufferSize <= 0)
        return "";
    const char* buffer = static_cast<const char*>(item.variable);
    // Reading stops at the first NUL or after bufferSize characters, so an unterminated buffer is
    // not read past its size.
    return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(item.bufferSize)));
}

void storeBufferText(const BoundItemS& item, const std::string& text)
{
    if (!item.variable || item.bufferSize <= 0)
        return;
    char* buffer = static_cast<char*>(item.variable);
    // One byte is kept for the terminator: with bufferSize 4, "hello" is stored as "hel".
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.bufferSize) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}
