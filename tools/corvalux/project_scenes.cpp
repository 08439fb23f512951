/*
 * Turns a project's list of scene entries into scenes. buildProjectScenes makes one AsxSceneC per
 * entry, fills it with a fresh SceneBuilderC and then appends it to the file list. While a scene
 * is built, file indices are checked against the list as it stands, so a scene can use only files
 * that come before it. SceneBuilderC::build reads the path, the timing, then cameras, materials,
 * lights and nodes, in that order. Each reader reports problems to the shared diagnostics and
 * skips only the bad entry or field. Nodes come as a flat depth-first list; attach rebuilds the
 * tree from placed_ and branch_.
 */
#include "tools/corvalux/project_scenes.h"

#include <string>
#include <vector>

#include "asx/importer/asx_scene.h"
#include "asx/scene/attribute_gizmo.h"
#include "asx/scene/mesh.h"
#include "asx/scene/mesh_factory.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "composition/parameter_kinds.h"
#include "tools/corvalux/project_scene_values.h"

namespace {

// readName rejects longer names rather than cutting them: 255 characters pass, 256 give an error.
// It applies to the scene path, node, parent, gizmo and attribute names.
constexpr size_t MAX_SCENE_OBJECT_NAME = 255;

// The keys a parameter's entry may have besides those of applyParam.
constexpr const char* PARAM_NAMING_KEYS[] = {"name", "kind", "style", "id"};

// Order matters: makeAttribute turns the name at position k into kind k + 1, so "int" is 1,
// "color" is 5 and "file" is 7. Kind 0 means no name matched.
const char* const KIND_NAMES[] = {"int", "float", "vector2", "vector3", "color", "text", "file"};

// Builds one scene. placed_ and branch_ hold the tree state of a single build, so each scene needs
// a new builder.
class SceneBuilderC {
public:
    // Only references are kept, so the scene, context and file list must outlive the builder.
    // Errors go to the context's diagnostics.
    SceneBuilderC(AsxSceneC& scene, const ProjectContextS& context, const FileListC& files)
        : scene_(scene), context_(context), diagnostics_(context.diagnostics), files_(files)
    {
    }

    void build(const ProjectJsonT& json, const JsonPathC& path)
    {
        // When expectObject rejects the entry, nothing is read. The caller still adds the empty
        // scene to the file list.
        if (!expectObject(json, path, diagnostics_,
                          {"path", "info", "timing", "cameras", "materials", "lights", "nodes"}))
            return;
        if (json.contains("path"))
            if (const auto name = readName(json["path"], path / "path"))
                scene_.setFileName(*name);
        if (json.contains("timing"))
            readTiming(json["timing"], path / "timing");
        // Cameras are read before nodes because a cameraLink node checks its camera index against
        // getCameraCount at the time it is read.
        eachOf(json, "cameras", path, [&](const ProjectJsonT& entry, const JsonPathC& at) { readCamera(entry, at); });
        eachOf(json, "materials", path,
               [&](const ProjectJsonT& entry, const JsonPathC& at) { readMaterial(entry, at); });
        eachOf(json, "lights", path, [&](const ProjectJsonT& entry, const JsonPathC& at) { readLight(entry, at); });
        eachOf(json, "nodes", path, [&](const ProjectJsonT& entry, const JsonPathC& at) { readNode(entry, at); });
        // Runs once, after every node has been attached, so it sees the finished tree.
        scene_.assignNodeIndices();
    }

private:
    // A missing key is not an error. Each element is passed the path key/i, so a diagnostic points
    // at that exact entry.
    template <class Read>
    void eachOf(const ProjectJsonT& json, const char* key, const JsonPathC& path, Read read)
    {
        if (!json.contains(key))
            return;
        const ProjectJsonT& list = json[key];
        if (!expectArray(list, path / key, diagnostics_))
            return;
        for (size_t i = 0; i < list.size(); ++i)
            read(list[i], path / key / i);
    }

