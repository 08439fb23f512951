#pragma once

#include <string>
#include <vector>

#include "plugin/class_desc.h"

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

private:
    struct Entry {
        PluginClass::ClassDescC* desc;
        std::string origin;
    };
    std::vector<Entry> entries_;
};
