#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/scene_reader.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

std::string reloadAttributes = "no";

int runCorvalux(int argc, char** argv)
{
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    addPluginsOption(app);
    // A scene imported again asks whether its custom attributes come from
    // the file again; the tool answers from the command line.
    app.add_option("--reload-attributes", reloadAttributes,
                   "When a scene is imported again, read its custom-attribute tracks from the file again (yes) or "
                   "keep those of every node whose name is still there (no, the default)")
        ->type_name("yes|no")
        ->check(CLI::IsMember({"yes", "no"}));
    asxSetSceneReader(asxReadSceneFile);
    asxSetReloadAttributesQuestion([] { return reloadAttributes == "yes"; });
    int exitCode = 0;
    addBuildCommand(app, exitCode);
    addChunksCommand(app, exitCode);
    addDumpCommand(app, exitCode);
    addImportImageCommand(app, exitCode);
    addImportSceneCommand(app, exitCode);
    addRenderCommand(app, exitCode);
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
    return 1;
}
