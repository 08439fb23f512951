#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The one way input files are read: whole, into memory, and only when they
// are regular files. A directory, a FIFO or a device is refused before a
// byte is read (a FIFO with no writer would block forever, a directory reads
// as an error deep inside a stream library), and so is a file larger than
// the caller's limit. Errors come back as texts that name the file and say
// why ("doc.zvx: is not a regular file", "doc.zvx: No such file or
// directory").

// Why a read failed; the text says it to a person, this to a program.
enum class FileReadE {
    Ok,
    NotFound,       // no such file, or a folder on its path is missing
    NotRegularFile, // a directory, FIFO, socket or device
    TooLarge,       // over the caller's limit
    Unreadable,     // no permission, or an I/O error while reading
};

// Larger than any document, picture, scene or soundtrack this system makes.
constexpr std::uint64_t FILE_READ_DEFAULT_LIMIT = std::uint64_t{1} << 30;

// A file's bytes, followed by one zero byte that is not counted in size()
// (text parsers can rely on the end), never zero-filled before the read.
class FileBytesC {
public:
    const char* data() const { return data_.get() ? data_.get() : ""; }
    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::vector<char> toVector() const { return {data(), data() + size_}; }

private:
    friend FileReadE readWholeFile(const std::string&, FileBytesC&, std::string&, std::uint64_t);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Reads the file at `path`. On failure `bytes` is empty and `error` holds
// "PATH: reason".
FileReadE readWholeFile(const std::string& path, FileBytesC& bytes, std::string& error,
                        std::uint64_t limit = FILE_READ_DEFAULT_LIMIT);
// Whether readWholeFile would open the file (exists, readable, regular,
// within the limit), without reading it: for commands that hand the path to
// a reader of their own kind and want to say why it cannot be read.
FileReadE checkReadableFile(const std::string& path, std::string& error,
                            std::uint64_t limit = FILE_READ_DEFAULT_LIMIT);
// The same into a vector, for callers that keep the bytes in one.
FileReadE readWholeFile(const std::string& path, std::vector<char>& bytes, std::string& error,
                        std::uint64_t limit = FILE_READ_DEFAULT_LIMIT);
FileReadE readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                        std::uint64_t limit = FILE_READ_DEFAULT_LIMIT);
