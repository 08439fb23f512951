/*
 * Reads whole regular files into memory within a size limit and reports failures as a kind plus a
 * "path: reason" message. openRegularFile opens and checks the file and hands its descriptor on,
 * while DescriptorC closes it on every early return. readWholeFile reads to end of file into a
 * buffer one byte larger than stat reported, doubling the buffer if the file grew, and ends the
 * data with a zero byte. The vector overloads copy from that buffer, and checkReadableFile only
 * opens and closes the file.
 */
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Owns one descriptor and closes it when destroyed, unless release has handed it away; -1 means
// none.
class DescriptorC {
public:
    explicit DescriptorC(int fd) : fd_(fd) {}
    ~DescriptorC()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DescriptorC(const DescriptorC&) = delete;
    DescriptorC& operator=(const DescriptorC&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

FileReadE failure(FileReadE kind, const std::string& path, const std::string& reason, std::string& error)
{
    error = path + ": " + reason;
    return kind;
}

FileReadE fromErrno(int number, const std::string& path, std::string& error)
{
    // A missing file or a missing directory on its path counts as NotFound; every other errno
    // counts as Unreadable.
    const FileReadE kind = number == ENOENT || number == ENOTDIR ? FileReadE::NotFound : FileReadE::Unreadable;
    return failure(kind, path, std::strerror(number), error);
}

std::string sizeText(std::uint64_t bytes)
{
    // Only whole mebibytes are shortened: 3145728 gives "3 MiB", while 3145729 gives "3145729
    // bytes".
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Opens a regular file for reading; its size in `size`.
FileReadE openRegularFile(const std::string& path, int& fd, std::uint64_t& size, std::string& error,
                          std::uint64_t limit)
{
    fd = -1;
    error.clear();
    if (path.empty())
        return failure(FileReadE::NotFound, "\"\"", "no file name given", error);
    // Non-blocking, so that opening a FIFO returns at once and is refused
    // below instead of waiting for a writer; no controlling terminal taken.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0)
        return fromErrno(errno, path, error);
    DescriptorC file(opened);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fromErrno(errno, path, error);
    if (!S_ISREG(status.st_mode))
        return failure(FileReadE::NotRegularFile, path, "is not a regular file", error);
    size = static_cast<std::uint64_t>(status.st_size);
    if (size > limit)
        return failure(FileReadE::TooLarge, path,
                       "is too large (" + std::to_string(size) + " bytes; at most " + sizeText(limit) +
                           " are read)",
                       error);
    // Ownership passes to the caller only on success; on any failure the guard closes the file and
    // fd stays -1.
    fd = file.release();
    return FileReadE::Ok;
}

} // namespace

FileReadE checkReadableFile(const std::string& path, std::string& error, std::uint64_t limit)
{
    int fd = -1;
    std::uint64_t size = 0;
    const FileReadE result = openRegularFile(path, fd, size, error, limit);
    // Closes whatever the check opened; with fd at -1 it does nothing.
    const DescriptorC file(fd);
    return result;
}

FileReadE readWholeFile(const std::string& path, FileBytesC& bytes, std::string& error, std::uint64_t limit)
{
    // Reset first, so a failure leaves no earlier contents behind.
    bytes = FileBytesC();
    int fd = -1;
    std::uint64_t expected = 0;
    if (const FileReadE opened = openRegularFile(path, fd, expected, error, limit); opened != FileReadE::Ok)
        return opened;
    const DescriptorC file(fd);

    // The size stat gave, plus room to notice a file that grew meanwhile.
    std::size_t capacity = static_cast<std::size_t>(expected) + 1;
    // Capacity is one more than stat's size, so a read that fills it reveals growth; the further
    // byte holds the terminating zero.
    std::unique_ptr<char[]> data(new (std::nothrow) char[capacity + 1]);
    if (!data)
        return failure(FileReadE::TooLarge, path, "not enough memory to read " + sizeText(expected), error);
    std::size_t length = 0;
    for (;;) {
        // A full buffer means the file held more than expected, so capacity doubles. For example,
        // 100 expected bytes give a capacity of 101, then 202, unless the length already exceeds
        // the limit.
        if (length == capacity) {
            if (length > limit)
                return failure(FileReadE::TooLarge, path,
                               "grew past " + sizeText(limit) + " while it was read", error);
            const std::size_t grown = capacity * 2;
            std::unique_ptr<char[]> larger(new (std::nothrow) char[grown + 1]);
            if (!larger)
                return failure(FileReadE::TooLarge, path, "not enough memory to read it", error);
            std::memcpy(larger.get(), data.get(), length);
            data = std::move(larger);
            capacity = grown;
        }
        const ssize_t got = ::read(file.get(), data.get() + length, capacity - length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fromErrno(errno, path, error);
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    // Checked again, since the last read may pass the limit without filling the buffer.
    if (length > limit)
        return failure(FileReadE::TooLarge, path, "grew past " + sizeText(limit) + " while it was read", error);
    // The zero lies after the counted data; size_ does not include it.
    data[length] = '\0';
    bytes.data_ = std::move(data);
    bytes.size_ = length;
    return FileReadE::Ok;
}

FileReadE readWholeFile(const std::string& path, std::vector<char>& bytes, std::string& error, std::uint64_t limit)
{
    FileBytesC file;
    const FileReadE result = readWholeFile(path, file, error, limit);
    // The vector is overwritten whatever the result.
    bytes.assign(file.data(), file.data() + file.size());
    return result;
}

FileReadE readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                        std::uint64_t limit)
{
    FileBytesC file;
    const FileReadE result = readWholeFile(path, file, error, limit);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(file.data());
    bytes.assign(begin, begin + file.size());
    return result;
}
