/*
 * Implements the `render` subcommand. It checks the options, reads the whole document, loads it
 * into a PlayerC set up with the built-in classes and any plugin modules, and draws one
 * composition tick into a PNG. addRenderCommand binds the options into the shared CorvaluxOptionsS
 * and calls runRender from the callback, storing its status in `exitCode`.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_reader.h"
#include "player/builtin_classes.h"
#include "player/capture.h"
#include "player/exit_codes.h"
#include "player/picture_size.h"
#include "player/player.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

int runRender(const CommonOptionsS& common, const RenderOptionsS& options)
{
    const std::string& path = options.path;
    const int32_t tick = options.tick;
    const std::string& size = options.size;
    int width = 0;
    int height = 0;
    // Without --size, width and height stay 0 and are passed to renderFrameToPng as such.
    if (!size.empty() && !parsePictureSize(size, width, height)) {
        std::fprintf(stderr, "corvalux render: --size wants WIDTHxHEIGHT, such as 800x450, not '%s'\n", size.c_str());
        return EXIT_FAILED;
    }
    FileBytesC bytes;
    std::string error;
    if (readWholeFile(path, bytes, error) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux render: cannot open %s\n", error.c_str());
        return EXIT_CANNOT_OPEN;
    }
    // An empty file is refused here with the same code as a file that could not be read.
    if (bytes.empty()) {
        std::fprintf(stderr, "corvalux render: cannot load %s: the file is empty\n", path.c_str());
        return EXIT_CANNOT_OPEN;
    }
    std::string out = options.out;
    // stem drops both the folders and the extension, so "demos/intro.doc" at tick 4096 writes
    // "intro-4096.png" in the working directory.
    if (out.empty())
        out = std::filesystem::path(path).stem().string() + "-" + std::to_string(tick) + ".png";

    // Loaded as the player loads it; its message boxes print as
    // "caption: text" on standard error.
    PlayerC player;
    // The registry is filled before the player is initialised and before the document is loaded.
    registerBuiltInClasses(player.registry());
    scanPluginModules(player.registry(), common.plugins);
    player.init(false);
    // Any non-zero load status is printed and returned as the exit code itself.
    if (const int status = player.loadDocument(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "corvalux render: '%s' did not load (code %d)\n", path.c_str(), status);
        return status;
    }
    const int result = renderFrameToPng(player, tick, width, height, out);
    if (result == 0)
        return EXIT_OK;
    // A negative result is reported as a missing drawing context; a positive one fails without a
    // message here.
    if (result < 0)
        std::fprintf(stderr, "corvalux render: nothing could be drawn: a headless OpenGL context needs Mesa's EGL "
                             "(libegl-mesa0, libgl1-mesa-dri)\n");
    return EXIT_FAILED;
}

} // namespace

void addRenderCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "render", "Load a document as the player does and draw the frame at one composition tick into a PNG");
    command->add_option("DOC", options.render.path, "Document to load")->required();
    command->add_option("--tick", options.render.tick, "Composition tick of the frame (2048 a second at 120 bpm, 4 subdivisions)")
        ->required();
    command->add_option("-o,--output", options.render.out, "PNG to write, top row first (default: DOC's name-TICK.png)");
    command->add_option("--size", options.render.size,
                        "Picture size WIDTHxHEIGHT (default: the composition's); another shape is letterboxed "
                        "as a window of that size shows it");
    // CLI11 fills options.render before the callback runs. options and exitCode are captured by
    // reference, so both must outlive the parse.
    command->callback([&options, &exitCode] { exitCode = runRender(options.common, options.render); });
}