    // An over-long name is reported and returned as nullopt. Through field, this means its setter
    // is never called.
    std::optional<std::string> readName(const ProjectJsonT& value, const JsonPathC& path)
    {
        std::optional<std::string> name = readDocumentText(value, path, diagnostics_);
        if (name && name->size() > MAX_SCENE_OBJECT_NAME) {
            // The 255 in this message is MAX_SCENE_OBJECT_NAME.
            diagnostics_.error(path, "a document stores at most 255 characters here");
            return std::nullopt;
        }
        return name;
    }

    // Reads `key` of `json`, when present, with `read` into `set`.
    template <class Read, class Set>
    void field(const ProjectJsonT& json, const char* key, const JsonPathC& path, Read read, Set set)
    {
        // The setter runs only when the key is present and the reader succeeds. A failed read
        // leaves the target's earlier value as it was. Readers take (value, path, diagnostics).
        if (json.contains(key))
            if (const auto value = read(json[key], path / key, diagnostics_))
                set(*value);
    }

    void readTiming(const ProjectJsonT& json, const JsonPathC& path)
    {
        if (!expectObject(json, path, diagnostics_, {"frameSpeed", "ticksPerFrame", "firstFrame", "lastFrame"}))
            return;
        // Starts from the scene's current timing, so any absent key keeps its value. The whole
        // timing is written back once at the end.
        AsxSceneTimingS timing = scene_.getTiming();
        field(json, "frameSpeed", path, readInt, [&](int32_t v) { timing.frameSpeed = v; });
        field(json, "ticksPerFrame", path, readInt, [&](int32_t v) { timing.ticksPerFrame = v; });
        field(json, "firstFrame", path, readInt, [&](int32_t v) { timing.firstFrame = v; });
        field(json, "lastFrame", path, readInt, [&](int32_t v) { timing.lastFrame = v; });
        scene_.setTiming(timing);
    }

    // A file index into the list as it stands, or null.
    std::optional<FileHandleC*> readFile(const ProjectJsonT& value, const JsonPathC& path, bool picture)
    {
        if (value.is_null())
            return nullptr;
        const auto index = readInt(value, path, diagnostics_);
        if (!index)
            return std::nullopt;
        if (*index < 0 || *index >= files_.getFileCount()) {
            diagnostics_.error(path, "expected the index of a file before this scene (0 to " +
                                         std::to_string(files_.getFileCount() - 1) + ") or null");
            return std::nullopt;
        }
        FileHandleC* handle = files_.getFile(*index);
        const ImportableI* importer = handle->getImporter();
        // The picture check applies only when the handle has an importer; a handle without one
        // passes.
        if (picture && importer && importer->getSuperClassId() != SuperClassIdC(SUPERCLASS_IMAGE)) {
            diagnostics_.error(path, "a texture is a picture; file " + std::to_string(*index) + " is not");
            return std::nullopt;
        }
        return handle;
    }

    // The lambdas adapt the member readName to the reader signature that field expects. They
    // ignore the diagnostics argument because readName reports through diagnostics_.
    void readNodeNames(AsxNodeC& node, const ProjectJsonT& json, const JsonPathC& path)
    {
        field(json, "name", path, [&](const ProjectJsonT& v, const JsonPathC& p, ProjectDiagnosticsC&) {
            return readName(v, p);
        }, [&](const std::string& name) { node.setName(name); });
        field(json, "parentName", path, [&](const ProjectJsonT& v, const JsonPathC& p, ProjectDiagnosticsC&) {
            return readName(v, p);
        }, [&](const std::string& name) { node.setParentName(name); });
    }

