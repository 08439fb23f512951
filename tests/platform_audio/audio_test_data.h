#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Appended, not added: GCC 12 warns falsely about the operator+ here.
inline std::string audioTestPath(const std::string& name)
{
    std::string path(ZX_TEST_DATA_DIR "/audio/");
    return path.append(name);
}

// The test music of tests/data/audio, as an exactly sized heap block so that
// the address sanitizer catches any read past its end.
inline std::vector<unsigned char> loadAudioTestFile(const std::string& name)
{
    std::ifstream file(audioTestPath(name), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::vector<unsigned char>(text.begin(), text.end());
}

