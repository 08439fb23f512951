#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"

// Edits a gizmo's parameters the way an editing tool does.
inline void setInt(GizmoBaseC& gizmo, int id, int32_t value)
{
    auto* param = dynamic_cast<IntParameterC*>(gizmo.getParam(id));
    ASSERT_NE(param, nullptr) << "int parameter " << id;
    param->setValue(0, value);
}

inline void setFloat(GizmoBaseC& gizmo, int id, float value)
{
    auto* param = dynamic_cast<FloatParameterC*>(gizmo.getParam(id));
    ASSERT_NE(param, nullptr) << "float parameter " << id;
    param->setValue(0, value);
}

inline void setColor(GizmoBaseC& gizmo, int id, ColorC value)
{
    auto* param = dynamic_cast<ColorParameterC*>(gizmo.getParam(id));
    ASSERT_NE(param, nullptr) << "colour parameter " << id;
    param->setValue(0, value);
}

// A document holding one chunk (as an effect opens for its gizmo) whose
// contents `write` produces, followed by another chunk as in a real
// document (the memory reader's end mark sits on the last byte of the data).
inline std::vector<uint8_t> writeGizmoDocument(const std::function<void(ChunkWriterC&)>& write)
{
    MemoryChunkWriterC writer;
    EXPECT_EQ(writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    writer.beginChunk(0x4000, 1);
    write(writer);
    writer.endChunk();
    writer.beginChunk(0x4001, 1);
    writer.writeU32(0);
    writer.endChunk();
    EXPECT_EQ(writer.close(), CHUNK_OK);
    return writer.data();
}

inline std::vector<uint8_t> saveGizmo(const GizmoBaseC& gizmo)
{
    return writeGizmoDocument([&](ChunkWriterC& writer) { EXPECT_EQ(gizmo.save(writer), CHUNK_OK); });
}

// Opens the document's chunk and lets the gizmo load it; answers the
// gizmo's load result.
inline int loadGizmo(GizmoBaseC& gizmo, const std::vector<uint8_t>& document)
{
    MemoryChunkReaderC reader(nullptr);
    EXPECT_EQ(reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH), CHUNK_OK);
    EXPECT_EQ(reader.openChunk(), CHUNK_OK);
    const int result = gizmo.load(reader);
    reader.closeChunkAndCheckEnd();
    return result;
}

// Writes one parameter chunk as the specialised gizmos store them: no kind
// in front of the parameter's own chunks.
inline void writeParamChunk(ChunkWriterC& writer, uint32_t chunkId, uint32_t version, const ParameterC& param)
{
    writer.beginChunk(chunkId, version);
    param.save(writer);
    writer.endChunk();
}

// Ids of the direct sub-chunks of the document's chunk, in stored order,
// with their versions.
inline std::vector<std::pair<uint32_t, uint32_t>> subChunks(const std::vector<uint8_t>& document)
{
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    MemoryChunkReaderC reader(nullptr);
    reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    if (reader.openChunk() != CHUNK_OK)
        return chunks;
    while (reader.openChunk() == CHUNK_OK) {
        chunks.emplace_back(reader.chunkId(), reader.chunkVersion());
        reader.closeChunk();
    }
    return chunks;
}
