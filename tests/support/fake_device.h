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

// Registers the fake device under the OpenGL device's class.
class FakeDeviceClassDescC : public PluginClass::DescribedClassC {
public:
    FakeDeviceClassDescC()
        : DescribedClassC({
              .create = []() -> RootObjectC* { return new FakeDeviceC(); },
              .classType = CLASS_TYPE_DEVICE,
              .classId = CLASS_OPENGL_DEVICEDRIVER,
              .superClassId = SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE),
              .name = "OpenGL Device Driver",
              .description = "OpenGL Device Driver",
              .helpFileName = "res://OpenGLDeviceHelp.html",
          })
    {
    }
};
