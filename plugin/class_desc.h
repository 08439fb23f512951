#pragma once

#include <span>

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

// Everything a descriptor answers, as plain data. Texts left out answer "",
// lists left out are empty.
struct ClassDescriptionS {
    RootObjectC* (*create)() = nullptr;
    int classType = 0;
    ClassIdC classId = {};
    SuperClassIdC superClassId = {};
    const char* name = "";
    const char* description = "";
    const char* authorName = "";
    const char* rightsNotice = "";
    const char* webAddress = "";
    const char* helpFileName = "";
    std::span<const char* const> extensions = {};
    std::span<const ClassIdC> requiredDevices = {};
};

// The descriptor of a class described by a ClassDescriptionS. A class whose
// creation needs more than a function (a test's counters) overrides create.
class DescribedClassC : public ClassDescC {
public:
    explicit DescribedClassC(const ClassDescriptionS& description) : description_(description) {}

    RootObjectC* create() override { return description_.create ? description_.create() : nullptr; }
    int classType() const override { return description_.classType; }
    ClassIdC classId() const override { return description_.classId; }
    SuperClassIdC superClassId() const override { return description_.superClassId; }
    const char* name() const override { return description_.name; }
    const char* description() const override { return description_.description; }
    const char* authorName() const override { return description_.authorName; }
    const char* rightsNotice() const override { return description_.rightsNotice; }
    const char* webAddress() const override { return description_.webAddress; }
    const char* helpFileName() const override { return description_.helpFileName; }
    int extensionCount() const override { return static_cast<int>(description_.extensions.size()); }
    const char* extension(int index) const override
    {
        return inRange(index, description_.extensions.size()) ? description_.extensions[static_cast<size_t>(index)]
                                                                : nullptr;
    }
    int requiredDeviceCount() const override { return static_cast<int>(description_.requiredDevices.size()); }
    const ClassIdC* requiredDevice(int index) const override
    {
        return inRange(index, description_.requiredDevices.size())
                   ? &description_.requiredDevices[static_cast<size_t>(index)]
                   : &CLASS_NULL;
    }

private:
    static bool inRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

    ClassDescriptionS description_;
};

} // namespace PluginClass
