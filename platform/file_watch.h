#pragma once

#include <cstdint>
#include <string>

// Tells when a file changed on disk: one status call per look, cheap enough
// to poll a few times a second. A change is its modification time or size
// differing from the last look; a file that vanished or came back counts.
class FileWatchC {
public:
    explicit FileWatchC(std::string path);

    // True when the file differs from the last look (or from construction).
    bool changed();
    const std::string& path() const { return path_; }

private:
    struct StampS {
        bool exists = false;
        std::int64_t modifiedNs = 0;
        std::int64_t size = 0;
        bool operator==(const StampS&) const = default;
    };
    StampS look() const;

    std::string path_;
    StampS last_;
};
