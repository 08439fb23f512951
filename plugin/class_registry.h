#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/class_desc.h"

// Something a registry keeps alive for the classes it registered: a loaded
// plug-in module, whose descriptors live in its code.
class LoadedModuleC {
public:
    virtual ~LoadedModuleC() = default;
};

// Every class known to the running program, in registration order. Objects
// are created from the class identifiers stored in documents.
class ClassRegistryC {
public:
    ClassRegistryC();
    virtual ~ClassRegistryC();
    ClassRegistryC(const ClassRegistryC&) = delete;
    ClassRegistryC& operator=(const ClassRegistryC&) = delete;

    // Appends the descriptor with origin "<internal>"; duplicates are kept,
    // and the first registration of a class always wins.
    virtual void registerClass(PluginClass::ClassDescC* desc);
    // A new object of the first class with this identifier, or null.
    virtual RootObjectC* createByClass(const ClassIdC& id);
    virtual int classCount() const;
    virtual PluginClass::ClassDescC* classAt(int index) const;
    virtual PluginClass::ClassDescC* findByClass(const ClassIdC& id) const;
    virtual const char* originAt(int index) const;

    // Appends a descriptor with an explicit origin text (module scanning).
    void registerClass(PluginClass::ClassDescC* desc, std::string origin);

    // Keeps a loaded plug-in module (whose descriptors it registered) until
    // the registry is destroyed; see modules/module_scan.h.
    void adoptModule(std::unique_ptr<LoadedModuleC> module);
    int moduleCount() const { return static_cast<int>(modules_.size()); }

private:
    struct Entry {
        PluginClass::ClassDescC* desc;
        std::string origin;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<LoadedModuleC>> modules_;
};
