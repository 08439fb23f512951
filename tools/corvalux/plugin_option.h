#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}
class ClassRegistryC;

// `corvalux --plugins DIR COMMAND ...`: plug-in modules whose classes every
// command knows, after the compiled-in ones.
void addPluginsOption(CLI::App& app, std::vector<std::string>& directories);
void scanPluginModules(ClassRegistryC& registry, const std::vector<std::string>& directories);
