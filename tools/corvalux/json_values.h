#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// The values every JSON description of a document is made of.

// Floats are printed with enough digits to read back the same value.
nlohmann::ordered_json floatJson(float value);

// Text from a document (names, labels, file names: 8-bit text in the
// authoring tool's code page) as a JSON string, which must be UTF-8.
nlohmann::ordered_json textJson(std::string_view text);
