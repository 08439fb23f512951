/*
 * Builds an effect from five gizmo slots (two generic parameter tables for transform and
 * attributes, plus render, border and blur gizmos) and draws one picture as textured quads. The
 * constructor caches pointers to the six parameters it reads. evalState must run before render: it
 * evaluates the sub-gizmos, then stores each copy's picture corners, border corners and colour,
 * and a box around all of them. render and hitTest only read that stored state. render fits an
 * orthographic view to the box, draws the border quads as one batch and the picture quads as a
 * second.
 */
#include "effects/ximage_effect.h"

#include <GL/gl.h>

#include <limits>
#include <new>
#include <numbers>

#include "base/random_generator.h"
#include "composition/file_handle.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/table_gizmo.h"
#include "device/box_projection.h"
#include "device/opengl_viewport.h"
#include "effects/blur_gizmo.h"
#include "effects/effect_parts.h"
#include "effects/render_gizmo.h"
#include "importers/image/image_importer.h"
#include "importers/image/texture_builder.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

// The quad drawn without a picture.
constexpr float PLAIN_HALF_EXTENT = 25.0f;

// The box starts with its minimum at +max and its maximum at -max, so the first extend sets both
// ends; with no copies it stays inverted.
constexpr float NO_BOX = std::numeric_limits<float>::max();

// Indexed by parameter id; stored the generic way, found by id.
constexpr ParamSpecS TRANSFORM_SPECS[] = {
    {"Position", PARAM_VECTOR2, 129, 0.0f, 0.0f, 0.0f, 0.1f, nullptr, {}},
    {"Pivot", PARAM_VECTOR2, 769, 0.0f, 0.0f, 0.0f, 0.1f, nullptr, {}},
    {"Rotation", PARAM_FLOAT, 65, 0.0f, 0.0f, 0.0f, 1.0f, nullptr, {}},
    {"Scale", PARAM_VECTOR2, 33, 1.0f, 0.0f, 0.0f, 0.01f, nullptr, {}},
};

// Fill Color defaults to opaque white, which is also the value evalState falls back to when the
// parameter is missing.
constexpr ParamSpecS ATTRIBUTES_SPECS[] = {
    {"Fill Color", PARAM_COLOR, 16, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Fill Image", PARAM_FILE, 8, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {}, std::nullopt, true, std::nullopt,
     SuperClassIdC(SUPERCLASS_IMAGE), CLASS_NULL},
};

constexpr GenericGizmoDescS TRANSFORM{"Transform", TRANSFORM_SPECS};
constexpr GenericGizmoDescS ATTRIBUTES{"Attributes", ATTRIBUTES_SPECS};

// Entries must stay in GizmoIndexE order, because slotGizmo is called with those indices.
constexpr GizmoSlotS GIZMO_SLOTS[XImageEffectC::GIZMO_COUNT] = {
    {createGenericGizmo<TRANSFORM>, 0x2000},
    {createGenericGizmo<ATTRIBUTES>, 0x3000},
    {createTableGizmo<RenderGizmoC>, 0x4000},
    {createTableGizmo<BorderGizmoC>, 0x5000},
    {createTableGizmo<BlurGizmoC>, 0x6000},
};

} // namespace

XImageEffectC::XImageEffectC(EditableObjectC* restoreSource) : EffectClassT(restoreSource, GIZMO_SLOTS)
{
    // Runs after the base has created the slot gizmos; any pointer stays null when its gizmo or
    // parameter is absent, and every reader tolerates that.
    bindParams();
}

XImageEffectC::~XImageEffectC() = default;

void XImageEffectC::bindParams()
{
    const GizmoC* transform = slotGizmo<GizmoC>(GIZMO_TRANSFORM);
    const GizmoC* attributes = slotGizmo<GizmoC>(GIZMO_ATTRIBUTES);
    params_.position = findParam<Vector2ParameterC>(transform, XIMAGE_POSITION);
    params_.pivot = findParam<Vector2ParameterC>(transform, XIMAGE_PIVOT);
    params_.rotation = findParam<FloatParameterC>(transform, XIMAGE_ROTATION);
    params_.scale = findParam<Vector2ParameterC>(transform, XIMAGE_SCALE);
    params_.fillColor = findParam<ColorParameterC>(attributes, XIMAGE_FILL_COLOR);
    params_.fillImage = findParam<FileParameterC>(attributes, XIMAGE_FILL_IMAGE);
}

ImageImporterC* XImageEffectC::picture()
{
    // With no fill-image parameter, picture_ is asked about a null file.
    return picture_.get(params_.fillImage ? params_.fillImage->getFile() : nullptr);
}

void XImageEffectC::setDefaultFile(FileHandleC* file)
{
    setFileUndoably(params_.fillImage, file, getUndo());
}

ParameterC* XImageEffectC::getDefaultParam(int kind) const
{
    switch (kind) {
    case DEFAULT_PARAM_POSITION:
        return params_.position;
    case DEFAULT_PARAM_ROTATION:
        return params_.rotation;
    case DEFAULT_PARAM_SCALE:
        return params_.scale;
    case DEFAULT_PARAM_PIVOT:
        return params_.pivot;
    default:
        return nullptr;
    }
}

