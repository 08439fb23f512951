#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plugin/root_object.h"

class ChunkWriterC;
class ClassRegistryC;
class CompositionC;
class DeviceContextC;
class FileListC;

// A box the viewer must see after a load: caption and text as shown.
struct LoadMessageS {
    std::string caption;
    std::string text;
};

// What a loaded document consists of: the composition, its imported files
// and the music file name. Device drivers named by the document go into the
// caller's device context.
struct DocumentC {
    Owned<CompositionC> composition;
    Owned<FileListC> files;
    std::string musicFileName;
    // The texts the reader collected (unknown classes, failed patches); shown
    // to the viewer only when the load fails.
    std::vector<std::string> errors;
    // The boxes the load asks to show, in order; the document layer never
    // talks to the viewer itself, the player shows them.
    std::vector<LoadMessageS> messages;

    DocumentC();
    ~DocumentC();
    DocumentC(const DocumentC&) = delete;
    DocumentC& operator=(const DocumentC&) = delete;

    // Releases the composition first, then the file list.
    void clear();
};

// Loads a document from memory into `document` (releasing what it held), as
// the player does: returns 0 when loaded, 3 for no data, 6 for a wrong magic,
// another reader code when reading failed. The "Load Error" boxes to show go
// into the document's messages.
int loadDocument(const void* data, size_t size, ClassRegistryC& registry, DeviceContextC& devices,
                 DocumentC& document);

// Writes a document as the authoring tool lays it out: music file name
// (0x4000), device drivers (0x5000), imported files (0x1000, numbered in list
// order through their save numbers), composition (0x2000). `writer` must be
// open with the document magic. Returns the writer's status.
int saveDocument(ChunkWriterC& writer, const DocumentC& document, const DeviceContextC* devices);
