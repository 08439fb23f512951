/*
 * Copies a rectangle of the current frame buffer to another place with glCopyPixels, controlled by
 * four gizmos: transform, attributes, render and border. The base constructor creates the gizmos
 * from the slot table, and bindParams then caches pointers to the transform and attribute
 * parameters once. evalState reads those parameters at a given time into cached fields, works out
 * the source box and the border's outer corners, and evaluates the render and border gizmos.
 * render uses that cached state, so evalState must run for the frame first. It then sets the
 * projection, draws the border, sets up pixel transfer and copies.
 */
#include "effects/pixel_copy_effect.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <new>

#include "base/numeric.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/table_gizmo.h"
#include "device/box_projection.h"
#include "device/opengl_viewport.h"
#include "effects/effect_parts.h"
#include "effects/render_gizmo.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

// Index-aligned with COPY_TYPES: a "Type" value of 0 to 2 picks both the label and the GL copy
// type.
constexpr const char* TYPE_TEXTS[] = {"GL_COLOR", "GL_DEPTH", "GL_STENCIL"};
constexpr LabelListS TYPES{0, TYPE_TEXTS};
constexpr GLenum COPY_TYPES[] = {GL_COLOR, GL_DEPTH, GL_STENCIL};
// Indexed by the colour channels red to alpha, as the loops in render use them; depth has its own
// transfer names.
constexpr GLenum COLOR_SCALES[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
constexpr GLenum COLOR_BIASES[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};

// Which way the destination frame grows from the position (QuadCornerE order).
constexpr Vector2C FRAME_CORNERS[CORNER_COUNT] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Truncated toward zero; pixel counts beyond the int range (a box scaled to
// absurd sizes) saturate at ±INT_MAX instead of being undefined, NaN gives 0.
GLint truncatePixels(double value)
{
    // Any result below -INT_MAX, such as INT_MIN, is raised to -INT_MAX, so the clamped range is
    // symmetric.
    return std::max(saturatingTruncate(value), -std::numeric_limits<GLint>::max());
}

// Indexed by parameter id; stored the generic way, found by id.
constexpr ParamSpecS TRANSFORM_SPECS[] = {
    {"Position", PARAM_VECTOR2, 129, 0.0f, 0.0f, 0.0f, 0.1f, nullptr, {}},
    {"Pivot", PARAM_VECTOR2, 769, 0.0f, 0.0f, 0.0f, 0.1f, nullptr, {}},
    {"Scale", PARAM_VECTOR2, 33, 1.0f, 0.0f, 0.0f, 0.01f, nullptr, {}},
};

// A channel's scale: 1 by default, limited to 0..100.
constexpr ParamSpecS scaleSpec(const char* label)
{
    return {label, PARAM_FLOAT, 1, 1.0f, 0.0f, 100.0f, 0.01f, nullptr, {}};
}

// A channel's bias: 0 by default, limited to -1000..1000.
constexpr ParamSpecS biasSpec(const char* label)
{
    return {label, PARAM_FLOAT, 1, 0.0f, -1000.0f, 1000.0f, 0.01f, nullptr, {}};
}

// Size, zoom and type, then five scales and five biases, each group in the order red, green, blue,
// alpha, depth, then the index shift and offset.
constexpr ParamSpecS ATTRIBUTES_SPECS[PIXEL_COPY_ATTRIBUTE_COUNT] = {
    {"Size", PARAM_VECTOR2, 1, 64.0f, 0.0f, 0.0f, 1.0f, nullptr, {}},
    {"Zoom", PARAM_VECTOR2, 1, 1.0f, 0.0f, 0.0f, 1.0f, nullptr, {}},
    {"Type", PARAM_INT, 2, 0.0f, 0.0f, 2.0f, 1.0f, &TYPES, {}},
    scaleSpec("Red Scale"),
    scaleSpec("Green Scale"),
    scaleSpec("Blue Scale"),
    scaleSpec("Alpha Scale"),
    scaleSpec("Depth Scale"),
    biasSpec("Red Bias"),
    biasSpec("Green Bias"),
    biasSpec("Blue Bias"),
    biasSpec("Alpha Bias"),
    biasSpec("Depth Bias"),
    {"Shift", PARAM_INT, 1, 0.0f, 0.0f, 100.0f, 1.0f, nullptr, {}},
    {"Offset", PARAM_INT, 1, 0.0f, 0.0f, 1000.0f, 1.0f, nullptr, {}},
};

constexpr GenericGizmoDescS TRANSFORM{"Transform", TRANSFORM_SPECS};
constexpr GenericGizmoDescS ATTRIBUTES{"Attributes", ATTRIBUTES_SPECS};

// Each slot pairs a gizmo factory with its chunk id; bindParams and evalState reach the gizmos by
// slot index.
constexpr GizmoSlotS GIZMO_SLOTS[PixelCopyEffectC::GIZMO_COUNT] = {
    {createGenericGizmo<TRANSFORM>, 0x2000},
    {createGenericGizmo<ATTRIBUTES>, 0x3000},
    {createTableGizmo<RenderGizmoC>, 0x4000},
    {createTableGizmo<BorderGizmoC>, 0x5000},
};

} // namespace

// copyType_ stays GL_COLOR until evalState reads the "Type" parameter.
PixelCopyEffectC::PixelCopyEffectC(EditableObjectC* restoreSource)
    : EffectClassT(restoreSource, GIZMO_SLOTS), copyType_(static_cast<int32_t>(GL_COLOR))
{
    // Runs after the base constructor has created the slot gizmos, and only once, so params_ keeps
    // the pointers found here.
    bindParams();
}

PixelCopyEffectC::~PixelCopyEffectC() = default;

void PixelCopyEffectC::bindParams()
{
    const GizmoC* transform = slotGizmo<GizmoC>(GIZMO_TRANSFORM);
    const GizmoC* attributes = slotGizmo<GizmoC>(GIZMO_ATTRIBUTES);
    params_.position = findParam<Vector2ParameterC>(transform, PIXEL_COPY_POSITION);
    params_.pivot = findParam<Vector2ParameterC>(transform, PIXEL_COPY_PIVOT);
    params_.scale = findParam<Vector2ParameterC>(transform, PIXEL_COPY_SCALE);
    params_.size = findParam<Vector2ParameterC>(attributes, PIXEL_COPY_SIZE);
    params_.zoom = findParam<Vector2ParameterC>(attributes, PIXEL_COPY_ZOOM);
    params_.type = findParam<IntParameterC>(attributes, PIXEL_COPY_TYPE);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        params_.scales[channel] = findParam<FloatParameterC>(attributes, pixelCopyScaleId(channel));
        params_.biases[channel] = findParam<FloatParameterC>(attributes, pixelCopyBiasId(channel));
    }
    params_.shift = findParam<IntParameterC>(attributes, PIXEL_COPY_SHIFT);
    params_.offset = findParam<IntParameterC>(attributes, PIXEL_COPY_OFFSET);
}

