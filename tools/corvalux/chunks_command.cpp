/*
 * Prints the chunk tree of a document file. The file is read whole and opened with the document
 * magic. printTree then walks the chunks without recursion, keeping a stack of ChunkContextS that
 * mirrors the reader's nesting. For each chunk, chunkLayout and levelOfClass decide which leading
 * fields are decoded and whether the chunk is entered. A leaf is shown with its first data bytes
 * and then skipped. The walk returns the reader's status, which the static_assert ties to the
 * tool's exit codes; a malformed chunk is reported with its byte offset.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chunk/chunk_endian.h"
#include "chunk/chunk_reader.h"
#include "chunk/document_text.h"
#include "platform/file_reader.h"
#include "player/exit_codes.h"
#include "plugin/class_id.h"
#include "tools/corvalux/chunk_layout.h"
#include "tools/corvalux/commands.h"

namespace {

// The walk ends with the reader's status, which is the exit code.
static_assert(int{CHUNK_OK} == int{EXIT_OK} && int{CHUNK_NOT_OPEN} == int{EXIT_CANNOT_OPEN} &&
              int{CHUNK_READ_ERROR} == int{EXIT_MALFORMED_CHUNK} && int{CHUNK_WRONG_FORMAT} == int{EXIT_WRONG_FORMAT});

// Leaves show at most this many data bytes, and " ..." marks any that are left out.
constexpr size_t SHOWN_BYTES = 16;

// A stored name for the terminal: UTF-8, quoted, control characters escaped.
std::string quotedName(const std::string& name)
{
    // The name is passed through documentTextForTerminal before it is quoted, so stored control
    // characters cannot act on the terminal.
    return "\"" + documentTextForTerminal(name) + "\"";
}

struct FieldsS {
    // Text printed after the header, each part beginning with a space; it is empty for
    // ChunkFieldsE::None.
    std::string text;  // as printed after the chunk's header
    // Left empty except for ClassAndName, and levelOfClass reads it only when childrenByClass is
    // set.
    ClassIdC classId;  // for ChunkFieldsE::ClassAndName
};

// Reads the fields that stand before a chunk's nested chunks. False when they
// run past the chunk's end.
bool readFields(MemoryChunkReaderC& reader, ChunkFieldsE fields, uint64_t chunkEnd, FieldsS& out)
{
    // Every snprintf below writes into this buffer. Any output longer than 63 characters is cut
    // short, never overrun.
    char text[64];
    switch (fields) {
    case ChunkFieldsE::None:
        return true;
    case ChunkFieldsE::ClassAndName: {
        std::string name;
        // The reads are not checked one at a time. The status and position test at the end covers
        // the whole group.
        reader.readClassId(out.classId);
        reader.readString(name);
        std::snprintf(text, sizeof text, " class (0x%08X, 0x%08X) ", out.classId.first(), out.classId.second());
        out.text = text + quotedName(name);
        break;
    }
    case ChunkFieldsE::NameAndFlags: {
        std::string name;
        uint32_t flags = 0;
        reader.readString(name);
        reader.readU32(flags);
        std::snprintf(text, sizeof text, " flags 0x%X", flags);
        out.text = " name " + quotedName(name) + text;
        break;
    }
    case ChunkFieldsE::Kind: {
        int32_t kind = 0;
        reader.readI32(kind);
        std::snprintf(text, sizeof text, " kind %d", kind);
        out.text = text;
        break;
    }
    case ChunkFieldsE::MeshNode:
    case ChunkFieldsE::NodeIndices: {
        uint8_t kind = 0;
        int32_t parent = 0;
        int32_t own = 0;
        // A mesh node has one leading byte, for its kind, that the plain node indices lack.
        if (fields == ChunkFieldsE::MeshNode)
            reader.readU8(kind);
        reader.readI32(parent);
        reader.readI32(own);
        std::snprintf(text, sizeof text, " parent %d index %d", parent, own);
        // The kind is printed first, followed by the parent and index text built above.
        out.text = fields == ChunkFieldsE::MeshNode ? " kind " + std::to_string(kind) + text : text;
        break;
    }
    case ChunkFieldsE::KindNameStyle: {
        int32_t kind = 0;
        int32_t style = 0;
        std::string name;
        reader.readI32(kind);
        reader.readString(name);
        reader.readI32(style);
        std::snprintf(text, sizeof text, " style %d", style);
        out.text = " kind " + std::to_string(kind) + " name " + quotedName(name) + text;
        break;
    }
    case ChunkFieldsE::FlagsAndRate: {
        int32_t flags = 0;
        int32_t rate = 0;
        reader.readI32(flags);
        reader.readI32(rate);
        // The flags are cast to unsigned so that %X prints their bit pattern, for example
        // 0xFFFFFFFF for −1.
        std::snprintf(text, sizeof text, " flags 0x%X rate %d", static_cast<uint32_t>(flags), rate);
        out.text = text;
        break;
    }
    }
    // Checks both the reader's status and the position, because fields may run past this chunk's
    // end while still lying inside the file.
    return reader.status() == CHUNK_OK && reader.position() <= chunkEnd;
}

void printChunkLine(const MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes, uint64_t offset,
                    const FieldsS& fields, bool container)
{
    // After openChunk, depth counts the chunk just opened, so a top-level chunk is at depth 1 and
    // gets no indent. Each level adds two spaces.
    const int depth = reader.depth() - 1;
    // The size shown adds the header to the chunk's own size, so offset plus size is where the
    // next sibling starts.
    std::printf("%*s0x%X version 0x%X size %u offset %llu%s", depth * 2, "", reader.chunkId(), reader.chunkVersion(),
                reader.chunkSize() + CHUNK_HEADER_SIZE, static_cast<unsigned long long>(offset), fields.text.c_str());
    if (container) {
        std::printf("\n");
        return;
    }
    // The data after the fields, if any.
    const uint64_t dataStart = reader.position();
    // Whatever lies between the end of the fields and the end of the chunk. With offset 100, a
    // chunk size of 20 and 8 bytes of fields, that is (100 + header + 20) − (100 + header + 8) =
    // 12 bytes.
    const uint64_t dataSize = offset + CHUNK_HEADER_SIZE + reader.chunkSize() - dataStart;
    if (dataSize == 0) {
        // "(empty)" appears only when the chunk has neither fields nor data.
        std::printf(fields.text.empty() ? " (empty)\n" : "\n");
        return;
    }
    const size_t shown = static_cast<size_t>(std::min<uint64_t>(dataSize, SHOWN_BYTES));
    const uint8_t* data = bytes.data() + dataStart;
    std::printf(" data");
    for (size_t i = 0; i < shown; ++i)
        std::printf(" %02x", data[i]);
    std::printf("%s\n", shown < dataSize ? " ..." : "");
}

int reportMalformed(const MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes, uint64_t offset, int status)
{
    // Fewer bytes remain than a whole header needs, so no size can be read.
    if (bytes.size() - offset < CHUNK_HEADER_SIZE) {
        std::fprintf(stderr, "corvalux chunks: truncated chunk header at byte offset %llu (%llu bytes left)\n",
                     static_cast<unsigned long long>(offset),
                     static_cast<unsigned long long>(bytes.size() - offset));
    } else {
        // The size is read straight from the raw bytes, at byte 8 of the header, because the
        // reader refused to open this chunk.
        const uint32_t size = loadU32LE(bytes.data() + offset + 8);
        std::fprintf(stderr, "corvalux chunks: malformed chunk at byte offset %llu: size %u %s %s (status %d)\n",
                     static_cast<unsigned long long>(offset), size,
                     size < CHUNK_HEADER_SIZE ? "is below the header size of" : "does not fit",
                     size < CHUNK_HEADER_SIZE ? "12" : reader.depth() ? "its parent chunk" : "the data", status);
    }
    return status;
}

// Walks the tree iteratively (a hostile file may nest chunks as deep as its
// size allows), descending into the chunks whose layout is known.
int printTree(MemoryChunkReaderC& reader, const std::vector<uint8_t>& bytes)
{
    // The stack starts with the default context, which is the document level, for the top-level
    // chunks.
    std::vector<ChunkContextS> levels{ChunkContextS{}};
    for (;;) {
        const uint64_t offset = reader.position();
        const int status = reader.openChunk();
        if (status == CHUNK_OK) {
            const ChunkContextS& parent = levels.back();
            // The layout depends on the parent's context, and that context carries the effect
            // class and gizmo slot inherited from above.
            const ChunkLayoutS layout = chunkLayout(parent, reader.chunkId(), reader.chunkVersion());
            const uint64_t chunkEnd = offset + CHUNK_HEADER_SIZE + reader.chunkSize();
            FieldsS fields;
            if (!readFields(reader, layout.fields, chunkEnd, fields)) {
                std::fprintf(stderr,
                             "corvalux chunks: malformed chunk at byte offset %llu: its fields run past its end "
                             "(status %d)\n",
                             static_cast<unsigned long long>(offset), CHUNK_READ_ERROR);
                return CHUNK_READ_ERROR;
            }
            // The effect class passes unchanged to every descendant, which is how a table gizmo
            // deeper down still knows its effect.
            const ChunkContextS children = layout.childrenByClass
                                               ? levelOfClass(parent, fields.classId)
                                               : ChunkContextS{layout.children, parent.effectClass, layout.gizmoSlot};
            const bool container = children.level != ChunkLevelE::Leaf;
            printChunkLine(reader, bytes, offset, fields, container);
            // A container is left open and its context pushed, so the next openChunk reads its
            // first child. A leaf is closed at once, which skips any data not yet read.
            if (container)
                levels.push_back(children);
            else
                reader.closeChunk();
            continue;
        }
        // A container that ends with the data answers "end of data" after its
        // last child rather than "end of list"; both end the level.
        if (status == CHUNK_END || status == CHUNK_END_OF_DATA) {
            // At depth 0, the end of the list means the top level is done, and the walk succeeds.
            if (reader.depth() == 0)
                return CHUNK_OK;
            reader.closeChunk();
            levels.pop_back();
            continue;
        }
        // Any other status stops the walk. The status is returned unchanged, so it becomes the
        // exit code.
        return reportMalformed(reader, bytes, offset, status);
    }
}

int runChunks(const ChunksOptionsS& options)
{
    const std::string& path = options.path;
    std::vector<uint8_t> bytes;
    std::string error;
    if (readWholeFile(path, bytes, error) != FileReadE::Ok) {
        std::fprintf(stderr, "corvalux chunks: cannot open %s\n", error.c_str());
        return CHUNK_NOT_OPEN;
    }
    MemoryChunkReaderC reader(nullptr);
    const int opened = reader.openMemory(bytes.data(), bytes.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    // The static_assert makes this status equal to EXIT_WRONG_FORMAT, so it is returned directly.
    if (opened == CHUNK_WRONG_FORMAT) {
        std::fprintf(stderr, "File is in wrong format.\n");
        return opened;
    }
    if (opened != CHUNK_OK) {
        std::fprintf(stderr, "corvalux chunks: cannot open '%s'\n", path.c_str());
        return opened;
    }
    // %.* prints exactly DOCUMENT_MAGIC_LENGTH bytes, so the magic need not end with a terminating
    // zero.
    std::printf("magic \"%.*s\"\n", static_cast<int>(DOCUMENT_MAGIC_LENGTH), DOCUMENT_MAGIC);
    return printTree(reader, bytes);
}

} // namespace

void addChunksCommand(CLI::App& app, CorvaluxOptionsS& options, int& exitCode)
{
    CLI::App* command = app.add_subcommand(
        "chunks", "Print the chunk tree of a file in the chunked document format: per chunk its identifier, "
                  "version, size (header included) and offset, indented by depth. Chunks whose layout is known "
                  "(document, composition, layers, effects, gizmos, parameters, controllers, imported pictures "
                  "and scenes) "
                  "show their nested chunks and leading fields (class, name, flags, kind); the others show their "
                  "first data bytes");
    command->add_option("FILE", options.chunks.path, "File to inspect")->required();
    // These numbers are the exit codes that the static_assert equates with the reader's statuses.
    command->footer("Exit codes: 0 ok, 3 cannot open, 5 malformed chunk (its byte offset is printed), "
                    "6 wrong magic.");
    // The callback runs only when "chunks" is selected, and it stores the walk's status as the
    // tool's exit code.
    command->callback([&options, &exitCode] { exitCode = runChunks(options.chunks); });
}
