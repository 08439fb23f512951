#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"

// A parent gizmo that records every change notification and answers with
// `answer`.
class RecordingGizmoC : public GizmoBaseC {
public:
    RecordingGizmoC() : GizmoBaseC(nullptr, "Recording", 0, nullptr) {}

    RecordingGizmoC* create() override { return new RecordingGizmoC(); }
    RecordingGizmoC* createLinked(EditableObjectC*) override { return new RecordingGizmoC(); }
    int getParamCount() const override { return 0; }
    ParameterC* getParam(int) const override { return nullptr; }
    int onParamChanged(int32_t paramId, int32_t time) override
    {
        changes.emplace_back(paramId, time);
        return answer;
    }

    int answer = 7;
    std::vector<std::pair<int32_t, int32_t>> changes; // (parameter id, time)
};

// The bytes of one parameter as a gizmo stores it: its chunks inside one
// enclosing chunk, after the document magic.
inline std::vector<uint8_t> saveParam(const ParameterC& param)
{
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    writer.beginChunk(0x2000, 1);
    param.save(writer);
    writer.endChunk();
    writer.close();
    return writer.data();
}

// Opens the enclosing chunk of saveParam's bytes; the parameter's own chunks
// come next.
inline int openParamChunk(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes)
{
    if (int rc = reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH); rc != 0)
        return rc;
    return reader.openChunk();
}

// Loads saveParam's bytes into `param`; the reader keeps the patches.
inline int loadParam(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes, ParameterC& param)
{
    if (int rc = openParamChunk(reader, bytes); rc != 0)
        return rc;
    return param.load(reader);
}

// The value at a time as floats, whatever the kind.
inline std::vector<float> valueAt(const ParameterC& param, int32_t time, int components)
{
    std::vector<float> value(static_cast<size_t>(components), -999.0f);
    param.getValueFloats(time, value.data());
    return value;
}
