/*
 * Turns a JSON project file into a saved document: the file is read whole, the built-in classes
 * and then the plug-in modules are put into one registry, and the text is parsed and built into a
 * document and a device context. Warnings are always printed, and if any error remains, at most
 * MAX_REPORTED_ERRORS of them are printed and nothing is written. Otherwise the document is saved
 * into an in-memory chunk writer that starts with the document magic, and the finished bytes go to
 * disk in one atomic write. addBuildCommand binds the "build" subcommand's options to
 * BuildOptionsS, and its callback stores runBuild's result as the exit code.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "document/document.h"
#include "platform/atomic_file.h"
#include "platform/file_reader.h"
#include "player/exit_codes.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"
#include "tools/corvalux/project_builder.h"
#include "tools/corvalux/project_text.h"

namespace {

// Caps how many errors are printed. With 53 errors, the first 50 are printed and then a line "...
// and 3 more problems".
constexpr size_t MAX_REPORTED_ERRORS = 50;

int runBuild(const CommonOptionsS& common, const BuildOptionsS& options)
{
    const std::string& projectPath = options.project;
    const std::string& outputPath = options.output;
    FileBytesC file;
    std::string fileError;
    if (readWholeFile(projectPath, file, fileError) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux build: cannot open %s\n", fileError.c_str());
        return EXIT_CANNOT_OPEN;
    }
    const std::string text(file.data(), file.size());

    ProjectDiagnosticsC diagnostics;
    ProjectJsonT project;
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    // Plug-in classes go into the registry after the built-in ones, so the builder sees both sets
    // when it resolves the project's class names.
    scanPluginModules(registry, common.plugins);
    DeviceContextC devices;
    DocumentC document;
    // Relative paths inside the project resolve against the project file's directory. For a bare
    // "project.json", parent_path is empty, which means the current directory.
    const std::filesystem::path baseDirectory = std::filesystem::path(projectPath).parent_path();
    // The document is built only from text that parsed. Warnings from either step are printed
    // below before the error check, so they show even when the build fails.
    if (parseProjectText(text, project, diagnostics))
        buildProjectDocument(project, baseDirectory, registry, document, devices, diagnostics);
    for (const ProjectErrorS& warning : diagnostics.warnings())
        std::fprintf(stderr, "%s: %s: warning: %s\n", projectPath.c_str(), warning.path.c_str(),
                     warning.message.c_str());
    if (!diagnostics.ok()) {
        size_t reported = 0;
        for (const ProjectErrorS& error : diagnostics.errors()) {
            // The pre-increment makes the 51st error the one that prints the summary, so exactly
            // MAX_REPORTED_ERRORS lines come before it. The remainder cannot underflow, because
            // this branch needs more errors than the cap.
            if (++reported > MAX_REPORTED_ERRORS) {
                std::fprintf(stderr, "%s: ... and %zu more problems\n", projectPath.c_str(),
                             diagnostics.errors().size() - MAX_REPORTED_ERRORS);
                break;
            }
            // An error with no JSON path concerns the project as a whole, so the middle field is
            // left out rather than printed empty.
            if (error.path.empty())
                std::fprintf(stderr, "%s: %s\n", projectPath.c_str(), error.message.c_str());
            else
                std::fprintf(stderr, "%s: %s: %s\n", projectPath.c_str(), error.path.c_str(), error.message.c_str());
        }
        std::fprintf(stderr, "corvalux build: '%s' not written\n", outputPath.c_str());
        return EXIT_FAILED;
    }

    MemoryChunkWriterC writer;
    // The writer starts its buffer with the same magic that the chunks command checks when it
    // opens a document.
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    // The device context filled during the build is saved together with the document.
    saveDocument(writer, document, &devices);
    // Any chunk error is caught here, before the output file is touched, so a document that could
    // not be assembled leaves no file behind.
    if (writer.close() != CHUNK_OK) {
        std::fprintf(stderr, "corvalux build: cannot write '%s': the document could not be put together\n",
                     outputPath.c_str());
        return EXIT_FAILED;
    }
    // Written whole or not at all: a failed build never leaves part of a
    // document behind.
    if (!writeFileAtomically(outputPath, writer.data(), &fileError)) {
        std::fprintf(stderr, "corvalux build: cannot write %s\n", fileError.c_str());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

} // namespace

void addBuildCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "build", "Build a document from a JSON project file: composition, markers, layers, effects with their "
                 "parameters and keys, imported pictures and scene files, music file name (docs/project-format.md)");
    command->add_option("PROJECT", options.build.project, "Project file (JSON; paths in it are relative to it)")->required();
    command->add_option("-o,--output", options.build.output, "Document to write; nothing is written when the project has errors")
        ->required();
    // The lambda captures options and exitCode by reference, so both must outlive the CLI parse
    // that runs it. It runs only when "build" is the chosen subcommand.
    command->callback([&options, &exitCode] { exitCode = runBuild(options.common, options.build); });
}