// Only position, scale and pivot serve as default parameters; every other kind gives null.
ParameterC* PixelCopyEffectC::getDefaultParam(int kind) const
{
    switch (kind) {
    case DEFAULT_PARAM_POSITION:
        return params_.position;
    case DEFAULT_PARAM_SCALE:
        return params_.scale;
    case DEFAULT_PARAM_PIVOT:
        return params_.pivot;
    default:
        return nullptr;
    }
}

void PixelCopyEffectC::evalState(int32_t time, TimeContextC*)
{
    // Each read passes a fallback value, which is the same as the parameter's default in the
    // specs.
    position_ = valueAt(params_.position, time, Vector2C{0.0f, 0.0f});
    const Vector2C scale = valueAt(params_.scale, time, Vector2C{1.0f, 1.0f});
    pivot_ = valueAt(params_.pivot, time, Vector2C{0.0f, 0.0f});
    // Pivot first, then scaled, then moved to the position; no rotation.
    transform_ = Matrix2C::translate(pivot_.x, pivot_.y) * Matrix2C::scale(scale.x, scale.y) *
                 Matrix2C::translate(position_.x, position_.y);

    // The scale acts twice, in the half extents and in the matrix; documents
    // are sized for that. The corners stay as computed, so a negative scale
    // gives a box whose maximum lies left of (or below) its minimum.
    const Vector2C size = valueAt(params_.size, time, Vector2C{64.0f, 64.0f});
    // Example: size 64 and scale 2 give a half width of 64; with zero pivot and position the
    // matrix scales again, so the corners sit at ±128 and the box is 256 wide.
    const float halfWidth = size.x * 0.5f * scale.x;
    const float halfHeight = size.y * 0.5f * scale.y;
    bbox_ = {transform_.apply({-halfWidth, -halfHeight}), transform_.apply({halfWidth, halfHeight})};

    const int32_t type = valueAt(params_.type, time, int32_t{0});
    // Values 0 to 2 map to the GL copy types. Any other value is kept as given, so render sets no
    // pixel transfer for it and passes it to glCopyPixels unchanged.
    copyType_ = type >= 0 && type < 3 ? static_cast<int32_t>(COPY_TYPES[type]) : type;
    zoom_ = valueAt(params_.zoom, time, Vector2C{1.0f, 1.0f});
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        scales_[channel] = valueAt(params_.scales[channel], time, 1.0f);
        biases_[channel] = valueAt(params_.biases[channel], time, 0.0f);
    }
    indexShift_ = valueAt(params_.shift, time, int32_t{0});
    indexOffset_ = valueAt(params_.offset, time, int32_t{0});

    // The render gizmo is evaluated here so that clearBuffers and applyState in render see this
    // frame's values.
    if (RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER))
        render->evalState(time);
    BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (!border)
        return;
    border->evalState(time);
    // A disabled border keeps its old borderCorners_, which render then never draws.
    if (!border->isEnabled())
        return;
    // The destination: the source's size times the zoom, from the position.
    const float width = (bbox_.max.x - bbox_.min.x) * zoom_.x;
    // Example: a box 256 wide with zoom 0.5 gives a frame 128 wide. A negative extent makes the
    // frame grow left of (or below) the position.
    const float height = (bbox_.max.y - bbox_.min.y) * zoom_.y;
    for (int i = 0; i < CORNER_COUNT; ++i) {
        // The frame's lower-left corner is the position itself, and the other corners grow by the
        // zoomed extents.
        const Vector2C corner{position_.x + width * FRAME_CORNERS[i].x, position_.y + height * FRAME_CORNERS[i].y};
        borderCorners_[i] = border->outerCorner(i, corner);
    }
}

