#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The command line of the corvalux tool as data: what every command shares,
// then one struct of options per command. Parsing fills them; a command's
// callback runs it with its own struct and the shared one, and its result
// (player/exit_codes.h) is the tool's exit code.

// Given before the command's name.
struct CommonOptionsS {
    // Directories of plug-in modules whose classes every command knows, after
    // the compiled-in ones, in the order given.
    std::vector<std::string> plugins;
    // A scene imported again reads its custom-attribute tracks from the file
    // again ("yes") or keeps those of every node still there ("no").
    std::string reloadAttributes = "no";
};

struct BuildOptionsS {
    std::string project;
    std::string output;
};

struct ChunksOptionsS {
    std::string path;
};

struct DumpOptionsS {
    std::string path;
    bool asJson = false;
    std::optional<int32_t> tick;
};

struct ImportImageOptionsS {
    std::string path;
    bool interactive = false;
};

struct ImportSceneOptionsS {
    std::string path;
    bool asJson = false;
    std::optional<int32_t> tick;
    std::string render;
    std::string size = "640x480";
    std::string mode = "Material";
};

struct RenderOptionsS {
    std::string path;
    int32_t tick = 0;
    std::string out; // empty: the document's name, a dash and the tick, .png
    std::string size; // empty: the composition's
};

struct CorvaluxOptionsS {
    CommonOptionsS common;
    BuildOptionsS build;
    ChunksOptionsS chunks;
    DumpOptionsS dump;
    ImportImageOptionsS importImage;
    ImportSceneOptionsS importScene;
    RenderOptionsS render;
};

// Each command adds itself to the application, its options bound to its
// struct in `options`, and sets `exitCode` from the callback it installs.
void addBuildCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
void addChunksCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
void addDumpCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
void addImportImageCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
void addImportSceneCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
void addRenderCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode);