bool XImageEffectC::hitTest(const Vector2C& point) const
{
    if (copies_.empty())
        return false;
    // Copies are stored from the highest index down, so the front entry is the last copy, not copy
    // 0.
    const Vector2C(&corners)[CORNER_COUNT] = copies_.front().corners;
    bool inside = false;
    // Even-odd crossing count along a ray to the right of the point. Example: square
    // (0,0),(1,0),(1,1),(0,1) and point (0.5,0.5): only the x=0 and x=1 edges straddle y=0.5, and
    // only x=1 lies right of 0.5, so there is one crossing and the point is inside. The straddle
    // test guarantees b.y != a.y before the division.
    for (int i = 0, j = CORNER_COUNT - 1; i < CORNER_COUNT; j = i++) {
        const Vector2C a = corners[i], b = corners[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void XImageEffectC::evalState(int32_t time, TimeContextC*)
{
    RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER);
    BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    auto* blur = slotGizmo<BlurGizmoC>(GIZMO_BLUR);
    if (render)
        render->evalState(time);
    if (border)
        border->evalState(time);
    if (blur)
        blur->evalState(time);

    // Without a picture this gives a 50×50 quad centred on the origin.
    float halfWidth = PLAIN_HALF_EXTENT, halfHeight = PLAIN_HALF_EXTENT;
    if (const ImageImporterC* image = picture()) {
        // The picture's own size, not the resampled texture's.
        halfWidth = static_cast<float>(image->getWidth()) * 0.5f;
        halfHeight = static_cast<float>(image->getHeight()) * 0.5f;
    }
    const Vector2C local[CORNER_COUNT] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};

    copies_.clear();
    const ColorC fill = valueAt(params_.fillColor, time, ColorC{1.0f, 1.0f, 1.0f, 1.0f});

    // RANDOM blur steps draw from the process-wide generator: seeded with
    // the frame time, a trail looks the same every time that frame is shown.
    processRandom().seed(static_cast<uint32_t>(time));
    const int count = blur ? blur->getCopyCount() : 1;
    copies_.reserve(static_cast<size_t>(count));

    const bool framed = border && border->isEnabled();

    BBox2C box{{NO_BOX, NO_BOX}, {-NO_BOX, -NO_BOX}};
    // Walking down to copy 0 makes copy 0 the last one stored and drawn, so it lands on top. A
    // copy the blur gizmo rejects is skipped, so copies_ can hold fewer than count entries.
    for (int k = count - 1; k >= 0; --k) {
        Matrix2C copyMatrix;
        ColorC color = fill;
        int32_t copyTime = time;
        if (blur && !blur->getCopy(k, copyMatrix, color, copyTime))
            continue;

        const Vector2C p = valueAt(params_.position, copyTime, Vector2C{0.0f, 0.0f});
        const Vector2C v = valueAt(params_.pivot, copyTime, Vector2C{0.0f, 0.0f});
        const Vector2C s = valueAt(params_.scale, copyTime, Vector2C{1.0f, 1.0f});
        const double degrees = valueAt(params_.rotation, copyTime, 0.0f);
        // Example: 90 degrees becomes π/2, about 1.5708 radians.
        const auto radians = static_cast<float>(degrees * (1.0 / 180.0) * std::numbers::pi);
        // Moved by the pivot, rotated about the origin, scaled, then moved
        // to the position.
        transform_ = Matrix2C::translate(v.x, v.y) * Matrix2C::rotate(radians) * Matrix2C::scale(s.x, s.y) *
                     Matrix2C::translate(p.x, p.y);
        // The copy's own transformation acts first, in the picture's space.
        const Matrix2C m = copyMatrix * transform_;

        ImageCopyC& record = copies_.emplace_back();
        for (int i = 0; i < CORNER_COUNT; ++i) {
            record.corners[i] = m.apply(local[i]);
            // Unframed copies reuse the picture corners, so the border batch and the box add
            // nothing for them.
            record.borderCorners[i] = m.apply(framed ? border->outerCorner(i, local[i]) : local[i]);
            box.extend(record.corners[i]);
            box.extend(record.borderCorners[i]);
        }
        record.color = color;
    }
    // The box includes the border corners, so a frame wider than the picture still fits inside the
    // view render sets.
    bbox_ = box;
}

void XImageEffectC::render(DeviceContextC* devices)
{
    // Drawing needs an OpenGL viewport; without one, render returns and draws nothing.
    DeviceDriverC* device = devices ? devices->findByClass(CLASS_OPENGL_DEVICEDRIVER) : nullptr;
    OpenGLViewportC* viewport = openGLViewportOf(device);
    if (!viewport)
        return;

    // No copies leave the box empty (minimum above maximum).
    if (copies_.empty())
        setEmptyBoxOrtho(*viewport);
    else
        setBoxOrtho(*viewport, bbox_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Borders go behind the pictures, under the state the previous effects
    // left, and everywhere: the scissor box would clip shifted corners.
    const BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (border && border->isEnabled()) {
        beginBorderQuads(*border);
        for (const ImageCopyC& record : copies_)
            emitQuad(record.borderCorners);
        glEnd();
    }

    if (RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER)) {
        render->clearBuffers();
        render->applyState();
    }

    // Texturing is enabled only while a picture is bound. Without one, the quads show just their
    // copy colours.
    if (ImageImporterC* image = picture()) {
        image->bindTexture(device, TEXTURE_CLAMP | TEXTURE_LINEAR);
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glBegin(GL_QUADS);
    for (const ImageCopyC& record : copies_) {
        glColor4f(record.color.r, record.color.g, record.color.b, record.color.a);
        emitQuad(record.corners);
    }
    glEnd();
    // Turned off again so that later drawing does not inherit the texture state.
    glDisable(GL_TEXTURE_2D);
}
