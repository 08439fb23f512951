#include "effects/pixel_copy_effect.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <new>

#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "device/box_projection.h"
#include "device/opengl_viewport.h"
#include "effects/render_gizmo.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

constexpr const char* TYPE_TEXTS[] = {"GL_COLOR", "GL_DEPTH", "GL_STENCIL"};
constexpr GLenum COPY_TYPES[] = {GL_COLOR, GL_DEPTH, GL_STENCIL};

constexpr const char* SCALE_LABELS[CHANNEL_COUNT] = {"Red Scale", "Green Scale", "Blue Scale", "Alpha Scale",
                                                     "Depth Scale"};
constexpr const char* BIAS_LABELS[CHANNEL_COUNT] = {"Red Bias", "Green Bias", "Blue Bias", "Alpha Bias",
                                                    "Depth Bias"};
constexpr GLenum COLOR_SCALES[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
constexpr GLenum COLOR_BIASES[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};

constexpr float TEXTURE_COORDS[CORNER_COUNT][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

// Which way the destination frame grows from the position (QuadCornerE order).
constexpr Vector2C FRAME_CORNERS[CORNER_COUNT] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Truncated toward zero; pixel counts beyond the int range (a box scaled to
// absurd sizes) saturate instead of being undefined, NaN gives 0.
GLint truncatePixels(double value)
{
    if (!(value == value))
        return 0;
    constexpr double limit = std::numeric_limits<GLint>::max();
    if (value >= limit)
        return std::numeric_limits<GLint>::max();
    if (value <= -limit)
        return -std::numeric_limits<GLint>::max();
    return static_cast<GLint>(value);
}

GizmoBaseC* createTransformGizmo(EffectC* effect, int32_t index)
{
    GizmoC* gizmo = GizmoC::createGizmo(effect, "Transform", index);
    if (!gizmo)
        return nullptr;
    constexpr bool animatable = true;
    gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Position", {0.0f, 0.0f}, PIXEL_COPY_POSITION, 129,
                                                   animatable, {}, {}, 0.1f));
    gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Pivot", {0.0f, 0.0f}, PIXEL_COPY_PIVOT, 769, animatable,
                                                   {}, {}, 0.1f));
    gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Scale", {1.0f, 1.0f}, PIXEL_COPY_SCALE, 33, animatable, {},
                                                   {}, 0.01f));
    return gizmo;
}

GizmoBaseC* createAttributesGizmo(EffectC* effect, int32_t index)
{
    GizmoC* gizmo = GizmoC::createGizmo(effect, "Attributes", index);
    if (!gizmo)
        return nullptr;
    constexpr bool animatable = true;
    gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Size", {64.0f, 64.0f}, PIXEL_COPY_SIZE, 1, animatable, {},
                                                   {}, 1.0f));
    gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Zoom", {1.0f, 1.0f}, PIXEL_COPY_ZOOM, 1, animatable, {},
                                                   {}, 1.0f));
    IntParameterC* type = IntParameterC::createParam(gizmo, "Type", 0, PIXEL_COPY_TYPE, 2, animatable, 0, 2, 1);
    if (type) {
        for (int32_t value = 0; value < 3; ++value)
            type->addLabel(value, TYPE_TEXTS[value]);
    }
    gizmo->addParam(type);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        gizmo->addParam(FloatParameterC::createParam(gizmo, SCALE_LABELS[channel], 1.0f, pixelCopyScaleId(channel), 1,
                                                     animatable, 0.0f, 100.0f, 0.01f));
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        gizmo->addParam(FloatParameterC::createParam(gizmo, BIAS_LABELS[channel], 0.0f, pixelCopyBiasId(channel), 1,
                                                     animatable, -1000.0f, 1000.0f, 0.01f));
    gizmo->addParam(IntParameterC::createParam(gizmo, "Shift", 0, PIXEL_COPY_SHIFT, 1, animatable, 0, 100, 1));
    gizmo->addParam(IntParameterC::createParam(gizmo, "Offset", 0, PIXEL_COPY_OFFSET, 1, animatable, 0, 1000, 1));
    return gizmo;
}

