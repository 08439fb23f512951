/*
 * Implements the `dump` subcommand. It reads a document file whole, loads it with a registry that
 * holds the built-in classes and any plugin modules, and reports the load status, errors and
 * message boxes together with the JSON that documentToJson builds. The result is printed as
 * indented JSON or, through printOutline, as an outline for people. When the load fails, the
 * message boxes are also repeated on standard error. addDumpCommand only registers options and a
 * callback, so runDump runs after CLI11 has filled DumpOptionsS.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "chunk/document_text.h"
#include "document/document.h"
#include "platform/file_reader.h"
#include "player/builtin_classes.h"
#include "player/exit_codes.h"
#include "player/player.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/document_json.h"
#include "tools/corvalux/plugin_option.h"

using Json = nlohmann::ordered_json;

namespace {

// Prints JSON as an indented outline for people: objects as "key: value"
// lines, arrays of scalars on one line, other arrays as numbered items.
void printOutline(const Json& value, int depth, std::ostream& out)
{
    // Two spaces per level, so depth 2 gives four spaces.
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // An empty array counts as scalar, so it prints inline as "[]".
    auto isScalarArray = [](const Json& array) {
        for (const auto& item : array)
            if (item.is_structured())
                return false;
        return true;
    };
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            // Only objects and nonempty arrays that hold an object or array open a nested block;
            // scalar arrays stay on the key's line as their dump, such as "size: [640,480]".
            if (item.is_object() || (item.is_array() && !item.empty() && !isScalarArray(item))) {
                out << indent << key << ":\n";
                printOutline(item, depth + 1, out);
            } else {
                // Strings come from the document: a name must not reach the
                // terminal as an escape sequence.
                out << indent << key << ": "
                    << escapeControlCharacters(item.is_string() ? item.get<std::string>() : item.dump()) << "\n";
            }
        }
    } else if (value.is_array()) {
        int index = 0;
        for (const auto& item : value) {
            // Items are numbered from 0, as "[0]", "[1]", and so on.
            out << indent << "[" << index++ << "]";
            // An array of scalars prints inline after its index, like a scalar; objects and arrays
            // that hold structured items nest one level deeper.
            if (item.is_structured() && !(item.is_array() && isScalarArray(item))) {
                out << "\n";
                printOutline(item, depth + 1, out);
            } else {
                // Unlike object values, strings here are dumped with their JSON quotes and
                // escapes.
                out << " " << escapeControlCharacters(item.dump()) << "\n";
            }
        }
    }
}

int runDump(const CommonOptionsS& common, const DumpOptionsS& options)
{
    const std::string& path = options.path;
    const std::optional<int32_t> tick = options.tick;
    FileBytesC bytes;
    std::string readError;
    // The text printed after "cannot open" is whatever readWholeFile put into readError.
    if (readWholeFile(path, bytes, readError) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux dump: cannot open %s\n", readError.c_str());
        return EXIT_CANNOT_OPEN;
    }
    // An empty file is refused before loading, with the same exit code as an unreadable one.
    if (bytes.empty()) {
        std::fprintf(stderr, "corvalux dump: cannot load %s: the file is empty\n", path.c_str());
        return EXIT_CANNOT_OPEN;
    }

    // A fresh registry per run: built-in classes first, then classes from the plugin modules in
    // the common options, so the document can name either.
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    scanPluginModules(registry, common.plugins);
    DeviceContextC devices;
    DocumentC document;
    // The message boxes the load would show are reported, never shown.
    const int status = loadDocument(bytes.data(), bytes.size(), registry, devices, document);

    // ordered_json keeps insertion order, so status, errors and messages come first in the output.
    Json json;
    // The document is still described after a failed load; status carries the loader's code and
    // the rest is whatever was loaded.
    json["status"] = status;
    Json errors = Json::array();
    for (const std::string& error : document.errors)
        errors.push_back(textJson(error));
    json["errors"] = errors;
    // Load messages quote class and file names from the document.
    Json messages = Json::array();
    for (const LoadMessageS& box : document.messages)
        messages.push_back({{"caption", textJson(box.caption)}, {"text", textJson(box.text)}});
    json["messages"] = messages;
    // update merges documentToJson's keys into this object, and a key it shares with the ones
    // above would replace that value.
    json.update(documentToJson(document, devices, tick));

    if (options.asJson)
        std::cout << json.dump(2) << "\n";
    else
        printOutline(json, 0, std::cout);

    // On a nonzero status, each message box is repeated on standard error, converted for the
    // terminal, so a failed load shows even when standard output is redirected. Without any boxes,
    // one generic line gives the code.
    if (status != 0) {
        for (const LoadMessageS& box : document.messages)
            std::fprintf(stderr, "%s: %s\n", documentTextForTerminal(box.caption).c_str(),
                         documentTextForTerminal(box.text).c_str());
        if (document.messages.empty())
            std::fprintf(stderr, "corvalux dump: the document did not load (code %d)\n", status);
    }
    // The load status becomes the process exit code.
    return status;
}

} // namespace

// The callback captures options and exitCode by reference, so both must outlive the command-line
// parse.
void addDumpCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "dump", "Load a document as the player does and print what was loaded (layers, effects, parameters, keys)");
    command->add_option("FILE", options.dump.path, "Document to load")->required();
    command->add_flag("--json", options.dump.asJson, "Print one JSON object instead of an outline");
    // Without --at the tick stays nullopt, and documentToJson leaves out the time-dependent
    // fields.
    command->add_option("--at", options.dump.tick,
                        "Also show which layers and effects are active at this composition tick, their local "
                        "times and the parameter values then");
    command->callback([&options, &exitCode] { exitCode = runDump(options.common, options.dump); });
}
