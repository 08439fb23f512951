// Writes the parsing benchmarks' generated scene text of a given size in
// megabytes to a file, for measurements of whole processes.
#include <cstdio>
#include <cstdlib>

#include "../asx_scene_text.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_scene_text MEGABYTES FILE\n");
        return 1;
    }
    const std::string text = generatedScene(static_cast<size_t>(std::atoi(argv[1])) * 1000 * 1000);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "write_scene_text: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
