#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the whole file next to its destination and renames it into place,
// so a failed write never leaves a partial file behind: the destination is
// either the old file (or none) or the new one. False when either step fails;
// the temporary file is removed then, and `error` (when given) holds
// "PATH: reason" in the system's words ("No space left on device").
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* error = nullptr);