    void readCamera(const ProjectJsonT& json, const JsonPathC& path)
    {
        if (!expectObject(json, path, diagnostics_,
                          {"name", "parentName", "position", "target", "roll", "fov", "near", "far", "tracks"}))
            return;
        // The camera is added before its fields are read, so even an entry with bad fields leaves
        // a camera. Camera numbers therefore follow the entries that pass expectObject.
        auto* camera = new AsxCameraC;
        scene_.addCamera(camera);
        readNodeNames(*camera, json, path);
        field(json, "position", path, readVector3, [&](Vector3C v) { camera->setPosition(v); });
        field(json, "target", path, readVector3, [&](Vector3C v) { camera->setTarget(v); });
        field(json, "roll", path, readFloat, [&](float v) { camera->setRoll(v); });
        field(json, "fov", path, readFloat, [&](float v) { camera->setFieldOfView(v); });
        field(json, "near", path, readFloat, [&](float v) { camera->setNear(v); });
        field(json, "far", path, readFloat, [&](float v) { camera->setFar(v); });
        // Each track is read only when its key is present. Its path runs under "tracks", so a
        // track error names, for example, tracks/roll.
        if (const ProjectJsonT* tracks = tracksOf(json, path, {"position", "target", "roll"})) {
            const JsonPathC at = path / "tracks";
            if (tracks->contains("position"))
                camera->setPositionTrack(readPoint3Track((*tracks)["position"], at / "position", diagnostics_));
            if (tracks->contains("target"))
                camera->setTargetTrack(readPoint3Track((*tracks)["target"], at / "target", diagnostics_));
            if (tracks->contains("roll"))
                camera->setRollTrack(readFloatTrack((*tracks)["roll"], at / "roll", diagnostics_));
        }
    }

    // Returns a pointer into json, or null when "tracks" is absent or expectObject rejects it
    // against the allowed track names.
    const ProjectJsonT* tracksOf(const ProjectJsonT& json, const JsonPathC& path,
                                 std::initializer_list<std::string_view> names)
    {
        if (!json.contains("tracks"))
            return nullptr;
        return expectObject(json["tracks"], path / "tracks", diagnostics_, names) ? &json["tracks"] : nullptr;
    }

    void readMaterial(const ProjectJsonT& json, const JsonPathC& path)
    {
        if (!expectObject(json, path, diagnostics_,
                          {"ambient", "diffuse", "specular", "opacity", "shininess", "third", "texture", "tracks"}))
            return;
        // Added before its fields are read, as with cameras, so material numbers follow the
        // accepted entries.
        auto* material = new AsxMaterialC;
        scene_.addMaterial(material);
        field(json, "ambient", path, readRgba, [&](ColorC c) { material->setAmbient(c); });
        field(json, "diffuse", path, readRgba, [&](ColorC c) { material->setDiffuse(c); });
        field(json, "specular", path, readRgba, [&](ColorC c) { material->setSpecular(c); });
        field(json, "opacity", path, readFloat, [&](float v) { material->setOpacity(v); });
        field(json, "shininess", path, readFloat, [&](float v) { material->setShininess(v); });
        field(json, "third", path, readFloat, [&](float v) { material->setThird(v); });
        // A null texture passes nullptr to setTexture. A rejected index or a file that is not a
        // picture leaves the texture untouched.
        if (json.contains("texture"))
            if (const auto texture = readFile(json["texture"], path / "texture", true))
                material->setTexture(*texture);
        if (const ProjectJsonT* tracks = tracksOf(json, path, {"diffuse", "ambient", "specular", "opacity"})) {
            const JsonPathC at = path / "tracks";
            if (tracks->contains("diffuse"))
                material->setDiffuseTrack(readPoint3Track((*tracks)["diffuse"], at / "diffuse", diagnostics_));
            if (tracks->contains("ambient"))
                material->setAmbientTrack(readPoint3Track((*tracks)["ambient"], at / "ambient", diagnostics_));
            if (tracks->contains("specular"))
                material->setSpecularTrack(readPoint3Track((*tracks)["specular"], at / "specular", diagnostics_));
            if (tracks->contains("opacity"))
                material->setOpacityTrack(readFloatTrack((*tracks)["opacity"], at / "opacity", diagnostics_));
        }
    }

