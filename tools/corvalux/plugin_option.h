#pragma once

namespace CLI {
class App;
}
class ClassRegistryC;

// `corvalux --plugins DIR COMMAND ...`: plug-in modules whose classes every
// command knows, after the compiled-in ones.
void addPluginsOption(CLI::App& app);
void scanPluginModules(ClassRegistryC& registry);
