// Makes the application icon from the demo's logo:
//
//   make_icon LOGO.png SIZE OUT.png
//
// writes the logo fitted into a SIZE×SIZE square with a transparent margin,
// as icon themes want square pictures.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "packaging/icon/icon_image.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon LOGO.png SIZE OUT.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size < 1 || size > 1024) {
        std::fprintf(stderr, "make_icon: SIZE must be 1 to 1024, not '%s'\n", argv[2]);
        return 2;
    }
    IconImageS logo;
    std::string error;
    if (!readPngRgba(argv[1], logo, error)) {
        std::fprintf(stderr, "make_icon: cannot read '%s': %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!writePngRgba(argv[3], fitToSquare(logo, static_cast<int>(size)), error)) {
        std::fprintf(stderr, "make_icon: cannot write '%s': %s\n", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
