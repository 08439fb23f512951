#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tools/corvalux/project_diagnostics.h"

class ParameterC;

// Readers of the plain values of a project file. Each answers the value, or
// nothing after reporting at `path` what it expected instead.
using ProjectJsonT = nlohmann::ordered_json;

// True when `value` is an object whose keys are all in `allowed`; every
// other key is reported (a misspelt key would otherwise be ignored).
bool expectObject(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics,
                  std::initializer_list<std::string_view> allowed);
bool expectArray(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);

std::optional<int32_t> readInt(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
// Like readInt, and at least `minimum`.
std::optional<int32_t> readIntAtLeast(const ProjectJsonT& value, int32_t minimum, const JsonPathC& path,
                                      ProjectDiagnosticsC& diagnostics);
// A 32-bit flag word: a number, or a string of hexadecimal digits after "0x".
std::optional<uint32_t> readFlags(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
std::optional<float> readFloat(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
std::optional<double> readDouble(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics);
std::optional<std::string> readString(const ProjectJsonT& value, const JsonPathC& path,
                                      ProjectDiagnosticsC& diagnostics);
// A string as a document stores it: in the authoring tool's code page
// (Windows-1252), so that dumping the document gives the project's text back.
// A character the code page cannot hold is reported.
std::optional<std::string> readDocumentText(const ProjectJsonT& value, const JsonPathC& path,
                                            ProjectDiagnosticsC& diagnostics);
// The same conversion for a string that was read already.
std::optional<std::string> toDocumentText(const std::string& utf8, const JsonPathC& path,
                                          ProjectDiagnosticsC& diagnostics);

// A time in ticks: an integer, or a count of beats as a string such as
// "16b", "3.5b" or "16b+128" (beats plus ticks), which must come to a whole
// number of ticks.
std::optional<int32_t> readTime(const ProjectJsonT& value, int32_t ticksPerBeat, const JsonPathC& path,
                                ProjectDiagnosticsC& diagnostics);

// A value in the form of a parameter's kind, as its components: int and
// float one, vectors two or three, colours four. Int parameters also take
// one of their label texts; colours take [r, g, b, a], [r, g, b] (opaque) or
// "#rrggbb" / "#rrggbbaa".
struct ParamValueS {
    int32_t integer = 0; // int kind only; exact where a float is not
    float components[4] = {};
};
std::optional<ParamValueS> readParamValue(const ProjectJsonT& value, const ParameterC& param, const JsonPathC& path,
                                          ProjectDiagnosticsC& diagnostics);
