/*
 * Builds the interleaved float array a mesh draws from. The format depends on whether texture
 * vertices and colours exist. The array is sized at whole triangles times that format's floats per
 * corner, then filled corner by corner in texture, colour, normal, position order.
 */
#include "asx/scene/mesh.h"

// Floats per corner: 3 for the normal and 3 for the position, plus 4 for colour and 2 for texture
// coordinates; an unknown format gives 0.
int asxArrayFloatsPerCorner(uint32_t format)
{
    switch (format) {
    case ASX_ARRAY_N3F_V3F: return 6;
    case ASX_ARRAY_C4F_N3F_V3F: return 10;
    case ASX_ARRAY_T2F_N3F_V3F: return 8;
    case ASX_ARRAY_T2F_C4F_N3F_V3F: return 12;
    default: return 0;
    }
}

void AsxMeshC::buildVertexArray()
{
    const bool textured = !textureVertices_.empty();
    const bool coloured = !colorVertices_.empty();
    const uint32_t format = textured ? (coloured ? ASX_ARRAY_T2F_C4F_N3F_V3F : ASX_ARRAY_T2F_N3F_V3F)
                                     : (coloured ? ASX_ARRAY_C4F_N3F_V3F : ASX_ARRAY_N3F_V3F);
    // Whole triangles only; a trailing partial face is not drawn.
    const int corners = static_cast<int>(faceIndices_.size() / 3 * 3);
    // For example, 7 face indices give 6 corners; with texture and colour that is 6 × 12 = 72
    // floats.
    setArray(format, ASX_PRIMITIVE_TRIANGLES, corners,
             static_cast<size_t>(corners) * static_cast<size_t>(asxArrayFloatsPerCorner(format)));
    fillVertexArray();
}

void AsxMeshC::freeVertexArray()
{
    // shrink_to_fit gives the memory back, and zero corners make fillVertexArray do nothing until
    // the array is set again.
    array_.clear();
    array_.shrink_to_fit();
    arrayCorners_ = 0;
}

void AsxMeshC::fillVertexArray()
{
    const int stride = asxArrayFloatsPerCorner(arrayFormat_);
    // Filling is skipped unless the array holds exactly corners × stride floats, so a mismatched
    // format or size writes nothing.
    if (arrayCorners_ == 0 || array_.size() != static_cast<size_t>(arrayCorners_) * static_cast<size_t>(stride))
        return;
    const bool textured = arrayFormat_ == ASX_ARRAY_T2F_N3F_V3F || arrayFormat_ == ASX_ARRAY_T2F_C4F_N3F_V3F;
    const bool coloured = arrayFormat_ == ASX_ARRAY_C4F_N3F_V3F || arrayFormat_ == ASX_ARRAY_T2F_C4F_N3F_V3F;
    // Indices that name nothing give zero texture coordinates, normals and
    // positions, and white for a missing colour.
    float* out = array_.data();
    for (int i = 0; i < arrayCorners_; ++i) {
        if (textured) {
            const Vector2C uv = getCornerTextureVertex(i);
            *out++ = uv.x;
            *out++ = uv.y;
        }
        if (coloured) {
            const ColorC colour = getCornerColor(i);
            *out++ = colour.r;
            *out++ = colour.g;
            *out++ = colour.b;
            *out++ = colour.a;
        }
        const Vector3C n = getCornerNormal(i);
        *out++ = n.x;
        *out++ = n.y;
        *out++ = n.z;
        const Vector3C v = getVertex(getFaceIndex(i));
        *out++ = v.x;
        *out++ = v.y;
        *out++ = v.z;
    }
}
