#pragma once

#include "asx/scene/mesh.h"
#include "asx/scene/sprite_attributes.h"

// A mesh drawn, in the vertex-array mode, as one view-facing textured quad
// at each of its vertices. Custom attributes set the quads' size, turn and
// colour; the author animates them in the composition's time.
class AsxBillboardC : public AsxMeshC {
public:
    AsxBillboardC();
    ~AsxBillboardC() override;

    AsxBillboardC* create() override;
    AsxSpriteKindE getSpriteKind() const override { return ASX_SPRITE_BILLBOARDS; }
    // Finds the attributes "color_on", "color_", "size_x", "size_y" and
    // "angle" by name.
    void finish() override;
    // The mesh's evaluation, then the attributes at the composition time;
    // the quads follow the view, so the array is refilled at every draw.
    void evaluate(int32_t sceneTime, int32_t compositionTime) override;
    // Four corners per vertex, as quads, with a colour per corner when the
    // mesh has colour vertices.
    void buildVertexArray() override;
    // Writes the quads around the current vertices, facing the view given
    // by setViewAxes.
    void fillVertexArray() override;

    // The view's x and y axes in the node's space, read by the drawing code
    // from the model-view matrix before it refills the array.
    void setViewAxes(const Vector3C& right, const Vector3C& up)
    {
        viewRight_ = right;
        viewUp_ = up;
    }

    bool isColorOn() const { return colorOn_; }
    const ColorC& getColor() const { return color_; }
    float getHalfWidth() const { return halfWidth_; }
    float getHalfHeight() const { return halfHeight_; }
    float getAngle() const { return angle_; }

private:
    AsxAttributeRefS colorOnRef_, colorRef_, sizeXRef_, sizeYRef_, angleRef_;
    bool colorOn_ = false;
    ColorC color_{1.0f, 1.0f, 1.0f, 1.0f};
    float halfWidth_ = 100.0f;
    float halfHeight_ = 100.0f;
    float angle_ = 0.0f;
    Vector3C viewRight_{1.0f, 0.0f, 0.0f};
    Vector3C viewUp_{0.0f, 1.0f, 0.0f};
};
