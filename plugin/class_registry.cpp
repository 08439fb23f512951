#include "plugin/class_registry.h"

#include "platform/debug_output.h"
#include "platform/directory_listing.h"

ClassRegistryC::ClassRegistryC() = default;
ClassRegistryC::~ClassRegistryC() = default;

void ClassRegistryC::registerClass(PluginClass::ClassDescC* desc)
{
    registerClass(desc, "<internal>");
}

void ClassRegistryC::registerClass(PluginClass::ClassDescC* desc, std::string origin)
{
    entries_.push_back({desc, std::move(origin)});
}

RootObjectC* ClassRegistryC::createByClass(const ClassIdC& id)
{
    PluginClass::ClassDescC* desc = findByClass(id);
    return desc ? desc->create() : nullptr;
}

int ClassRegistryC::classCount() const
{
    return static_cast<int>(entries_.size());
}

PluginClass::ClassDescC* ClassRegistryC::classAt(int index) const
{
    if (index < 0 || index >= classCount())
        return nullptr;
    return entries_[static_cast<size_t>(index)].desc;
}

PluginClass::ClassDescC* ClassRegistryC::findByClass(const ClassIdC& id) const
{
    for (const Entry& entry : entries_)
        if (entry.desc && entry.desc->classId() == id)
            return entry.desc;
    return nullptr;
}

const char* ClassRegistryC::originAt(int index) const
{
    if (index < 0 || index >= classCount())
        return nullptr;
    return entries_[static_cast<size_t>(index)].origin.c_str();
}

void ClassRegistryC::scanModules(const char* directory)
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
        if (!module->load((folder + "/" + name).c_str())) {
            debugOutput("Failed.\n");
            continue;
        }
        const int version = module->getApiVersion();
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
            registerClass(desc, name);
        }
        modules_.push_back(std::move(module));
    }
}
