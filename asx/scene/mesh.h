#pragma once

#include <cstdint>
#include <vector>

#include "asx/math/quat.h"
#include "asx/scene/node.h"
#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"
#include "composition/geometry.h"
#include "plugin/value_types.h"

// Layouts of the interleaved vertex array, by OpenGL's codes for them.
enum AsxArrayFormatE : uint32_t {
    ASX_ARRAY_N3F_V3F = 0x2A25,         // normal, vertex
    ASX_ARRAY_C4F_N3F_V3F = 0x2A26,     // colour, normal, vertex
    ASX_ARRAY_T2F_N3F_V3F = 0x2A2B,     // texture vertex, normal, vertex
    ASX_ARRAY_T2F_C4F_N3F_V3F = 0x2A2C, // texture vertex, colour, normal, vertex
};

// Primitive modes, by OpenGL's codes.
enum AsxPrimitiveE : uint32_t {
    ASX_PRIMITIVE_TRIANGLES = 4,
    ASX_PRIMITIVE_QUADS = 7,
};

// How a mesh shows in the vertex-array mode: from its faces, or as
// sprites it makes itself.
enum AsxSpriteKindE : uint8_t {
    ASX_SPRITE_NONE,
    ASX_SPRITE_BILLBOARDS,
    ASX_SPRITE_STREAM,
};

// Floats per corner of a vertex-array format (0 for an unknown code).
int asxArrayFloatsPerCorner(uint32_t format);

// A mesh node (also a helper, which has no geometry, and the base of the
// billboard and stream nodes): a base transform that its tracks animate,
// triangles given by three corner indices each into the vertex list (and
// likewise into the texture-vertex and colour-vertex lists), a smoothing
// group per face, morph targets, and the interleaved vertex array it draws
// from. Element reads outside their lists give zero values, so a scene
// whose indices name nothing still draws.
class AsxMeshC : public AsxNodeC {
public:
    AsxMeshC() = default;
    ~AsxMeshC() override;

    AsxMeshC* create() override;
    uint32_t getTypeCode() const override { return ASX_TYPE_MESH; }
    // Evaluates at tick 0 first, so the stored base transform is the
    // tracks' there. Chunk 0x1000 holds the node base, 0x1001 the base
    // transform and wire colour, 0x1002 the geometry, 0x1004 the colour
    // faces, 0x1003 the material index, 0x2000-0x2004 the tracks and 0x1005
    // the morph targets. Loading computes the normals and builds the vertex
    // array once the chunks are read.
    int save(ChunkWriterC& writer) override;
    int load(ChunkReaderC& reader) override;
    virtual AsxSpriteKindE getSpriteKind() const { return ASX_SPRITE_NONE; }
    // The tracks give the base transform; a morph track recomputes the
    // vertices from the morph targets and marks the array for refilling.
    // The rest matrix stays as it is.
    void evaluate(int32_t sceneTime, int32_t compositionTime) override;

    void setBasePosition(const Vector3C& value) { basePosition_ = value; }
    const Vector3C& getBasePosition() const { return basePosition_; }
    void setBaseScale(const Vector3C& value) { baseScale_ = value; }
    const Vector3C& getBaseScale() const { return baseScale_; }
    void setBaseScaleAxis(const QuatC& value) { baseScaleAxis_ = value; }
    const QuatC& getBaseScaleAxis() const { return baseScaleAxis_; }
    void setBaseRotation(const QuatC& value) { baseRotation_ = value; }
    const QuatC& getBaseRotation() const { return baseRotation_; }

