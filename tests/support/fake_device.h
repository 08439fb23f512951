/*
 * Stands in for the OpenGL device in tests. FakeDeviceC records the mode and size passed to init
 * and counts flushes. Its descriptor registers it under the OpenGL driver's class and the
 * graphics-device superclass, so anything that looks that class up gets the fake.
 */
#pragma once

#include "device/null_device.h"
#include "plugin/class_desc.h"

// The null device, recording what was asked of it.
class FakeDeviceC : public NullDeviceC {
public:
    FakeDeviceC* create() override { return new FakeDeviceC(); }
    bool init(WindowHandleT, int, int mode, int width, int height, int, DeviceFeedbackC*) override
    {
        initMode = mode;
        initWidth = width;
        initHeight = height;
        // Tests set initSucceeds to false to make device start-up fail.
        return initSucceeds;
    }
    void flush() override { ++flushes; }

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
