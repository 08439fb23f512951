/*
 * Loads a document from memory. loadDocument clears the document, creates an empty composition and
 * file list, and opens a reader that checks the magic. DocumentReadC then walks the top-level
 * chunks and dispatches those of version 0x10000 by id. Each imported-file chunk yields a handle,
 * kept in chunk order. Once every chunk has been read, the file numbers stored by parameters are
 * resolved to those handles, and a default OpenGL driver is added if no graphics device was
 * loaded. Reader errors are copied into the document, and a failed load also gets a "Load Error"
 * box listing them.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "chunk/child_chunks.h"
#include "composition/composition.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "document/document.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

// These ids match the ones saveDocument writes.
constexpr uint32_t CHUNK_IMPORTED_FILE = 0x1000;
constexpr uint32_t CHUNK_COMPOSITION = 0x2000;
constexpr uint32_t CHUNK_MUSIC_FILE = 0x4000;
constexpr uint32_t CHUNK_DEVICE_DRIVER = 0x5000;
// Top-level chunks of any other version are skipped without error.
constexpr uint32_t TOP_LEVEL_VERSION = 0x10000;

constexpr const char* LOAD_ERROR_CAPTION = "Load Error";

// " (0x%08x, 0x%08x)" as the original formats it into at most 31 characters.
std::string classWords(const ClassIdC& id)
{
    // The two eight-digit values and their text need 25 characters; snprintf truncates anything
    // beyond the buffer.
    char text[32];
    std::snprintf(text, sizeof text, " (0x%08x, 0x%08x)", id.first(), id.second());
    return text;
}

template <class T>
T* createAs(ClassRegistryC& registry, const ClassIdC& id)
{
    // Returns null if the class is unknown or has the wrong type; on a type mismatch the created
    // object is released, so the caller never receives something to free.
    RootObjectC* object = registry.createByClass(id);
    if (!object)
        return nullptr;
    if (T* typed = dynamic_cast<T*>(object))
        return typed;
    // A class registered under a document's identifier that is not what the
    // chunk needs: treat it as missing rather than misuse it.
    object->release();
    return nullptr;
}

class DocumentReadC {
public:
    DocumentReadC(ChunkReaderC& reader, DocumentC& document, DeviceContextC& devices)
        : reader_(reader), document_(document), devices_(devices), registry_(*reader.registry())
    {
    }

    int read()
    {
        // A failed close leaves its status sticky in the reader, so the loop
        // ends with it either way.
        const int result = loadChildChunks(reader_, [&](uint32_t, uint32_t) { return readTopLevelChunk(); });
        // Any status other than a normal end of data is returned at once, which skips both
        // patching and the graphics device check.
        if (result != CHUNK_END)
            return result;

        patchFileHandles();
        ensureGraphicsDevice();
        return CHUNK_OK;
    }

private:
    int readTopLevelChunk()
    {
        if (reader_.chunkVersion() != TOP_LEVEL_VERSION)
            return CHUNK_OK;
        switch (reader_.chunkId()) {
        case CHUNK_IMPORTED_FILE:
            return readImportedFile();
        case CHUNK_COMPOSITION:
            // The composition already exists because loadDocument creates it before reading
            // starts.
            return document_.composition->load(reader_);
        case CHUNK_MUSIC_FILE:
            return reader_.readString(document_.musicFileName);
        case CHUNK_DEVICE_DRIVER:
            return readDeviceDriver();
        default:
            return CHUNK_OK;
        }
    }

    int readImportedFile()
    {
        ClassIdC id;
        std::string className;
        reader_.readClassId(id);
        reader_.readString(className);
        ImportableI* importer = createAs<ImportableI>(registry_, id);
        if (!importer) {
            std::string text = "- Load File: Importable " + className + classWords(id) +
                               " cannot be created. Propably missing DLL.";
            reader_.addError(text.c_str());
            // A read error ends the chunk loop, so nothing after this chunk is loaded.
            return CHUNK_READ_ERROR;
        }
        int result = importer->load(reader_);
        // The handle is appended before the importer's result is returned, so the list keeps the
        // file even when its load reported a failure.
        handles_.push_back(document_.files->addFile(importer));
        return result;
    }

    int readDeviceDriver()
    {
        ClassIdC id;
        std::string className;
        reader_.readClassId(id);
        reader_.readString(className);
        DeviceDriverC* device = createAs<DeviceDriverC>(registry_, id);
        if (!device) {
            std::string text = "- Device driver: Device driver " + className + classWords(id) +
                               " cannot be created. Propably missing DLL.";
            reader_.addError(text.c_str());
            return CHUNK_READ_ERROR;
        }
        int result = device->load(reader_);
        devices_.addDevice(device);
        return result;
    }

    // References to files are stored as file numbers and resolved only now,
    // so an effect may refer to a file that comes later in the document.
    void patchFileHandles()
    {
        // With three file chunks, a patch index of 2 resolves to the third handle; an index of 3
        // or -1 adds an error and leaves the address unchanged. These errors do not fail the load.
        for (int i = 0; i < reader_.patchCount(); ++i) {
            int32_t index = reader_.patchFileIndex(i);
            FileHandleC* handle = nullptr;
            if (index >= 0 && static_cast<size_t>(index) < handles_.size())
                handle = handles_[static_cast<size_t>(index)];
            if (handle)
                *reader_.patchAddress(i) = handle;
            else
                reader_.addError("Load Doc: FileHandle patching failed.");
        }
    }

    void ensureGraphicsDevice()
    {
        // A graphics device named by the document takes precedence, so the default driver is only
        // added when none was loaded.
        if (devices_.findBySuperClass(SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE)))
            return;
        DeviceDriverC* device = createAs<DeviceDriverC>(registry_, CLASS_OPENGL_DEVICEDRIVER);
        if (device) {
            // The load still succeeds, but the viewer is shown a box saying the default driver was
            // used.
            document_.messages.push_back({LOAD_ERROR_CAPTION, "No default device dirver."});
            devices_.addDevice(device);
        } else {
            // This error is recorded, but read() still returns success.
            reader_.addError("Load Doc: Could not initialise graphics device.");
        }
    }

    ChunkReaderC& reader_;
    DocumentC& document_;
    DeviceContextC& devices_;
    ClassRegistryC& registry_;
    std::vector<FileHandleC*> handles_; // in the order of the accepted file chunks
};

} // namespace

DocumentC::DocumentC() = default;

DocumentC::~DocumentC()
{
    clear();
}

void DocumentC::clear()
{
    composition.reset();
    files.reset();
    musicFileName.clear();
    errors.clear();
    messages.clear();
}

int loadDocument(const void* data, size_t size, ClassRegistryC& registry, DeviceContextC& devices,
                 DocumentC& document)
{
    document.clear();
    // Null or empty data returns without a message box and leaves the composition and file list
    // null.
    if (!data || size == 0)
        return CHUNK_NOT_OPEN;

    // These are created before the open, so an open failure still leaves an empty composition and
    // file list.
    document.composition = adopt(new CompositionC());
    document.files = adopt(new FileListC());

    MemoryChunkReaderC reader(&registry);
    int result = reader.openMemory(data, size, DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    if (result != CHUNK_OK) {
        document.messages.push_back(
            {LOAD_ERROR_CAPTION, result == CHUNK_WRONG_FORMAT ? "File is in wrong format." : "Cannot open file for input."});
        return result;
    }

    result = DocumentReadC(reader, document, devices).read();
    // Errors are copied whatever the result, even though the viewer only sees them in a failure
    // box.
    for (int i = 0; i < reader.errorCount(); ++i)
        document.errors.emplace_back(reader.errorText(i));
    // The end of data also counts as success.
    if (result == CHUNK_OK || result == CHUNK_END)
        return CHUNK_OK;

    // The box lists every reader error, one per line, after the fixed heading.
    std::string text = "Loading file failed.\n\n";
    if (reader.errorCount() > 0) {
        text += "Following error occured:\n";
        for (int i = 0; i < reader.errorCount(); ++i) {
            text += reader.errorText(i);
            text += "\n";
        }
    }
    document.messages.push_back({LOAD_ERROR_CAPTION, text});
    return result;
}
