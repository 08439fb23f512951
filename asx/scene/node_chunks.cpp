/*
 * Writes and reads the node base as up to three child chunks. These hold the name, parent name and
 * kind; the attribute gizmo when there is one; and the file list as save numbers. Loading accepts
 * the fields chunk in version 1, which has no kind, or version 2, and the other two chunks only in
 * version 2. File numbers are not resolved here: each slot is registered with the reader as a
 * patch, to be filled after the whole document is read.
 */
#include "asx/scene/node.h"

#include <string>
#include <vector>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/file_handle.h"

namespace {

constexpr uint32_t CHUNK_NODE_FIELDS = 0x1000;
constexpr uint32_t CHUNK_NODE_ATTRIBUTES = 0x2000;
constexpr uint32_t CHUNK_NODE_FILES = 0x3000;
constexpr uint32_t NODE_BASE_VERSION = 2;
constexpr uint32_t NODE_FIELDS_WITHOUT_KIND = 1;
constexpr size_t MAX_NAME_LENGTH = 255;
// Written in place of a null handle, and read back as a null slot.
constexpr int32_t NO_FILE = -1;

} // namespace

void AsxNodeC::saveNodeBase(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_NODE_FIELDS, NODE_BASE_VERSION);
    writer.writeString(name_, MAX_NAME_LENGTH);
    writer.writeString(parentName_, MAX_NAME_LENGTH);
    writer.writeU8(kind_);
    writer.endChunk();
    if (attributes_) {
        writer.beginChunk(CHUNK_NODE_ATTRIBUTES, NODE_BASE_VERSION);
        attributes_->save(writer);
        writer.endChunk();
    }
    writer.beginChunk(CHUNK_NODE_FILES, NODE_BASE_VERSION);
    // The count is cast to 16 bits, which fits because addFileHandle refuses entries beyond 65535.
    writer.writeU16(static_cast<uint16_t>(fileHandles_.size()));
    for (const FileHandleC* handle : fileHandles_)
        writer.writeI32(handle ? handle->getSaveNumber() : NO_FILE);
    writer.endChunk();
}

int AsxNodeC::loadNodeBase(ChunkReaderC& reader)
{
    // File references wait in the reader, as addresses inside this node's
    // gizmo and list, until the whole document is read. A repeated
    // attribute or file chunk would free what they point into, so only the
    // first of each counts (a saved node never repeats them).
    bool attributesRead = false;
    bool filesRead = false;
    return endOfChildren(loadChildChunks(reader, [&](uint32_t id, uint32_t version) -> int {
        switch (id) {
        case CHUNK_NODE_FIELDS: {
            if (version != NODE_BASE_VERSION && version != NODE_FIELDS_WITHOUT_KIND)
                return CHUNK_OK;
            std::string name;
            std::string parentName;
            // Version 1 stores no kind, so the current kind is kept.
            uint8_t kind = kind_;
            reader.readString(name);
            reader.readString(parentName);
            if (version == NODE_BASE_VERSION)
                reader.readU8(kind);
            // The members change only when every read succeeded.
            if (reader.status() != CHUNK_OK)
                return reader.status();
            name_ = std::move(name);
            parentName_ = std::move(parentName);
            kind_ = kind;
            return CHUNK_OK;
        }
        case CHUNK_NODE_ATTRIBUTES: {
            if (version != NODE_BASE_VERSION || attributesRead)
                return CHUNK_OK;
            attributesRead = true;
            Owned<AsxAttributeGizmoC> gizmo = adopt(AsxAttributeGizmoC::createGizmo(name_.c_str()));
            if (!gizmo)
                return CHUNK_READ_ERROR;
            // The new gizmo replaces the old one even when its load fails, and the load's status
            // is returned.
            const int loaded = gizmo->load(reader);
            setAttributeGizmo(gizmo.release());
            return loaded;
        }
        case CHUNK_NODE_FILES: {
            if (version != NODE_BASE_VERSION || filesRead)
                return CHUNK_OK;
            filesRead = true;
            uint16_t count = 0;
            reader.readU16(count);
            // The numbers start as NO_FILE; the single status check after the loop catches any
            // short read.
            std::vector<int32_t> numbers(count, NO_FILE);
            for (int32_t& number : numbers)
                reader.readI32(number);
            if (reader.status() != CHUNK_OK)
                return reader.status();
            // The list is given its final size before the patches are registered. A vector's
            // element addresses stay valid only while it is not reallocated, and the reader holds
            // those addresses.
            fileHandles_.assign(count, nullptr);
            // -1 stands for no file; the rest are resolved once the whole
            // document has been read.
            for (size_t i = 0; i < numbers.size(); ++i)
                if (numbers[i] != NO_FILE)
                    reader.addFileHandlePatch(&fileHandles_[i], numbers[i]);
            return CHUNK_OK;
        }
        default:
            return CHUNK_OK;
        }
    }));
}
