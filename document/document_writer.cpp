#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "document/document.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

constexpr uint32_t TOP_LEVEL_VERSION = 0x10000;
constexpr size_t MAX_NAME_LENGTH = 255;

} // namespace

// The authoring tool also writes chunks 0x3000 and 0x6000 (its own editing
// state); the player never reads them, so they are omitted here.
int saveDocument(ChunkWriterC& writer, const DocumentC& document, const DeviceContextC* devices)
{
    writer.beginChunk(0x4000, TOP_LEVEL_VERSION);
    writer.writeString(document.musicFileName, MAX_NAME_LENGTH);
    writer.endChunk();

    for (int i = 0; devices && i < devices->getDeviceCount(); ++i) {
        const DeviceDriverC* device = devices->getDevice(i);
        if (!device)
            continue;
        writer.beginChunk(0x5000, TOP_LEVEL_VERSION);
        writer.writeClassId(device->getClassId());
        writer.writeString(device->getName(), MAX_NAME_LENGTH);
        device->save(writer);
        writer.endChunk();
    }

    // Parameters refer to files by their save number, which must be the
    // index among the file chunks as written.
    int32_t number = 0;
    FileListC* files = document.files.get();
    for (int i = 0; files && i < files->getFileCount(); ++i) {
        FileHandleC* handle = files->getFile(i);
        handle->setSaveNumber(handle->getImporter() ? number++ : -1);
    }
    for (int i = 0; files && i < files->getFileCount(); ++i) {
        const ImportableI* importer = files->getFile(i)->getImporter();
        if (!importer)
            continue;
        writer.beginChunk(0x1000, TOP_LEVEL_VERSION);
        writer.writeClassId(importer->getClassId());
        writer.writeString(importer->getClassName(), MAX_NAME_LENGTH);
        importer->save(writer);
        writer.endChunk();
    }

    if (document.composition) {
        writer.beginChunk(0x2000, TOP_LEVEL_VERSION);
        document.composition->save(writer);
        writer.endChunk();
    }
    return writer.status();
}
