#include "tools/corvalux/project_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "chunk/document_text.h"
#include "composition/parameter_kinds.h"

namespace {

// Both limits are exactly representable as doubles, so a whole number compares against them
// without rounding.
constexpr double INT32_LOW = std::numeric_limits<int32_t>::min();
constexpr double INT32_HIGH = std::numeric_limits<int32_t>::max();

// Appended piece by piece: GCC 12 reports a false -Wrestrict on a literal
// plus a temporary string here.
std::string inQuotes(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Joins the allowed key names with ", " for the unknown-key message; for example {"path", "tick"}
// gives "path, tick".
std::string listOf(std::initializer_list<std::string_view> names)
{
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

// The labels of an int parameter as a readable list: "N/A" (-1), ...
std::string labelList(const IntParameterC& param)
{
    std::string text;
    for (int i = 0; i < param.getLabelCount(); ++i) {
        if (!text.empty())
            text += ", ";
        text += '"';
        text += documentTextToUtf8(param.getLabelText(i));
        text += "\" (";
        text += std::to_string(param.getLabelValue(i));
        text += ')';
    }
    return text;
}

// Answers the value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" into 0..1 components.
bool parseHexColor(std::string_view text, float* out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // A seven-character "#rrggbb" has three pairs and leaves this alpha at 1, while "#rrggbbaa"
    // overwrites it. For "#ff8000" the components are 1, 128/255 (about 0.502), 0 and 1.
    out[3] = 1.0f;
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return true;
}

// A wrong length fails before anything is written, but a non-number partway through leaves the
// earlier components already written.
bool readNumbers(const ProjectJsonT& value, size_t count, float* out)
{
    if (!value.is_array() || value.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number())
            return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

} // namespace

bool expectObject(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics,
                  std::initializer_list<std::string_view> allowed)
{
    if (!value.is_object()) {
        diagnostics.error(path, "expected an object");
        return false;
    }
    // Every unknown key is reported, not only the first. The answer stays true for any object, so
    // the caller still reads the keys it knows.
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (std::string_view name : allowed)
            known = known || key == name;
        if (!known)
            diagnostics.error(path / key, "unknown key " + inQuotes(key) + "; this object takes " + listOf(allowed));
    }
    return true;
}

bool expectArray(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (value.is_array())
        return true;
    diagnostics.error(path, "expected an array");
    return false;
}

std::optional<int32_t> readInt(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        // A double holds every int32 exactly, so 3.0 gives 3, 3.5 falls through to "expected an
        // integer" and 3e10 gets the 32-bit message. A string or any other non-number also gets
        // "expected an integer".
        if (number == std::trunc(number) && number >= INT32_LOW && number <= INT32_HIGH)
            return static_cast<int32_t>(number);
        if (number == std::trunc(number)) {
            diagnostics.error(path, "the integer does not fit in 32 bits");
            return std::nullopt;
        }
    }
    diagnostics.error(path, "expected an integer");
    return std::nullopt;
}

std::optional<int32_t> readIntAtLeast(const ProjectJsonT& value, int32_t minimum, const JsonPathC& path,
                                      ProjectDiagnosticsC& diagnostics)
{
    const std::optional<int32_t> number = readInt(value, path, diagnostics);
    // readInt has already reported its own failure, so only an in-range integer below the minimum
    // adds this error.
    if (number && *number < minimum) {
        diagnostics.error(path, "expected an integer of at least " + std::to_string(minimum));
        return std::nullopt;
    }
    return number;
}

std::optional<uint32_t> readFlags(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // Negative numbers are not unsigned JSON numbers, so they fail here, as do numbers above
    // 0xFFFFFFFF.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFFFFFFu)
        return value.get<uint32_t>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        uint32_t flags = 0;
        // Only a lowercase "0x" prefix is taken, and "0x" alone is refused by the length check.
        // from_chars then rejects a sign, digits beyond 32 bits (out of range) and any trailing
        // character.
        if (text.starts_with("0x") && text.size() > 2) {
            const auto [end, problem] = std::from_chars(text.data() + 2, text.data() + text.size(), flags, 16);
            if (problem == std::errc() && end == text.data() + text.size())
                return flags;
        }
    }
    diagnostics.error(path, "expected a flag word: an unsigned 32-bit integer, or hexadecimal digits after \"0x\"");
    return std::nullopt;
}

