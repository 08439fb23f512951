// Loads arbitrary bytes as a document with the program's own classes (the
// device, the image importers, the effects) and saves what loaded.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/chunk_status.h"
#include "document/chunk_writer.h"
#include "document/document.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Most inputs should get past the magic: the first byte chooses whether
    // it is put in front of the rest.
    std::vector<uint8_t> bytes;
    if (size > 0 && (data[0] & 1)) {
        bytes.assign(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
        bytes.insert(bytes.end(), data + 1, data + size);
    } else {
        bytes.assign(data, data + size);
    }

    static CapturingMessageBoxSinkC boxes;
    boxes.clear();
    static ClassRegistryC registry;
    static const int registered = registerBuiltInClasses(registry);
    (void)registered;

    DeviceContextC devices;
    DocumentC document;
    if (loadDocument(bytes.data(), bytes.size(), registry, devices, document) == 0) {
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        saveDocument(writer, document, &devices);
        writer.close();
    }
    return 0;
}
