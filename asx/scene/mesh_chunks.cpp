/*
 * Writes a mesh node as a sequence of tagged chunks and reads it back. save evaluates the node at
 * tick 0, then writes the node base, the base transform, the geometry, colour faces when there are
 * any, and the material index. It then passes the five tracks to asxSaveTrack, and writes the
 * morph targets when a morph track exists. load sends each child chunk to a lambda keyed by id and
 * version. Normals and the vertex array are rebuilt only after the whole load succeeds, so both
 * come from the loaded geometry.
 */
#include "asx/scene/mesh.h"

#include <limits>

#include "asx/scene/stored_form.h"
#include "chunk/child_chunks.h"

namespace {

constexpr uint32_t CHUNK_NODE_BASE = 0x1000;
constexpr uint32_t CHUNK_BASE_TRANSFORM = 0x1001;
constexpr uint32_t CHUNK_GEOMETRY = 0x1002;
constexpr uint32_t CHUNK_MATERIAL_INDEX = 0x1003;
constexpr uint32_t CHUNK_COLOR_FACES = 0x1004;
constexpr uint32_t CHUNK_MORPH_TARGETS = 0x1005;
constexpr uint32_t CHUNK_POSITION_TRACK = 0x2000;
constexpr uint32_t CHUNK_ROTATION_TRACK = 0x2001;
constexpr uint32_t CHUNK_SCALE_TRACK = 0x2002;
constexpr uint32_t CHUNK_SCALE_AXIS_TRACK = 0x2003;
constexpr uint32_t CHUNK_MORPH_TRACK = 0x2004;
// Every chunk except geometry is written with this version, and load skips any non-geometry chunk
// that carries another version.
constexpr uint32_t MESH_VERSION = 1;
// Geometry versions: 1 with a corner normal per vertex entry, 2 without
// smoothing groups, 3 with them.
constexpr uint32_t GEOMETRY_WITH_NORMALS = 1;
constexpr uint32_t GEOMETRY_WITHOUT_GROUPS = 2;
constexpr uint32_t GEOMETRY_VERSION = 3;
// A morph key stores at most this many weights, so further targets could
// never be weighed.
constexpr uint32_t MAX_MORPH_TARGETS = std::numeric_limits<uint16_t>::max();

// Byte sizes of one stored element, passed to asxReadCountedList together with the reader for that
// element type.
constexpr size_t INDEX_SIZE = 4;
constexpr size_t VECTOR3_SIZE = 12;
constexpr size_t VECTOR2_SIZE = 8;

void writeIndex(ChunkWriterC& writer, int32_t index)
{
    writer.writeI32(index);
}

void writeUv(ChunkWriterC& writer, const Vector2C& uv)
{
    writer.writeF32(uv.x);
    writer.writeF32(uv.y);
}

// Each list reader fills `list` through asxReadCountedList and returns that call's status, which
// callers compare against CHUNK_OK.
int readIndices(ChunkReaderC& reader, std::vector<int32_t>& list)
{
    return asxReadCountedList(reader, list, INDEX_SIZE, [&](int32_t& index) { reader.readI32(index); });
}

int readVectors(ChunkReaderC& reader, std::vector<Vector3C>& list)
{
    return asxReadCountedList(reader, list, VECTOR3_SIZE, [&](Vector3C& v) { asxReadVector3(reader, v); });
}

int readUvs(ChunkReaderC& reader, std::vector<Vector2C>& list)
{
    return asxReadCountedList(reader, list, VECTOR2_SIZE, [&](Vector2C& uv) {
        reader.readF32(uv.x);
        reader.readF32(uv.y);
    });
}

// Loads a track of class Track into a local owner. Ownership passes to `set` through release()
// only when the load returned CHUNK_OK; otherwise the track stays with `track`.
template <class Track, class Set>
int loadTrackInto(ChunkReaderC& reader, Set set)
{
    Owned<Track> track;
    const int rc = asxLoadTrack(reader, track);
    if (rc == CHUNK_OK)
        set(track.release());
    return rc;
}

} // namespace