std::optional<float> readFloat(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (value.is_number())
        return value.get<float>();
    diagnostics.error(path, "expected a number");
    return std::nullopt;
}

std::optional<double> readDouble(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (value.is_number())
        return value.get<double>();
    diagnostics.error(path, "expected a number");
    return std::nullopt;
}

std::optional<std::string> readString(const ProjectJsonT& value, const JsonPathC& path,
                                      ProjectDiagnosticsC& diagnostics)
{
    if (value.is_string())
        return value.get<std::string>();
    diagnostics.error(path, "expected a string");
    return std::nullopt;
}

std::optional<std::string> toDocumentText(const std::string& utf8, const JsonPathC& path,
                                          ProjectDiagnosticsC& diagnostics)
{
    // Loaders read names as C strings: a NUL would cut the text there.
    if (utf8.find('\0') != std::string::npos) {
        diagnostics.error(path, "the character U+0000 cannot be stored: a document's text would end there");
        return std::nullopt;
    }
    char32_t unstorable = 0;
    // When the conversion fails, utf8ToDocumentText names a character it could not convert through
    // `unstorable`. The message prints it with at least four hex digits, so 0x3A9 shows as
    // "U+03A9".
    std::optional<std::string> text = utf8ToDocumentText(utf8, &unstorable);
    if (!text) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unstorable));
        diagnostics.error(path, std::string("the character ") + code +
                                    " cannot be stored: documents hold Windows-1252 text");
    }
    // On failure the result is empty and the error is already recorded.
    return text;
}

std::optional<std::string> readDocumentText(const ProjectJsonT& value, const JsonPathC& path,
                                            ProjectDiagnosticsC& diagnostics)
{
    const std::optional<std::string> utf8 = readString(value, path, diagnostics);
    return utf8 ? toDocumentText(*utf8, path, diagnostics) : std::nullopt;
}

std::optional<int32_t> readTime(const ProjectJsonT& value, int32_t ticksPerBeat, const JsonPathC& path,
                                ProjectDiagnosticsC& diagnostics)
{
    if (!value.is_string()) {
        // A fractional number gets a message that points to the beat form. Whole numbers go
        // through readInt and its 32-bit check.
        if (value.is_number() && value.get<double>() != std::trunc(value.get<double>())) {
            diagnostics.error(path, "expected an integer (ticks), or beats as a string such as \"4b\"");
            return std::nullopt;
        }
        return readInt(value, path, diagnostics);
    }
    const std::string& text = value.get_ref<const std::string&>();
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    double beats = 0.0;
    // from_chars reads a plain decimal, so "3.5b" and "-2b" parse but "+2b" does not, and the
    // character right after the number must be 'b'.
    auto [cursor, problem] = std::from_chars(begin, end, beats);
    long long extra = 0;
    bool valid = problem == std::errc() && cursor != end && *cursor == 'b';
    // Anything after the 'b' must be a sign followed by digits up to the end. So "16b" alone is
    // accepted, while "16b+" and "16b+1x" are refused.
    if (valid && ++cursor != end) {
        // "+128" or "-64": from_chars takes no plus sign.
        const bool minus = *cursor == '-';
        valid = *cursor == '+' || minus;
        if (valid) {
            ++cursor;
            const auto [after, tickProblem] = std::from_chars(cursor, end, extra);
            valid = tickProblem == std::errc() && after == end && cursor != end;
            extra = minus ? -extra : extra;
        }
    }
    if (!valid) {
        diagnostics.error(path, "expected a time: ticks as an integer, or beats such as \"16b\", \"3.5b\" or "
                                "\"16b+128\", not \"" + text + "\"");
        return std::nullopt;
    }
    // With 512 ticks a beat, "3.5b" gives 1792 and "16b+128" gives 8320, while "0.3b" gives 153.6
    // and is refused as not whole. The 1e-6 tolerance absorbs the rounding of a decimal beat
    // count.
    const double ticks = beats * ticksPerBeat + static_cast<double>(extra);
    if (std::fabs(ticks - std::round(ticks)) > 1e-6) {
        diagnostics.error(path, "\"" + text + "\" is not a whole number of ticks (" + std::to_string(ticksPerBeat) +
                                    " ticks a beat)");
        return std::nullopt;
    }
    // The range is checked on the double before rounding, so the conversion below stays in range.
    if (ticks < INT32_LOW || ticks > INT32_HIGH) {
        diagnostics.error(path, "the time does not fit in 32 bits");
        return std::nullopt;
    }
    // Rounding rather than truncation, so a product such as 1791.9999999 still gives 1792.
    return static_cast<int32_t>(std::round(ticks));
}

