// Writes the stand-in demo that the player embeds until the real one exists:
// a composition of four seconds without layers, played by the OpenGL device,
// with the soundtrack the build makes next to it. Tests ask for a longer
// one, which only Escape or the close box ends in time.
//
//   make_placeholder_document OUTPUT [SECONDS]
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/file_list.h"
#include "document/document.h"
#include "plugin/class_id.h"

namespace {

// 120 beats a minute, 4 subdivisions a beat, 256 ticks a subdivision.
constexpr int32_t TICKS_PER_SECOND = 120 * 4 * 256 / 60;
constexpr int32_t DEFAULT_SECONDS = 4;
constexpr int32_t MAX_SECONDS = INT32_MAX / TICKS_PER_SECOND;

// The device stores no settings of its own, so its chunk is the class and
// the name; writing it here keeps the OpenGL device (and its windowing) out
// of this build tool.
void writeDeviceChunk(ChunkWriterC& writer)
{
    writer.beginChunk(0x5000, 0x10000);
    writer.writeClassId(CLASS_OPENGL_DEVICEDRIVER);
    writer.writeString("OpenGL Device Driver", 255);
    writer.endChunk();
}

} // namespace

int main(int argc, char** argv)
{
    int32_t seconds = DEFAULT_SECONDS;
    if (argc == 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        seconds = *end == '\0' && value > 0 && value <= MAX_SECONDS ? static_cast<int32_t>(value) : 0;
    }
    if ((argc != 2 && argc != 3) || seconds == 0) {
        std::fprintf(stderr, "usage: make_placeholder_document OUTPUT [SECONDS]\n");
        return 2;
    }

    DocumentC document;
    document.composition = adopt(new CompositionC());
    document.files = adopt(new FileListC());
    document.musicFileName = "zentavox.mp3";
    CompositionC& composition = *document.composition;
    composition.setName("Zentavox");
    composition.setSize(640, 480);
    composition.setTempo(120, 4);
    composition.setLength(seconds * TICKS_PER_SECOND);

    ChunkWriterC writer;
    if (writer.open(argv[1], DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK) {
        std::fprintf(stderr, "make_placeholder_document: cannot create %s\n", argv[1]);
        return 1;
    }
    writeDeviceChunk(writer);
    saveDocument(writer, document, nullptr);
    if (int status = writer.close(); status != CHUNK_OK) {
        std::fprintf(stderr, "make_placeholder_document: writing %s failed (status %d)\n", argv[1], status);
        return 1;
    }
    return 0;
}
