#include "tools/corvalux/plugin_option.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "modules/module_scan.h"
#include "plugin/class_registry.h"

namespace {

std::vector<std::string>& pluginDirectories()
{
    static std::vector<std::string> directories;
    return directories;
}

} // namespace

void addPluginsOption(CLI::App& app)
{
    app.add_option("--plugins", pluginDirectories(),
                   "Load the plug-in modules (*.so) of this directory before the command; may be given more "
                   "than once")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
}

void scanPluginModules(ClassRegistryC& registry)
{
    for (const std::string& directory : pluginDirectories())
        scanModules(registry, directory.c_str());
}
