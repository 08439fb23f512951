#include "effects/ximage_effect.h"

#include <GL/gl.h>

#include <limits>
#include <new>
#include <numbers>

#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "device/opengl_viewport.h"
#include "document/file_handle.h"
#include "effects/blur_gizmo.h"
#include "effects/box_projection.h"
#include "effects/random_generator.h"
#include "effects/render_gizmo.h"
#include "importers/image/image_importer.h"
#include "importers/image/texture_builder.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

// The quad drawn without a picture.
constexpr float PLAIN_HALF_EXTENT = 25.0f;

// Texture coordinates of the corners (QuadCornerE order): t = 0 is the
// first row of the picture's data, its top row, so it goes on the upper edge.
constexpr float TEXTURE_COORDS[CORNER_COUNT][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

constexpr float NO_BOX = std::numeric_limits<float>::max();

// Parameters are found by kind rather than by type, so a lookup costs no
// dynamic_cast in the frame loop.
template <class T>
T* paramOfKind(const GizmoBaseC* gizmo, int32_t index, ParameterKindE kind)
{
    ParameterC* param = gizmo ? gizmo->getParam(index) : nullptr;
    return param && param->getKind() == kind ? static_cast<T*>(param) : nullptr;
}

Vector2C valueAt(const Vector2ParameterC* param, int32_t time, Vector2C fallback)
{
    return param ? param->getValue(time) : fallback;
}

void emitQuad(const Vector2C (&corners)[CORNER_COUNT])
{
    for (int i = 0; i < CORNER_COUNT; ++i) {
        glTexCoord2fv(TEXTURE_COORDS[i]);
        glVertex2f(corners[i].x, corners[i].y);
    }
}

} // namespace

XImageEffectC* XImageEffectC::createEffect()
{
    return new (std::nothrow) XImageEffectC();
}

XImageEffectC::XImageEffectC(EditableObjectC* restoreSource)
    : EffectC(restoreSource), transformGizmo_(nullptr), attributesGizmo_(nullptr), renderGizmo_(nullptr),
      borderGizmo_(nullptr), blurGizmo_(nullptr)
{
    // A restore copy shares its source's gizmos (restore fills them in).
    if (restoreSource)
        return;
    constexpr bool animatable = true;

    transformGizmo_.share(GizmoC::createGizmo(this, "Transform", GIZMO_TRANSFORM), false);
    if (GizmoC* gizmo = transformGizmo_.get()) {
        gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Position", {0.0f, 0.0f}, XIMAGE_POSITION, 129,
                                                       animatable, {}, {}, 0.1f));
        gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Pivot", {0.0f, 0.0f}, XIMAGE_PIVOT, 769, animatable,
                                                       {}, {}, 0.1f));
        gizmo->addParam(
            FloatParameterC::createParam(gizmo, "Rotation", 0.0f, XIMAGE_ROTATION, 65, animatable, 0.0f, 0.0f, 1.0f));
        gizmo->addParam(Vector2ParameterC::createParam(gizmo, "Scale", {1.0f, 1.0f}, XIMAGE_SCALE, 33, animatable,
                                                       {}, {}, 0.01f));
    }

    attributesGizmo_.share(GizmoC::createGizmo(this, "Attributes", GIZMO_ATTRIBUTES), false);
    if (GizmoC* gizmo = attributesGizmo_.get()) {
        gizmo->addParam(
            ColorParameterC::createParam(gizmo, "Fill Color", {1.0f, 1.0f, 1.0f, 1.0f}, XIMAGE_FILL_COLOR, 16, animatable));
        gizmo->addParam(FileParameterC::createParam(gizmo, "Fill Image", SuperClassIdC(SUPERCLASS_IMAGE), CLASS_NULL,
                                                    XIMAGE_FILL_IMAGE, 8));
    }

    renderGizmo_.share(RenderGizmoC::createGizmo(this, 0), false);
    borderGizmo_.share(BorderGizmoC::createGizmo(this, 0), false);
    blurGizmo_.share(BlurGizmoC::createGizmo(this, 0), false);
}

XImageEffectC::~XImageEffectC() = default;

