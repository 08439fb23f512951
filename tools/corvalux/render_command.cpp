#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_reader.h"
#include "player/builtin_classes.h"
#include "player/capture.h"
#include "player/player.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

// "WxH" with both sides positive.
bool parseSize(const std::string& text, int& width, int& height)
{
    char separator = 0;
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &width, &separator, &height, &rest) == 3 &&
           (separator == 'x' || separator == 'X') && width > 0 && height > 0;
}

int runRender(const std::string& path, int32_t tick, std::string out, const std::string& size)
{
    int width = 0;
    int height = 0;
    if (!size.empty() && !parseSize(size, width, height)) {
        std::fprintf(stderr, "corvalux render: --size wants WIDTHxHEIGHT, such as 800x450, not '%s'\n", size.c_str());
        return 1;
    }
    FileBytesC bytes;
    std::string error;
    if (readWholeFile(path, bytes, error) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux render: cannot open %s\n", error.c_str());
        return 3;
    }
    if (bytes.empty()) {
        std::fprintf(stderr, "corvalux render: cannot load %s: the file is empty\n", path.c_str());
        return 3;
    }
    if (out.empty())
        out = std::filesystem::path(path).stem().string() + "-" + std::to_string(tick) + ".png";

    // Loaded as the player loads it; its message boxes print as
    // "caption: text" on standard error.
    PlayerC player;
    registerBuiltInClasses(player.registry());
    scanPluginModules(player.registry());
    player.init(false);
    if (const int status = player.loadDocument(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "corvalux render: '%s' did not load (code %d)\n", path.c_str(), status);
        return status;
    }
    const int result = renderFrameToPng(player, tick, width, height, out);
    if (result == 0)
        return 0;
    if (result < 0)
        std::fprintf(stderr, "corvalux render: nothing could be drawn: a headless OpenGL context needs Mesa's EGL "
                             "(libegl-mesa0, libgl1-mesa-dri)\n");
    return 1;
}

} // namespace

void addRenderCommand(CLI::App& app, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "render", "Load a document as the player does and draw the frame at one composition tick into a PNG");
    static std::string path;
    static int32_t tick = 0;
    static std::string out;
    static std::string size;
    command->add_option("DOC", path, "Document to load")->required();
    command->add_option("--tick", tick, "Composition tick of the frame (2048 a second at 120 bpm, 4 subdivisions)")
        ->required();
    command->add_option("-o,--output", out, "PNG to write, top row first (default: DOC's name-TICK.png)");
    command->add_option("--size", size,
                        "Picture size WIDTHxHEIGHT (default: the composition's); another shape is letterboxed "
                        "as a window of that size shows it");
    command->callback([&exitCode] { exitCode = runRender(path, tick, out, size); });
}
