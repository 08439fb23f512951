/*
 * Reports whether a file's modification time or size has changed since the last look. A file that
 * cannot be stat'ed gives an empty stamp, so its appearing or vanishing also counts.
 */
#include "platform/file_watch.h"

#include <sys/stat.h>

#include <utility>

FileWatchC::FileWatchC(std::string path) : path_(std::move(path)), last_(look()) {}

FileWatchC::StampS FileWatchC::look() const
{
    struct stat status {};
    if (stat(path_.c_str(), &status) != 0)
        return {};
    return {true, static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<std::int64_t>(status.st_size)};
}

bool FileWatchC::changed()
{
    const StampS now = look();
    if (now == last_)
        return false;
    last_ = now;
    return true;
}
