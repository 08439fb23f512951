/*
 * Writes a file so that readers see either the old contents or all of the new ones. The bytes go
 * to a temporary file beside the destination, are flushed and closed, and only then renamed over
 * the destination. Any failure removes the temporary and leaves the destination untouched.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    // The process id keeps two writers of the same destination apart.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    // Every failure after the temporary exists goes through here, so the temporary is unlinked;
    // the error text is filled only when asked for.
    const auto fail = [&](int number) {
        if (error)
            *error = path + ": " + std::strerror(number);
        ::unlink(temporary.c_str());
        return false;
    };
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            const int number = n < 0 ? errno : ENOSPC;
            ::close(file);
            return fail(number);
        }
        written += static_cast<std::size_t>(n);
    }
    // A full disk may only show when the data is flushed or the file closed.
    if (::fsync(file) != 0 && errno != EINVAL && errno != EROFS) {
        const int number = errno;
        ::close(file);
        return fail(number);
    }
    if (::close(file) != 0)
        return fail(errno);
    // The temporary sits in the destination's directory, so rename replaces the destination in one
    // step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    return true;
}
