#include "player/builtin_classes.h"

#include "plugin/class_registry.h"

int registerBuiltInClasses(ClassRegistryC& registry)
{
    PluginClass::ClassDescC* const classes[] = {
        nullptr, // descriptors are added here as their classes are built
    };
    int count = 0;
    for (PluginClass::ClassDescC* desc : classes) {
        if (!desc)
            continue;
        registry.registerClass(desc);
        ++count;
    }
    return count;
}
