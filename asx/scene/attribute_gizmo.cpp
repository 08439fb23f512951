#include "asx/scene/attribute_gizmo.h"

AsxAttributeGizmoC* createAttributeGizmo(const char* nodeName)
{
    return GizmoC::createGizmo(nullptr, nodeName, 0);
}
