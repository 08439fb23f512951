#pragma once

#include <cstdint>
#include <vector>

#include "composition/effect.h"
#include "effects/border_gizmo.h"
#include "effects/effect_parts.h"
#include "plugin/value_types.h"

class ColorParameterC;
class FileParameterC;
class FloatParameterC;
class ImageImporterC;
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
class XImageEffectC : public EffectClassT<XImageEffectC> {
public:
    enum GizmoIndexE { GIZMO_TRANSFORM, GIZMO_ATTRIBUTES, GIZMO_RENDER, GIZMO_BORDER, GIZMO_BLUR, GIZMO_COUNT };

    explicit XImageEffectC(EditableObjectC* restoreSource = nullptr);
    ~XImageEffectC() override;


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

protected:
    void bindParams() override;

private:
    // The parameters evaluation reads, null where a gizmo lacks one.
    struct BoundParamsS {
        Vector2ParameterC* position = nullptr;
        Vector2ParameterC* pivot = nullptr;
        FloatParameterC* rotation = nullptr;
        Vector2ParameterC* scale = nullptr;
        ColorParameterC* fillColor = nullptr;
        FileParameterC* fillImage = nullptr;
    };

    // The picture "Fill Image" refers to, or null. Only a new importer
    // behind the parameter costs a type check; a frame costs a comparison.
    ImageImporterC* picture();

    BoundParamsS params_;
    ImporterRefT<ImageImporterC> picture_;
    // Reused from frame to frame: it grows to the largest copy count and
    // then stays, so evaluation allocates nothing.
    std::vector<ImageCopyC> copies_;
};
