#pragma once

namespace CLI {
class App;
}

// Each command of the corvalux tool adds itself to the application and sets
// the exit code it wants through the callback it installs.
void addBuildCommand(CLI::App& app, int& exitCode);
void addChunksCommand(CLI::App& app, int& exitCode);
void addDumpCommand(CLI::App& app, int& exitCode);
void addImportImageCommand(CLI::App& app, int& exitCode);
void addImportSceneCommand(CLI::App& app, int& exitCode);
void addRenderCommand(CLI::App& app, int& exitCode);
