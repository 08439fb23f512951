#include <CLI/CLI.hpp>
#include <string>

#include "asx/importer/asx_scene.h"
#include "asx/parser/scene_reader.h"
#include "player/build_version.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

std::string reloadAttributes = "no";

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("corvalux ") + buildVersion(), "Print the version and exit");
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