int AsxMeshC::save(ChunkWriterC& writer)
{
    // The stored base transform is the tracks' at tick 0.
    evaluate(0, 0);
    // saveNodeBase writes its fields as child chunks nested inside this open chunk; load reads
    // them back through loadNodeBase.
    writer.beginChunk(CHUNK_NODE_BASE, MESH_VERSION);
    saveNodeBase(writer);
    writer.endChunk();

    // The wire colour is stored as three floats without alpha; load restores alpha as 1.
    writer.beginChunk(CHUNK_BASE_TRANSFORM, MESH_VERSION);
    asxWriteVector3(writer, basePosition_);
    asxWriteQuat(writer, baseRotation_);
    asxWriteVector3(writer, baseScale_);
    asxWriteQuat(writer, baseScaleAxis_);
    writer.writeF32(wireColor_.r);
    writer.writeF32(wireColor_.g);
    writer.writeF32(wireColor_.b);
    writer.endChunk();

    // Written as geometry version 3: face indices, texture face indices, vertices, texture
    // vertices and smoothing groups, each as a counted list. No corner normals are stored, because
    // load recomputes them.
    writer.beginChunk(CHUNK_GEOMETRY, GEOMETRY_VERSION);
    asxWriteCountedList(writer, faceIndices_, [&](int32_t i) { writeIndex(writer, i); });
    asxWriteCountedList(writer, textureFaceIndices_, [&](int32_t i) { writeIndex(writer, i); });
    asxWriteCountedList(writer, vertices_, [&](const Vector3C& v) { asxWriteVector3(writer, v); });
    asxWriteCountedList(writer, textureVertices_, [&](const Vector2C& uv) { writeUv(writer, uv); });
    asxWriteCountedList(writer, smoothingGroups_, [&](int32_t g) { writeIndex(writer, g); });
    writer.endChunk();

    // Colours are stored only when there are colour face indices. Each colour is written as an RGB
    // vector, dropping alpha.
    if (!colorFaceIndices_.empty()) {
        writer.beginChunk(CHUNK_COLOR_FACES, MESH_VERSION);
        asxWriteCountedList(writer, colorFaceIndices_, [&](int32_t i) { writeIndex(writer, i); });
        asxWriteCountedList(writer, colorVertices_, [&](const ColorC& c) { asxWriteVector3(writer, {c.r, c.g, c.b}); });
        writer.endChunk();
    }

    writer.beginChunk(CHUNK_MATERIAL_INDEX, MESH_VERSION);
    writer.writeI32(materialIndex_);
    writer.endChunk();

    // Each track is passed as a raw pointer with its own chunk id, null when the mesh has none.
    asxSaveTrack(writer, CHUNK_POSITION_TRACK, MESH_VERSION, positionTrack_.get());
    asxSaveTrack(writer, CHUNK_ROTATION_TRACK, MESH_VERSION, rotationTrack_.get());
    asxSaveTrack(writer, CHUNK_SCALE_TRACK, MESH_VERSION, scaleTrack_.get());
    asxSaveTrack(writer, CHUNK_SCALE_AXIS_TRACK, MESH_VERSION, scaleAxisTrack_.get());
    asxSaveTrack(writer, CHUNK_MORPH_TRACK, MESH_VERSION, morphTrack_.get());

    if (morphTrack_) {
        // Every target is stored with the first one's vertex count: shorter
        // ones are filled with zeros, which add nothing when blended.
        const size_t perTarget = morphTargets_.empty() ? 0 : morphTargets_.front().size();
        // The header is the target count, then the vertices per target, followed by count ×
        // perTarget vectors. For example, targets of 4 and 3 vertices write 2, 4 and eight
        // vectors, the last of them zero. Targets longer than the first are cut to its length.
        // Targets are not saved at all when there is no morph track.
        writer.beginChunk(CHUNK_MORPH_TARGETS, MESH_VERSION);
        writer.writeU32(static_cast<uint32_t>(morphTargets_.size()));
        writer.writeU32(static_cast<uint32_t>(perTarget));
        for (const auto& target : morphTargets_)
            for (size_t k = 0; k < perTarget; ++k)
                asxWriteVector3(writer, k < target.size() ? target[k] : Vector3C{});
        writer.endChunk();
    }
    // Only the writer's final status is reported; the individual writes above are not checked.
    return writer.status();
}

