#pragma once

#include "plugin/class_desc.h"
#include "plugin/device_driver.h"

// A graphics device that draws nothing and records what was asked of it.
class FakeDeviceC : public DeviceDriverC {
public:
    FakeDeviceC* create() override { return new FakeDeviceC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    const char* getName() const override { return "OpenGL Device Driver"; }

    bool init(WindowHandleT, int, int mode, int width, int height, int, DeviceFeedbackC*) override
    {
        initMode = mode;
        initWidth = width;
        initHeight = height;
        return initSucceeds;
    }
    void destroyWindow() override {}
    void flush() override { ++flushes; }
    void activate() override {}
    WindowHandleT getWindow() const override { return nullptr; }
    bool configure() override { return false; }
    bool setFullScreen(int, int, int) override { return false; }
    bool setWindowed() override { return false; }
    void clear(uint32_t, const ColorC&, float, int) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void saveState() override {}
    void restoreState() override {}
    void setSize(int, int, int, int) override {}

    bool initSucceeds = true;
    int initMode = 0, initWidth = 0, initHeight = 0, flushes = 0;
};

class FakeDeviceClassDescC : public PluginClass::ClassDescC {
public:
    RootObjectC* create() override { return new FakeDeviceC(); }
    int classType() const override { return CLASS_TYPE_DEVICE; }
    ClassIdC classId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    const char* name() const override { return "OpenGL Device Driver"; }
    const char* description() const override { return "OpenGL Device Driver"; }
    const char* authorName() const override { return ""; }
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    const char* helpFileName() const override { return "res://OpenGLDeviceHelp.html"; }
    int extensionCount() const override { return 0; }
    const char* extension(int) const override { return nullptr; }
    int requiredDeviceCount() const override { return 0; }
    const ClassIdC* requiredDevice(int) const override { return &CLASS_NULL; }
};
