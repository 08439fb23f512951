#pragma once

#include "composition/gizmo.h"

// A node's custom attributes: a gizmo whose parameters come from the scene
// rather than from a fixed list, created with no parent, named after the
// node, id 0. Nodes reach it only through this header, so the gizmo class
// that stores its parameters' kinds with them can take the generic gizmo's
// place here alone.
using AsxAttributeGizmoC = GizmoC;

AsxAttributeGizmoC* createAttributeGizmo(const char* nodeName);
