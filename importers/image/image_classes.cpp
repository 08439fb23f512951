#include "importers/image/image_classes.h"

#include "importers/image/jpg_image.h"
#include "importers/image/png_image.h"
#include "plugin/class_desc.h"

namespace {

// What both image importer classes answer alike.
class ImageClassDescC : public PluginClass::ClassDescC {
public:
    int classType() const override { return CLASS_TYPE_IMPORTER; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_IMAGE); }
    const char* authorName() const override { return "Zentavox"; }
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    int requiredDeviceCount() const override { return 1; }
    const ClassIdC* requiredDevice(int index) const override
    {
        return index == 0 ? &CLASS_OPENGL_DEVICEDRIVER : &CLASS_NULL;
    }
};

class JpgImageClassDescC : public ImageClassDescC {
public:
    RootObjectC* create() override { return new JpgImageC(); }
    ClassIdC classId() const override { return CLASS_JPG_IMPORTER; }
    const char* name() const override { return "JPG Image"; }
    const char* description() const override { return "Importer for JPG images based on zeDIV"; }
    const char* helpFileName() const override { return "res://jpghelp.html"; }
    int extensionCount() const override { return 3; }
    const char* extension(int index) const override
    {
        static const char* const extensions[] = {"jpg", "jif", "jpeg"};
        return index >= 0 && index < 3 ? extensions[index] : nullptr;
    }
};

class PngImageClassDescC : public ImageClassDescC {
public:
    RootObjectC* create() override { return new PngImageC(); }
    ClassIdC classId() const override { return CLASS_PNG_IMPORTER; }
    const char* name() const override { return "PNG Image"; }
    const char* description() const override { return "Importer for PNG images based on reZID"; }
    const char* helpFileName() const override { return "res://pnghelp.html"; }
    int extensionCount() const override { return 1; }
    const char* extension(int index) const override { return index == 0 ? "png" : nullptr; }
};

} // namespace

PluginClass::ClassDescC* jpgImageClassDesc()
{
    static JpgImageClassDescC desc;
    return &desc;
}

PluginClass::ClassDescC* pngImageClassDesc()
{
    static PngImageClassDescC desc;
    return &desc;
}