std::optional<ParamValueS> readParamValue(const ProjectJsonT& value, const ParameterC& param, const JsonPathC& path,
                                          ProjectDiagnosticsC& diagnostics)
{
    ParamValueS result;
    switch (param.getKind()) {
    case PARAM_INT: {
        const auto& intParam = static_cast<const IntParameterC&>(param);
        if (value.is_string()) {
            // The label is compared in the document code page, and matching is exact, so case and
            // spacing count. Text that cannot be converted matches no label and falls through to
            // the error below.
            const std::optional<std::string> label = utf8ToDocumentText(value.get_ref<const std::string&>());
            for (int i = 0; label && i < intParam.getLabelCount(); ++i) {
                if (*label == intParam.getLabelText(i)) {
                    result.integer = intParam.getLabelValue(i);
                    // `integer` keeps the exact value, while components[0] holds a float copy that
                    // loses precision above 2^24.
                    result.components[0] = static_cast<float>(result.integer);
                    return result;
                }
            }
            diagnostics.error(path, intParam.getLabelCount() == 0
                                        ? "expected an integer (this parameter has no labels)"
                                        : "expected an integer or one of the labels " + labelList(intParam));
            return std::nullopt;
        }
        const std::optional<int32_t> number = readInt(value, path, diagnostics);
        if (!number)
            return std::nullopt;
        result.integer = *number;
        result.components[0] = static_cast<float>(*number);
        return result;
    }
    case PARAM_FLOAT:
        // A non-number leaves the switch and reaches the shared "expected a number" error at the
        // end.
        if (!value.is_number())
            break;
        result.components[0] = value.get<float>();
        return result;
    case PARAM_VECTOR2:
    case PARAM_VECTOR3: {
        const size_t count = param.getKind() == PARAM_VECTOR2 ? 2 : 3;
        if (readNumbers(value, count, result.components))
            return result;
        diagnostics.error(path, "expected an array of " + std::to_string(count) + " numbers");
        return std::nullopt;
    }
    case PARAM_COLOR:
        // Set before the reads so that a three-number array, which never touches slot 3, comes out
        // opaque. A four-number array overwrites it, and a four-element array with a bad element
        // then fails the three-number read on its length.
        result.components[3] = 1.0f;
        if (readNumbers(value, 4, result.components) || readNumbers(value, 3, result.components) ||
            (value.is_string() && parseHexColor(value.get_ref<const std::string&>(), result.components)))
            return result;
        diagnostics.error(path, "expected a colour: [r, g, b, a] or [r, g, b] from 0 to 1, or \"#rrggbb\" or "
                                "\"#rrggbbaa\"");
        return std::nullopt;
    // Any kind other than int, float, vectors and colour ends here.
    default:
        diagnostics.error(path, "this parameter has no numeric value");
        return std::nullopt;
    }
    diagnostics.error(path, "expected a number");
    return std::nullopt;
}
