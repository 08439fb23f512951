/*
 * Checks the GUI drawing interface that the device hands out for the GUI draw superclass by
 * rendering into a small headless framebuffer and reading the pixels back. SetUp opens the device,
 * makes layout units equal pixels, activates it, clears to opaque black and calls beginDraw, so
 * each test starts from the 2D state on a black buffer. The helpers look only at the red channel,
 * bottom row first, so an (x, y) index is the GL window coordinate of a pixel, and draw colours
 * are chosen with red set.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/opengl_gui_draw.h"
#include "device_test_support.h"
#include "platform/bitmap_font.h"
#include "platform/headless_gl_context.h"

namespace {

// These are both the window size and the layout size that SetUp gives the device.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

// A 64×48 device whose layout and visible rectangle are its pixels, so one
// layout unit is one pixel and (x + 0.5, y + 0.5) is the centre of pixel (x, y).
class GUIDrawTest : public HeadlessDeviceTest {
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        device_ = openWindowed(WIDTH, HEIGHT);
        setLayout(*device_, WIDTH, HEIGHT);
        device_->activate();
        // The cast checks that the returned interface is the OpenGL implementation; the ASSERT in
        // SetUp ends the test before any drawing through a null pointer.
        gui_ = dynamic_cast<OpenGLGUIDrawC*>(device_->queryInterface(SuperClassIdC(SUPERCLASS_GUIDRAWINTERFACE)));
        ASSERT_NE(gui_, nullptr);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui_->beginDraw();
    }

    // Red of every pixel, bottom row first.
    static std::vector<std::uint8_t> reds()
    {
        // Rows come bottom first, so the red of pixel (x, y) is at index y * WIDTH + x, which is
        // what redAt uses.
        const std::vector<std::uint8_t> rgba = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
        std::vector<std::uint8_t> red(rgba.size() / 4);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[i * 4];
        return red;
    }
    // Each call reads back the whole framebuffer, which is cheap at 64x48.
    static std::uint8_t redAt(int x, int y) { return reds()[static_cast<size_t>(y * WIDTH + x)]; }
    // A pixel counts as lit when its red is above zero, whatever its other channels.
    static int litPixels()
    {
        int count = 0;
        for (std::uint8_t red : reds())
            count += red > 0;
        return count;
    }

    Owned<OpenGLDeviceC> device_;
    OpenGLGUIDrawC* gui_ = nullptr;
};

TEST_F(GUIDrawTest, IdentifiesItselfAndComesFromTheDevice)
{
    EXPECT_STREQ(gui_->getName(), "OpenGL GUIDI");
    EXPECT_EQ(gui_->getClassId(), (ClassIdC{0, 10002}));
    EXPECT_FALSE(gui_->isDevice());
    EXPECT_EQ(device_->queryInterface(SuperClassIdC(SUPERCLASS_GUIDRAWINTERFACE)), gui_);
}

// beginDraw turns off depth testing, blending, scissoring and 2D texturing and turns depth writes
// back on, whatever the caller left behind.
TEST_F(GUIDrawTest, BeginDrawSetsPlain2DState)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    gui_->beginDraw();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
}

// With spacing 8, columns sit at 8 through 56 (seven) and rows at 8 through 40 (five), giving 35
// points. Zero and negative spacing must draw nothing and still return. Blending stays off after
// every grid.
TEST_F(GUIDrawTest, GridPointsSitInsideTheAreaAtTheSpacing)
{
    struct CaseS {
        float width, height, spacing;
        int points;
    } cases[] = {
        {64, 48, 16, 3 * 2},  // columns at 16, 32, 48; rows at 16, 32
        {64, 48, 8, 7 * 5},
        {64, 48, 33, 0},      // more than half the width: one column only
        {64, 48, 0, 0},       // no spacing, no endless loop
        {64, 48, -4, 0},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.spacing);
        glClear(GL_COLOR_BUFFER_BIT);
        gui_->setColor({1.0f, 0.0f, 0.0f, 1.0f});
        gui_->drawGrid(c.width, c.height, c.spacing);
        EXPECT_EQ(litPixels(), c.points);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    glClear(GL_COLOR_BUFFER_BIT);
    gui_->drawGrid(64, 48, 16);
    // A point at (16, 16) in layout units falls on a pixel corner, so it may light any of the four
    // pixels around it; their sum is checked.
    EXPECT_GT(redAt(16, 16) + redAt(15, 15) + redAt(16, 15) + redAt(15, 16), 0);
    EXPECT_EQ(redAt(0, 0), 0);
}

// The selection box is drawn by inverting what is under it, so a second identical box restores
// every byte. Afterwards stippling and blending are off again.
TEST_F(GUIDrawTest, SelectionBoxInvertsAndTwiceRestores)
{
    gui_->setColor({0.25f, 0.5f, 0.75f, 1.0f});
    gui_->drawLayoutBackground({0.25f, 0.5f, 0.75f, 1.0f});
    const std::vector<std::uint8_t> before = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
    gui_->drawSelectionBox({10.5f, 10.5f}, {40.5f, 30.5f});
    const std::vector<std::uint8_t> once = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
    EXPECT_NE(once, before);
    // Somewhere on the dashed outline the colour is the inverse.
    bool inverted = false;
    for (size_t i = 0; i + 3 < once.size(); i += 4)
        inverted = inverted || (once[i] == 255 - before[i] && once[i + 1] == 255 - before[i + 1] && once[i] != before[i]);
    EXPECT_TRUE(inverted);
    gui_->drawSelectionBox({10.5f, 10.5f}, {40.5f, 30.5f});
    EXPECT_EQ(readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp), before);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Depth is cleared to 0.5 first; after the background the depth there must still read 0.5. A
// colour with alpha 0 still lights every pixel because blending is off.
TEST_F(GUIDrawTest, BackgroundFillsTheLayoutWithoutDepthWrites)
{
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    gui_->drawLayoutBackground({1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(litPixels(), WIDTH * HEIGHT);
    GLuint depth = 0;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
    // Depth is read as a 32-bit unsigned value whose top 24 bits hold the depth, so it is shifted
    // by 8 and divided by 0xFFFFFF.
    EXPECT_NEAR(static_cast<double>(depth >> 8) / 0xFFFFFF, 0.5, 1e-3);
}

// Coordinates at .5 hit pixel centres. For the rectangle, (15, 10) lies on its bottom edge, (10,
// 12) and (20, 12) on its sides, and (15, 12) inside, which must stay dark.
TEST_F(GUIDrawTest, RectLineAndPointLandWhereGiven)
{
    gui_->setColor({1.0f, 0.0f, 0.0f, 1.0f});
    gui_->drawPoint({20.5f, 30.5f});
    EXPECT_GT(redAt(20, 30), 0);
    EXPECT_EQ(litPixels(), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gui_->drawRect({10.5f, 10.5f}, {20.5f, 15.5f});
    EXPECT_GT(redAt(15, 10), 0);
    EXPECT_GT(redAt(10, 12), 0);
    EXPECT_GT(redAt(20, 12), 0);
    EXPECT_EQ(redAt(15, 12), 0); // an outline, not a fill
}

// With radius 10 about (32.5, 24.5), point 0 of the circle falls in row 34 and point 8 in row 14.
// The cross runs along the diagonals, so a pixel straight above the centre and inside the rim
// stays dark.
TEST_F(GUIDrawTest, HandleIsACircleWithADiagonalCross)
{
    gui_->setColor({1.0f, 0.0f, 0.0f, 1.0f});
    gui_->drawHandle({32.5f, 24.5f}, 10.0f);
    EXPECT_GT(redAt(32, 34), 0);  // point 0, straight above the centre
    EXPECT_GT(redAt(32, 14), 0);  // point 8, below
    EXPECT_GT(redAt(32, 24), 0);  // the cross meets in the centre
    EXPECT_GT(redAt(35, 27), 0);  // on the diagonal from point 2 to point 10
    EXPECT_EQ(redAt(32, 29), 0);  // inside the circle, off the cross
}

// Without a font, drawText draws nothing and no display lists exist, so the list base stays 0.
// Loading the font gives a nonzero base. The test is skipped rather than failed when the font file
// is absent. The ranges allow for rasterisation: left edge 4 to 7, baseline at row 20, glyph
// height 9 to 13 pixels at size 16.
TEST_F(GUIDrawTest, TextNeedsAFontAndAppearsRightOfItsPosition)
{
    gui_->setColor({1.0f, 0.0f, 0.0f, 1.0f});
    gui_->drawText({4.0f, 20.0f}, "Hi");
    EXPECT_EQ(litPixels(), 0);
    EXPECT_EQ(gui_->fontListBase(), 0u);

    std::unique_ptr<BitmapFontC> font = BitmapFontC::load(BitmapFontC::defaultFontPath(), 16);
    if (!font)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    gui_->setFont(font.get());
    EXPECT_NE(gui_->fontListBase(), 0u);
    gui_->drawText({4.0f, 20.0f}, "Hi");
    int left = WIDTH, right = -1, bottom = HEIGHT, top = -1;
    const std::vector<std::uint8_t> red = reds();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (red[static_cast<size_t>(y * WIDTH + x)]) {
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
    ASSERT_GE(right, 0) << "no glyph drawn";
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 7);
    EXPECT_EQ(bottom, 20); // "Hi" stands on the baseline
    EXPECT_GE(top - bottom, 9);
    EXPECT_LE(top - bottom, 13);
    EXPECT_GT(right - left, 8);

    // A character of the code page's upper half has its own glyph.
    glClear(GL_COLOR_BUFFER_BIT);
    // A single byte above 127 must still draw something, so the font's lists cover the upper half
    // of the byte range.
    gui_->drawText({4.0f, 20.0f}, "\xE9");
    EXPECT_GT(litPixels(), 0);
}

} // namespace