    // A gizmo entry as the dump prints it: {"name", "id", "flags",
    // "params": [{"name", ...}, ...]}. The parameters are found by name, or
    // made by `make` from the entry (custom attributes).
    template <class Make>
    void readGizmo(GizmoBaseC& gizmo, const ProjectJsonT& json, const JsonPathC& path, Make make)
    {
        // "id" is allowed here but is not read.
        if (!expectObject(json, path, diagnostics_, {"name", "id", "flags", "params"}))
            return;
        field(json, "name", path, [&](const ProjectJsonT& v, const JsonPathC& p, ProjectDiagnosticsC&) {
            return readName(v, p);
        }, [&](const std::string& name) { gizmo.setName(name.c_str()); });
        field(json, "flags", path, readFlags, [&](uint32_t flags) { gizmo.setFlags(flags); });
        if (!json.contains("params"))
            return;
        const ProjectJsonT& params = json["params"];
        const JsonPathC paramsPath = path / "params";
        if (!expectArray(params, paramsPath, diagnostics_))
            return;
        for (size_t i = 0; i < params.size(); ++i) {
            const ProjectJsonT& entry = params[i];
            const JsonPathC at = paramsPath / i;
            // The name must be a string before make runs, because the lights' make calls
            // entry["name"].get<std::string>() and makeAttribute reads the name as text.
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
                diagnostics_.error(at, "expected a parameter: {\"name\": ..., \"value\": ...}");
                continue;
            }
            // A null result means make has already reported the problem, so the entry is skipped
            // without a second message.
            ParameterC* param = make(entry, at);
            if (!param)
                continue;
            // What applyParam reads: the entry without its naming keys.
            ProjectJsonT rest = entry;
            // For example, {"name": "x", "kind": "float", "value": 2} leaves {"value": 2} for
            // applyParam.
            for (const char* key : PARAM_NAMING_KEYS)
                rest.erase(key);
            // An entry with only naming keys never reaches applyParam, so the parameter keeps the
            // value it was made or found with.
            if (!rest.empty())
                applyParam(*param, rest, at, context_);
        }
    }

    void readLight(const ProjectJsonT& json, const JsonPathC& path)
    {
        if (!expectObject(json, path, diagnostics_, {"name", "position", "tracks", "gizmo"}))
            return;
        auto* light = new AsxLightC;
        scene_.addLight(light);
        readNodeNames(*light, json, path);
        field(json, "position", path, readVector3, [&](Vector3C v) { light->setPosition(v); });
        if (const ProjectJsonT* tracks = tracksOf(json, path, {"position"}))
            if (tracks->contains("position"))
                light->setPositionTrack(readPoint3Track((*tracks)["position"], path / "tracks" / "position",
                                                        diagnostics_));
        // An absent or null gizmo leaves the light without one.
        if (!json.contains("gizmo") || json["gizmo"].is_null())
            return;
        AsxLightGizmoC* gizmo = AsxLightGizmoC::createLightGizmo();
        light->setLightGizmo(gizmo);
        // Sets a default name first; readGizmo then replaces it if the entry has "name". The cut
        // to 199 characters matters for long names: "Light: " plus a 255-character name is 262
        // characters and becomes 199.
        gizmo->setName(("Light: " + light->getName()).substr(0, 199).c_str());
        readGizmo(*gizmo, json["gizmo"], path / "gizmo", [&](const ProjectJsonT& entry, const JsonPathC& at) {
            // A light's parameters already exist on its gizmo and are looked up by name; findParam
            // reports unknown names and returns null.
            return findParam(*gizmo, entry["name"].get<std::string>(), at, diagnostics_);
        });
        // Runs only when a gizmo was read, after all of its parameters have been applied.
        light->evaluate(0, 0);
    }

