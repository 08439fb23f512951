#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "document/document.h"

class AsxSceneC;
class DeviceContextC;
class JsonWriterC;

// Describes a loaded document as one JSON object (the `corvalux dump --json`
// format). With `tick`, layers and effects also say whether they are active
// then, and the parameters of active effects give their value at that time.
nlohmann::ordered_json documentToJson(const DocumentC& document, const DeviceContextC& devices,
                                      std::optional<int32_t> tick);

// The "scene" entry that documentToJson gives for `scene`, a scene imported
// into `document`'s file list (files it refers to are given by their index
// in that list).
nlohmann::ordered_json importedSceneJson(const DocumentC& document, const AsxSceneC& scene);
// The same, written as it goes.
void writeImportedSceneJson(JsonWriterC& out, const DocumentC& document, const AsxSceneC& scene);

// Floats are printed with enough digits to read back the same value.
nlohmann::ordered_json floatJson(float value);

// Text from a document (names, labels, file names: 8-bit text in the
// authoring tool's code page) as a JSON string, which must be UTF-8.
nlohmann::ordered_json textJson(std::string_view text);
