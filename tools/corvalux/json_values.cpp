/*
 * Builds JSON values from document text, converted to UTF-8, and from floats, with non-finite
 * floats becoming the strings "nan", "inf" or "-inf".
 */
#include "tools/corvalux/json_values.h"

#include <cmath>
#include <cstdio>

#include "chunk/document_text.h"

using Json = nlohmann::ordered_json;

Json textJson(std::string_view text)
{
    return documentTextToUtf8(text);
}

Json floatJson(float value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? Json("nan") : Json(value > 0 ? "inf" : "-inf");
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return Json::parse(text);
}
