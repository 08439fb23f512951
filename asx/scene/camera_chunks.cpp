/*
 * Writes and reads cameras and camera links as child chunks: a node-base chunk, a fields chunk
 * and, for cameras, three track chunks. Save and load share the chunk ids and versions declared
 * here. The fields chunk must be read back in the order it is written. Loading hands each child's
 * id to a callback that dispatches on it, and the result passes through endOfChildren.
 */
#include "asx/scene/camera.h"
#include "asx/scene/stored_form.h"
#include "chunk/child_chunks.h"

namespace {

constexpr uint32_t CHUNK_NODE_BASE = 0x1000;
constexpr uint32_t CHUNK_FIELDS = 0x1001;
constexpr uint32_t CHUNK_POSITION_TRACK = 0x2000;
constexpr uint32_t CHUNK_TARGET_TRACK = 0x2001;
constexpr uint32_t CHUNK_ROLL_TRACK = 0x2002;
constexpr uint32_t CAMERA_VERSION = 2;
constexpr uint32_t LINK_VERSION = 1;

} // namespace

int AsxCameraC::save(ChunkWriterC& writer)
{
    writer.beginChunk(CHUNK_NODE_BASE, CAMERA_VERSION);
    saveNodeBase(writer);
    writer.endChunk();
    writer.beginChunk(CHUNK_FIELDS, CAMERA_VERSION);
    // The fields go position, target, roll, field of view, near, far, and load reads them back in
    // exactly this order.
    asxWriteVector3(writer, position_);
    asxWriteVector3(writer, target_);
    writer.writeF32(roll_);
    writer.writeF32(fieldOfView_);
    writer.writeF32(near_);
    writer.writeF32(far_);
    writer.endChunk();
    asxSaveTrack(writer, CHUNK_POSITION_TRACK, CAMERA_VERSION, positionTrack_.get());
    asxSaveTrack(writer, CHUNK_TARGET_TRACK, CAMERA_VERSION, targetTrack_.get());
    asxSaveTrack(writer, CHUNK_ROLL_TRACK, CAMERA_VERSION, rollTrack_.get());
    return writer.status();
}

int AsxCameraC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadVersionedChunks(reader, CAMERA_VERSION, [&](uint32_t id) -> int {
        switch (id) {
        case CHUNK_NODE_BASE: return loadNodeBase(reader);
        case CHUNK_FIELDS: {
            // Reading into locals and committing only after the status check leaves the camera
            // unchanged when the chunk is short or a read fails.
            Vector3C position, target;
            float numbers[4] = {};
            asxReadVector3(reader, position);
            asxReadVector3(reader, target);
            for (float& number : numbers)
                reader.readF32(number);
            if (reader.status() != CHUNK_OK)
                return reader.status();
            position_ = position;
            target_ = target;
            roll_ = numbers[0];
            fieldOfView_ = numbers[1];
            near_ = numbers[2];
            far_ = numbers[3];
            return CHUNK_OK;
        }
        case CHUNK_POSITION_TRACK: return asxLoadTrack(reader, positionTrack_);
        case CHUNK_TARGET_TRACK: return asxLoadTrack(reader, targetTrack_);
        case CHUNK_ROLL_TRACK: return asxLoadTrack(reader, rollTrack_);
        // Unknown ids report success, so loading goes on past them.
        default: return CHUNK_OK;
        }
    }));
}

int AsxCameraLinkC::save(ChunkWriterC& writer)
{
    evaluate(0, 0);
    writer.beginChunk(CHUNK_NODE_BASE, LINK_VERSION);
    saveNodeBase(writer);
    writer.endChunk();
    writer.beginChunk(CHUNK_FIELDS, LINK_VERSION);
    writer.writeI32(cameraIndex_);
    writer.endChunk();
    return writer.status();
}

int AsxCameraLinkC::load(ChunkReaderC& reader)
{
    return endOfChildren(loadVersionedChunks(reader, LINK_VERSION, [&](uint32_t id) -> int {
        switch (id) {
        case CHUNK_NODE_BASE: return loadNodeBase(reader);
        case CHUNK_FIELDS: {
            int32_t index = 0;
            // A failed read keeps the previous camera index, and its status is still returned.
            if (reader.readI32(index) == CHUNK_OK)
                cameraIndex_ = index;
            return reader.status();
        }
        default: return CHUNK_OK;
        }
    }));
}
