#include <gtest/gtest.h>

#include <string>

#include "player/picture_size.h"

namespace {

// zentavox --size and corvalux render/import-scene --size read sizes with this
// one parser: what it takes and refuses is what both command lines do.
TEST(PictureSize, TakesWidthXHeightAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool valid;
        int width;
        int height;
    };
    const Case cases[] = {
        {"1280x720", true, 1280, 720},
        {"800X450", true, 800, 450},
        {"1x1", true, 1, 1},
        {"640x480 ", false, 0, 0},
        {"640x480x2", false, 0, 0},
        {"640 x480", false, 0, 0},
        {"640*480", false, 0, 0},
        {"0x480", false, 0, 0},
        {"640x0", false, 0, 0},
        {"-640x480", false, 0, 0},
        {"640x", false, 0, 0},
        {"x480", false, 0, 0},
        {"640", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int width = -7;
        int height = -7;
        EXPECT_EQ(parsePictureSize(c.text, width, height), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(width, c.valid ? c.width : -7) << '"' << c.text << "\": a refused size leaves the width";
        EXPECT_EQ(height, c.valid ? c.height : -7) << '"' << c.text << "\": a refused size leaves the height";
    }
}

} // namespace
