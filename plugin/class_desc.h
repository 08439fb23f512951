#pragma once

#include "plugin/class_id.h"

class RootObjectC;

namespace PluginClass {

// Describes one plug-in class and creates its instances. Descriptors of
// compiled-in classes are static objects that live for the whole process;
// the registry only points to them.
class ClassDescC {
public:
    virtual ~ClassDescC() = default;

    // A new instance owned by the caller, or null when it cannot be made.
    virtual RootObjectC* create() = 0;
    virtual int classType() const = 0;
    virtual ClassIdC classId() const = 0;
    virtual SuperClassIdC superClassId() const = 0;
    virtual const char* name() const = 0;
    virtual const char* description() const = 0;
    virtual const char* authorName() const = 0;
    virtual const char* rightsNotice() const = 0;
    virtual const char* webAddress() const = 0;
    virtual const char* helpFileName() const = 0;
    virtual int extensionCount() const = 0;
    // Extension without dot; null outside the range.
    virtual const char* extension(int index) const = 0;
    virtual int requiredDeviceCount() const = 0;
    // The class of a needed device driver; the null identifier outside the range.
    virtual const ClassIdC* requiredDevice(int index) const = 0;
};

} // namespace PluginClass
