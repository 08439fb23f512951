/*
 * Describes the OpenGL device to the class registry, answering each ClassDescC query with a
 * constant. One function-local static instance is built on the first call and handed out by
 * address.
 */
#include "device/device_classes.h"
#include "device/opengl_device.h"
#include "plugin/class_desc.h"

namespace {

class OpenGLDeviceClassDescC : public PluginClass::ClassDescC {
public:
    RootObjectC* create() override { return new OpenGLDeviceC(); }
    int classType() const override { return CLASS_TYPE_DEVICE; }
    ClassIdC classId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    const char* name() const override { return "OpenGL Device Driver"; }
    const char* description() const override { return "OpenGL Device Driver"; }
    const char* authorName() const override { return "Zentavox"; }
    // Empty strings rather than null for the notices that have nothing to show.
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    const char* helpFileName() const override { return "res://OpenGLDeviceHelp.html"; }
    // With a count of zero no index passed to extension is in range, and it answers null.
    int extensionCount() const override { return 0; }
    const char* extension(int) const override { return nullptr; }
    // The device is what other classes require; it needs none itself.
    int requiredDeviceCount() const override { return 0; }
    // Answers the null class id for any index, though with the count at zero there is no valid
    // index to ask for.
    const ClassIdC* requiredDevice(int) const override { return &CLASS_NULL; }
};

} // namespace

PluginClass::ClassDescC* openGLDeviceClassDesc()
{
    static OpenGLDeviceClassDescC desc;
    return &desc;
}