void PixelCopyEffectC::render(DeviceContextC* devices)
{
    // Without an OpenGL device, or without a viewport on it, nothing is drawn.
    DeviceDriverC* device = devices ? devices->findByClass(CLASS_OPENGL_DEVICEDRIVER) : nullptr;
    OpenGLViewportC* viewport = openGLViewportOf(device);
    if (!viewport)
        return;

    // The projection is fitted to the source box in layout units.
    setBoxOrtho(*viewport, bbox_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    const BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (border && border->isEnabled()) {
        // The border is drawn before the copy, so where the two overlap, the copied pixels cover
        // it.
        beginBorderQuads(*border);
        emitQuad(borderCorners_);
        glEnd();
    }

    if (RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER)) {
        // Clearing and state setup happen after the border but before the copy, so the copy runs
        // under the render gizmo's state.
        render->clearBuffers();
        render->applyState();
    }

    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    // Maps are turned off so that scale, bias, shift and offset are the only transfers that act on
    // the copy.
    glPixelTransferi(GL_MAP_STENCIL, 0);
    glPixelTransferi(GL_MAP_COLOR, 0);
    // Only the transfers of the chosen copy type are set; the others keep whatever an earlier draw
    // left.
    switch (copyType_) {
    case GL_COLOR:
        for (int channel = CHANNEL_RED; channel <= CHANNEL_ALPHA; ++channel)
            glPixelTransferf(COLOR_SCALES[channel], scales_[channel]);
        for (int channel = CHANNEL_RED; channel <= CHANNEL_ALPHA; ++channel)
            glPixelTransferf(COLOR_BIASES[channel], biases_[channel]);
        break;
    case GL_DEPTH:
        glPixelTransferf(GL_DEPTH_SCALE, scales_[CHANNEL_DEPTH]);
        glPixelTransferf(GL_DEPTH_BIAS, biases_[CHANNEL_DEPTH]);
        break;
    case GL_STENCIL:
        // Stencil values are index data, so the shift and offset apply instead of scale and bias.
        glPixelTransferf(GL_INDEX_SHIFT, static_cast<float>(indexShift_));
        glPixelTransferf(GL_INDEX_OFFSET, static_cast<float>(indexOffset_));
        break;
    default:
        break;
    }
    glPixelZoom(zoom_.x, zoom_.y);

    // The position as a distance in pixels, yet given to the layout-unit
    // projection: the two agree on a window that shows the layout 1:1, and
    // stored documents were placed that way.
    const Vector2C raster = viewport->layoutToClientDelta(position_);
    glRasterPos2f(raster.x, raster.y);

    // The source rectangle starts at the box minimum in client pixels and uses absolute extents.
    // Example: from.x 300 and to.x 100 give a width of 200 that starts at 300.
    const Vector2C from = viewport->layoutToClient(bbox_.min);
    const Vector2C to = viewport->layoutToClient(bbox_.max);
    glCopyPixels(truncatePixels(from.x), truncatePixels(from.y),
                 truncatePixels(std::fabs(to.x - from.x)), truncatePixels(std::fabs(to.y - from.y)),
                 static_cast<GLenum>(copyType_));

    // Colour transfer goes back to neutral; the depth and index settings
    // stay for the effects drawn after this one until the frame ends.
    glPixelZoom(1.0f, 1.0f);
    // Back to the GL defaults for the colour path: maps off, scale 1, bias 0.
    glPixelTransferi(GL_MAP_STENCIL, 0);
    glPixelTransferi(GL_MAP_COLOR, 0);
    for (GLenum name : COLOR_SCALES)
        glPixelTransferf(name, 1.0f);
    for (GLenum name : COLOR_BIASES)
        glPixelTransferf(name, 0.0f);
}
