#pragma once

#include "device/opengl_device.h"
#include "platform/gl_window.h"
#include "plugin/device_context.h"

// A headless OpenGL device showing a `width` × `height` layout 1:1, owned by
// `devices`; null when there is no usable EGL.
inline OpenGLDeviceC* openHeadlessDevice(DeviceContextC& devices, int width, int height)
{
    setGLBackend(GLBackendE::Headless);
    auto* device = new OpenGLDeviceC();
    devices.addDevice(device);
    if (!device->init(nullptr, 0, DEVICE_MODE_WINDOWED, width, height, 0, nullptr))
        return nullptr;
    const BBox2C layout{{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
    device->viewport().setLayoutRect(layout);
    device->viewport().setVisibleRect(layout);
    device->setSize(0, 0, width, height);
    return device;
}