XImageEffectC* XImageEffectC::create()
{
    return createEffect();
}

XImageEffectC* XImageEffectC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) XImageEffectC(source);
}

void XImageEffectC::copy(EditableObjectC* source)
{
    auto* effect = dynamic_cast<XImageEffectC*>(source);
    if (!effect || effect == this)
        return;
    EffectC::copy(source);
    for (int i = 0; i < GIZMO_COUNT; ++i) {
        GizmoBaseC* own = getGizmo(i);
        GizmoBaseC* theirs = effect->getGizmo(i);
        if (own && theirs)
            own->copy(theirs);
    }
}

void XImageEffectC::restore(EditableObjectC* source)
{
    auto* effect = dynamic_cast<XImageEffectC*>(source);
    if (!effect || effect == this)
        return;
    EffectC::restore(source);
    const bool shared = isRestoreCopy();
    transformGizmo_.share(effect->transformGizmo_.get(), shared);
    attributesGizmo_.share(effect->attributesGizmo_.get(), shared);
    renderGizmo_.share(effect->renderGizmo_.get(), shared);
    borderGizmo_.share(effect->borderGizmo_.get(), shared);
    blurGizmo_.share(effect->blurGizmo_.get(), shared);
}

int XImageEffectC::save(ChunkWriterC& writer) const
{
    return saveChunks(writer);
}

int XImageEffectC::load(ChunkReaderC& reader)
{
    return loadChunks(reader);
}

GizmoBaseC* XImageEffectC::getGizmo(int index) const
{
    switch (index) {
    case GIZMO_TRANSFORM:
        return transformGizmo_.get();
    case GIZMO_ATTRIBUTES:
        return attributesGizmo_.get();
    case GIZMO_RENDER:
        return renderGizmo_.get();
    case GIZMO_BORDER:
        return borderGizmo_.get();
    case GIZMO_BLUR:
        return blurGizmo_.get();
    default:
        return nullptr;
    }
}

Vector2ParameterC* XImageEffectC::vector2Param(int32_t id) const
{
    return paramOfKind<Vector2ParameterC>(transformGizmo_.get(), id, PARAM_VECTOR2);
}

FloatParameterC* XImageEffectC::rotationParam() const
{
    return paramOfKind<FloatParameterC>(transformGizmo_.get(), XIMAGE_ROTATION, PARAM_FLOAT);
}

ColorParameterC* XImageEffectC::fillColorParam() const
{
    return paramOfKind<ColorParameterC>(attributesGizmo_.get(), XIMAGE_FILL_COLOR, PARAM_COLOR);
}

FileParameterC* XImageEffectC::fillImageParam() const
{
    return paramOfKind<FileParameterC>(attributesGizmo_.get(), XIMAGE_FILL_IMAGE, PARAM_FILE);
}

ImageImporterC* XImageEffectC::picture() const
{
    const FileParameterC* param = fillImageParam();
    const FileHandleC* file = param ? param->getFile() : nullptr;
    return file ? dynamic_cast<ImageImporterC*>(file->getImporter()) : nullptr;
}

void XImageEffectC::setDefaultFile(FileHandleC* file)
{
    FileParameterC* param = fillImageParam();
    if (!param)
        return;
    // The parameter records its state before the change with the editor's
    // undo record, if one is installed, and lets go of the record after.
    UndoRecordC* previous = param->setUndo(getUndo());
    param->setFile(file);
    param->setUndoLink(previous);
}

ParameterC* XImageEffectC::getDefaultParam(int kind) const
{
    switch (kind) {
    case DEFAULT_PARAM_POSITION:
        return vector2Param(XIMAGE_POSITION);
    case DEFAULT_PARAM_ROTATION:
        return rotationParam();
    case DEFAULT_PARAM_SCALE:
        return vector2Param(XIMAGE_SCALE);
    case DEFAULT_PARAM_PIVOT:
        return vector2Param(XIMAGE_PIVOT);
    default:
        return nullptr;
    }
}

