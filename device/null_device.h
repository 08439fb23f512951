#pragma once

#include "platform/window_messages.h"
#include "plugin/device_driver.h"

// A graphics device that draws nothing, for programs and measurements that
// need the player's loop but no pictures. It stands in for the OpenGL
// device (same class and name, so documents that require that device load
// with it) and answers every call at once; its window is a message-only
// window, so the loop still has a queue to peek.
class NullDeviceC : public DeviceDriverC {
public:
    NullDeviceC* create() override { return new NullDeviceC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    const char* getName() const override { return "OpenGL Device Driver"; }
    bool init(WindowHandleT, int, int, int, int, int, DeviceFeedbackC*) override { return true; }
    void destroyWindow() override {}
    void flush() override {}
    void activate() override {}
    WindowHandleT getWindow() const override { return const_cast<WindowC*>(&window_); }
    bool configure() override { return false; }
    bool setFullScreen(int, int, int) override { return false; }
    bool setWindowed() override { return false; }
    void clear(uint32_t, const ColorC&, float, int) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void saveState() override {}
    void restoreState() override {}
    void setSize(int, int, int, int) override {}

private:
    WindowC window_;
};
