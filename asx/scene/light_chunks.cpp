/*
 * Stores a light as child chunks: node base, position, an optional position track and an optional
 * gizmo. Loading accepts version 2 for every chunk and version 1 for the node base and position.
 * It returns success for other versions and unknown ids, so loading goes on.
 */
#include "asx/scene/light.h"

#include <cstdio>

#include "asx/scene/stored_form.h"
#include "chunk/child_chunks.h"

namespace {

constexpr uint32_t CHUNK_NODE_BASE = 0x1000;
constexpr uint32_t CHUNK_POSITION = 0x1001;
constexpr uint32_t CHUNK_POSITION_TRACK = 0x2000;
constexpr uint32_t CHUNK_GIZMO = 0x3000;
constexpr uint32_t LIGHT_VERSION = 2;
// Version 1 of the position chunk also held a diffuse colour and a number.
constexpr uint32_t POSITION_WITH_COLOUR = 1;
constexpr uint32_t NODE_BASE_VERSION_1 = 1;

} // namespace

int AsxLightC::save(ChunkWriterC& writer)
{
    writer.beginChunk(CHUNK_NODE_BASE, LIGHT_VERSION);
    saveNodeBase(writer);
    writer.endChunk();
    writer.beginChunk(CHUNK_POSITION, LIGHT_VERSION);
    asxWriteVector3(writer, position_);
    writer.endChunk();
    asxSaveTrack(writer, CHUNK_POSITION_TRACK, LIGHT_VERSION, positionTrack_.get());
    if (gizmo_) {
        writer.beginChunk(CHUNK_GIZMO, LIGHT_VERSION);
        gizmo_->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int AsxLightC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) -> int {
        switch (id) {
        case CHUNK_NODE_BASE:
            // The cast makes both branches of the conditional int.
            return version == LIGHT_VERSION || version == NODE_BASE_VERSION_1 ? loadNodeBase(reader)
                                                                               : static_cast<int>(CHUNK_OK);
        case CHUNK_POSITION: {
            if (version != LIGHT_VERSION && version != POSITION_WITH_COLOUR)
                return CHUNK_OK;
            // A version 1 chunk holds the position, a diffuse colour and a number. The number is
            // read only to pass over it, and nothing is kept before the status check.
            Vector3C position, diffuse;
            float unused = 0.0f;
            asxReadVector3(reader, position);
            if (version == POSITION_WITH_COLOUR) {
                asxReadVector3(reader, diffuse);
                reader.readF32(unused);
            }
            if (reader.status() != CHUNK_OK)
                return reader.status();
            position_ = position;
            if (version == POSITION_WITH_COLOUR)
                settings_.diffuse = {diffuse.x, diffuse.y, diffuse.z, settings_.diffuse.a};
            return CHUNK_OK;
        }
        case CHUNK_POSITION_TRACK:
            return version == LIGHT_VERSION ? asxLoadTrack(reader, positionTrack_) : static_cast<int>(CHUNK_OK);
        case CHUNK_GIZMO: {
            if (version != LIGHT_VERSION)
                return CHUNK_OK;
            Owned<AsxLightGizmoC> gizmo = adopt(AsxLightGizmoC::createLightGizmo());
            if (!gizmo)
                return CHUNK_READ_ERROR;
            // The name is set before the gizmo's own load, so a name stored in the chunk replaces
            // it. Save writes the node base first, so getName already holds the stored name here.
            // snprintf cuts names too long for the buffer.
            char name[200];
            std::snprintf(name, sizeof name, "Light: %s", getName().c_str());
            gizmo->setName(name);
            const int loaded = gizmo->load(reader);
            if (isLoadFailure(loaded))
                return loaded;
            setLightGizmo(gizmo.release());
            // Evaluating at 0 copies the new gizmo's settings into the light at once.
            evaluate(0, 0);
            return CHUNK_OK;
        }
        default:
            return CHUNK_OK;
        }
    }));
}
