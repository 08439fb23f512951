#pragma once

// Status codes of the chunk reader; loaders pass them up unchanged.
enum ChunkStatusE : int {
    CHUNK_OK = 0,
    CHUNK_END = 1,          // no further chunk at this level (also the sticky end mark)
    CHUNK_END_OF_DATA = 2,  // end of the data while looking for a top-level chunk
    CHUNK_NOT_OPEN = 3,     // nothing open, no open chunk, or cannot open
    CHUNK_READ_ERROR = 5,   // fewer bytes than requested, or a malformed chunk
    CHUNK_WRONG_FORMAT = 6, // the magic does not match
};

// The header in front of every chunk: identifier, version, size (all 32-bit
// little-endian, the size counting the header itself).
inline constexpr unsigned CHUNK_HEADER_SIZE = 12;

// The magic at the start of every document.
inline constexpr char DOCUMENT_MAGIC[] = "ZORVI|CORVALUX";
inline constexpr unsigned DOCUMENT_MAGIC_LENGTH = 14;
