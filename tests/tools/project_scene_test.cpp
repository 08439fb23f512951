/*
 * Builds project documents from JSON text and checks them through documentToJson, mostly by the
 * order of the dump's keys, which an ordered JSON keeps as written. The text is parsed with
 * parseProjectText and built with buildProjectDocument, whose file paths resolve against the test
 * data folder. Each test gets a fixture with its own registry, devices, document and diagnostics.
 * The tests cover a scene dumped as stored, the scene evaluated at a time, a save and load round
 * trip, JSON pointer paths on build errors, and how a scene file's custom attribute keys are
 * converted into the project's ticks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/parser/scene_reader.h"
#include "asx/scene/mesh.h"
#include "asx/scene/node.h"
#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/project_builder.h"
#include "tools/corvalux/project_text.h"

namespace {

using Json = nlohmann::ordered_json;

// A picture, then a scene with a camera, a textured material, a light with
// its gizmo, and a tree of a triangle (with a child billboard) and a camera
// link; a "ZED Azerer" shows it and sets the light's intensity through the
// effect's own list of gizmos.
constexpr const char* SCENE_PROJECT = R"({
  "files": [{"path": "png/basn2c08.png"}],
  "scenes": [{
    "path": "triangle.asx",
    "timing": {"frameSpeed": 25, "ticksPerFrame": 160, "firstFrame": 0, "lastFrame": 50},
    "cameras": [{"name": "Eye", "position": [0, 0, 100], "target": [0, 0, 0], "fov": 0.8, "near": 1, "far": 500,
                 "tracks": {"roll": {"keys": [{"time": 0, "value": 0}, {"time": 800, "value": 0.5}]}}}],
    "materials": [{"diffuse": [1, 0.5, 0], "opacity": 0.5, "texture": 0,
                   "tracks": {"diffuse": {"interpolation": "linear",
                                          "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1600, "value": [0, 0, 1]}]}}}],
    "lights": [{"name": "Key", "position": [0, 50, 50],
                "gizmo": {"params": [{"name": "Diffuse", "value": [1, 1, 0.5, 1]}]}}],
    "nodes": [
      {"type": "mesh", "name": "Tri", "parent": -1, "material": 0,
       "vertexList": [[0, 0, 0], [10, 0, 0], [0, 10, 0]], "faceList": [[0, 1, 2]],
       "textureVertexList": [[0, 0], [1, 0], [0, 1]], "textureFaceList": [[0, 1, 2]],
       "colorVertexList": [[1, 0, 0]], "colorFaceList": [[0, 0, 0]], "smoothingGroups": [1],
       "morphTargets": [[[0, 0, 0], [10, 0, 0], [0, 10, 0]], [[0, 0, 5], [10, 0, 5], [0, 10, 5]]],
       "attributes": {"params": [{"name": "speed", "kind": "int", "style": 1, "value": 3}]},
       "files": [0, null],
       "tracks": {"position": {"keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1600, "value": [8, 0, 0]}]},
                  "rotation": {"keys": [{"time": 0, "axis": [0, 0, 1], "angle": 0.5, "turns": 1}]},
                  "morph": {"keys": [{"time": 0, "values": [0, 0, 0, 0, 0, 0, 0], "weights": [0, 1]}]}}},
      {"type": "billboard", "name": "billboard->Spark", "parent": 0, "vertexList": [[1, 1, 1]]},
      {"type": "cameraLink", "name": "Eye", "parent": -1, "camera": 0}]}],
  "layers": [{"effects": [{"class": "ZED Azerer", "gizmos": {
    "Attributes": {"Scene": "triangle.asx", "Mode": "Vertex Arrays", "FPS": 25},
    "Light: Key": {"Intensity": 3}}}]}]
})";

class ProjectSceneTest : public ::testing::Test {
protected:
    // The registry needs the built-in classes so that the effect class named in a project, such as
    // "ZED Azerer", can be found during the build.
    ProjectSceneTest() { registerBuiltInClasses(registry); }

    // Stops at a syntax error and never builds then. Errors from both steps collect in the
    // fixture's diagnostics, which keep earlier errors until a test resets them.
    bool build(const std::string& text)
    {
        Json project;
        if (!parseProjectText(text, project, diagnostics))
            return false;
        return buildProjectDocument(project, ZX_TEST_DATA_DIR, registry, document, devices, diagnostics);
    }

    // Formats each error as "path: message" on its own line, so a failed assertion shows where in
    // the project the problem was.
    std::string errors() const
    {
        std::string text;
        for (const ProjectErrorS& error : diagnostics.errors())
            text += error.path + ": " + error.message + "\n";
        return text;
    }

    // The key order of an ordered_json is the order in which the dump inserted the keys, so
    // comparing these vectors checks both which keys there are and their order.
    static std::vector<std::string> keysOf(const Json& object)
    {
        std::vector<std::string> keys;
        for (const auto& item : object.items())
            keys.push_back(item.key());
        return keys;
    }

    ClassRegistryC registry;
    DeviceContextC devices;
    DocumentC document;
    ProjectDiagnosticsC diagnostics;
};

using Keys = std::vector<std::string>;

// The dump's keys are fixed: other checks read them.
TEST_F(ProjectSceneTest, DumpOfAScenePrintsItsKeys)
{
    // Streaming errors() makes a failed build print the diagnostics rather than a bare false.
    ASSERT_TRUE(build(SCENE_PROJECT)) << errors();
    // With no time given, the dump describes the document as stored, without evaluating any
    // effect.
    const Json json = documentToJson(document, devices, std::nullopt);
    // The picture comes first and the scene second, so the material's texture index 0 refers to
    // the picture.
    ASSERT_EQ(json["files"].size(), 2u);
    const Json& scene = json["files"][1]["scene"];
    EXPECT_EQ(keysOf(scene), (Keys{"info", "timing", "cameras", "materials", "lights", "nodes"}));
    EXPECT_EQ(scene["info"], "2 meshes, 1 cameras, 1 materials, 1 lights");
    EXPECT_EQ(keysOf(scene["timing"]), (Keys{"frameSpeed", "ticksPerFrame", "firstFrame", "lastFrame"}));
    // The dump lists position, target and roll tracks for the camera even though the project gave
    // only a roll track.
    EXPECT_EQ(keysOf(scene["cameras"][0]),
              (Keys{"name", "position", "target", "roll", "fov", "near", "far", "tracks"}));
    EXPECT_EQ(keysOf(scene["cameras"][0]["tracks"]), (Keys{"position", "target", "roll"}));
    EXPECT_EQ(keysOf(scene["materials"][0]), (Keys{"ambient", "diffuse", "specular", "opacity", "shininess", "third",
                                                   "texture", "tracks"}));
    EXPECT_EQ(scene["materials"][0]["texture"], 0);
    EXPECT_EQ(keysOf(scene["lights"][0]), (Keys{"name", "position", "tracks", "gizmo"}));
    // The light's gizmo is named "Light: " plus the light's name, the same name the effect's
    // gizmos use to set the intensity.
    EXPECT_EQ(scene["lights"][0]["gizmo"]["name"], "Light: Key");
    const Json& nodes = scene["nodes"];
    ASSERT_EQ(nodes.size(), 3u);
    // A mesh node's full key list, while the camera link below has only the shared keys plus
    // "camera".
    EXPECT_EQ(keysOf(nodes[0]),
              (Keys{"index", "parent", "type", "kind", "name", "parentName", "attributes", "files", "vertices", "faces",
                    "textureVertices", "colorVertices", "material", "basePosition", "baseRotation", "baseScale",
                    "baseScaleAxis", "wireColor", "morphTargets", "tracks"}));
    EXPECT_EQ(keysOf(nodes[0]["tracks"]), (Keys{"position", "rotation", "scale", "scaleAxis", "morph"}));
    EXPECT_EQ(keysOf(nodes[2]),
              (Keys{"index", "parent", "type", "kind", "name", "parentName", "attributes", "files", "camera"}));
    EXPECT_EQ(nodes[1]["parent"], 0);
    EXPECT_EQ(nodes[1]["type"], "billboard");
    EXPECT_EQ(nodes[2]["type"], "cameraLink");
    // A null entry in a node's file list survives the build and the dump as null.
    EXPECT_EQ(nodes[0]["files"], Json::parse("[0, null]"));
    // Morph targets are dumped as a count, here 2, not as their vertex arrays.
    EXPECT_EQ(nodes[0]["morphTargets"], 2);
    EXPECT_EQ(nodes[0]["attributes"]["params"][0]["name"], "speed");

    // The project gave this track only keys, yet the dump adds interpolation, before and after,
    // and gives each key ease, tension, continuity and bias values.
    const Json& position = nodes[0]["tracks"]["position"];
    EXPECT_EQ(keysOf(position), (Keys{"interpolation", "before", "after", "keys"}));
    EXPECT_EQ(keysOf(position["keys"][1]),
              (Keys{"time", "easeIn", "easeOut", "tension", "continuity", "bias", "value"}));
    EXPECT_EQ(position["keys"][1]["value"], Json::parse("[8, 0, 0]"));
    // A rotation key keeps the axis, angle and turn count it was written with, so turns stays 1
    // instead of being folded into the angle.
    EXPECT_EQ(keysOf(nodes[0]["tracks"]["rotation"]["keys"][0]),
              (Keys{"time", "easeIn", "easeOut", "tension", "continuity", "bias", "axis", "angle", "turns"}));
    EXPECT_EQ(nodes[0]["tracks"]["rotation"]["keys"][0]["turns"], 1);
    EXPECT_EQ(keysOf(nodes[0]["tracks"]["morph"]["keys"][0]),
              (Keys{"time", "easeIn", "easeOut", "tension", "continuity", "bias", "values", "weights"}));
    EXPECT_EQ(scene["cameras"][0]["tracks"]["roll"]["keys"][1]["value"], 0.5);
}

// With a time, the effect's entry tells what the frame shows: the scene
// tick (FPS 25: half a second, 1024 ticks, is frame 12.5, tick 2000) and
// every evaluated value.
TEST_F(ProjectSceneTest, DumpAtATimeGivesTheEvaluatedScene)
{
    ASSERT_TRUE(build(SCENE_PROJECT)) << errors();
    // The time 1024 is in document ticks, half a second by the description above.
    const Json json = documentToJson(document, devices, 1024);
    const Json& effect = json["composition"]["layers"][0]["effects"][0];
    const Json& scene = effect["scene"];
    EXPECT_EQ(keysOf(scene), (Keys{"tick", "camera", "cameras", "nodes", "lights", "materials"}));
    // Worked through: half a second at the effect's FPS of 25 is frame 12.5, and 12.5 × 160 ticks
    // per frame gives 2000.
    EXPECT_EQ(scene["tick"], 2000);
    EXPECT_EQ(scene["camera"], 0);
    EXPECT_EQ(keysOf(scene["cameras"][0]), (Keys{"position", "target", "roll"}));
    EXPECT_EQ(scene["cameras"][0]["roll"], 0.5);
    // The camera link, the third node, is not among the evaluated nodes, so index 1 is the
    // billboard.
    ASSERT_EQ(scene["nodes"].size(), 2u);
    EXPECT_EQ(keysOf(scene["nodes"][0]), (Keys{"index", "position", "rotation", "scale", "scaleAxis"}));
    // Tick 2000 lies past the last position key at 1600, so the position holds that key's value,
    // [8, 0, 0].
    EXPECT_EQ(scene["nodes"][0]["position"], Json::parse("[8, 0, 0]"));
    EXPECT_EQ(scene["nodes"][1]["index"], 1);
    EXPECT_EQ(keysOf(scene["lights"][0]), (Keys{"enabled", "position", "diffuse", "specular", "intensity"}));
    EXPECT_EQ(scene["lights"][0]["enabled"], true);
    // The intensity of 3 comes from the effect's "Light: Key" gizmo, while the diffuse comes from
    // the light's own gizmo parameter.
    EXPECT_EQ(scene["lights"][0]["intensity"], 3);
    EXPECT_EQ(scene["lights"][0]["diffuse"], Json::parse("[1, 1, 0.5, 1]"));
    EXPECT_EQ(keysOf(scene["materials"][0]), (Keys{"ambient", "diffuse", "specular", "opacity"}));
    // Tick 2000 is past the last diffuse key at 1600, so the colour is blue, with alpha 1 added to
    // the three components written.
    EXPECT_EQ(scene["materials"][0]["diffuse"], Json::parse("[0, 0, 1, 1]"));
    // The scene's gizmos follow the effect's own.
    const Json& gizmos = effect["gizmos"];
    // Seven gizmos in all: the effect's own five come first, then the light and the mesh.
    ASSERT_EQ(gizmos.size(), 7u);
    EXPECT_EQ(gizmos[5]["name"], "Light: Key");
    EXPECT_EQ(gizmos[6]["name"], "Tri");
}

// Stored and loaded again, the document describes the same scene. (Each
// is described twice: the first description evaluates the effect, which
// gives the scene's gizmos their ids, and the scene its values then.)
TEST_F(ProjectSceneTest, StoredScenesLoadAsBuilt)
{
    ASSERT_TRUE(build(SCENE_PROJECT)) << errors();
    MemoryChunkWriterC writer;
    // The writer is opened with the document magic so that loadDocument accepts the bytes.
    ASSERT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    ASSERT_EQ(saveDocument(writer, document, &devices), CHUNK_OK);
    ASSERT_EQ(writer.close(), CHUNK_OK);
    const std::vector<uint8_t> bytes = writer.data();
    DocumentC loaded;
    DeviceContextC loadedDevices;
    // The loaded copy gets a fresh device context, so nothing from the built document's devices
    // carries over.
    ASSERT_EQ(loadDocument(bytes.data(), bytes.size(), registry, loadedDevices, loaded), CHUNK_OK);
    EXPECT_TRUE(loaded.errors.empty());
    documentToJson(document, devices, 1024);
    const Json built = documentToJson(document, devices, 1024);
    documentToJson(loaded, loadedDevices, 1024);
    const Json again = documentToJson(loaded, loadedDevices, 1024);
    // Only the file list and the first effect's evaluated scene are compared.
    EXPECT_EQ(again["files"], built["files"]);
    EXPECT_EQ(again["composition"]["layers"][0]["effects"][0]["scene"],
              built["composition"]["layers"][0]["effects"][0]["scene"]);
}

TEST_F(ProjectSceneTest, ProblemsNameTheirPaths)
{
    struct CaseS {
        const char* nodes;
        const char* path;
    };
    // Each case is wrapped in a scene with one empty camera. Camera index 0 therefore exists, and
    // index 2 lies past the end. The cases are: a face naming vertex 1 of a one-vertex mesh, an
    // unknown node type, a parent index of 5 with two nodes, a two-point morph target for a
    // one-vertex mesh, a vertex count that disagrees with the list, an explicit index of 4 on node
    // 0, an unknown attribute kind, a rotation key without an angle, and an unknown key.
    const CaseS cases[] = {
        {R"([{"vertexList": [[0, 0, 0]], "faceList": [[0, 1, 0]]}])", "/scenes/0/nodes/0/faceList/0/1"},
        {R"([{"type": "light"}])", "/scenes/0/nodes/0/type"},
        {R"([{"name": "a"}, {"name": "b", "parent": 5}])", "/scenes/0/nodes/1/parent"},
        {R"([{"vertexList": [[0, 0, 0]], "morphTargets": [[[0, 0, 0], [1, 1, 1]]],
              "tracks": {"morph": {"keys": [{"time": 0, "weights": [1]}]}}}])", "/scenes/0/nodes/0/morphTargets/0"},
        {R"([{"vertices": 3, "vertexList": [[0, 0, 0]]}])", "/scenes/0/nodes/0/vertices"},
        {R"([{"index": 4}])", "/scenes/0/nodes/0/index"},
        {R"([{"type": "cameraLink", "camera": 2}])", "/scenes/0/nodes/0/camera"},
        {R"([{"attributes": {"params": [{"name": "x", "kind": "matrix"}]}}])", "/scenes/0/nodes/0/attributes/params/0/kind"},
        {R"([{"tracks": {"rotation": {"keys": [{"time": 0, "axis": [0, 1, 0]}]}}}])", "/scenes/0/nodes/0/tracks/rotation/keys/0"},
        {R"([{"colour": [1, 0, 0]}])", "/scenes/0/nodes/0/colour"},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.nodes);
        // Reset so that front() is this case's first error and not one left over from the previous
        // case.
        diagnostics = {};
        ASSERT_FALSE(build(std::string(R"({"scenes": [{"cameras": [{}], "nodes": )") + c.nodes + "}]}"));
        ASSERT_FALSE(diagnostics.errors().empty());
        EXPECT_EQ(diagnostics.errors().front().path, c.path) << errors();
    }
}

} // namespace

namespace {

// Keys of custom attributes are turned into the document's ticks: a scene
// file built into a project at 30 beats a minute (512 ticks a second) keys
// frame 30 of 30 a second at 512, and nothing warns that the timing is a
// guess.
TEST(ProjectSceneFileTiming, CustomAttributeKeysFollowTheProjectsTempo)
{
    namespace fs = std::filesystem;
    // Removing the folder first keeps files from an earlier run out of the build.
    const fs::path folder = fs::path(testing::TempDir()) / "scene_file_timing";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // At 160 ticks a frame, the key at 4800 is frame 30, which is one second at 30 frames a
    // second.
    std::ofstream(folder / "box.ase") << R"(*SCENE {
	*SCENE_FRAMESPEED 30
	*SCENE_TICKSPERFRAME 160
}
*GEOMOBJECT {
	*NODE_NAME "Box"
	*CUSTOM_ATTRIBUTES {
		*CA_NAME "pulse" {
			*CONTROL_FLOAT_LINEAR {
				*CONTROL_FLOAT_KEY 4800 1
			}
		}
	}
}
)";
    // Installs the reader that parses scene files. Without it, box.ase could not be read into a
    // scene.
    asxSetSceneReader(asxReadSceneFile);
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    DeviceContextC devices;
    DocumentC document;
    ProjectDiagnosticsC diagnostics;
    // Captures any message box raised during the build, so that the check below can see that no
    // warning about the timing appeared.
    CapturingMessageBoxSinkC boxes;
    Json project;
    ASSERT_TRUE(parseProjectText(R"({"beatsPerMinute": 30, "files": [{"path": "box.ase"}]})", project, diagnostics));
    ASSERT_TRUE(buildProjectDocument(project, folder, registry, document, devices, diagnostics))
        << (diagnostics.errors().empty() ? "" : diagnostics.errors()[0].path + ": " + diagnostics.errors()[0].message);
    EXPECT_TRUE(boxes.boxes().empty());
    const auto* scene = dynamic_cast<const AsxSceneC*>(document.files->getFile(0)->getImporter());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getNodeCount(), 1);
    const AsxNodeC& box = *scene->getNode(0);
    ASSERT_EQ(box.getAttributeCount(), 1);
    ASSERT_NE(box.getAttribute(0)->getController(), nullptr);
    // One second at 30 beats a minute is half a beat. With 1024 ticks a beat, that gives 512.
    EXPECT_EQ(box.getAttribute(0)->getController()->getKey(0)->getTime(), 512);
}

} // namespace
