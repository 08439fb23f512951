/*
 * Stores materials as chunks, animates their colours and opacity from tracks, and finds the
 * material a mesh draws with. Colours are written as four bytes through asxColorByte and read back
 * through ColorC::fromBytes, so a saved colour loses any precision finer than a byte. The texture
 * is stored as a file number and resolved after the document is read.
 */
#include "asx/scene/material.h"

#include <new>

#include "asx/scene/stored_form.h"
#include "composition/file_handle.h"

namespace {

constexpr uint32_t CHUNK_MATERIAL_FIELDS = 0x1001;
constexpr uint32_t CHUNK_DIFFUSE_TRACK = 0x2000;
constexpr uint32_t CHUNK_AMBIENT_TRACK = 0x2001;
constexpr uint32_t CHUNK_SPECULAR_TRACK = 0x2002;
constexpr uint32_t CHUNK_OPACITY_TRACK = 0x2003;
constexpr uint32_t MATERIAL_CHUNK_VERSION = 2;

void writeColor(ChunkWriterC& writer, const ColorC& colour)
{
    // Bytes go red, green, blue, alpha, and readColor reads them in the same order.
    for (float component : {colour.r, colour.g, colour.b, colour.a})
        writer.writeU8(asxColorByte(component));
}

void readColor(ChunkReaderC& reader, ColorC& colour)
{
    uint8_t bytes[4] = {};
    for (uint8_t& byte : bytes)
        reader.readU8(byte);
    colour = ColorC::fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

ColorC opaque(const Vector3C& v)
{
    return {v.x, v.y, v.z, 1.0f};
}

} // namespace

uint8_t asxColorByte(float component)
{
    // Components outside [0, 1] are limited instead of wrapping round in
    // the byte; the bytes of components inside it are unchanged.
    const float scaled = component * 255.0f;
    // Example: 0.5 gives 127.5 and the byte 127, and 1.2 gives 306 and 255. -0.1 and NaN both fail
    // this test and give 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

AsxMaterialC::~AsxMaterialC() = default;

AsxMaterialC* AsxMaterialC::create()
{
    return new (std::nothrow) AsxMaterialC;
}

void AsxMaterialC::evaluate(int32_t sceneTime)
{
    // A field without a track keeps its set or loaded value.
    if (ambientTrack_)
        ambient_ = opaque(ambientTrack_->evaluate(sceneTime));
    if (diffuseTrack_)
        diffuse_ = opaque(diffuseTrack_->evaluate(sceneTime));
    if (specularTrack_)
        specular_ = opaque(specularTrack_->evaluate(sceneTime));
    if (opacityTrack_)
        opacity_ = opacityTrack_->evaluate(sceneTime);
}

int AsxMaterialC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_MATERIAL_FIELDS, MATERIAL_CHUNK_VERSION);
    writeColor(writer, ambient_);
    writeColor(writer, diffuse_);
    writeColor(writer, specular_);
    // This order (three colours, opacity, shininess, third value, texture number) is the order
    // load reads back.
    writer.writeF32(opacity_);
    writer.writeF32(shininess_);
    writer.writeF32(third_);
    writer.writeI32(texture_ ? texture_->getSaveNumber() : -1);
    writer.endChunk();
    asxSaveTrack(writer, CHUNK_DIFFUSE_TRACK, MATERIAL_CHUNK_VERSION, diffuseTrack_.get());
    asxSaveTrack(writer, CHUNK_AMBIENT_TRACK, MATERIAL_CHUNK_VERSION, ambientTrack_.get());
    asxSaveTrack(writer, CHUNK_SPECULAR_TRACK, MATERIAL_CHUNK_VERSION, specularTrack_.get());
    asxSaveTrack(writer, CHUNK_OPACITY_TRACK, MATERIAL_CHUNK_VERSION, opacityTrack_.get());
    return writer.status();
}

int AsxMaterialC::load(ChunkReaderC& reader)
{
    int rc = CHUNK_OK;
    // Each pass opens the next child chunk. Chunks of another version or an unknown id are closed
    // without their body being read.
    while ((rc = reader.openChunk()) == CHUNK_OK) {
        const uint32_t id = reader.chunkId();
        int body = CHUNK_OK;
        if (reader.chunkVersion() == MATERIAL_CHUNK_VERSION) {
            switch (id) {
            case CHUNK_MATERIAL_FIELDS: {
                ColorC colours[3];
                float numbers[3] = {};
                int32_t texture = -1;
                for (ColorC& colour : colours)
                    readColor(reader, colour);
                for (float& number : numbers)
                    reader.readF32(number);
                reader.readI32(texture);
                // Values are committed only when every read succeeded, so a short chunk leaves the
                // material as it was.
                if (reader.status() == CHUNK_OK) {
                    ambient_ = colours[0];
                    diffuse_ = colours[1];
                    specular_ = colours[2];
                    opacity_ = numbers[0];
                    shininess_ = numbers[1];
                    third_ = numbers[2];
                    // -1 stands for no texture; a file number is resolved
                    // once the whole document has been read.
                    texture_ = nullptr;
                    if (texture >= 0)
                        reader.addFileHandlePatch(&texture_, texture);
                }
                break;
            }
            case CHUNK_DIFFUSE_TRACK: body = asxLoadTrack(reader, diffuseTrack_); break;
            case CHUNK_AMBIENT_TRACK: body = asxLoadTrack(reader, ambientTrack_); break;
            case CHUNK_SPECULAR_TRACK: body = asxLoadTrack(reader, specularTrack_); break;
            case CHUNK_OPACITY_TRACK: body = asxLoadTrack(reader, opacityTrack_); break;
            default: break;
            }
        }
        if (body != CHUNK_OK)
            return body;
        // CHUNK_END from closing means there is no further child, and the final return treats it
        // as success.
        rc = reader.closeChunkAndCheckEnd();
        if (rc != CHUNK_OK && rc != CHUNK_END)
            return rc;
    }
    return rc == CHUNK_END ? CHUNK_OK : rc;
}

AsxMaterialC* asxMaterialAt(const AsxMaterialList& materials, int32_t index)
{
    // Negative indices are rejected before the cast to size_t, where they would turn into huge
    // values.
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
        return nullptr;
    return materials[static_cast<size_t>(index)].get();
}

const AsxMaterialC& asxMaterialOrNeutral(const AsxMaterialList& materials, int32_t index)
{
    // Built once, on the first call, as a default material: opaque white, opacity and shininess 1,
    // no texture. Every caller shares it.
    static const AsxMaterialC neutral;
    const AsxMaterialC* material = asxMaterialAt(materials, index);
    return material ? *material : neutral;
}

const AsxMaterialC& asxMaterialForDrawing(const AsxMaterialList& materials, int32_t index, int32_t sceneTime)
{
    // The material is changed in place, so later reads of it see this tick's colours until the
    // next evaluation.
    if (AsxMaterialC* material = asxMaterialAt(materials, index)) {
        material->evaluate(sceneTime);
        return *material;
    }
    // Only an index outside the list reaches here, so this returns the neutral material, which is
    // never evaluated.
    return asxMaterialOrNeutral(materials, index);
}
