#pragma once

#include "plugin/class_desc.h"
#include "plugin/root_object.h"

// A descriptor whose class and texts a test chooses; create() makes a
// CountedObject so tests can see which descriptor created it.
class CountedObject : public RootObjectC {
public:
    explicit CountedObject(int tag) : origin(tag) {}
    RootObjectC* create() override { return new CountedObject(origin); }
    int origin;
};

class FakeClassDesc : public PluginClass::DescribedClassC {
public:
    FakeClassDesc(ClassIdC id, int tag, const char* name = "Fake")
        : DescribedClassC({
              .classType = CLASS_TYPE_EFFECT,
              .classId = id,
              .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
              .name = name,
              .description = name,
              .helpFileName = "res://fake.html",
              .requiredDevices = REQUIRED_DEVICES,
          }),
          tag_(tag)
    {
    }

    RootObjectC* create() override { return new CountedObject(tag_); }

private:
    static constexpr ClassIdC REQUIRED_DEVICES[] = {CLASS_OPENGL_DEVICEDRIVER};
    int tag_;
};
