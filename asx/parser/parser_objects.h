#pragma once

#include <cstdint>

class AsxMeshC;
class AsxNodeC;
class AsxLightGizmoC;
class ParameterC;

// What the parser makes: the node a name's kind prefix asks for, a light's
// settings gizmo and the place a custom attribute goes. Tests hand the
// parser their own objects through this interface.
class AsxParserObjectsI {
public:
    virtual ~AsxParserObjectsI() = default;
    // A new mesh node of a kind (0 plain, 1 billboard, 2 stream), its kind
    // already set; null when memory runs out.
    virtual AsxMeshC* createMeshNode(uint8_t kind) = 0;
    // A new light gizmo named "Light"; null when memory runs out.
    virtual AsxLightGizmoC* createLightGizmo() = 0;
    // Hands a custom attribute (owned from now on) to its node.
    virtual void addAttribute(AsxNodeC& node, ParameterC* param) = 0;
};

// Meshes, billboards and streams by kind, the light gizmo and the node's
// own attribute list.
AsxParserObjectsI& asxDefaultParserObjects();
