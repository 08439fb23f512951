#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes as the whole file at `path`: first into a temporary
// file next to it, which is renamed over `path` only once every byte is on
// disk, so a failed write (a full disk, a missing folder) never leaves a
// partial file under the final name. False with "PATH: reason" in `error`
// (the system's own text, such as "No space left on device").
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error);
