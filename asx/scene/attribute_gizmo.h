#pragma once

#include "composition/gizmo.h"

// A node's custom attributes: a gizmo whose parameters come from the scene
// rather than from a fixed list. It is made with no parent, named after its
// node, id 0; the effect that shows the scene adopts it later. Its stored
// form keeps each parameter's kind, name and style, so that loading can
// make the parameters the scene file once made.
class AsxAttributeGizmoC : public GizmoC {
public:
    // Null when memory runs out.
    static AsxAttributeGizmoC* createGizmo(const char* nodeName);

    explicit AsxAttributeGizmoC(const char* nodeName, EditableObjectC* restoreSource = nullptr);

    AsxAttributeGizmoC* create() override;
    AsxAttributeGizmoC* createLinked(EditableObjectC* source) override;
    // Copies each parameter's values from the source's parameter at the
    // same index; parameters without a counterpart stay as they are.
    // (restore shares the source's parameters, as every gizmo does.)
    void copy(EditableObjectC* source) override;

    // Chunk 0x2000 + id per parameter (kind, name, style, then the
    // parameter's own chunks), then chunk 0x1000 with name and flags.
    int save(ChunkWriterC& writer) const override;
    // Appends a new parameter for every stored one whose kind is known;
    // other kinds are skipped whole.
    int load(ChunkReaderC& reader) override;
};

// A new attribute parameter as loading makes it: animatable, with the
// defaults of its kind (a text holds its own name, a file accepts any data);
// null for a kind outside 1 to 7 or when memory runs out.
ParameterC* asxCreateAttributeParam(GizmoBaseC* gizmo, int kind, const char* name, int32_t id, int32_t style);
