/*
 * Implements the `import-scene` subcommand. AsxParserC parses a scene text file through a
 * ProjectImportHostC, which adds the pictures it refers to into a fresh document's file list,
 * while WarningBoxesC turns message boxes into parser warnings. The parsed nodes, cameras,
 * materials and lights are moved into an AsxSceneC that is appended to that list. The scene is
 * then described either as streamed JSON through JsonWriterC or as a text summary by printScene,
 * optionally with values at a tick and a PNG preview from renderScenePreview. The description is
 * always written before the render, and a failed render only changes the exit code afterwards.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/parser.h"
#include "asx/scene/mesh.h"
#include "chunk/document_text.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "platform/file_reader.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "player/exit_codes.h"
#include "player/picture_size.h"
#include "plugin/class_registry.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/json_writer.h"
#include "tools/corvalux/project_import_host.h"
#include "tools/corvalux/scene_json.h"
#include "tools/corvalux/scene_preview.h"

namespace {

using Json = nlohmann::ordered_json;

// A float as the JSON gives it.
std::string floatText(float value)
{
    // The buffer receives the formatted digits, and jsonFloatText's result marks where they end,
    // so no terminator is needed.
    char text[32];
    return std::string(text, jsonFloatText(value, text));
}

// Joins the values with commas and no spaces, so {a, b} gives "[a,b]". size() > 1 becomes true
// once anything follows the opening bracket.
std::string floatsText(std::initializer_list<float> values)
{
    std::string text = "[";
    for (float value : values)
        text += (text.size() > 1 ? "," : "") + floatText(value);
    return text + "]";
}

// " keys: position 3, rotation 5" for the tracks that have keys.
std::string trackCounts(std::initializer_list<std::pair<const char*, const AsxTrackC*>> tracks)
{
    // Null tracks and tracks without keys are skipped. If none remain, the result is empty, so
    // callers can append it in every case.
    std::string text;
    for (const auto& [name, track] : tracks)
        if (track && track->getKeyCount() > 0)
            text += (text.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(track->getKeyCount());
    return text.empty() ? "" : " keys: " + text;
}

std::string utf8(const std::string& documentText)
{
    return documentTextForTerminal(documentText);
}

// The index of a file in the document's list, or "null".
std::string fileText(const DocumentC& document, const FileHandleC* handle)
{
    // Searches the list by handle identity. A null handle, a missing list, or a handle that is not
    // in the list all give "null", as in JSON.
    const FileListC* list = document.files.get();
    for (int i = 0; handle && list && i < list->getFileCount(); ++i)
        if (list->getFile(i) == handle)
            return std::to_string(i);
    return "null";
}

void printNodes(const AsxNodeC& node, int depth)
{
    const uint32_t type = node.getTypeCode();
    // Only meshes and camera links get a line. Other nodes are still walked for their children,
    // which keep the same depth, so the indentation shows only the listed ancestry.
    const bool listed = type == ASX_TYPE_MESH || type == ASX_TYPE_CAMERA_LINK;
    if (listed) {
        // Kept for camera links; meshes are refined by sprite kind below.
        const char* kind = "cameraLink";
        if (type == ASX_TYPE_MESH)
            switch (static_cast<const AsxMeshC&>(node).getSpriteKind()) {
            case ASX_SPRITE_BILLBOARDS: kind = "billboard"; break;
            case ASX_SPRITE_STREAM: kind = "stream"; break;
            default: kind = "mesh"; break;
            }
        // "%*s" with an empty string pads depth*2 spaces after the two fixed ones, so depth 1
        // gives four spaces before the node index.
        std::printf("  %*s%d %s \"%s\"", depth * 2, "", node.getIndex(), kind, utf8(node.getName()).c_str());
        if (type == ASX_TYPE_MESH) {
            const auto& mesh = static_cast<const AsxMeshC&>(node);
            // Faces are the index count divided by three, so 36 indices give 12 faces.
            std::printf(": %d vertices, %d faces, %d texture vertices, material %d%s", mesh.getVertexCount(),
                        mesh.getFaceIndexCount() / 3, mesh.getTextureVertexCount(), mesh.getMaterialIndex(),
                        trackCounts({{"position", mesh.getPositionTrack()},
                                     {"rotation", mesh.getRotationTrack()},
                                     {"scale", mesh.getScaleTrack()},
                                     {"scaleAxis", mesh.getScaleAxisTrack()},
                                     {"morph", mesh.getMorphTrack()}})
                            .c_str());
        } else {
            std::printf(": camera %d", static_cast<const AsxCameraLinkC&>(node).getCameraIndex());
        }
        if (const GizmoBaseC* attributes = node.getAttributeGizmo())
            std::printf(", %d custom attributes", attributes->getParamCount());
        std::printf("\n");
    }
    // Children of unlisted nodes are visited too, so listed meshes deep inside them still appear.
    for (int i = 0; i < node.getChildCount(); ++i)
        printNodes(*node.getChild(i), listed ? depth + 1 : depth);
}

// Counts exactly the node types printNodes prints, so the "nodes (N)" header matches the lines
// below it.
int countListed(const AsxNodeC& node)
{
    int count = node.getTypeCode() == ASX_TYPE_MESH || node.getTypeCode() == ASX_TYPE_CAMERA_LINK ? 1 : 0;
    for (int i = 0; i < node.getChildCount(); ++i)
        count += countListed(*node.getChild(i));
    return count;
}

// What an author looks for first, straight from the scene.
void printScene(const std::string& path, const DocumentC& document, const AsxSceneC& scene, size_t warnings)
{
    const AsxSceneTimingS timing = scene.getTiming();
    std::printf("%s\n%s\n", path.c_str(), utf8(scene.getInfo()).c_str());
    std::printf("timing: %d frames per second, %d ticks per frame, frames %d to %d\n", timing.frameSpeed,
                timing.ticksPerFrame, timing.firstFrame, timing.lastFrame);
    // The whole tree is counted first because the header gives the total before the lines.
    int listed = 0;
    for (const auto& node : scene.nodes())
        listed += countListed(*node);
    std::printf("nodes (%d):\n", listed);
    for (const auto& node : scene.nodes())
        printNodes(*node, 0);
    std::printf("cameras (%zu):\n", scene.cameras().size());
    for (const auto& camera : scene.cameras())
        std::printf("  \"%s\" fov %s%s\n", utf8(camera->getName()).c_str(), floatText(camera->getFieldOfView()).c_str(),
                    trackCounts({{"position", camera->getPositionTrack()},
                                 {"target", camera->getTargetTrack()},
                                 {"roll", camera->getRollTrack()}})
                        .c_str());
    std::printf("lights (%zu):\n", scene.lights().size());
    for (const auto& light : scene.lights()) {
        const Vector3C& p = light->getPosition();
        std::printf("  \"%s\" at %s%s\n", utf8(light->getName()).c_str(), floatsText({p.x, p.y, p.z}).c_str(),
                    trackCounts({{"position", light->getPositionTrack()}}).c_str());
    }
    std::printf("materials (%zu):\n", scene.materials().size());
    int index = 0;
    for (const auto& material : scene.materials()) {
        const ColorC& d = material->getDiffuse();
        // A material's texture appears as its index in the document's file list, or null.
        std::printf("  %d diffuse %s texture %s%s\n", index++, floatsText({d.r, d.g, d.b, d.a}).c_str(),
                    fileText(document, material->getTexture()).c_str(),
                    trackCounts({{"diffuse", material->getDiffuseTrack()},
                                 {"ambient", material->getAmbientTrack()},
                                 {"specular", material->getSpecularTrack()},
                                 {"opacity", material->getOpacityTrack()}})
                        .c_str());
    }
    // Only the count is printed here; the warnings themselves were written to standard error
    // before this summary.
    std::printf("warnings (%zu)%s\n", warnings, warnings > 0 ? ", on standard error" : "");
}

// Message boxes shown while the file is parsed, passed to the parser's
// warnings in their place.
class WarningBoxesC final : public MessageBoxSinkC {
public:
    // The sink is installed in the initializer list, and the sink it replaces is kept so that
    // uninstall can restore it.
    explicit WarningBoxesC(AsxParserC& parser) : parser_(parser), previous_(setMessageBoxSink(this)) {}
    // Restores the previous sink if uninstall was not called, so an early return cannot leave this
    // sink installed.
    ~WarningBoxesC() override { uninstall(); }
    WarningBoxesC(const WarningBoxesC&) = delete;
    WarningBoxesC& operator=(const WarningBoxesC&) = delete;

    // A null caption or text becomes empty, so a box without a caption gives ": text".
    void show(const char* caption, const char* text) override
    {
        parser_.addWarning(std::string(caption ? caption : "") + ": " + (text ? text : ""));
    }
    void uninstall()
    {
        // installed_ makes the restore happen at most once: runImportScene uninstalls right after
        // parsing, and the destructor then does nothing.
        if (installed_)
            setMessageBoxSink(previous_);
        installed_ = false;
    }

private:
    AsxParserC& parser_;
    MessageBoxSinkC* previous_;
    bool installed_ = true;
};

int runImportScene(const ImportSceneOptionsS& options)
{
    const std::string& path = options.path;
    const bool asJson = options.asJson;
    const std::optional<int32_t> tick = options.tick;
    // Preview settings are filled and checked only with --render; otherwise preview.out stays
    // empty and nothing is drawn.
    ScenePreviewS preview;
    if (!options.render.empty()) {
        preview.out = options.render;
        // Without --at, the render uses scene tick 0.
        preview.sceneTick = tick.value_or(0);
        preview.mode = scenePreviewMode(options.mode);
        if (!parsePictureSize(options.size, preview.width, preview.height)) {
            std::fprintf(stderr, "corvalux import-scene: --size wants WIDTHxHEIGHT, such as 800x600, not '%s'\n",
                         options.size.c_str());
            return EXIT_FAILED;
        }
        // scenePreviewMode gives a negative value for a mode it does not know.
        if (preview.mode < 0) {
            std::fprintf(stderr, "corvalux import-scene: no render mode '%s'\n", options.mode.c_str());
            return EXIT_FAILED;
        }
    }

    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    DocumentC document;
    // The pictures the scene brings and the scene itself are all collected in this list, and a
    // file's number is its position in it.
    document.files = adopt(new FileListC());
    const std::filesystem::path scenePath(path);
    // The host is given the scene's directory and this file list.
    ProjectImportHostC host(registry, *document.files, scenePath.parent_path());
    host.setSceneFile(scenePath);

    // Parsed as an import parses it, keeping the warnings the import only
    // prints on the debug output, and the message boxes it shows (the
    // custom attributes' "Varovani", a picture that cannot be read) among
    // them in their order.
    AsxParserC parser;
    WarningBoxesC boxes(parser);
    std::string error;
    // The readability check runs first, and parse runs only after it succeeds. If parse fails,
    // error stays empty and the message falls back to the quoted path.
    const bool opened = checkReadableFile(path, error, UINT64_MAX) == FileReadE::Ok && parser.parse(path.c_str(), &host);
    // Uninstalled right after parsing, so message boxes shown later are no longer turned into
    // parser warnings.
    boxes.uninstall();
    if (!opened) {
        std::fprintf(stderr, "corvalux import-scene: cannot open %s\n",
                     error.empty() ? ("'" + path + "'").c_str() : error.c_str());
        return EXIT_CANNOT_OPEN;
    }
    // Allocated with new: addFile takes it into the file list, and if addFile fails, release()
    // below disposes of it.
    auto* scene = new AsxSceneC;
    AsxSceneContentS content;
    content.timing = {parser.getFrameSpeed(), parser.getTicksPerFrame(), parser.getFirstFrame(),
                      parser.getLastFrame()};
    // The take calls move the parsed objects out of the parser into the scene content.
    content.nodes = parser.takeNodes();
    content.cameras = parser.takeCameras();
    content.materials = parser.takeMaterials();
    content.lights = parser.takeLights();
    scene->setContent(std::move(content));
    scene->setFileName(path);
    // Indices are assigned after setContent; printNodes prints them as each node's number.
    scene->assignNodeIndices();
    // The scene comes after the pictures it brought, as a build lists them.
    FileHandleC* sceneFile = document.files->addFile(scene);
    // A null handle from addFile is reported as out of memory.
    if (!sceneFile) {
        scene->release();
        std::fprintf(stderr, "corvalux import-scene: out of memory\n");
        return EXIT_FAILED;
    }

    // Described before the picture is drawn: a default camera and light are
    // no part of what the file holds. The JSON is written as it is made.
    std::string renderError;
    std::string shown;
    // The render is put in a lambda so both output branches draw only after their description.
    // shown stays empty when --render is absent or drawing fails.
    auto render = [&] {
        if (!preview.out.empty())
            shown = renderScenePreview(*document.files, *sceneFile, *scene, preview, renderError);
    };
    if (asJson) {
        // With indent 2 onto stdout, keys appear in the order written here: path, warnings, scene,
        // then at and render when present.
        JsonWriterC out(2, stdout);
        out.beginObject();
        out.key("path").value(path);
        out.key("warnings").beginArray();
        for (const std::string& warning : parser.warnings())
            out.text(warning);
        out.endArray();
        writeImportedSceneJson(out.key("scene"), document, *scene);
        if (tick)
            out.key("at").value(sceneAtJson(scene, *tick, 0));
        render();
        // The render object appears only after a successful drawing; a failure is reported on
        // standard error after the JSON is closed.
        if (!shown.empty()) {
            out.key("render").beginObject();
            out.key("path").value(preview.out);
            out.key("through").text(shown);
            out.endObject();
        }
        out.endObject();
        out.flush();
        std::printf("\n");
    } else {
        // In text mode the warnings go to standard error, converted to UTF-8, and the summary only
        // counts them.
        for (const std::string& warning : parser.warnings())
            std::fprintf(stderr, "corvalux import-scene: %s: warning: %s\n", path.c_str(),
                         documentTextToUtf8(warning).c_str());
        printScene(path, document, *scene, parser.warnings().size());
        if (tick) {
            // Written into a string rather than to stdout, so it can be put into the line below.
            JsonWriterC at(-1);
            at.value(sceneAtJson(scene, *tick, 0));
            std::printf("at scene tick %d: %s\n", *tick, at.str().c_str());
        }
        render();
        if (!shown.empty())
            std::printf("rendered %dx%d at scene tick %d through %s: %s\n", preview.width, preview.height,
                        preview.sceneTick, documentTextForTerminal(shown).c_str(), preview.out.c_str());
    }
    // The render failure is reported only after the whole description has been printed, so the
    // scene is still described, but the exit code signals the failure.
    if (!preview.out.empty() && shown.empty()) {
        std::fprintf(stderr, "corvalux import-scene: cannot render: %s\n", renderError.c_str());
        return EXIT_CANNOT_RENDER;
    }
    return EXIT_OK;
}

} // namespace

// The help text states the exit codes that runImportScene returns: the open failure, the render
// failure, and a bad --size or --mode.
void addImportSceneCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "import-scene", "Parse a scene text file (.asx, or a 3D Studio ASCII export .ase) as an import does and print "
                        "what was read: counts, the node tree, cameras, lights, materials and tracks; every warning "
                        "of the import (the parser's, pictures not found, message boxes) goes to standard error, or "
                        "in order into \"warnings\" with --json. A file with nothing of a scene in it (a picture, "
                        "an empty file) is an empty scene with a warning saying so, exit code 0. With --render "
                        "also draw it into a PNG. Exit code 3 when the file cannot be opened, 4 when "
                        "the picture cannot be made (no headless OpenGL, a PNG that cannot be written), 1 for a bad "
                        "--size or --mode");
    command->add_option("FILE", options.importScene.path, "Scene file to parse")->required();
    command->add_flag("--json", options.importScene.asJson,
                      "Print {\"path\", \"warnings\", \"scene\"}, the scene in the shape of a scene file's \"scene\" "
                      "in `corvalux dump --json` (and \"render\" with --render)");
    command->add_option("--at", options.importScene.tick,
                        "Also give the cameras, meshes, lights and materials evaluated at this scene tick (\"at\" "
                        "with --json); the tick --render draws (default 0)");
    // A non-empty path is what turns the preview on in runImportScene.
    command->add_option("--render", options.importScene.render,
                        "Draw the scene headless through a \"ZED Azerer\" effect filling the picture and write it to "
                        "this PNG: through the scene's first camera, or, without one, through a default camera that "
                        "looks at the centre of the scene's bounds from above, front and right and fits them into "
                        "view");
    command->add_option("--size", options.importScene.size,
                        "Picture size WIDTHxHEIGHT for --render (default 640x480)");
    command->add_option("--mode", options.importScene.mode,
                        "Render mode for --render, by name or number: \"Wireframe (colored)\" (0), \"Wireframe "
                        "(wirecolor)\", \"Wireframe (fill+wirecolor)\", \"Material\" (3, the default: the "
                        "surfaces in their materials' colours, white without one), \"Cartoon\", \"Flat\", "
                        "\"Material+Vertex Color\", \"Vertex Color\", \"Vertex Arrays\" (8). A scene without "
                        "lights is lit by a light at the camera, in the picture only");
    command->callback([&options, &exitCode] { exitCode = runImportScene(options.importScene); });
}