bool XImageEffectC::hitTest(const Vector2C& point) const
{
    if (copies_.empty())
        return false;
    const Vector2C(&corners)[CORNER_COUNT] = copies_.front().corners;
    bool inside = false;
    for (int i = 0, j = CORNER_COUNT - 1; i < CORNER_COUNT; j = i++) {
        const Vector2C a = corners[i], b = corners[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void XImageEffectC::evalState(int32_t time, TimeContextC*)
{
    RenderGizmoC* render = renderGizmo_.get();
    BorderGizmoC* border = borderGizmo_.get();
    BlurGizmoC* blur = blurGizmo_.get();
    if (render)
        render->evalState(time);
    if (border)
        border->evalState(time);
    if (blur)
        blur->evalState(time);

    float halfWidth = PLAIN_HALF_EXTENT, halfHeight = PLAIN_HALF_EXTENT;
    if (const ImageImporterC* image = picture()) {
        // The picture's own size, not the resampled texture's.
        halfWidth = static_cast<float>(image->getWidth()) * 0.5f;
        halfHeight = static_cast<float>(image->getHeight()) * 0.5f;
    }
    const Vector2C local[CORNER_COUNT] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};

    copies_.clear();
    const ColorParameterC* fillColor = fillColorParam();
    const ColorC fill = fillColor ? fillColor->getValue(time) : ColorC{1.0f, 1.0f, 1.0f, 1.0f};

    // RANDOM blur steps draw from the process-wide generator: seeded with
    // the frame time, a trail looks the same every time that frame is shown.
    processRandom().seed(static_cast<uint32_t>(time));
    const int count = blur ? blur->getCopyCount() : 1;
    copies_.reserve(static_cast<size_t>(count));

    const Vector2ParameterC* position = vector2Param(XIMAGE_POSITION);
    const Vector2ParameterC* pivot = vector2Param(XIMAGE_PIVOT);
    const Vector2ParameterC* scale = vector2Param(XIMAGE_SCALE);
    const FloatParameterC* rotation = rotationParam();
    const bool framed = border && border->isEnabled();

    BBox2C box{{NO_BOX, NO_BOX}, {-NO_BOX, -NO_BOX}};
    for (int k = count - 1; k >= 0; --k) {
        Matrix2C copyMatrix;
        ColorC color = fill;
        int32_t copyTime = time;
        if (blur && !blur->getCopy(k, copyMatrix, color, copyTime))
            continue;

        const Vector2C p = valueAt(position, copyTime, {0.0f, 0.0f});
        const Vector2C v = valueAt(pivot, copyTime, {0.0f, 0.0f});
        const Vector2C s = valueAt(scale, copyTime, {1.0f, 1.0f});
        const double degrees = rotation ? rotation->getValue(copyTime) : 0.0;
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
            record.borderCorners[i] = m.apply(framed ? border->outerCorner(i, local[i]) : local[i]);
            box.extend(record.corners[i]);
            box.extend(record.borderCorners[i]);
        }
        record.color = color;
    }
    bbox_ = box;
}

void XImageEffectC::render(DeviceContextC* devices)
{
    DeviceDriverC* device = devices ? devices->findByClass(CLASS_OPENGL_DEVICEDRIVER) : nullptr;
    auto* viewport = device ? dynamic_cast<OpenGLViewportC*>(
                                  device->queryInterface(SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE)))
                            : nullptr;
    if (!viewport)
        return;

    // No copies leave the box empty (minimum above maximum).
    if (copies_.empty())
        setPlainOrtho(*viewport);
    else
        setBoxOrtho(*viewport, bbox_);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Borders go behind the pictures, under the state the previous effects
    // left, and everywhere: the scissor box would clip shifted corners.
    const BorderGizmoC* border = borderGizmo_.get();
    if (border && border->isEnabled()) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glBegin(GL_QUADS);
        const ColorC& color = border->getColor();
        glColor4f(color.r, color.g, color.b, color.a);
        for (const ImageCopyC& record : copies_)
            emitQuad(record.borderCorners);
        glEnd();
    }

    if (RenderGizmoC* render = renderGizmo_.get()) {
        render->clearBuffers();
        render->applyState();
    }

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
    glDisable(GL_TEXTURE_2D);
}
