#pragma once

#include <cstdint>

#include "composition/effect.h"
#include "effects/border_gizmo.h"
#include "plugin/value_types.h"

class FloatParameterC;
class IntParameterC;
class Vector2ParameterC;

// Parameter ids of the "Transform" and "Attributes" gizmos.
enum PixelCopyTransformParamE : int32_t {
    PIXEL_COPY_POSITION = 0,
    PIXEL_COPY_PIVOT = 1,
    PIXEL_COPY_SCALE = 2,
};
enum PixelCopyAttributesParamE : int32_t {
    PIXEL_COPY_SIZE = 0,
    PIXEL_COPY_ZOOM = 1,
    PIXEL_COPY_TYPE = 2,
    PIXEL_COPY_RED_SCALE = 3, // then green, blue, alpha and depth scale
    PIXEL_COPY_RED_BIAS = 8,  // then green, blue, alpha and depth bias
    PIXEL_COPY_SHIFT = 13,
    PIXEL_COPY_OFFSET = 14,
    PIXEL_COPY_ATTRIBUTE_COUNT = 15,
};

// Pixel-transfer channels in the order of the scale and bias parameters.
enum PixelChannelE : int { CHANNEL_RED, CHANNEL_GREEN, CHANNEL_BLUE, CHANNEL_ALPHA, CHANNEL_DEPTH, CHANNEL_COUNT };

constexpr int32_t pixelCopyScaleId(int channel)
{
    return static_cast<int32_t>(PIXEL_COPY_RED_SCALE) + channel;
}
constexpr int32_t pixelCopyBiasId(int channel)
{
    return static_cast<int32_t>(PIXEL_COPY_RED_BIAS) + channel;
}

// The "Pixel Copy" effect: copies a rectangle of what the frame already
// holds (colour, depth or stencil values) to another place with OpenGL's
// pixel copy, through the pixel-transfer scale and bias (or index shift and
// offset) and an optional zoom, optionally framed by a border. Layers drawn
// earlier in the frame are its source: echoes, mirrors, magnified insets.
class PixelCopyEffectC : public EffectClassT<PixelCopyEffectC> {
public:
    enum GizmoIndexE { GIZMO_TRANSFORM, GIZMO_ATTRIBUTES, GIZMO_RENDER, GIZMO_BORDER, GIZMO_COUNT };

    explicit PixelCopyEffectC(EditableObjectC* restoreSource = nullptr);
    ~PixelCopyEffectC() override;


    ClassIdC getClassId() const override { return CLASS_PIXEL_COPY; }
    const char* getClassName() const override { return "Pixel Copy"; }
    // There is no rotation: kind 2 answers null.
    ParameterC* getDefaultParam(int kind) const override;
    void evalState(int32_t time, TimeContextC* timeContext) override;
    void render(DeviceContextC* devices) override;

    // GL_COLOR, GL_DEPTH or GL_STENCIL (a stored value outside 0..2 as it is).
    int32_t getCopyType() const { return copyType_; }

protected:
    void bindParams() override;

private:
    // The parameters evaluation reads, null where a gizmo lacks one.
    struct BoundParamsS {
        Vector2ParameterC* position = nullptr;
        Vector2ParameterC* pivot = nullptr;
        Vector2ParameterC* scale = nullptr;
        Vector2ParameterC* size = nullptr;
        Vector2ParameterC* zoom = nullptr;
        IntParameterC* type = nullptr;
        FloatParameterC* scales[CHANNEL_COUNT] = {};
        FloatParameterC* biases[CHANNEL_COUNT] = {};
        IntParameterC* shift = nullptr;
        IntParameterC* offset = nullptr;
    };

    BoundParamsS params_;

    Vector2C borderCorners_[CORNER_COUNT];
    Vector2C pivot_;
    Vector2C position_;
    Vector2C zoom_{1.0f, 1.0f};
    int32_t copyType_ = 0;
    float scales_[CHANNEL_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float biases_[CHANNEL_COUNT] = {};
    int32_t indexShift_ = 0;
    int32_t indexOffset_ = 0;
};
