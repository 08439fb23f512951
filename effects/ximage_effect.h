#pragma once

#include <cstdint>
#include <vector>

#include "composition/child_list.h"
#include "composition/effect.h"
#include "composition/value_types.h"
#include "effects/border_gizmo.h"

class BlurGizmoC;
class ColorParameterC;
class FileParameterC;
class FloatParameterC;
class GizmoC;
class ImageImporterC;
class RenderGizmoC;
class Vector2ParameterC;

// Parameter ids of the "Transform" and "Attributes" gizmos.
enum XImageTransformParamE : int32_t {
    XIMAGE_POSITION = 0,
    XIMAGE_PIVOT = 1,
    XIMAGE_ROTATION = 2,
    XIMAGE_SCALE = 3,
};
enum XImageAttributesParamE : int32_t {
    XIMAGE_FILL_COLOR = 0,
    XIMAGE_FILL_IMAGE = 1,
};

// One drawn copy of the picture: its quad and its border's outer quad
// (QuadCornerE order, in layout units) and its colour.
struct ImageCopyC {
    Vector2C corners[CORNER_COUNT];
    Vector2C borderCorners[CORNER_COUNT];
    ColorC color;
};

// The "Z-Uvizi" effect: one picture as a textured quad in layout space,
// placed by position, pivot, rotation and scale and tinted by the fill
// colour; optionally framed by a border, drawn under its "Render" gizmo's
// state and repeated as a trail of copies by its "Blur" gizmo. Without a
// picture it draws a plain 50×50 quad in the fill colour.
//
// All geometry of a frame is computed in evalState; render only replays the
// stored points in two batches (borders, pictures).
class XImageEffectC : public EffectC {
public:
    enum GizmoIndexE { GIZMO_TRANSFORM, GIZMO_ATTRIBUTES, GIZMO_RENDER, GIZMO_BORDER, GIZMO_BLUR, GIZMO_COUNT };

    // A new effect; null when memory runs out.
    static XImageEffectC* createEffect();

    explicit XImageEffectC(EditableObjectC* restoreSource = nullptr);
    ~XImageEffectC() override;

    XImageEffectC* create() override;
    XImageEffectC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    // A restore copy shares the source's gizmos; a live effect takes back
    // the ones its restore copy holds.
    void restore(EditableObjectC* source) override;

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;
    int getGizmoCount() const override { return GIZMO_COUNT; }
    GizmoBaseC* getGizmo(int index) const override;
    ClassIdC getClassId() const override { return CLASS_Z_UVIZI; }
    const char* getClassName() const override { return "Z-Uvizi"; }
    void setDefaultFile(FileHandleC* file) override;
    ParameterC* getDefaultParam(int kind) const override;
    // Even-odd test against the quad of the first stored copy (the oldest
    // one); false when no copy was evaluated.
    bool hitTest(const Vector2C& point) const override;
    void evalState(int32_t time, TimeContextC* timeContext) override;
    void render(DeviceContextC* devices) override;

    // The copies of the last evaluation, from the last copy to copy 0 (drawn
    // last, on top).
    const std::vector<ImageCopyC>& getCopies() const { return copies_; }

    GizmoC* transformGizmo() const { return transformGizmo_.get(); }
    GizmoC* attributesGizmo() const { return attributesGizmo_.get(); }
    RenderGizmoC* renderGizmo() const { return renderGizmo_.get(); }
    BorderGizmoC* borderGizmo() const { return borderGizmo_.get(); }
    BlurGizmoC* blurGizmo() const { return blurGizmo_.get(); }

private:
    Vector2ParameterC* vector2Param(int32_t id) const;
    FloatParameterC* rotationParam() const;
    ColorParameterC* fillColorParam() const;
    FileParameterC* fillImageParam() const;
    // The picture "Fill Image" refers to, or null.
    ImageImporterC* picture() const;

    SharedChild<GizmoC> transformGizmo_;
    SharedChild<GizmoC> attributesGizmo_;
    SharedChild<RenderGizmoC> renderGizmo_;
    SharedChild<BorderGizmoC> borderGizmo_;
    SharedChild<BlurGizmoC> blurGizmo_;
    // Reused from frame to frame: it grows to the largest copy count and
    // then stays, so evaluation allocates nothing.
    std::vector<ImageCopyC> copies_;
};
