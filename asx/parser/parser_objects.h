#pragma once

#include <cstdint>

class AsxMeshC;
class AsxNodeC;
class GizmoBaseC;
class ParameterC;

// What the parser makes through classes that are not all there yet: the
// node a name's kind prefix asks for, a light's settings gizmo and the place
// a custom attribute goes. The parser reaches them only through this
// interface, so the billboard, stream and gizmo classes take over here
// alone.
class AsxParserObjectsI {
public:
    virtual ~AsxParserObjectsI() = default;
    // A new mesh node of a kind (0 plain, 1 billboard, 2 stream), its kind
    // already set; null when memory runs out.
    virtual AsxMeshC* createMeshNode(uint8_t kind) = 0;
    // A new light gizmo named "Light" whose parameters follow AsxLightParamE.
    virtual GizmoBaseC* createLightGizmo() = 0;
    // Hands a custom attribute (owned from now on) to its node.
    virtual void addAttribute(AsxNodeC& node, ParameterC* param) = 0;
};

// Plain meshes for every kind (the kind is kept, so a document stores what
// the name asked for), the generic gizmo with the light's seven parameters,
// and the node's own attribute list.
AsxParserObjectsI& asxDefaultParserObjects();