int AsxMeshC::load(ChunkReaderC& reader)
{
    // loadChildChunks hands each child chunk's id and version to the lambda. Unknown ids, and
    // non-geometry chunks whose version is not MESH_VERSION, return CHUNK_OK and are passed over.
    const int result = endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) -> int {
        // Geometry is tested before the version check because it accepts versions 1 to 3 of its
        // own.
        if (id == CHUNK_GEOMETRY)
            return loadGeometry(reader, version);
        if (version != MESH_VERSION)
            return CHUNK_OK;
        switch (id) {
        case CHUNK_NODE_BASE: return loadNodeBase(reader);
        case CHUNK_BASE_TRANSFORM: {
            // The fields are read into locals and copied to the members only when every read
            // succeeded, so a short chunk leaves the previous transform as it was.
            Vector3C position, scale, wire;
            QuatC rotation, scaleAxis;
            asxReadVector3(reader, position);
            asxReadQuat(reader, rotation);
            asxReadVector3(reader, scale);
            asxReadQuat(reader, scaleAxis);
            asxReadVector3(reader, wire);
            if (reader.status() != CHUNK_OK)
                return reader.status();
            basePosition_ = position;
            baseRotation_ = rotation;
            baseScale_ = scale;
            baseScaleAxis_ = scaleAxis;
            wireColor_ = {wire.x, wire.y, wire.z, 1.0f};
            return CHUNK_OK;
        }
        case CHUNK_COLOR_FACES: {
            // Colours are stored as RGB vectors and widened to RGBA here with alpha 1.
            std::vector<Vector3C> colours;
            if (const int rc = readIndices(reader, colorFaceIndices_); rc != CHUNK_OK)
                return rc;
            if (const int rc = readVectors(reader, colours); rc != CHUNK_OK)
                return rc;
            colorVertices_.clear();
            colorVertices_.reserve(colours.size());
            for (const Vector3C& c : colours)
                colorVertices_.push_back({c.x, c.y, c.z, 1.0f});
            return CHUNK_OK;
        }
        case CHUNK_MATERIAL_INDEX: {
            int32_t index = 0;
            // materialIndex_ changes only when the read succeeded; the reader's status is returned
            // either way.
            if (reader.readI32(index) == CHUNK_OK)
                materialIndex_ = index;
            return reader.status();
        }
        // Each track reaches its setter only after loading in full. Position and scale use the
        // point track class; rotation and scale axis use the rotation track class.
        case CHUNK_POSITION_TRACK:
            return loadTrackInto<AsxPoint3TrackC>(reader, [&](AsxPoint3TrackC* t) { setPositionTrack(t); });
        case CHUNK_ROTATION_TRACK:
            return loadTrackInto<AsxRotTrackC>(reader, [&](AsxRotTrackC* t) { setRotationTrack(t); });
        case CHUNK_SCALE_TRACK:
            return loadTrackInto<AsxPoint3TrackC>(reader, [&](AsxPoint3TrackC* t) { setScaleTrack(t); });
        case CHUNK_SCALE_AXIS_TRACK:
            return loadTrackInto<AsxRotTrackC>(reader, [&](AsxRotTrackC* t) { setScaleAxisTrack(t); });
        case CHUNK_MORPH_TRACK:
            return loadTrackInto<AsxMorphTrackC>(reader, [&](AsxMorphTrackC* t) { setMorphTrack(t); });
        case CHUNK_MORPH_TARGETS: return loadMorphTargets(reader);
        default: return CHUNK_OK;
        }
    }));
    // Derived data is rebuilt only after a successful load. computeNormals replaces any corner
    // normals read from a version 1 geometry chunk.
    if (result == CHUNK_OK) {
        computeNormals();
        buildVertexArray();
    }
    return result;
}

int AsxMeshC::loadGeometry(ChunkReaderC& reader, uint32_t version)
{
    // A geometry version other than 1, 2 or 3 is passed over as success.
    if (version != GEOMETRY_VERSION && version != GEOMETRY_WITHOUT_GROUPS && version != GEOMETRY_WITH_NORMALS)
        return CHUNK_OK;
    // Smoothing groups are cleared first because only version 3 stores them, so versions 1 and 2
    // load with none. The other lists are read in stored order, and reading stops at the first
    // failure.
    smoothingGroups_.clear();
    int rc = readIndices(reader, faceIndices_);
    if (rc == CHUNK_OK)
        rc = readIndices(reader, textureFaceIndices_);
    if (rc == CHUNK_OK)
        rc = readVectors(reader, vertices_);
    // Normals are computed after loading; the ones version 1 stored only
    // stand in until then.
    if (rc == CHUNK_OK && version == GEOMETRY_WITH_NORMALS)
        rc = readVectors(reader, cornerNormals_);
    if (rc == CHUNK_OK)
        rc = readUvs(reader, textureVertices_);
    if (rc == CHUNK_OK && version == GEOMETRY_VERSION)
        rc = readIndices(reader, smoothingGroups_);
    return rc;
}

int AsxMeshC::loadMorphTargets(ChunkReaderC& reader)
{
    uint32_t targets = 0;
    uint32_t perTarget = 0;
    // Both header reads are made before the single status check; the target list is cleared only
    // after the header reads cleanly.
    reader.readU32(targets);
    reader.readU32(perTarget);
    if (reader.status() != CHUNK_OK)
        return reader.status();
    morphTargets_.clear();
    // A stored count of 70000 keeps 65535 targets; the vectors of any further targets are not
    // read.
    const uint32_t kept = std::min(targets, MAX_MORPH_TARGETS);
    for (uint32_t j = 0; j < kept; ++j) {
        std::vector<Vector3C> target;
        // The reservation never exceeds reader.chunkSize() / 12 vectors, for example 100 for a
        // chunkSize of 1200, however large the stored perTarget is.
        target.reserve(std::min<size_t>(perTarget, reader.chunkSize() / VECTOR3_SIZE));
        for (uint32_t k = 0; k < perTarget; ++k) {
            Vector3C v;
            asxReadVector3(reader, v);
            // A short read returns at once, and morphTargets_ then keeps only the targets
            // completed before it.
            if (reader.status() != CHUNK_OK)
                return reader.status();
            target.push_back(v);
        }
        morphTargets_.push_back(std::move(target));
    }
    return CHUNK_OK;
}