    // A custom attribute made from its entry: "kind" by name, "style".
    ParameterC* makeAttribute(AsxNodeC& node, const ProjectJsonT& entry, const JsonPathC& path)
    {
        // The name is already known to be a string, because readGizmo checked it before calling
        // make.
        const auto name = readName(entry["name"], path / "name");
        if (!name)
            return nullptr;
        // For example, "kind": "color" matches position 4 and gives kind 5. A missing, non-string
        // or unknown kind leaves 0.
        int kind = 0;
        if (entry.contains("kind") && entry["kind"].is_string())
            for (int k = 0; k < 7; ++k)
                if (entry["kind"].get<std::string>() == KIND_NAMES[k])
                    kind = k + 1;
        if (kind == 0) {
            diagnostics_.error(path / "kind", "an attribute needs a \"kind\": \"int\", \"float\", \"vector2\", "
                                              "\"vector3\", \"color\", \"text\" or \"file\"");
            return nullptr;
        }
        int32_t style = 0;
        // Style stays 0 when absent or unreadable.
        field(entry, "style", path, readInt, [&](int32_t v) { style = v; });
        ParameterC* param = asxCreateAttributeParam(nullptr, kind, name->c_str(), 0, style);
        // Added to the node before it is returned, so applyParam then sets the value of an
        // attribute the node already holds.
        node.addAttribute(param);
        return param;
    }

    void readNodeBase(AsxNodeC& node, const ProjectJsonT& json, const JsonPathC& path)
    {
        // Names are read first so that ensureAttributeGizmo below can name a new gizmo after the
        // node.
        readNodeNames(node, json, path);
        field(json, "kind", path, readInt, [&](int32_t kind) {
            // The kind is stored as a uint8_t; for example, 300 is reported and the node keeps its
            // kind.
            if (kind < 0 || kind > 255)
                diagnostics_.error(path / "kind", "expected a number from 0 to 255");
            else
                node.setKind(static_cast<uint8_t>(kind));
        });
        // A null "attributes" is treated like an absent one: no gizmo is made.
        if (json.contains("attributes") && !json["attributes"].is_null()) {
            const JsonPathC at = path / "attributes";
            const ProjectJsonT& attributes = json["attributes"];
            // Made with the first attribute, named after the node.
            readGizmo(*ensureAttributeGizmo(node), attributes, at,
                      [&](const ProjectJsonT& entry, const JsonPathC& p) { return makeAttribute(node, entry, p); });
        }
        // Each entry is resolved by readFile without the picture check. addFileHandle returning
        // false is taken to mean the node is full.
        if (json.contains("files")) {
            const ProjectJsonT& list = json["files"];
            if (expectArray(list, path / "files", diagnostics_))
                for (size_t i = 0; i < list.size(); ++i)
                    if (const auto handle = readFile(list[i], path / "files" / i, false))
                        if (!node.addFileHandle(*handle))
                            diagnostics_.error(path / "files" / i, "a node holds at most 65535 files");
        }
    }

    // Creates the gizmo only on the first call, named after the node, so repeated calls share one
    // gizmo.
    static AsxAttributeGizmoC* ensureAttributeGizmo(AsxNodeC& node)
    {
        if (!node.getAttributeGizmo())
            node.setAttributeGizmo(AsxAttributeGizmoC::createGizmo(node.getName().c_str()));
        return node.getAttributeGizmo();
    }

    // T is given explicitly because it names the optional that read returns. A failed element is
    // skipped, not added, so later elements move down. For example, a bad second vertex in a list
    // of three leaves two vertices, and a face using index 2 then fails.
    template <class T, class Read, class Add>
    void readList(const ProjectJsonT& json, const char* key, const JsonPathC& path, Read read, Add add)
    {
        if (!json.contains(key))
            return;
        const ProjectJsonT& list = json[key];
        if (!expectArray(list, path / key, diagnostics_))
            return;
        for (size_t i = 0; i < list.size(); ++i)
            if (const std::optional<T> value = read(list[i], path / key / i, diagnostics_))
                add(*value);
    }

