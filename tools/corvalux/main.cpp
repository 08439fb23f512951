#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/scene_reader.h"
#include "player/build_version.h"
#include "player/exit_codes.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

// The scene importer asks through a plain function, which answers from the
// parsed command line.
const CommonOptionsS* g_common = nullptr;

bool reloadAttributesFromFile() { return g_common && g_common->reloadAttributes == "yes"; }

int runCorvalux(int argc, char** argv)
{
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("corvalux ") + buildVersion(), "Print the version and exit");
    CorvaluxOptionsS options;
    addPluginsOption(app, options.common.plugins);
    // A scene imported again asks whether its custom attributes come from
    // the file again; the tool answers from the command line.
    app.add_option("--reload-attributes", options.common.reloadAttributes,
                   "When a scene is imported again, read its custom-attribute tracks from the file again (yes) or "
                   "keep those of every node whose name is still there (no, the default)")
        ->type_name("yes|no")
        ->check(CLI::IsMember({"yes", "no"}));
    asxSetSceneReader(asxReadSceneFile);
    g_common = &options.common;
    asxSetReloadAttributesQuestion(reloadAttributesFromFile);
    int exitCode = EXIT_OK;
    addBuildCommand(app, options, exitCode);
    addChunksCommand(app, options, exitCode);
    addDumpCommand(app, options, exitCode);
    addImportImageCommand(app, options, exitCode);
    addImportSceneCommand(app, options, exitCode);
    addRenderCommand(app, options, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}

} // namespace

// Nothing a command does may end the program with an uncaught exception (an
// abort and a core dump instead of a message).
int main(int argc, char** argv)
{
    try {
        return runCorvalux(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvalux: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "corvalux: an unexpected error ended the command\n");
    }
    return EXIT_FAILED;
}
