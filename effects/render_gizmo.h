#pragma once

#include <cstdint>

#include "composition/table_gizmo.h"
#include "plugin/value_types.h"

// Parameter ids of the "Render" gizmo (also the getParam indexes).
enum RenderParamIdE : int32_t {
    RENDER_AMBIENT_COLOR = 0,
    RENDER_LIGHTING = 1,
    RENDER_FLAT_MODEL = 2,
    RENDER_BLENDING = 3,
    RENDER_SRC_BLEND_FACTOR = 4,
    RENDER_DST_BLEND_FACTOR = 5,
    RENDER_CLEAR_COLOR_BUFFER = 6,
    RENDER_COLOR_VALUE = 7,
    RENDER_RED_COLOR_MASK = 8,
    RENDER_GREEN_COLOR_MASK = 9,
    RENDER_BLUE_COLOR_MASK = 10,
    RENDER_ALPHA_COLOR_MASK = 11,
    RENDER_CLEAR_DEPTH_BUFFER = 12,
    RENDER_DEPTH_VALUE = 13,
    RENDER_DEPTH_MASK = 14,
    RENDER_DEPTH_TEST = 15,
    RENDER_DEPTH_FUNCTION = 16,
    RENDER_CLEAR_STENCIL_BUFFER = 17,
    RENDER_STENCIL_VALUE = 18,
    RENDER_STENCIL_TEST = 19,
    RENDER_STENCIL_FUNCTION = 20,
    RENDER_STENCIL_REF = 21,
    RENDER_STENCIL_MASK = 22,
    RENDER_STENCIL_SFAIL = 23,
    RENDER_STENCIL_DPFAIL = 24,
    RENDER_STENCIL_DPPASS = 25,
    RENDER_ALPHA_TEST = 26,
    RENDER_ALPHA_FUNCTION = 27,
    RENDER_ALPHA_COEF = 28,
    RENDER_LOGIC_OP = 29,
    RENDER_LOGIC_OP_MODE = 30,
    RENDER_SCISSOR_TEST = 31,
    RENDER_POLYGON_SMOOTH = 32,
    RENDER_POLYGON_OFFSET_FILL = 33,
    RENDER_POLYGON_OFFSET_LINE = 34,
    RENDER_POLYGON_OFFSET_POINT = 35,
    RENDER_POLYGON_OFFSET_FACTOR = 36,
    RENDER_POLYGON_OFFSET_UNITS = 37,
    RENDER_LINE_SMOOTH = 38,
    RENDER_LINE_WIDTH = 39,
    RENDER_LINE_STIPPLE = 40,
    RENDER_LS_FACTOR = 41,
    RENDER_LS_PATTERN = 42,
    RENDER_POINT_SMOOTH = 43,
    RENDER_POINT_SIZE = 44,
    RENDER_CULL_FACE = 45,
    RENDER_CULLING = 46,
    RENDER_NORMALIZE = 47,
    RENDER_PARAM_COUNT = 48,
};

// The render state of one evaluation. Switches hold the low 8 bits of their
// value, so "N/A" (-1) reads 255; functions, factors and operations hold
// their OpenGL constant or -1 for "N/A"; masks hold 1 (GL_TRUE), 0
// (GL_FALSE) or -1.
struct RenderStateS {
    ColorC ambient;
    uint8_t lighting = 0;
    uint8_t flatModel = 0;
    uint8_t polygonSmooth = 0;
    uint8_t blending = 0;
    uint8_t alphaTest = 0;
    uint8_t depthTest = 0;
    uint8_t scissorTest = 0;
    uint8_t stencilTest = 0;
    uint8_t logicOp = 0;
    uint8_t cullFaceEnable = 0;
    uint8_t cullFace = 0;
    uint8_t polygonOffsetFill = 0;
    uint8_t polygonOffsetLine = 0;
    uint8_t polygonOffsetPoint = 0;
    uint8_t normalize = 0;
    uint8_t lineSmooth = 0;
    uint8_t pointSmooth = 0;
    uint8_t lineStipple = 0;
    uint8_t clearColorBuffer = 0;
    uint8_t clearDepthBuffer = 0;
    uint8_t clearStencilBuffer = 0;
    int32_t srcBlendFactor = 0;
    int32_t dstBlendFactor = 0;
    int32_t alphaFunction = 0;
    int32_t depthFunction = 0;
    int32_t stencilFunction = 0;
    int32_t stencilFail = 0;
    int32_t stencilDepthFail = 0;
    int32_t stencilDepthPass = 0;
    int32_t logicOpMode = 0;
    int32_t stencilRef = 0;
    int32_t stencilMask = 0;
    int32_t redMask = 0;
    int32_t greenMask = 0;
    int32_t blueMask = 0;
    int32_t alphaMask = 0;
    int32_t depthMask = 0;
    int32_t stencilClearValue = 0;
    int32_t lineStippleFactor = 0;
    float alphaRef = 0.0f;
    float lineWidth = 0.0f;
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 0.0f;
    float depthClearValue = 0.0f;
    float pointSize = 0.0f;
    ColorC clearColor;
    uint16_t lineStipplePattern = 0;
};

// The "Render" gizmo: the fixed-function OpenGL state an effect draws under.
// Nearly every switch has an "N/A" choice that leaves that piece of state as
// the previous effect left it, so an effect changes only what its author
// asked for. The gizmo never reads back or restores OpenGL state.
class RenderGizmoC : public TableGizmoClassT<RenderGizmoC> {
public:
    RenderGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    // Reads every parameter at `time` into the cached state.
    virtual void evalState(int32_t time);
    // Clears the buffers the cached state asks for (glClear is issued even
    // with nothing to clear).
    virtual void clearBuffers();
    // Sets the OpenGL state from the cache; "N/A" leaves a piece untouched.
    virtual void applyState();

    const RenderStateS& getState() const { return state_; }

    // The chunk that stores parameter `id` (0 for an unknown id).
    static uint32_t paramChunkId(int32_t id);

private:
    RenderStateS state_;
};
