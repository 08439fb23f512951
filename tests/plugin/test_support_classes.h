#pragma once

#include "composition/root_object.h"
#include "plugin/class_desc.h"

// A descriptor whose class and texts a test chooses; create() makes a
// CountedObject so tests can see which descriptor created it.
class CountedObject : public RootObjectC {
public:
    explicit CountedObject(int tag) : origin(tag) {}
    RootObjectC* create() override { return new CountedObject(origin); }
    int origin;
};

class FakeClassDesc : public PluginClass::ClassDescC {
public:
    FakeClassDesc(ClassIdC id, int tag, const char* name = "Fake") : id_(id), tag_(tag), name_(name) {}

    RootObjectC* create() override { return new CountedObject(tag_); }
    int classType() const override { return CLASS_TYPE_EFFECT; }
    ClassIdC classId() const override { return id_; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_EFFECT); }
    const char* name() const override { return name_; }
    const char* description() const override { return name_; }
    const char* authorName() const override { return ""; }
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    const char* helpFileName() const override { return "res://fake.html"; }
    int extensionCount() const override { return 0; }
    const char* extension(int) const override { return nullptr; }
    int requiredDeviceCount() const override { return 1; }
    const ClassIdC* requiredDevice(int index) const override
    {
        return index == 0 ? &CLASS_OPENGL_DEVICEDRIVER : &CLASS_NULL;
    }

private:
    ClassIdC id_;
    int tag_;
    const char* name_;
};
