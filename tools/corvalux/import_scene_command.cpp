#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/parser.h"
#include "chunk/document_text.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "player/builtin_classes.h"
#include "player/exit_codes.h"
#include "player/picture_size.h"
#include "plugin/class_registry.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/project_import_host.h"
#include "tools/corvalux/scene_json.h"
#include "tools/corvalux/scene_preview.h"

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

int runImportScene(const ImportSceneOptionsS& options)
{
    const std::string& path = options.path;
    const bool asJson = options.asJson;
    const std::optional<int32_t> tick = options.tick;
    ScenePreviewS preview;
    if (!options.render.empty()) {
        preview.out = options.render;
        preview.sceneTick = tick.value_or(0);
        preview.mode = scenePreviewMode(options.mode);
        if (!parsePictureSize(options.size, preview.width, preview.height)) {
            std::fprintf(stderr, "corvalux import-scene: --size wants WIDTHxHEIGHT, such as 800x600, not '%s'\n",
                         options.size.c_str());
            return EXIT_FAILED;
        }
        if (preview.mode < 0) {
            std::fprintf(stderr, "corvalux import-scene: no render mode '%s'\n", options.mode.c_str());
            return EXIT_FAILED;
        }
    }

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
        return EXIT_CANNOT_OPEN;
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
    FileHandleC* sceneFile = document.files->addFile(scene);
    if (!sceneFile) {
        scene->release();
        std::fprintf(stderr, "corvalux import-scene: out of memory\n");
        return EXIT_FAILED;
    }

    // Described before the picture is drawn: a default camera is no part of
    // what the file holds.
    const Json sceneJson = importedSceneJson(document, *scene);
    const Json atJson = tick ? sceneAtJson(scene, *tick, 0) : Json();
    Json warnings = Json::array();
    for (const std::string& warning : parser.warnings())
        warnings.push_back(textJson(warning));
    std::string renderError;
    const std::string shown =
        preview.out.empty() ? std::string() : renderScenePreview(*document.files, *sceneFile, *scene, preview,
                                                                 renderError);
    if (asJson) {
        Json json = {{"path", path}, {"warnings", warnings}, {"scene", sceneJson}};
        if (tick)
            json["at"] = atJson;
        if (!shown.empty())
            json["render"] = {{"path", preview.out}, {"through", textJson(shown)}};
        std::printf("%s\n", json.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
    } else {
        printScene(path, sceneJson, parser.warnings());
        if (tick)
            std::printf("at scene tick %d: %s\n", *tick, printed(atJson).c_str());
        if (!shown.empty())
            std::printf("rendered %dx%d at scene tick %d through %s: %s\n", preview.width, preview.height,
                        preview.sceneTick, documentTextToUtf8(shown).c_str(), preview.out.c_str());
    }
    if (!preview.out.empty() && shown.empty()) {
        std::fprintf(stderr, "corvalux import-scene: cannot render: %s\n", renderError.c_str());
        return EXIT_CANNOT_RENDER;
    }
    return EXIT_OK;
}

} // namespace

void addImportSceneCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "import-scene", "Parse a scene text file (.asx, or a 3D Studio ASCII export .ase) as an import does and print "
                        "what was read: counts, the node tree, cameras, lights, materials, tracks and the warnings; "
                        "with --render also draw it into a PNG. Exit code 3 when the file cannot be opened, 4 when "
                        "the picture cannot be made (no headless OpenGL, a PNG that cannot be written), 1 for a bad "
                        "--size or --mode");
    command->add_option("FILE", options.importScene.path, "Scene file to parse")->required();
    command->add_flag("--json", options.importScene.asJson,
                      "Print {\"path\", \"warnings\", \"scene\"}, the scene in the shape of a scene file's \"scene\" "
                      "in `corvalux dump --json` (and \"render\" with --render)");
    command->add_option("--at", options.importScene.tick,
                        "Also give the cameras, meshes, lights and materials evaluated at this scene tick (\"at\" "
                        "with --json); the tick --render draws (default 0)");
    command->add_option("--render", options.importScene.render,
                        "Draw the scene headless through a \"ZED Azerer\" effect filling the picture and write it to "
                        "this PNG: through the scene's first camera, or, without one, through a default camera that "
                        "looks at the centre of the scene's bounds from above, front and right and fits them into "
                        "view");
    command->add_option("--size", options.importScene.size,
                        "Picture size WIDTHxHEIGHT for --render (default 640x480)");
    command->add_option("--mode", options.importScene.mode,
                        "Render mode for --render, by name or number: \"Wireframe (colored)\" (0, the default: "
                        "every mesh shows), \"Wireframe (wirecolor)\", \"Wireframe (fill+wirecolor)\", \"Material\", "
                        "\"Cartoon\", \"Flat\", \"Material+Vertex Color\", \"Vertex Color\", \"Vertex Arrays\" (8). "
                        "The filled modes draw nothing of a scene without materials");
    command->callback([&options, &exitCode] { exitCode = runImportScene(options.importScene); });
}