    // Triples of indices, each below `limit`.
    void readFaces(const ProjectJsonT& json, const char* key, const JsonPathC& path, int limit, const char* what,
                   const std::function<void(int32_t)>& add)
    {
        // Each face is checked in full before any index is added, so a bad face adds nothing. This
        // keeps the index list a multiple of three.
        readList<std::vector<int32_t>>(
            json, key, path,
            [&](const ProjectJsonT& value, const JsonPathC& at, ProjectDiagnosticsC& diagnostics)
                -> std::optional<std::vector<int32_t>> {
                if (!value.is_array() || value.size() != 3) {
                    diagnostics.error(at, std::string("expected a face: three ") + what + " indices");
                    return std::nullopt;
                }
                std::vector<int32_t> face;
                for (size_t c = 0; c < 3; ++c) {
                    const auto index = readInt(value[c], at / c, diagnostics);
                    if (!index)
                        return std::nullopt;
                    // For example, with 8 vertices the valid indices are 0 to 7.
                    if (*index < 0 || *index >= limit) {
                        diagnostics.error(at / c, "expected the index of one of the " + std::to_string(limit) + " " +
                                                      what + "s");
                        return std::nullopt;
                    }
                    face.push_back(*index);
                }
                return face;
            },
            [&](const std::vector<int32_t>& face) {
                for (int32_t index : face)
                    add(index);
            });
    }

    // A count the dump prints beside the lists must agree with them.
    void checkCount(const ProjectJsonT& json, const char* key, const JsonPathC& path, int actual)
    {
        // Counts are only compared with what was read; they never size or shorten a list.
        if (!json.contains(key))
            return;
        if (const auto count = readInt(json[key], path / key, diagnostics_); count && *count != actual)
            diagnostics_.error(path / key, "the lists give " + std::to_string(actual) + ", not " +
                                               std::to_string(*count));
    }

    void readMesh(AsxMeshC& mesh, const ProjectJsonT& json, const JsonPathC& path)
    {
        // Set before reading, so a mesh without "baseScale" gets unit scale.
        mesh.setBaseScale({1.0f, 1.0f, 1.0f});
        field(json, "material", path, readInt, [&](int32_t v) { mesh.setMaterialIndex(v); });
        field(json, "basePosition", path, readVector3, [&](Vector3C v) { mesh.setBasePosition(v); });
        field(json, "baseRotation", path, readQuat, [&](QuatC q) { mesh.setBaseRotation(q); });
        field(json, "baseScale", path, readVector3, [&](Vector3C v) { mesh.setBaseScale(v); });
        field(json, "baseScaleAxis", path, readQuat, [&](QuatC q) { mesh.setBaseScaleAxis(q); });
        // Only red, green and blue are kept; alpha is forced to 1, as it is for colour vertices.
        field(json, "wireColor", path, readRgba, [&](ColorC c) { mesh.setWireColor({c.r, c.g, c.b, 1.0f}); });
        readList<Vector3C>(json, "vertexList", path, readVector3, [&](Vector3C v) { mesh.addVertex(v); });
        readList<Vector2C>(json, "textureVertexList", path, readUv, [&](Vector2C uv) { mesh.addTextureVertex(uv); });
        readList<ColorC>(json, "colorVertexList", path, readRgba,
                         [&](ColorC c) { mesh.addColorVertex({c.r, c.g, c.b, 1.0f}); });
        // Faces are read after all vertex lists, so each limit is the number of vertices actually
        // accepted.
        readFaces(json, "faceList", path, mesh.getVertexCount(), "vertex", [&](int32_t i) { mesh.addFaceIndex(i); });
        readFaces(json, "textureFaceList", path, mesh.getTextureVertexCount(), "texture vertex",
                  [&](int32_t i) { mesh.addTextureFaceIndex(i); });
        readFaces(json, "colorFaceList", path, mesh.getColorVertexCount(), "colour vertex",
                  [&](int32_t i) { mesh.addColorFaceIndex(i); });
        readList<int32_t>(json, "smoothingGroups", path, readInt, [&](int32_t g) { mesh.addSmoothingGroup(g); });
        checkCount(json, "vertices", path, mesh.getVertexCount());
        // The face count is the number of triples: 12 stored indices count as 4 faces.
        checkCount(json, "faces", path, mesh.getFaceIndexCount() / 3);
        checkCount(json, "textureVertices", path, mesh.getTextureVertexCount());
        checkCount(json, "colorVertices", path, mesh.getColorVertexCount());
        if (json.contains("morphTargets")) {
            const ProjectJsonT& targets = json["morphTargets"];
            const JsonPathC at = path / "morphTargets";
            // The dump prints how many there are; a project gives them.
            if (targets.is_number_integer()) {
                checkCount(json, "morphTargets", path, 0);
            } else if (expectArray(targets, at, diagnostics_)) {
                for (size_t t = 0; t < targets.size(); ++t) {
                    std::vector<Vector3C> target;
                    if (!targets[t].is_array()) {
                        diagnostics_.error(at / t, "expected a morph target: a list of [x, y, z], one per vertex");
                        continue;
                    }
                    // Unreadable positions are dropped, so a target with a bad entry falls short
                    // of the vertex count and is reported below.
                    for (size_t k = 0; k < targets[t].size(); ++k)
                        if (const auto v = readVector3(targets[t][k], at / t / k, diagnostics_))
                            target.push_back(*v);
                    if (target.size() != static_cast<size_t>(mesh.getVertexCount()))
                        diagnostics_.error(at / t, "a morph target gives one position per vertex (" +
                                                       std::to_string(mesh.getVertexCount()) + ")");
                    mesh.morphTargets().push_back(std::move(target));
                }
            }
        }
        if (const ProjectJsonT* tracks = tracksOf(json, path, {"position", "rotation", "scale", "scaleAxis", "morph"})) {
            const JsonPathC at = path / "tracks";
            if (tracks->contains("position"))
                mesh.setPositionTrack(readPoint3Track((*tracks)["position"], at / "position", diagnostics_));
            if (tracks->contains("rotation"))
                mesh.setRotationTrack(readRotTrack((*tracks)["rotation"], at / "rotation", diagnostics_));
            if (tracks->contains("scale"))
                mesh.setScaleTrack(readPoint3Track((*tracks)["scale"], at / "scale", diagnostics_));
            if (tracks->contains("scaleAxis"))
                mesh.setScaleAxisTrack(readRotTrack((*tracks)["scaleAxis"], at / "scaleAxis", diagnostics_));
            if (tracks->contains("morph"))
                mesh.setMorphTrack(readMorphTrack((*tracks)["morph"], at / "morph", diagnostics_));
        }
        // Checked after the tracks, so a "morph" track given in this entry counts.
        if (!mesh.morphTargets().empty() && !mesh.hasMorphTrack())
            diagnostics_.error(path / "morphTargets", "morph targets are stored only with a \"morph\" track");
        // Normals, the vertex array and finish come last because they depend on the finished
        // lists.
        mesh.computeNormals();
        mesh.buildVertexArray();
        mesh.finish();
    }

