#include "platform/atomic_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The process id keeps two writers of the same destination apart.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code problem;
    std::filesystem::rename(temporary, path, problem);
    if (problem) {
        std::filesystem::remove(temporary, problem);
        return false;
    }
    return true;
}
