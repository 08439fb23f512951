/*
 * Stores descriptors with their origin texts in registration order, and keeps adopted modules
 * until the registry is destroyed. Lookups scan from the front, so the earliest entry with a
 * matching identifier is the one that is found and created.
 */
#include "plugin/class_registry.h"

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
    // An index outside the range returns null instead of reading past the vector.
    if (index < 0 || index >= classCount())
        return nullptr;
    return entries_[static_cast<size_t>(index)].desc;
}

PluginClass::ClassDescC* ClassRegistryC::findByClass(const ClassIdC& id) const
{
    // Null descriptors are skipped. A later registration of the same identifier is never reached.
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

void ClassRegistryC::adoptModule(std::unique_ptr<LoadedModuleC> module)
{
    if (module)
        modules_.push_back(std::move(module));
}
