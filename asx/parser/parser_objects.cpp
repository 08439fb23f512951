#include "asx/parser/parser_objects.h"

#include <new>

#include "asx/scene/light.h"
#include "asx/scene/mesh.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"

namespace {

constexpr float LIGHT_RANGE = 10000.0f;

class DefaultObjectsC final : public AsxParserObjectsI {
public:
    AsxMeshC* createMeshNode(uint8_t kind) override
    {
        auto* mesh = new (std::nothrow) AsxMeshC;
        if (mesh)
            mesh->setKind(kind);
        return mesh;
    }

    GizmoBaseC* createLightGizmo() override
    {
        GizmoC* gizmo = GizmoC::createGizmo(nullptr, "Light", 0);
        if (!gizmo)
            return nullptr;
        const ColorC white{1.0f, 1.0f, 1.0f, 1.0f};
        if (IntParameterC* enabled = IntParameterC::createParam(gizmo, "Enabled", 1, 0, 2, true, 0, 1, 1)) {
            enabled->addLabel(0, "False");
            enabled->addLabel(1, "True");
            gizmo->addParam(enabled);
        }
        gizmo->addParam(ColorParameterC::createParam(gizmo, "Diffuse", white, 1, 16, true));
        gizmo->addParam(ColorParameterC::createParam(gizmo, "Specular", white, 2, 16, true));
        struct FloatS {
            const char* name;
            float value;
            int32_t id;
        };
        // The last two share an id, as stored documents have them.
        const FloatS floats[] = {{"Intensity", 1.0f, 3},
                                 {"Constant Attenuation", 1.0f, 4},
                                 {"Linear Attenuation", 0.0f, 5},
                                 {"Quadratic Attenuation", 0.0f, 5}};
        for (const FloatS& f : floats)
            gizmo->addParam(
                FloatParameterC::createParam(gizmo, f.name, f.value, f.id, 1, true, -LIGHT_RANGE, LIGHT_RANGE, 0.01f));
        return gizmo;
    }

    void addAttribute(AsxNodeC& node, ParameterC* param) override { node.addAttribute(param); }
};

} // namespace

AsxParserObjectsI& asxDefaultParserObjects()
{
    static DefaultObjectsC objects;
    return objects;
}
