#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "effect_frame_support.h"
#include "effects/border_gizmo.h"
#include "effects/pixel_copy_effect.h"
#include "effects/render_gizmo.h"

namespace {

using PC = PixelCopyEffectC;

// The source: a 16×16 square from (32, 32), its lower half colour A and
// its upper half colour B, drawn straight with a pixel-unit projection.
constexpr ColorC COLOR_A{0.5f, 0.25f, 1.0f, 1.0f};
constexpr ColorC COLOR_B{0.25f, 0.0f, 0.5f, 1.0f};

void drawRect(float x0, float y0, float x1, float y1, ColorC color, float z)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, EffectFrameTest::WIDTH, 0, EffectFrameTest::HEIGHT, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

void drawSource()
{
    drawRect(32, 32, 48, 40, COLOR_A, 0);
    drawRect(32, 40, 48, 48, COLOR_B, 0);
}

GLfloat glFloat(GLenum name)
{
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

int byte(float channel)
{
    return static_cast<int>(channel * 255.0f + 0.5f);
}

// A copy whose source box is the square above and whose destination starts
// at (80, 80): "Size" 16 about the position, moved back by the pivot.
class PixelCopyFrame : public EffectFrameTest {
protected:
    void SetUp() override
    {
        EffectFrameTest::SetUp();
        effect_ = adopt(PC::createEffect());
        ASSERT_TRUE(effect_);
        setVector2(*effect_, PC::GIZMO_TRANSFORM, PIXEL_COPY_POSITION, {80, 80});
        setVector2(*effect_, PC::GIZMO_TRANSFORM, PIXEL_COPY_PIVOT, {-40, -40});
        setVector2(*effect_, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_SIZE, {16, 16});
    }

    // Draws the source and the effect; `check` sees the state the effect
    // leaves before the frame ends.
    template <class Check>
    void drawCopy(Check&& check)
    {
        beginFrame();
        drawSource();
        effect_->evalState(0, nullptr);
        effect_->render(&devices_);
        pixels_ = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
        check();
        endFrame();
    }
    void drawCopy()
    {
        drawCopy([] {});
    }

    Owned<PC> effect_;
};

TEST_F(PixelCopyFrame, EvaluatesTheSourceBoxWithTheScaleActingTwice)
{
    Owned<PC> effect = adopt(PC::createEffect());
    struct CaseS {
        const char* name;
        Vector2C position, scale, size;
        BBox2C box;
    } cases[] = {
        {"defaults at (100, 100)", {100, 100}, {1, 1}, {64, 64}, {{68, 68}, {132, 132}}},
        {"scale 2", {0, 0}, {2, 2}, {64, 64}, {{-128, -128}, {128, 128}}},
        {"negative size keeps its corners", {100, 100}, {1, 1}, {-64, 64}, {{132, 68}, {68, 132}}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        setVector2(*effect, PC::GIZMO_TRANSFORM, PIXEL_COPY_POSITION, c.position);
        setVector2(*effect, PC::GIZMO_TRANSFORM, PIXEL_COPY_SCALE, c.scale);
        setVector2(*effect, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_SIZE, c.size);
        effect->evalState(0, nullptr);
        EXPECT_EQ(effect->getBBox(), c.box);
    }
}

TEST_F(PixelCopyFrame, CopiesColourThroughScaleBiasAndZoom)
{
    setInt(*effect_, PC::GIZMO_RENDER, RENDER_SCISSOR_TEST, 0);
    struct CaseS {
        const char* name;
        Vector2C zoom;
        float redScale, greenBias, blueScale;
        // Inside the copy of the lower and the upper half, and just beyond.
        PointS lower, upper, beyond;
    } cases[] = {
        {"straight copy", {1, 1}, 1, 0, 1, {88, 84}, {88, 92}, {98, 98}},
        {"scale and bias", {1, 1}, 2, 0.5f, 0.5f, {88, 84}, {88, 92}, {98, 98}},
        {"zoom 2", {2, 2}, 1, 0, 1, {94, 90}, {94, 106}, {114, 114}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        setVector2(*effect_, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_ZOOM, c.zoom);
        setFloat(*effect_, PC::GIZMO_ATTRIBUTES, pixelCopyScaleId(CHANNEL_RED), c.redScale);
        setFloat(*effect_, PC::GIZMO_ATTRIBUTES, pixelCopyBiasId(CHANNEL_GREEN), c.greenBias);
        setFloat(*effect_, PC::GIZMO_ATTRIBUTES, pixelCopyScaleId(CHANNEL_BLUE), c.blueScale);
        drawCopy([] {
            // Colour transfer and zoom are back to neutral for what follows.
            EXPECT_EQ(glFloat(GL_RED_SCALE), 1.0f);
            EXPECT_EQ(glFloat(GL_BLUE_SCALE), 1.0f);
            EXPECT_EQ(glFloat(GL_GREEN_BIAS), 0.0f);
            EXPECT_EQ(glFloat(GL_ZOOM_X), 1.0f);
            EXPECT_EQ(glFloat(GL_ZOOM_Y), 1.0f);
        });
        const auto transfer = [&](ColorC in) {
            return std::vector<int>{byte(std::min(1.0f, in.r * c.redScale)), byte(std::min(1.0f, in.g + c.greenBias)),
                                    byte(in.b * c.blueScale)};
        };
        const std::vector<int> a = transfer(COLOR_A), b = transfer(COLOR_B);
        EXPECT_RGB(pixel(c.lower.x, c.lower.y), a[0], a[1], a[2]);
        EXPECT_RGB(pixel(c.upper.x, c.upper.y), b[0], b[1], b[2]);
        EXPECT_EQ(pixel(c.beyond.x, c.beyond.y), BLACK);
        // The source is left as it was.
        EXPECT_RGB(pixel(40, 36), byte(COLOR_A.r), byte(COLOR_A.g), byte(COLOR_A.b));
    }
}

TEST_F(PixelCopyFrame, ScissorOnTheSourceBoxHoldsTheCopyBackUnlessTheBorderIsOn)
{
    // Zoom 2: destination 80..112; a border of 3 reaches 77..115.
    setVector2(*effect_, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_ZOOM, {2, 2});
    setColor(*effect_, PC::GIZMO_BORDER, BORDER_COLOR, {0.0f, 1.0f, 0.0f, 1.0f});
    setInt(*effect_, PC::GIZMO_BORDER, BORDER_SIZE, 3);

    drawCopy();
    EXPECT_EQ(pixel(88, 88), BLACK) << "outside the source box";

    setInt(*effect_, PC::GIZMO_BORDER, BORDER_ENABLED, 1);
    drawCopy();
    for (PointS p : std::vector<PointS>{{78, 96}, {113, 96}, {96, 78}, {96, 113}})
        EXPECT_EQ(pixel(p.x, p.y), (std::vector<int>{0, 255, 0})) << "frame at " << p.x << "," << p.y;
    EXPECT_EQ(pixel(116, 96), BLACK);
    EXPECT_RGB(pixel(90, 88), byte(COLOR_A.r), byte(COLOR_A.g), byte(COLOR_A.b));
    EXPECT_RGB(pixel(110, 108), byte(COLOR_B.r), byte(COLOR_B.g), byte(COLOR_B.b));
}

TEST_F(PixelCopyFrame, CopiesDepthAndLeavesItsScaleAndBiasSet)
{
    setInt(*effect_, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_TYPE, 1);
    // Keep the source's depth, write the copy wherever it lands.
    setInt(*effect_, PC::GIZMO_RENDER, RENDER_CLEAR_DEPTH_BUFFER, 0);
    setInt(*effect_, PC::GIZMO_RENDER, RENDER_SCISSOR_TEST, 0);
    setInt(*effect_, PC::GIZMO_RENDER, RENDER_DEPTH_FUNCTION, 7);

    // Mesa's glCopyPixels leaves depth values unscaled (its glDrawPixels
    // does not), so the copied values are checked with a neutral transfer
    // and the scale and bias only as the state the effect leaves.
    struct CaseS {
        float scale, bias;
    } cases[] = {{1.0f, 0.0f}, {2.0f, 0.1f}};
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.scale);
        setFloat(*effect_, PC::GIZMO_ATTRIBUTES, pixelCopyScaleId(CHANNEL_DEPTH), c.scale);
        setFloat(*effect_, PC::GIZMO_ATTRIBUTES, pixelCopyBiasId(CHANNEL_DEPTH), c.bias);

        beginFrame();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        drawRect(32, 32, 48, 48, COLOR_A, 0.5f); // depth 0.25
        effect_->evalState(0, nullptr);
        effect_->render(&devices_);
        EXPECT_EQ(effect_->getCopyType(), static_cast<int32_t>(GL_DEPTH));
        // Left for the effects drawn after this one.
        EXPECT_FLOAT_EQ(glFloat(GL_DEPTH_SCALE), c.scale);
        EXPECT_FLOAT_EQ(glFloat(GL_DEPTH_BIAS), c.bias);

        glPixelTransferf(GL_DEPTH_SCALE, 1.0f);
        glPixelTransferf(GL_DEPTH_BIAS, 0.0f);
        const auto depthAt = [](int x, int y) {
            GLfloat depth = -1;
            glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            return depth;
        };
        if (c.scale == 1.0f) {
            EXPECT_NEAR(depthAt(88, 88), 0.25f, 1e-4) << "the copy";
        }
        EXPECT_NEAR(depthAt(40, 40), 0.25f, 1e-4) << "the source";
        EXPECT_NEAR(depthAt(100, 100), 1.0f, 1e-4) << "beyond the copy";
        endFrame();
    }
}

} // namespace
