/*
 * Links a gizmo parameter to an imported file through a file handle. A super-class filter and a
 * class filter limit which importers it accepts, and a time offset and scale are kept alongside.
 * setFile checks the handle's importer against both filters, and the duration and frame labels are
 * read from that importer. Saving stores the handle by its save number in a reference chunk,
 * followed by a timing chunk. Loading reads the number back and registers a patch, so the handle
 * is filled in once the whole document, including its file list, has been read.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "composition/file_parameter.h"
#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/file_handle.h"
#include "composition/importable.h"

namespace {

constexpr uint32_t CHUNK_FILE_REFERENCE = 0x8000;
constexpr uint32_t CHUNK_FILE_TIMING = 0x8001;
constexpr uint32_t FILE_CHUNK_VERSION = 1;

} // namespace

FileParameterC* FileParameterC::createParam(GizmoBaseC* parent, const char* name, SuperClassIdC superClassFilter,
                                            ClassIdC classFilter, int32_t id, int32_t style)
{
    // Every new parameter made here is a live one; only createLinked passes a restore source.
    return new (std::nothrow) FileParameterC(parent, name, superClassFilter, classFilter, id, style, nullptr);
}

FileParameterC::FileParameterC(GizmoBaseC* parent, const char* name, SuperClassIdC superClassFilter,
                               ClassIdC classFilter, int32_t id, int32_t style, EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, false, CONTROLLER_NONE, restoreSource),
      superClassFilter_(superClassFilter),
      classFilter_(classFilter)
{
}

FileParameterC* FileParameterC::create()
{
    // A bare parameter: no parent, empty name, id 0 and default-constructed filters.
    return createParam(nullptr, "", SuperClassIdC(), CLASS_NULL, 0, 0);
}

FileParameterC* FileParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) FileParameterC(nullptr, "", SuperClassIdC(), CLASS_NULL, 0, 0, source);
}

// The handle belongs to the file list, so both copies only point to it.
void FileParameterC::copy(EditableObjectC* source)
{
    auto* param = sameClassSource<FileParameterC>(this, source);
    if (!param)
        return;
    // The base parameter state goes first, then the file reference, the filters and the timing.
    ParameterC::copy(param);
    file_ = param->file_;
    superClassFilter_ = param->superClassFilter_;
    classFilter_ = param->classFilter_;
    timeOffset_ = param->timeOffset_;
    timeScale_ = param->timeScale_;
}

void FileParameterC::restore(EditableObjectC* source)
{
    auto* param = sameClassSource<FileParameterC>(this, source);
    if (!param)
        return;
    ParameterC::restore(param);
    file_ = param->file_;
    superClassFilter_ = param->superClassFilter_;
    classFilter_ = param->classFilter_;
    timeOffset_ = param->timeOffset_;
    timeScale_ = param->timeScale_;
}

int FileParameterC::setFile(FileHandleC* handle)
{
    // Null clears the reference. A handle without an importer, or one whose importer fails a
    // filter, leaves the current file in place.
    if (!handle) {
        file_ = nullptr;
    } else if (const ImportableI* data = handle->getImporter()) {
        // A null class filter, or a super-class filter whose value is 0, accepts any importer on
        // that test.
        const bool classMatches = classFilter_.isNull() || classFilter_ == data->getClassId();
        const bool superClassMatches =
            superClassFilter_.value() == 0 || superClassFilter_ == data->getSuperClassId();
        if (classMatches && superClassMatches)
            file_ = handle;
    }
    // Editors refresh on every attempt, accepted or not.
    return notifyChanged(0);
}

int32_t FileParameterC::getDuration(TimeContextC* timeContext) const
{
    // -1 means there is no file or no importer.
    const ImportableI* data = file_ ? file_->getImporter() : nullptr;
    if (!data)
        return -1;
    // In double, so long files keep every tick; the result saturates.
    const double ticks = std::trunc(static_cast<double>(data->getDuration(timeContext)) * timeScale_);
    // A NaN scale would make the conversion to int undefined, so it becomes 0 instead.
    if (std::isnan(ticks))
        return 0;
    return static_cast<int32_t>(std::clamp(ticks, double{INT32_MIN}, double{INT32_MAX}));
}

float FileParameterC::getStartLabel(TimeContextC* timeContext) const
{
    const ImportableI* data = file_ ? file_->getImporter() : nullptr;
    // Both labels are 0.0 without a file; the time context is not used.
    return data ? data->getFirstFrame() : 0.0f;
}

float FileParameterC::getEndLabel(TimeContextC* timeContext) const
{
    const ImportableI* data = file_ ? file_->getImporter() : nullptr;
    return data ? data->getLastFrame() : 0.0f;
}

int FileParameterC::saveValue(ChunkWriterC& writer) const
{
    // Without a file, neither chunk is written, so on load the timing keeps its defaults.
    if (!file_)
        return writer.status();
    writer.beginChunk(CHUNK_FILE_REFERENCE, FILE_CHUNK_VERSION);
    // The handle is stored by its number in the saved document, not by pointer.
    writer.writeI32(file_->getSaveNumber());
    writer.writeU32(superClassFilter_.value());
    writer.writeU32(classFilter_.first());
    writer.writeU32(classFilter_.second());
    writer.endChunk();
    writer.beginChunk(CHUNK_FILE_TIMING, FILE_CHUNK_VERSION);
    writer.writeI32(timeOffset_);
    writer.writeF32(timeScale_);
    writer.endChunk();
    return writer.status();
}

int FileParameterC::loadValueChunk(ChunkReaderC& reader)
{
    // A chunk of any other version is skipped without error.
    if (reader.chunkVersion() != FILE_CHUNK_VERSION)
        return CHUNK_OK;
    if (reader.chunkId() == CHUNK_FILE_REFERENCE) {
        int32_t number = 0;
        uint32_t words[3] = {};
        // All four values are read before anything is assigned, so a failed read leaves the
        // reference and the filters unchanged.
        if (int rc = reader.readI32(number); rc != CHUNK_OK)
            return rc;
        for (uint32_t& word : words) {
            if (int rc = reader.readU32(word); rc != CHUNK_OK)
                return rc;
        }
        // The file list is complete only after the whole document is read;
        // the loader stores the handle here then.
        reader.addFileHandlePatch(&file_, number);
        superClassFilter_ = SuperClassIdC(words[0]);
        classFilter_ = ClassIdC(words[1], words[2]);
    } else if (reader.chunkId() == CHUNK_FILE_TIMING) {
        int32_t offset = 0;
        float scale = 0.0f;
        if (int rc = reader.readI32(offset); rc != CHUNK_OK)
            return rc;
        if (int rc = reader.readF32(scale); rc != CHUNK_OK)
            return rc;
        // Offset and scale are assigned together, and only after both have been read.
        timeOffset_ = offset;
        timeScale_ = scale;
    }
    return CHUNK_OK;
}
