// A plug-in module as a third party builds one: one effect class, "Module
// Fill", which fills the frame with its "Color", and the four entry points as
// C++ functions. It links against nothing of the program: the program's
// exports resolve its uses of the effect and parameter bases when it loads.
#include <GL/gl.h>

#include <new>

#include "modules/plugin_module.h"
#include "support/test_effect.h"

namespace {

constexpr ClassIdC CLASS_MODULE_FILL{0x7E57A0D0, 0x00000001};

class ModuleFillEffectC : public TestEffectC {
public:
    ModuleFillEffectC* create() override { return new (std::nothrow) ModuleFillEffectC(); }
    ClassIdC getClassId() const override { return CLASS_MODULE_FILL; }
    const char* getClassName() const override { return "Module Fill"; }

    void evalState(int32_t time, TimeContextC* timeContext) override
    {
        TestEffectC::evalState(time, timeContext);
        colour_ = color()->getValue(time);
    }

    void render(DeviceContextC*) override
    {
        glClearColor(colour_.r, colour_.g, colour_.b, colour_.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    ColorC colour_;
};

class ModuleFillClassDescC : public PluginClass::ClassDescC {
public:
    RootObjectC* create() override { return new (std::nothrow) ModuleFillEffectC(); }
    int classType() const override { return CLASS_TYPE_EFFECT; }
    ClassIdC classId() const override { return CLASS_MODULE_FILL; }
    SuperClassIdC superClassId() const override { return SuperClassIdC(SUPERCLASS_EFFECT); }
    const char* name() const override { return "Module Fill"; }
    const char* description() const override { return "Fills the frame with one colour"; }
    const char* authorName() const override { return ""; }
    const char* rightsNotice() const override { return ""; }
    const char* webAddress() const override { return ""; }
    const char* helpFileName() const override { return ""; }
    int extensionCount() const override { return 0; }
    const char* extension(int) const override { return nullptr; }
    int requiredDeviceCount() const override { return 0; }
    const ClassIdC* requiredDevice(int) const override { return &CLASS_NULL; }
};

ModuleFillClassDescC g_fillDesc;

} // namespace

int get_classdesc_count() { return 1; }
PluginClass::ClassDescC* get_classdesc(int index) { return index == 0 ? &g_fillDesc : nullptr; }
int get_api_version() { return PLUGIN_API_VERSION; }
const char* get_dll_name() { return "fill_module.so - Module Fill"; }
