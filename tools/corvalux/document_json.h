#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "document/document.h"
#include "tools/corvalux/json_values.h"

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