    void readNode(const ProjectJsonT& json, const JsonPathC& path)
    {
        if (!expectObject(json, path, diagnostics_,
                          {"index", "parent", "type", "kind", "name", "parentName", "attributes", "files", "vertices",
                           "faces", "textureVertices", "colorVertices", "material", "basePosition", "baseRotation",
                           "baseScale", "baseScaleAxis", "wireColor", "morphTargets", "tracks", "vertexList",
                           "faceList", "textureVertexList", "textureFaceList", "colorVertexList", "colorFaceList",
                           "smoothingGroups", "camera"}))
            return;
        // The index this node will have in placed_. An entry rejected before attach does not grow
        // placed_, so the next node takes this number.
        const int32_t position = static_cast<int32_t>(placed_.size());
        std::string type = "mesh";
        // The type defaults to "mesh", and an unreadable type also falls back to "mesh".
        if (json.contains("type"))
            type = readString(json["type"], path / "type", diagnostics_).value_or(type);
        Owned<AsxNodeC> node;
        if (type == "cameraLink") {
            auto* link = new AsxCameraLinkC;
            node = adopt<AsxNodeC>(link);
            field(json, "camera", path, readInt, [&](int32_t v) {
                if (v < 0 || v >= scene_.getCameraCount())
                    diagnostics_.error(path / "camera", "expected the index of one of the scene's " +
                                                            std::to_string(scene_.getCameraCount()) + " cameras");
                link->setCameraIndex(v);
            });
        } else if (type == "mesh" || type == "billboard" || type == "stream") {
            // "billboard" maps to ASX_KIND_BILLBOARD, "stream" to ASX_KIND_STREAM and "mesh" to
            // ASX_KIND_PLAIN.
            const uint8_t kind = type == "billboard" ? ASX_KIND_BILLBOARD : type == "stream" ? ASX_KIND_STREAM
                                                                                              : ASX_KIND_PLAIN;
            node = adopt<AsxNodeC>(asxCreateMeshOfKind(kind));
        } else {
            diagnostics_.error(path / "type", "expected \"mesh\", \"billboard\", \"stream\" or \"cameraLink\"");
            return;
        }
        readNodeBase(*node, json, path);
        // Only nodes whose type code is ASX_TYPE_MESH get the mesh lists, which end with finish;
        // any other node, such as a camera link, is finished directly.
        if (node->getTypeCode() == ASX_TYPE_MESH)
            readMesh(static_cast<AsxMeshC&>(*node), json, path);
        else
            node->finish();
        // The index is only checked against position; a mismatch is reported and the node keeps
        // its place in the list.
        field(json, "index", path, readInt, [&](int32_t index) {
            if (index != position)
                diagnostics_.error(path / "index", "nodes are numbered in their order: this one is " +
                                                       std::to_string(position));
        });
        // An absent or unreadable parent means -1: a top-level node.
        int32_t parent = -1;
        field(json, "parent", path, readInt, [&](int32_t v) { parent = v; });
        attach(std::move(node), parent, path);
    }

