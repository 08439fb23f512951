#include <CLI/CLI.hpp>

#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

int main(int argc, char** argv)
{
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    addPluginsOption(app);
    int exitCode = 0;
    addBuildCommand(app, exitCode);
    addChunksCommand(app, exitCode);
    addDumpCommand(app, exitCode);
    addImportImageCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
