#include <CLI/CLI.hpp>

#include "tools/corvalux/commands.h"

int main(int argc, char** argv)
{
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    int exitCode = 0;
    addBuildCommand(app, exitCode);
    addChunksCommand(app, exitCode);
    addDumpCommand(app, exitCode);
    addImportImageCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
