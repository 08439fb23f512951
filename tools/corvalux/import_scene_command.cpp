#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/parser.h"
#include "document/document.h"
#include "document/document_text.h"
#include "document/file_list.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/project_import_host.h"
#include "tools/corvalux/scene_json.h"

namespace {

using Json = nlohmann::ordered_json;

std::string printed(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// How many keys a track of the scene's JSON holds; 0 for no track.
size_t keyCount(const Json& track)
{
    return track.is_object() && track.contains("keys") ? track["keys"].size() : 0;
}

std::string trackCounts(const Json& tracks)
{
    std::string text;
    for (const auto& [name, track] : tracks.items())
        if (keyCount(track) > 0)
            text += (text.empty() ? "" : ", ") + name + " " + std::to_string(keyCount(track));
    return text.empty() ? "" : " keys: " + text;
}

// What an author looks for first, from the scene's JSON description (whose
// texts are already UTF-8).
void printScene(const std::string& path, const Json& scene, const std::vector<std::string>& warnings)
{
    const Json& timing = scene["timing"];
    std::printf("%s\n%s\n", path.c_str(), scene["info"].get<std::string>().c_str());
    std::printf("timing: %d frames per second, %d ticks per frame, frames %d to %d\n",
                timing["frameSpeed"].get<int>(), timing["ticksPerFrame"].get<int>(), timing["firstFrame"].get<int>(),
                timing["lastFrame"].get<int>());
    std::map<int, int> depths;
    std::printf("nodes (%zu):\n", scene["nodes"].size());
    for (const Json& node : scene["nodes"]) {
        const int parent = node["parent"].get<int>();
        const auto found = depths.find(parent);
        const int depth = found == depths.end() ? 0 : found->second + 1;
        depths[node["index"].get<int>()] = depth;
        std::printf("  %*s%d %s \"%s\"", depth * 2, "", node["index"].get<int>(),
                    node["type"].get<std::string>().c_str(), node["name"].get<std::string>().c_str());
        if (node.contains("vertices"))
            std::printf(": %d vertices, %d faces, %d texture vertices, material %d", node["vertices"].get<int>(),
                        node["faces"].get<int>(), node["textureVertices"].get<int>(), node["material"].get<int>());
        else if (node.contains("camera"))
            std::printf(": camera %d", node["camera"].get<int>());
        if (node.contains("tracks"))
            std::printf("%s", trackCounts(node["tracks"]).c_str());
        if (node["attributes"].is_object())
            std::printf(", %zu custom attributes", node["attributes"]["params"].size());
        std::printf("\n");
    }
    std::printf("cameras (%zu):\n", scene["cameras"].size());
    for (const Json& camera : scene["cameras"])
        std::printf("  \"%s\" fov %s%s\n", camera["name"].get<std::string>().c_str(), printed(camera["fov"]).c_str(),
                    trackCounts(camera["tracks"]).c_str());
    std::printf("lights (%zu):\n", scene["lights"].size());
    for (const Json& light : scene["lights"])
        std::printf("  \"%s\" at %s%s\n", light["name"].get<std::string>().c_str(),
                    printed(light["position"]).c_str(), trackCounts(light["tracks"]).c_str());
    std::printf("materials (%zu):\n", scene["materials"].size());
    int index = 0;
    for (const Json& material : scene["materials"])
        std::printf("  %d diffuse %s texture %s%s\n", index++, printed(material["diffuse"]).c_str(),
                    printed(material["texture"]).c_str(), trackCounts(material["tracks"]).c_str());
    std::printf("warnings (%zu):\n", warnings.size());
    for (const std::string& warning : warnings)
        std::printf("  %s\n", documentTextToUtf8(warning).c_str());
}

int runImportScene(const std::string& path, bool asJson, std::optional<int32_t> tick)
{
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    DocumentC document;
    document.files = adopt(new FileListC());
    const std::filesystem::path scenePath(path);
    ProjectImportHostC host(registry, *document.files, scenePath.parent_path());
    host.setSceneFile(scenePath);

    // Parsed as an import parses it, keeping the warnings the import only
    // prints on the debug output.
    AsxParserC parser;
    if (!parser.parse(path.c_str(), &host)) {
        std::fprintf(stderr, "corvalux import-scene: cannot open '%s'\n", path.c_str());
        return 3;
    }
    auto* scene = new AsxSceneC;
    AsxSceneContentS content;
    content.timing = {parser.getFrameSpeed(), parser.getTicksPerFrame(), parser.getFirstFrame(),
                      parser.getLastFrame()};
    content.nodes = parser.takeNodes();
    content.cameras = parser.takeCameras();
    content.materials = parser.takeMaterials();
    content.lights = parser.takeLights();
    scene->setContent(std::move(content));
    scene->setFileName(path);
    scene->assignNodeIndices();
    // The scene comes after the pictures it brought, as a build lists them.
    if (!document.files->addFile(scene)) {
        scene->release();
        std::fprintf(stderr, "corvalux import-scene: out of memory\n");
        return 1;
    }

    const Json sceneJson = importedSceneJson(document, *scene);
    Json warnings = Json::array();
    for (const std::string& warning : parser.warnings())
        warnings.push_back(textJson(warning));
    if (asJson) {
        Json json = {{"path", path}, {"warnings", warnings}, {"scene", sceneJson}};
        if (tick)
            json["at"] = sceneAtJson(scene, *tick, 0);
        std::printf("%s\n", json.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
        return 0;
    }
    printScene(path, sceneJson, parser.warnings());
    if (tick)
        std::printf("at scene tick %d: %s\n", *tick, printed(sceneAtJson(scene, *tick, 0)).c_str());
    return 0;
}

} // namespace

void addImportSceneCommand(CLI::App& app, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "import-scene", "Parse a scene text file (.asx, or a 3D Studio ASCII export .ase) as an import does and print "
                        "what was read: counts, the node tree, cameras, lights, materials, tracks and the warnings. "
                        "Exit code 3 when the file cannot be opened");
    static std::string path;
    static bool asJson = false;
    static std::optional<int32_t> tick;
    command->add_option("FILE", path, "Scene file to parse")->required();
    command->add_flag("--json", asJson,
                      "Print {\"path\", \"warnings\", \"scene\"}, the scene in the shape of a scene file's \"scene\" "
                      "in `corvalux dump --json`");
    command->add_option("--at", tick,
                        "Also give the cameras, meshes, lights and materials evaluated at this scene tick (\"at\" "
                        "with --json)");
    command->callback([&exitCode] { exitCode = runImportScene(path, asJson, tick); });
}