    // The setters take ownership and release the track held before.
    void setPositionTrack(AsxPoint3TrackC* track) { positionTrack_.reset(track); }
    AsxPoint3TrackC* getPositionTrack() const { return positionTrack_.get(); }
    void setRotationTrack(AsxRotTrackC* track) { rotationTrack_.reset(track); }
    AsxRotTrackC* getRotationTrack() const { return rotationTrack_.get(); }
    void setScaleTrack(AsxPoint3TrackC* track) { scaleTrack_.reset(track); }
    AsxPoint3TrackC* getScaleTrack() const { return scaleTrack_.get(); }
    void setScaleAxisTrack(AsxRotTrackC* track) { scaleAxisTrack_.reset(track); }
    AsxRotTrackC* getScaleAxisTrack() const { return scaleAxisTrack_.get(); }
    void setMorphTrack(AsxMorphTrackC* track) { morphTrack_.reset(track); }
    AsxMorphTrackC* getMorphTrack() const { return morphTrack_.get(); }
    bool hasMorphTrack() const { return morphTrack_ != nullptr; }

    void setWireColor(const ColorC& value) { wireColor_ = value; }
    const ColorC& getWireColor() const { return wireColor_; }

    void addFaceIndex(int32_t index) { faceIndices_.push_back(index); }
    void addVertex(const Vector3C& vertex) { vertices_.push_back(vertex); }
    void addCornerNormal(const Vector3C& normal) { cornerNormals_.push_back(normal); }
    void addFaceNormal(const Vector3C& normal) { faceNormals_.push_back(normal); }
    void addTextureFaceIndex(int32_t index) { textureFaceIndices_.push_back(index); }
    void addTextureVertex(const Vector2C& uv) { textureVertices_.push_back(uv); }
    void addColorFaceIndex(int32_t index) { colorFaceIndices_.push_back(index); }
    void addColorVertex(const ColorC& colour) { colorVertices_.push_back(colour); }
    void addSmoothingGroup(int32_t group) { smoothingGroups_.push_back(group); }

    int getFaceIndexCount() const { return count(faceIndices_); }
    int getTextureFaceIndexCount() const { return count(textureFaceIndices_); }
    int getColorFaceIndexCount() const { return count(colorFaceIndices_); }
    int getVertexCount() const { return count(vertices_); }
    int getCornerNormalCount() const { return count(cornerNormals_); }
    int getFaceNormalCount() const { return count(faceNormals_); }
    int getTextureVertexCount() const { return count(textureVertices_); }
    int getColorVertexCount() const { return count(colorVertices_); }
    int getSmoothingGroupCount() const { return count(smoothingGroups_); }

    int32_t getFaceIndex(int i) const { return at(faceIndices_, i, 0); }
    int32_t getTextureFaceIndex(int i) const { return at(textureFaceIndices_, i, 0); }
    int32_t getColorFaceIndex(int i) const { return at(colorFaceIndices_, i, 0); }
    Vector3C getVertex(int i) const { return at(vertices_, i, Vector3C{}); }
    Vector3C getCornerNormal(int i) const { return at(cornerNormals_, i, Vector3C{}); }
    Vector3C getFaceNormal(int i) const { return at(faceNormals_, i, Vector3C{}); }
    Vector2C getTextureVertex(int i) const { return at(textureVertices_, i, Vector2C{}); }
    ColorC getColorVertex(int i) const { return at(colorVertices_, i, ColorC{}); }
    // -1 outside the list (an empty list included).
    int32_t getSmoothingGroup(int i) const { return at(smoothingGroups_, i, -1); }
    // What face corner i draws with: the texture vertex and the colour
    // vertex its indices name; (0, 0) and opaque white where a list is short
    // or an index names nothing.
    Vector2C getCornerTextureVertex(int i) const
    {
        return getTextureVertex(i < getTextureFaceIndexCount() ? getTextureFaceIndex(i) : -1);
    }
    ColorC getCornerColor(int i) const
    {
        const int c = i < getColorFaceIndexCount() ? getColorFaceIndex(i) : -1;
        return c >= 0 && c < getColorVertexCount() ? getColorVertex(c) : ColorC{1.0f, 1.0f, 1.0f, 1.0f};
    }

