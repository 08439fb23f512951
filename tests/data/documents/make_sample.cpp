// Writes the small sample document that the play script and the tool tests
// use: the top-level chunks in the authoring tool's order, a device driver
// and a composition header with the default picture size and tempo.
//
//   make_sample OUTPUT
#include <cstdio>

#include "chunk/chunk_writer.h"
#include "plugin/class_id.h"

namespace {

void writeDocument(ChunkWriterC& writer)
{
    // Authoring-tool state the player never reads.
    writer.beginChunk(0x3000, 0x10001);
    const uint8_t editorState[31] = {1, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 0, 0, 0, 0,
                                     0, 0x50, 0, 0, 0x78, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0};
    writer.write(editorState, sizeof editorState);
    writer.endChunk();

    writer.beginChunk(0x6000, 0x10000);
    writer.beginChunk(0x6001, 1);
    writer.endChunk();
    writer.beginChunk(0x6003, 1);
    writer.endChunk();
    writer.beginChunk(0x6002, 1);
    const uint8_t view[6] = {0, 0, 0, 0, 1, 0};
    writer.write(view, sizeof view);
    writer.endChunk();
    writer.endChunk();

    writer.beginChunk(0x4000, 0x10000);
    writer.writeString("zentavox.mp3", 255);
    writer.endChunk();

    writer.beginChunk(0x5000, 0x10000);
    writer.writeClassId(CLASS_OPENGL_DEVICEDRIVER);
    writer.writeString("OpenGL Device Driver", 255);
    writer.endChunk();

    writer.beginChunk(0x2000, 0x10000);
    writer.beginChunk(0x1000, 1);
    writer.writeString("Zentavox", 255);
    writer.writeI32(640);   // width
    writer.writeI32(480);   // height
    writer.writeI32(20480); // length in ticks: ten seconds at 120 bpm
    writer.writeI32(120);   // beats per minute
    writer.writeI32(4);     // subdivisions per beat
    writer.writeI32(4);     // timeParamB
    writer.writeI32(2);     // timeParamA
    writer.endChunk();
    writer.endChunk();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT\n");
        return 2;
    }
    ChunkWriterC writer;
    if (writer.open(argv[1], DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK) {
        std::fprintf(stderr, "make_sample: cannot create %s\n", argv[1]);
        return 1;
    }
    writeDocument(writer);
    if (int status = writer.close(); status != CHUNK_OK) {
        std::fprintf(stderr, "make_sample: writing %s failed (status %d)\n", argv[1], status);
        return 1;
    }
    return 0;
}