constexpr GizmoSlotS GIZMO_SLOTS[PixelCopyEffectC::GIZMO_COUNT] = {
    {createTransformGizmo, 0x2000},
    {createAttributesGizmo, 0x3000},
    {createTableGizmo<RenderGizmoC>, 0x4000},
    {createTableGizmo<BorderGizmoC>, 0x5000},
};

} // namespace

PixelCopyEffectC::PixelCopyEffectC(EditableObjectC* restoreSource)
    : EffectClassT(restoreSource, GIZMO_SLOTS), copyType_(static_cast<int32_t>(GL_COLOR))
{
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
    const float halfWidth = size.x * 0.5f * scale.x;
    const float halfHeight = size.y * 0.5f * scale.y;
    bbox_ = {transform_.apply({-halfWidth, -halfHeight}), transform_.apply({halfWidth, halfHeight})};

    const int32_t type = valueAt(params_.type, time, int32_t{0});
    copyType_ = type >= 0 && type < 3 ? static_cast<int32_t>(COPY_TYPES[type]) : type;
    zoom_ = valueAt(params_.zoom, time, Vector2C{1.0f, 1.0f});
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        scales_[channel] = valueAt(params_.scales[channel], time, 1.0f);
        biases_[channel] = valueAt(params_.biases[channel], time, 0.0f);
    }
    indexShift_ = valueAt(params_.shift, time, int32_t{0});
    indexOffset_ = valueAt(params_.offset, time, int32_t{0});

    if (RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER))
        render->evalState(time);
    BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (!border)
        return;
    border->evalState(time);
    if (!border->isEnabled())
        return;
    // The destination: the source's size times the zoom, from the position.
    const float width = (bbox_.max.x - bbox_.min.x) * zoom_.x;
    const float height = (bbox_.max.y - bbox_.min.y) * zoom_.y;
    for (int i = 0; i < CORNER_COUNT; ++i) {
        const Vector2C corner{position_.x + width * FRAME_CORNERS[i].x, position_.y + height * FRAME_CORNERS[i].y};
        borderCorners_[i] = border->outerCorner(i, corner);
    }
}

void PixelCopyEffectC::render(DeviceContextC* devices)
{
    DeviceDriverC* device = devices ? devices->findByClass(CLASS_OPENGL_DEVICEDRIVER) : nullptr;
    OpenGLViewportC* viewport = openGLViewportOf(device);
    if (!viewport)
        return;

    setBoxOrtho(*viewport, bbox_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    const BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (border && border->isEnabled()) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glBegin(GL_QUADS);
        const ColorC& color = border->getColor();
        glColor4f(color.r, color.g, color.b, color.a);
        for (int i = 0; i < CORNER_COUNT; ++i) {
            glTexCoord2fv(TEXTURE_COORDS[i]);
            glVertex2f(borderCorners_[i].x, borderCorners_[i].y);
        }
        glEnd();
    }

    if (RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER)) {
        render->clearBuffers();
        render->applyState();
    }

    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glPixelTransferi(GL_MAP_STENCIL, 0);
    glPixelTransferi(GL_MAP_COLOR, 0);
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

    const Vector2C from = viewport->layoutToClient(bbox_.min);
    const Vector2C to = viewport->layoutToClient(bbox_.max);
    glCopyPixels(truncatePixels(from.x), truncatePixels(from.y),
                 truncatePixels(std::fabs(to.x - from.x)), truncatePixels(std::fabs(to.y - from.y)),
                 static_cast<GLenum>(copyType_));

    // Colour transfer goes back to neutral; the depth and index settings
    // stay for the effects drawn after this one until the frame ends.
    glPixelZoom(1.0f, 1.0f);
    glPixelTransferi(GL_MAP_STENCIL, 0);
    glPixelTransferi(GL_MAP_COLOR, 0);
    for (GLenum name : COLOR_SCALES)
        glPixelTransferf(name, 1.0f);
    for (GLenum name : COLOR_BIASES)
        glPixelTransferf(name, 0.0f);
}
