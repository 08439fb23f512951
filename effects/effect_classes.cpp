#include "effects/effect_classes.h"

#include "effects/pixel_copy_effect.h"
#include "effects/ximage_effect.h"
#include "plugin/class_desc.h"

namespace {

// What both 2D effect classes answer alike.
class EffectClassDescC : public PluginClass::ClassDescC {
public:
    int classType() const override { return CLASS_TYPE_EFFECT; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_EFFECT); }
    const char* authorName() const override { return "Zentavox"; }
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    int extensionCount() const override { return 0; }
    const char* extension(int) const override { return nullptr; }
    int requiredDeviceCount() const override { return 1; }
    const ClassIdC* requiredDevice(int index) const override
    {
        return index == 0 ? &CLASS_OPENGL_DEVICEDRIVER : &CLASS_NULL;
    }
};

class ZUviziClassDescC : public EffectClassDescC {
public:
    RootObjectC* create() override { return XImageEffectC::createEffect(); }
    ClassIdC classId() const override { return CLASS_Z_UVIZI; }
    const char* name() const override { return "Z-Uvizi"; }
    const char* description() const override { return "Z-Uvizi effect"; }
    const char* helpFileName() const override { return "res://img_help.html"; }
};

class PixelCopyClassDescC : public EffectClassDescC {
public:
    RootObjectC* create() override { return PixelCopyEffectC::createEffect(); }
    ClassIdC classId() const override { return CLASS_PIXEL_COPY; }
    const char* name() const override { return "Pixel Copy"; }
    const char* description() const override { return "Pixel copy effect"; }
    const char* helpFileName() const override { return "res://pcp_help.html"; }
};

} // namespace

PluginClass::ClassDescC* zUviziClassDesc()
{
    static ZUviziClassDescC desc;
    return &desc;
}

PluginClass::ClassDescC* pixelCopyClassDesc()
{
    static PixelCopyClassDescC desc;
    return &desc;
}
