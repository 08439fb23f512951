#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asx/scene/node.h"
#include "asx/tracks/tcb_track.h"
#include "plugin/root_object.h"
#include "plugin/value_types.h"

class ChunkReaderC;
class ChunkWriterC;
class FileHandleC;

// A surface of a scene: ambient, diffuse and specular colours, opacity and
// shininess, each colour and the opacity optionally animated, and a texture
// among the document's files. A new material is opaque white.
class AsxMaterialC : public RootObjectC {
public:
    AsxMaterialC() = default;
    ~AsxMaterialC() override;
    AsxMaterialC(const AsxMaterialC&) = delete;
    AsxMaterialC& operator=(const AsxMaterialC&) = delete;

    AsxMaterialC* create() override;
    uint32_t getTypeCode() const { return ASX_TYPE_MATERIAL; }
    // Colours and opacity from their tracks, where present; a colour track's
    // (x, y, z) becomes the colour (x, y, z, 1).
    void evaluate(int32_t sceneTime);

    // Chunk 0x1001 (colours as bytes, opacity, shininess, the third value,
    // the texture's file number), then the tracks in chunks 0x2000 diffuse,
    // 0x2001 ambient, 0x2002 specular, 0x2003 opacity. The bitmap path is
    // not stored. Loading skips chunks and versions it does not know.
    int save(ChunkWriterC& writer) const;
    int load(ChunkReaderC& reader);

    void setBitmapPath(std::string_view path) { bitmapPath_ = path; }
    const std::string& getBitmapPath() const { return bitmapPath_; }
    void setAmbient(const ColorC& value) { ambient_ = value; }
    const ColorC& getAmbient() const { return ambient_; }
    void setDiffuse(const ColorC& value) { diffuse_ = value; }
    const ColorC& getDiffuse() const { return diffuse_; }
    void setSpecular(const ColorC& value) { specular_ = value; }
    const ColorC& getSpecular() const { return specular_; }
    void setOpacity(float value) { opacity_ = value; }
    float getOpacity() const { return opacity_; }
    void setShininess(float value) { shininess_ = value; }
    float getShininess() const { return shininess_; }
    void setThird(float value) { third_ = value; }
    float getThird() const { return third_; }
    // The file list owns the handle; null for none.
    void setTexture(FileHandleC* handle) { texture_ = handle; }
    FileHandleC* getTexture() const { return texture_; }

    // The setters take ownership and release the track held before.
    void setOpacityTrack(AsxFloatTrackC* track) { opacityTrack_.reset(track); }
    AsxFloatTrackC* getOpacityTrack() const { return opacityTrack_.get(); }
    void setAmbientTrack(AsxPoint3TrackC* track) { ambientTrack_.reset(track); }
    AsxPoint3TrackC* getAmbientTrack() const { return ambientTrack_.get(); }
    void setDiffuseTrack(AsxPoint3TrackC* track) { diffuseTrack_.reset(track); }
    AsxPoint3TrackC* getDiffuseTrack() const { return diffuseTrack_.get(); }
    void setSpecularTrack(AsxPoint3TrackC* track) { specularTrack_.reset(track); }
    AsxPoint3TrackC* getSpecularTrack() const { return specularTrack_.get(); }

private:
    std::string bitmapPath_;
    Owned<AsxFloatTrackC> opacityTrack_;
    Owned<AsxPoint3TrackC> ambientTrack_;
    Owned<AsxPoint3TrackC> diffuseTrack_;
    Owned<AsxPoint3TrackC> specularTrack_;
    ColorC ambient_{1.0f, 1.0f, 1.0f, 1.0f};
    ColorC diffuse_{1.0f, 1.0f, 1.0f, 1.0f};
    ColorC specular_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    float shininess_ = 1.0f;
    float third_ = 1.0f;
    FileHandleC* texture_ = nullptr;
};

using AsxMaterialList = std::vector<Owned<AsxMaterialC>>;

// The material at an index of the scene's list; null outside it.
AsxMaterialC* asxMaterialAt(const AsxMaterialList& materials, int32_t index);

// What a mesh draws with: the material at its index, or, for an index that
// names no material (a scene without materials has none for the default
// index 0), a neutral one: opaque white, no texture.
const AsxMaterialC& asxMaterialOrNeutral(const AsxMaterialList& materials, int32_t index);
// The same, the material evaluated at the scene tick first.
const AsxMaterialC& asxMaterialForDrawing(const AsxMaterialList& materials, int32_t index, int32_t sceneTime);

// A colour component as the stored form keeps it: the component times 255,
// truncated, limited to 0..255.
uint8_t asxColorByte(float component);
