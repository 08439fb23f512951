#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

class AsxPlayerC;
class AsxSceneC;
class FileHandleC;
class GizmoBaseC;
class JsonWriterC;
class TimeContextC;

// How the rest of the document's description shows what scenes refer to:
// a gizmo as an effect's gizmo entry, a file as its index in the file list.
struct SceneJsonContextS {
    std::function<nlohmann::ordered_json(const GizmoBaseC&)> gizmo;
    std::function<nlohmann::ordered_json(const FileHandleC*)> file;
};

// The "scene" of a scene importer's file entry: information text, timing,
// cameras, materials, lights and the node tree (a flat depth-first list)
// with every track and key as stored.
nlohmann::ordered_json sceneJson(const AsxSceneC& scene, const SceneJsonContextS& context);
// The same, written as it goes.
void writeSceneJson(JsonWriterC& out, const AsxSceneC& scene, const SceneJsonContextS& context);

// The "scene" of a "ZED Azerer" effect's entry at an effect-local time: the
// effect evaluated then, its scene tick and camera, and the scene's
// cameras, meshes (depth first), lights and materials evaluated at that
// tick and time. Evaluating changes the scene's current values, as playing
// it would.
nlohmann::ordered_json playerSceneJson(AsxPlayerC& effect, int32_t localTime, TimeContextC& timeContext);

// The scene's "cameras", "nodes" (meshes), "lights" and "materials"
// evaluated at a scene tick and an effect-local time, as the effect's entry
// gives them; empty lists without a scene.
nlohmann::ordered_json sceneAtJson(AsxSceneC* scene, int32_t tick, int32_t localTime);
