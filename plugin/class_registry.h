#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/class_desc.h"
#include "plugin/plugin_module.h"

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

    // Loads every plug-in module ("*.so") of `directory`, in the order the
    // directory lists them, and registers their classes with the module's
    // file name as origin. Each step is told on the debug output; a file
    // that is not a module of interface version 6 is skipped. The modules
    // stay loaded until the registry is destroyed. An empty name scans
    // nothing (never the working directory by accident); the working
    // directory is not changed.
    void scanModules(const char* directory);
    int moduleCount() const { return static_cast<int>(modules_.size()); }

private:
    struct Entry {
        PluginClass::ClassDescC* desc;
        std::string origin;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<PluginModuleC>> modules_;
};