    // The whole lists, for drawing and storing.
    const std::vector<int32_t>& faceIndices() const { return faceIndices_; }
    const std::vector<int32_t>& textureFaceIndices() const { return textureFaceIndices_; }
    const std::vector<int32_t>& colorFaceIndices() const { return colorFaceIndices_; }
    const std::vector<Vector3C>& vertices() const { return vertices_; }
    const std::vector<Vector3C>& cornerNormals() const { return cornerNormals_; }
    const std::vector<Vector3C>& faceNormals() const { return faceNormals_; }
    const std::vector<Vector2C>& textureVertices() const { return textureVertices_; }
    const std::vector<ColorC>& colorVertices() const { return colorVertices_; }
    const std::vector<int32_t>& smoothingGroups() const { return smoothingGroups_; }

    void setMaterialIndex(int32_t index) { materialIndex_ = index; }
    int32_t getMaterialIndex() const { return materialIndex_; }

    // Each target holds one position per vertex; null outside the list.
    const std::vector<Vector3C>* getMorphTarget(int index) const;
    std::vector<std::vector<Vector3C>>& morphTargets() { return morphTargets_; }
    const std::vector<std::vector<Vector3C>>& morphTargets() const { return morphTargets_; }

    void setHelperKind(uint8_t kind) { helperKind_ = kind; }
    uint8_t getHelperKind() const { return helperKind_; }

    // Allocates the array for the current geometry and fills it.
    virtual void buildVertexArray();
    virtual void freeVertexArray();
    // Rewrites the array from the current vertices; does nothing before the
    // array is built.
    virtual void fillVertexArray();
    // Face normals, then corner normals smoothed over the faces that share
    // the corner's vertex and a smoothing group with the corner's face.
    virtual void computeNormals();

    uint32_t getArrayFormat() const { return arrayFormat_; }
    uint32_t getArrayPrimitive() const { return arrayPrimitive_; }
    int getArrayCornerCount() const { return arrayCorners_; }
    const std::vector<float>& arrayData() const { return array_; }
    // Set by evaluation when the array no longer matches the vertices.
    bool isMorphed() const { return morphed_; }
    void setMorphed(bool morphed) { morphed_ = morphed; }

protected:
    Vector3C chainLink(int32_t time) const override;

    // The vertex array as a subclass builds it.
    void setArray(uint32_t format, uint32_t primitive, int corners, size_t floats);
    std::vector<float>& arrayStorage() { return array_; }

private:
    template <class T>
    static int count(const std::vector<T>& list)
    {
        return static_cast<int>(list.size());
    }
    template <class T>
    static T at(const std::vector<T>& list, int i, T none)
    {
        return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : none;
    }
    void applyMorph(int32_t time);
    int loadGeometry(ChunkReaderC& reader, uint32_t version);
    int loadMorphTargets(ChunkReaderC& reader);

    Vector3C basePosition_;
    Vector3C baseScale_;
    QuatC baseScaleAxis_;
    QuatC baseRotation_;
    Owned<AsxPoint3TrackC> positionTrack_;
    Owned<AsxRotTrackC> rotationTrack_;
    Owned<AsxPoint3TrackC> scaleTrack_;
    Owned<AsxRotTrackC> scaleAxisTrack_;
    Owned<AsxMorphTrackC> morphTrack_;
    ColorC wireColor_{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t materialIndex_ = 0;
    uint8_t helperKind_ = 0;

    std::vector<int32_t> faceIndices_;
    std::vector<int32_t> textureFaceIndices_;
    std::vector<int32_t> colorFaceIndices_;
    std::vector<int32_t> smoothingGroups_;
    std::vector<Vector3C> vertices_;
    std::vector<Vector3C> cornerNormals_;
    std::vector<Vector3C> faceNormals_;
    std::vector<Vector2C> textureVertices_;
    std::vector<ColorC> colorVertices_;
    std::vector<std::vector<Vector3C>> morphTargets_;
    // Scratch for the morph weights of one evaluation; grows once.
    std::vector<float> morphWeights_;

    std::vector<float> array_;
    uint32_t arrayFormat_ = ASX_ARRAY_N3F_V3F;
    uint32_t arrayPrimitive_ = ASX_PRIMITIVE_TRIANGLES;
    int arrayCorners_ = 0;
    bool morphed_ = false;
};
