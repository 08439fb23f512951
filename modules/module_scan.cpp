/*
 * Scans a directory for plug-in modules and loads each one with PluginModuleC. It checks the
 * module's interface version and hands every class descriptor to the registry, which then takes
 * over the module so it stays loaded.
 */
#include "modules/module_scan.h"

#include <memory>
#include <string>
#include <vector>

#include "modules/plugin_module.h"
#include "platform/debug_output.h"
#include "platform/directory_listing.h"
#include "plugin/class_registry.h"

void scanModules(ClassRegistryC& registry, const char* directory)
{
    if (!directory || !*directory)
        return;
    std::vector<std::string> names;
    if (!listDirectory(directory, PLUGIN_MODULE_SUFFIX, names))
        return;
    const std::string folder = directory;
    for (const std::string& name : names) {
        debugPrintf("Loading plugin %s...\n", name.c_str());
        auto module = std::make_unique<PluginModuleC>();
        // On any failed step, the unique_ptr destroys the module at continue, which unloads its
        // library.
        if (!module->load((folder + "/" + name).c_str())) {
            debugOutput("Failed.\n");
            continue;
        }
        const int version = module->getApiVersion();
        // The version is printed as its upper 16 bits, a dot, and its lower 16 bits, so 6 prints
        // as 0.6.
        debugPrintf("API version: %d.%d\n", version >> 16, version & 0xFFFF);
        if (version != PLUGIN_API_VERSION) {
            debugOutput("Failed.\n");
            continue;
        }
        const int count = module->getClassDescCount();
        debugPrintf("%d classes\n", count);
        for (int i = 0; i < count; ++i) {
            PluginClass::ClassDescC* desc = module->getClassDesc(i);
            if (!desc)
                continue;
            debugPrintf(" * %s\n", desc->name() ? desc->name() : "");
            registry.registerClass(desc, name);
        }
        registry.adoptModule(std::move(module));
    }
}
