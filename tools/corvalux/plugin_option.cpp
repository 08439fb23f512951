/*
 * Registers the repeatable --plugins option, which accepts only existing directories, and scans
 * the plug-in modules of each collected directory into a class registry, in the order given.
 */
#include "tools/corvalux/plugin_option.h"

#include <CLI/CLI.hpp>

#include "modules/module_scan.h"
#include "plugin/class_registry.h"

void addPluginsOption(CLI::App& app, std::vector<std::string>& directories)
{
    // Each use of the option appends to the same vector, which scanPluginModules later reads.
    app.add_option("--plugins", directories,
                   "Load the plug-in modules (*.so) of this directory before the command; may be given more "
                   "than once")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
}

void scanPluginModules(ClassRegistryC& registry, const std::vector<std::string>& directories)
{
    for (const std::string& directory : directories)
        scanModules(registry, directory.c_str());
}
