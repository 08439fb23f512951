/*
 * A billboard mesh turns each of its vertices into a view-facing quad in its vertex array. finish
 * binds the attribute references by name, and evaluate reads their values at the composition time.
 * fillVertexArray writes the quads from those values and the view axes given by setViewAxes.
 * buildVertexArray sizes the array and fills it once.
 */
#include "asx/scene/billboard.h"

#include <new>

#include "asx/math/vector3_ops.h"
#include "asx/scene/sprite_corners.h"

AsxBillboardC::AsxBillboardC()
{
    setKind(ASX_KIND_BILLBOARD);
}

AsxBillboardC::~AsxBillboardC() = default;

AsxBillboardC* AsxBillboardC::create()
{
    return new (std::nothrow) AsxBillboardC;
}

void AsxBillboardC::finish()
{
    colorOnRef_.find(*this, "color_on");
    colorRef_.find(*this, "color_");
    sizeXRef_.find(*this, "size_x");
    sizeYRef_.find(*this, "size_y");
    angleRef_.find(*this, "angle");
}

void AsxBillboardC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    AsxMeshC::evaluate(sceneTime, compositionTime);
    setMorphed(true);
    colorOnRef_.readSwitch(*this, compositionTime, colorOn_);
    colorRef_.readColor(*this, compositionTime, color_);
    // The size attributes are taken as half extents of the quad.
    sizeXRef_.readFirst(*this, compositionTime, halfWidth_);
    sizeYRef_.readFirst(*this, compositionTime, halfHeight_);
    angleRef_.readFirst(*this, compositionTime, angle_);
}

void AsxBillboardC::buildVertexArray()
{
    const bool coloured = getColorVertexCount() > 0;
    const uint32_t format = coloured ? ASX_ARRAY_T2F_C4F_N3F_V3F : ASX_ARRAY_T2F_N3F_V3F;
    // The loop below writes 12 floats per corner with colour and 8 without; for example, 10
    // coloured vertices give 40 corners and 480 floats.
    const int corners = 4 * getVertexCount();
    setArray(format, ASX_PRIMITIVE_QUADS, corners,
             static_cast<size_t>(corners) * static_cast<size_t>(asxArrayFloatsPerCorner(format)));
    fillVertexArray();
}

void AsxBillboardC::fillVertexArray()
{
    const int corners = getArrayCornerCount();
    const int stride = asxArrayFloatsPerCorner(getArrayFormat());
    std::vector<float>& array = arrayStorage();
    // Nothing is written unless the array still matches the vertex count and format it was built
    // for, so the writes cannot run past its end.
    if (corners == 0 || corners != 4 * getVertexCount() ||
        array.size() != static_cast<size_t>(corners) * static_cast<size_t>(stride))
        return;
    const bool coloured = getArrayFormat() == ASX_ARRAY_T2F_C4F_N3F_V3F;
    const AsxSpriteCornersS quad = asxSpriteCorners(viewRight_, viewUp_, angle_, halfWidth_, halfHeight_);
    constexpr ColorC white{1.0f, 1.0f, 1.0f, 1.0f};
    float* out = array.data();
    const int vertices = getVertexCount();
    for (int i = 0; i < vertices; ++i) {
        const Vector3C v = getVertex(i);
        // The attribute colour wins when switched on; otherwise the vertex's own colour vertex is
        // used, or white where that vertex has none.
        const ColorC colour = colorOn_ ? color_ : (i < getColorVertexCount() ? getColorVertex(i) : white);
        for (int c = 0; c < 4; ++c) {
            *out++ = ASX_SPRITE_TEXTURE_COORDS[c][0];
            *out++ = ASX_SPRITE_TEXTURE_COORDS[c][1];
            if (coloured) {
                *out++ = colour.r;
                *out++ = colour.g;
                *out++ = colour.b;
                *out++ = colour.a;
            }
            *out++ = 0.0f;
            *out++ = 0.0f;
            *out++ = 1.0f;
            // The corner offset from asxSpriteCorners is added to the vertex.
            const Vector3C p = v + quad.offsets[c];
            *out++ = p.x;
            *out++ = p.y;
            *out++ = p.z;
        }
    }
}
