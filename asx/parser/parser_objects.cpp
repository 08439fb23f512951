/*
 * Supplies the parser's default factory: mesh nodes come from asxCreateMeshOfKind, light gizmos
 * from AsxLightGizmoC, and attributes go straight onto the node's own list.
 */
#include "asx/parser/parser_objects.h"

#include "asx/scene/light.h"
#include "asx/scene/mesh_factory.h"

namespace {

class DefaultObjectsC final : public AsxParserObjectsI {
public:
    AsxMeshC* createMeshNode(uint8_t kind) override { return asxCreateMeshOfKind(kind); }

    AsxLightGizmoC* createLightGizmo() override { return AsxLightGizmoC::createLightGizmo(); }

    void addAttribute(AsxNodeC& node, ParameterC* param) override { node.addAttribute(param); }
};

} // namespace

AsxParserObjectsI& asxDefaultParserObjects()
{
    // A function-local static that is built on the first call and shared by every caller after
    // that; it holds no state of its own.
    static DefaultObjectsC objects;
    return objects;
}