    // Depth first: a node's parent is the node before it or one of that
    // node's ancestors, so the list's order is the tree's.
    void attach(Owned<AsxNodeC> node, int32_t parent, const JsonPathC& path)
    {
        // The pointer is kept before ownership moves, so placed_ can still reach the node after
        // release.
        AsxNodeC* raw = node.get();
        if (parent < 0) {
            // A top-level node starts a new branch.
            branch_.clear();
            scene_.addNode(node.release());
        } else {
            // Pops back to the parent. For example, nodes 0 (top), 1 (parent 0), 2 (parent 1) and
            // 3 (parent 0): the branch is [0, 1, 2] when node 3 comes, popping leaves [0], and
            // node 3 joins node 0, giving [0, 3].
            while (!branch_.empty() && branch_.back() != parent)
                branch_.pop_back();
            // The parent is not on the current branch, for example a later index or a node in a
            // finished subtree. The node is reported and added at the top level, and the now empty
            // branch restarts from it.
            if (branch_.empty()) {
                diagnostics_.error(path / "parent", "nodes go depth first: the parent is the node before this one or "
                                                    "one of its ancestors");
                scene_.addNode(node.release());
            } else {
                // The index is valid because everything on branch_ was pushed alongside placed_.
                placed_[static_cast<size_t>(parent)]->addChild(node.release());
            }
        }
        // Pushed after the node is attached, so its number equals its position in placed_; later
        // nodes can name it as their parent.
        branch_.push_back(static_cast<int32_t>(placed_.size()));
        placed_.push_back(raw);
    }

    AsxSceneC& scene_;
    const ProjectContextS& context_;
    // Taken from the context, so errors from every scene in the project collect in one place.
    ProjectDiagnosticsC& diagnostics_;
    const FileListC& files_;
    std::vector<AsxNodeC*> placed_;   // every node so far, by its index
    std::vector<int32_t> branch_;     // the indices from the top node to the last one
};

} // namespace

// Each entry makes a scene, even one with errors. The scene is added only after its build, so its
// readFile checks see only the files before it, never the scene itself.
void buildProjectScenes(const ProjectJsonT& entries, const JsonPathC& path, const ProjectContextS& context,
                        FileListC& files)
{
    if (!expectArray(entries, path, context.diagnostics))
        return;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* scene = new AsxSceneC;
        // A temporary builder per scene gives every scene empty placed_ and branch_.
        SceneBuilderC(*scene, context, files).build(entries[i], path / i);
        files.addFile(scene);
    }
}
