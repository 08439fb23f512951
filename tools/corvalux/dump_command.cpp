#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "chunk/document_text.h"
#include "document/document.h"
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
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    auto isScalarArray = [](const Json& array) {
        for (const auto& item : array)
            if (item.is_structured())
                return false;
        return true;
    };
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            if (item.is_object() || (item.is_array() && !item.empty() && !isScalarArray(item))) {
                out << indent << key << ":\n";
                printOutline(item, depth + 1, out);
            } else {
                out << indent << key << ": " << (item.is_string() ? item.get<std::string>() : item.dump()) << "\n";
            }
        }
    } else if (value.is_array()) {
        int index = 0;
        for (const auto& item : value) {
            out << indent << "[" << index++ << "]";
            if (item.is_structured() && !(item.is_array() && isScalarArray(item))) {
                out << "\n";
                printOutline(item, depth + 1, out);
            } else {
                out << " " << item.dump() << "\n";
            }
        }
    }
}

int runDump(const CommonOptionsS& common, const DumpOptionsS& options)
{
    const std::string& path = options.path;
    const std::optional<int32_t> tick = options.tick;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "corvalux dump: cannot open '%s'\n", path.c_str());
        return EXIT_CANNOT_OPEN;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    scanPluginModules(registry, common.plugins);
    DeviceContextC devices;
    DocumentC document;
    // The message boxes the load would show are reported, never shown.
    const int status = loadDocument(bytes.data(), bytes.size(), registry, devices, document);

    Json json;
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
    json.update(documentToJson(document, devices, tick));

    if (options.asJson)
        std::cout << json.dump(2) << "\n";
    else
        printOutline(json, 0, std::cout);

    if (status != 0) {
        for (const LoadMessageS& box : document.messages)
            std::fprintf(stderr, "%s: %s\n", documentTextToUtf8(box.caption).c_str(),
                         documentTextToUtf8(box.text).c_str());
        if (document.messages.empty())
            std::fprintf(stderr, "corvalux dump: the document did not load (code %d)\n", status);
    }
    return status;
}

} // namespace

void addDumpCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "dump", "Load a document as the player does and print what was loaded (layers, effects, parameters, keys)");
    command->add_option("FILE", options.dump.path, "Document to load")->required();
    command->add_flag("--json", options.dump.asJson, "Print one JSON object instead of an outline");
    command->add_option("--at", options.dump.tick,
                        "Also show which layers and effects are active at this composition tick, their local "
                        "times and the parameter values then");
    command->callback([&options, &exitCode] { exitCode = runDump(options.common, options.dump); });
}
