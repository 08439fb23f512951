/*
 * Checks OpenGLViewportC, which maps between layout units and window pixels. The window and
 * visible rectangles set the pixels-per-unit scales, and point conversions also shift by the
 * visible rectangle's first corner. The layout rectangle only bounds the scissor box. Table tests
 * cover the scales and conversions, including degenerate windows and rectangles that give zero
 * scales. A fixture with a headless GL context reads back the projection, modelview and scissor
 * state that setOrtho and setPerspective leave behind, after the matrices have been deliberately
 * disturbed.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

#include "device/opengl_viewport.h"
#include "platform/headless_gl_context.h"

namespace {

// The scale is 450 / 480 = 0.9375 pixels per unit, so 640 units fill 600 pixels and leave a
// 100-pixel bar on each side, and 100 / 0.9375 = 320 / 3 units.
constexpr float THIRD = 320.0f / 3.0f; // 106.67: the side bar of 640×480 shown in 800×450

// Window rectangle in pixels, passed to setWindow as x, y, width, height.
struct WindowS {
    int x, y, width, height;
};

// A viewport set up as the device leaves it: window rectangle, visible and
// layout rectangles.
OpenGLViewportC makeViewport(WindowS window, BBox2C visible, BBox2C layout)
{
    OpenGLViewportC viewport;
    // Every viewport in these tests is set up in this order: window, then visible rectangle, then
    // layout rectangle.
    viewport.setWindow(window.x, window.y, window.width, window.height);
    viewport.setVisibleRect(visible);
    viewport.setLayoutRect(layout);
    return viewport;
}

const BBox2C LAYOUT_640{{0.0f, 0.0f}, {640.0f, 480.0f}};
// The layout widened by one bar on each side is 853.33 units across, and 800 / 853.33 = 0.9375,
// the same scale as 450 / 480 in y.
const BBox2C LETTERBOX_800x450{{-THIRD, 0.0f}, {640.0f + THIRD, 480.0f}};

TEST(OpenGLViewport, IdentifiesItselfAsTheViewportInterface)
{
    OpenGLViewportC viewport;
    EXPECT_EQ(viewport.getSuperClassId(), SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE));
    EXPECT_EQ(viewport.getClassId(), (ClassIdC{0, 10001}));
    EXPECT_STREQ(viewport.getName(), "OpenGL Viewport");
    EXPECT_FALSE(viewport.isDevice());
    // Even a query for its own superclass id is expected to give null.
    EXPECT_EQ(viewport.queryInterface(SuperClassIdC(SUPERCLASS_VIEWPORTINTERFACE)), nullptr);
}

TEST(OpenGLViewport, ScalesAndConversions)
{
    // Each case pairs a window and a visible rectangle with the expected scales and one
    // independent conversion in each direction; the two points are not a round trip.
    struct CaseS {
        const char* name;
        WindowS window;
        BBox2C visible;
        // The expected scales are window size over visible size, e.g. 320 / 640 = 0.5 and 800 /
        // 853.33 = 0.9375. The cases expect both to be zero when the window is one pixel in either
        // direction or the visible rectangle is empty.
        double pixelsPerUnitX, pixelsPerUnitY;
        // Letterbox trace: layout (0, 0) gives ((0 + 106.67) × 0.9375, 0) = (100, 0), the inner
        // edge of the left bar. Client (700, 450) gives (700 / 0.9375 − 106.67, 450 / 0.9375) =
        // (640, 480).
        Vector2C layoutPoint, expectedClient;
        // With zero scales, layoutToClient yields (0, 0) and clientToLayout yields the visible
        // rectangle's first corner, e.g. (−106.67, 0). A rectangle given max first makes (640,
        // 480) that corner, while the scale stays positive.
        Vector2C clientPoint, expectedLayout;
    } cases[] = {
        {"640x480 layout in a 640x480 window", {0, 0, 640, 480}, LAYOUT_640, 1.0, 1.0,
         {320.0f, 240.0f}, {320.0f, 240.0f}, {320.0f, 240.0f}, {320.0f, 240.0f}},
        {"letterboxed into 800x450", {0, 0, 800, 450}, LETTERBOX_800x450, 0.9375, 0.9375,
         {0.0f, 0.0f}, {100.0f, 0.0f}, {700.0f, 450.0f}, {640.0f, 480.0f}},
        {"half size window", {0, 0, 320, 240}, LAYOUT_640, 0.5, 0.5,
         {640.0f, 480.0f}, {320.0f, 240.0f}, {10.0f, 20.0f}, {20.0f, 40.0f}},
        // The window offset moves the scissor, never the conversions.
        {"window offset", {30, 40, 640, 480}, LAYOUT_640, 1.0, 1.0,
         {1.0f, 2.0f}, {1.0f, 2.0f}, {1.0f, 2.0f}, {1.0f, 2.0f}},
        {"visible rectangle given max first", {0, 0, 640, 480}, {{640.0f, 480.0f}, {0.0f, 0.0f}}, 1.0, 1.0,
         {640.0f, 480.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {640.0f, 480.0f}},
        {"window one pixel wide", {0, 0, 1, 480}, LAYOUT_640, 0.0, 0.0,
         {320.0f, 240.0f}, {0.0f, 0.0f}, {320.0f, 240.0f}, {0.0f, 0.0f}},
        {"window one pixel high", {0, 0, 640, 1}, LETTERBOX_800x450, 0.0, 0.0,
         {320.0f, 240.0f}, {0.0f, 0.0f}, {320.0f, 240.0f}, {-THIRD, 0.0f}},
        {"empty visible rectangle", {0, 0, 640, 480}, {}, 0.0, 0.0,
         {320.0f, 240.0f}, {0.0f, 0.0f}, {320.0f, 240.0f}, {0.0f, 0.0f}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout rectangle is the same in every case, since it does not move the scales or the
        // conversions.
        OpenGLViewportC viewport = makeViewport(c.window, c.visible, LAYOUT_640);
        EXPECT_NEAR(viewport.pixelsPerUnitX(), c.pixelsPerUnitX, 1e-6);
        EXPECT_NEAR(viewport.pixelsPerUnitY(), c.pixelsPerUnitY, 1e-6);
        // Units per pixel is the inverse of the scale, with zero expected in place of an inverse
        // when the scale is zero.
        EXPECT_NEAR(viewport.unitsPerPixelX(), c.pixelsPerUnitX == 0.0 ? 0.0 : 1.0 / c.pixelsPerUnitX, 1e-6);
        EXPECT_NEAR(viewport.unitsPerPixelY(), c.pixelsPerUnitY == 0.0 ? 0.0 : 1.0 / c.pixelsPerUnitY, 1e-6);

        const Vector2C client = viewport.layoutToClient(c.layoutPoint);
        EXPECT_NEAR(client.x, c.expectedClient.x, 1e-3);
        EXPECT_NEAR(client.y, c.expectedClient.y, 1e-3);
        const Vector2C layout = viewport.clientToLayout(c.clientPoint);
        EXPECT_NEAR(layout.x, c.expectedLayout.x, 1e-3);
        EXPECT_NEAR(layout.y, c.expectedLayout.y, 1e-3);

        // Deltas scale without the offset of the visible rectangle.
        const Vector2C clientDelta = viewport.layoutToClientDelta({10.0f, -20.0f});
        // With a scale of 0.9375, (10, −20) becomes (9.375, −18.75) wherever the visible rectangle
        // starts.
        EXPECT_NEAR(clientDelta.x, 10.0 * c.pixelsPerUnitX, 1e-4);
        EXPECT_NEAR(clientDelta.y, -20.0 * c.pixelsPerUnitY, 1e-4);
        // Converting back restores the delta, except that zero scales give zero in both
        // directions.
        const Vector2C layoutDelta = viewport.clientToLayoutDelta(clientDelta);
        EXPECT_NEAR(layoutDelta.x, c.pixelsPerUnitX == 0.0 ? 0.0 : 10.0, 1e-4);
        EXPECT_NEAR(layoutDelta.y, c.pixelsPerUnitY == 0.0 ? 0.0 : -20.0, 1e-4);
    }
}

TEST(OpenGLViewport, LayoutRectangleDoesNotChangeTheScales)
{
    OpenGLViewportC viewport = makeViewport({0, 0, 640, 480}, LAYOUT_640, LAYOUT_640);
    // If the layout rectangle fed the scale, this 100-unit layout would give 6.4; the expected
    // scale stays at 640 / 640 = 1.
    viewport.setLayoutRect({{0.0f, 0.0f}, {100.0f, 100.0f}});
    EXPECT_DOUBLE_EQ(viewport.pixelsPerUnitX(), 1.0);
    // ...while the window and the visible rectangle do, whichever comes last.
    viewport.setWindow(0, 0, 1280, 960);
    // 1280 pixels over 640 visible units.
    EXPECT_DOUBLE_EQ(viewport.pixelsPerUnitX(), 2.0);
    viewport.setVisibleRect({{0.0f, 0.0f}, {320.0f, 240.0f}});
    // 1280 pixels over 320 visible units, so the last call sets the scale.
    EXPECT_DOUBLE_EQ(viewport.pixelsPerUnitX(), 4.0);
}

// Projections and scissors are OpenGL state, read back from a real context.
class ViewportGLTest : public ::testing::Test {
protected:
    // Every test in this fixture makes GL calls, so a context that failed to come up stops the
    // test before its body runs.
    void SetUp() override { ASSERT_TRUE(gl_.valid()); }

    // Reads a 4 × 4 matrix, such as GL_PROJECTION_MATRIX, in the column-major order GL returns.
    static std::array<double, 16> matrix(GLenum which)
    {
        std::array<double, 16> m{};
        glGetDoublev(which, m.data());
        return m;
    }

    // What glOrtho and glFrustum multiply in, column-major as GL reports it.
    static std::array<double, 16> orthoMatrix(double l, double r, double b, double t, double n, double f)
    {
        // For glOrtho(0, 640, 0, 480, −1, 1), the diagonal is 2/640, 2/480 and −1, and the
        // translation column holds −1, −1 and 0.
        return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
                -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    }
    static std::array<double, 16> frustumMatrix(double l, double r, double b, double t, double n, double f)
    {
        // The entries (r + l) / (r − l) and (t + b) / (t − b) are zero for a symmetric frustum and
        // carry any shift of it off centre.
        return {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
                -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    }

    // Compares element by element so that a failure names its index. A tolerance of 0 demands
    // exact equality, as used for the identity modelview.
    static void expectMatrix(const std::array<double, 16>& actual, const std::array<double, 16>& expected,
                             double tolerance)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }

    // Returns the scissor box as x, y, width, height in window pixels.
    static std::array<GLint, 4> scissorBox()
    {
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        return box;
    }

    // Leaves a translation on the modelview and a scale on the projection, with projection mode
    // current. The tests therefore pass only if the viewport loads a fresh projection, resets the
    // modelview and switches back to modelview mode.
    static void scrambleMatrices()
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(3.0, 4.0, 5.0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScaled(2.0, 2.0, 2.0);
    }

    static constexpr std::array<double, 16> IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The context's own 64 × 64 size is unrelated to the window sizes in the cases; the tests read
    // back GL state, not pixels.
    HeadlessGLContextC gl_{64, 64};
};

TEST_F(ViewportGLTest, OrthoWidensToTheVisibleRectangle)
{
    struct CaseS {
        const char* name;
        WindowS window;
        // Trace for the unit square: x 100–300 carries 0–1, so visible x 0 gives 0 − 100/200 =
        // −0.5 and x 640 gives 1 + 340/200 = 2.7. In y, 100–200 carries 0–1, so 0 gives −1.0 and
        // 480 gives 3.8.
        BBox2C visible, rect;
        // The value of left belongs at rect's min x, right at its max x, bottom at its min y and
        // top at its max y; swapping top and bottom flips the y range of the projection.
        float left, right, top, bottom;
        std::array<double, 4> expected; // left, right, bottom, top of the projection
    } cases[] = {
        {"layout-sized window, top-down arguments", {0, 0, 640, 480}, LAYOUT_640, LAYOUT_640, 0, 640, 480, 0,
         {0, 640, 0, 480}},
        {"bars at the sides", {0, 0, 800, 450}, LETTERBOX_800x450, LAYOUT_640, 0, 640, 480, 0,
         {-THIRD, 640 + THIRD, 0, 480}},
        // The unit square at (100,100)-(300,200): 200 layout units per x unit,
        // 100 per y unit; the window reaches 0.5 left and 2.8 up beyond it.
        {"unit square on a sub-rectangle", {0, 0, 640, 480}, LAYOUT_640, {{100, 100}, {300, 200}}, 0, 1, 1, 0,
         {-0.5, 2.7, -1.0, 3.8}},
        {"y pointing down", {0, 0, 640, 480}, LAYOUT_640, {{100, 100}, {300, 200}}, 0, 1, 0, 1,
         {-0.5, 2.7, 2.0, -2.8}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        OpenGLViewportC viewport = makeViewport(c.window, c.visible, LAYOUT_640);
        scrambleMatrices();
        viewport.setOrtho(c.rect, c.left, c.right, c.top, c.bottom, -1.0f, 1.0f);
        const auto& e = c.expected;
        expectMatrix(matrix(GL_PROJECTION_MATRIX), orthoMatrix(e[0], e[1], e[2], e[3], -1.0, 1.0), 1e-5);
        // Exact identity: the viewport leaves no transform of its own on the modelview.
        expectMatrix(matrix(GL_MODELVIEW_MATRIX), IDENTITY, 0.0);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // The mode left current is modelview, not the projection mode that scrambleMatrices
        // selected.
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(ViewportGLTest, PerspectiveCentresTheFrustumOnTheRectangle)
{
    // tan(45°) is 1 to within 1e-11 with the projection's degree factor.
    // Aspect 1 in a 2:1 window: T = 799/800, A = 0.5, shifted by
    // (1 - 800/799) T and (1 - 400/399) T A.
    const double t = 799.0 / 800, a = 0.5;
    const double sx = (1 - 800.0 / 799) * t, sy = (1 - 400.0 / 399) * t * a;
    struct CaseS {
        const char* name;
        WindowS window;
        BBox2C visible, rect;
        // Whole square trace: T = 0.9975 and a shift of −0.9975 / 399 = −0.0025 give −0.9975 −
        // 0.0025 = −1.0 and 0.9975 − 0.0025 = 0.995.
        float fieldOfView, aspect;
        // Lower left quarter in x: −1.0 to 2.995 is a half-width of 1.9975 = 799/400 around a
        // centre of 0.9975.
        std::array<double, 4> expected; // frustum left, right, bottom, top at near = 1
    } cases[] = {
        // T = 399/400, shifted by -1/399 of it: symmetric up to the W-1 normalisation.
        {"whole square window", {0, 0, 400, 400}, {{0, 0}, {400, 400}}, {{0, 0}, {400, 400}}, 90.0f, 1.0f,
         {-1.0, 0.995, -1.0, 0.995}},
        // The lower left quarter: the field of view spans the quarter's width
        // (T = 799/400) and the frustum is shifted right and up to its centre.
        {"lower left quarter of 800x600", {0, 0, 800, 600}, {{0, 0}, {800, 600}}, {{0, 0}, {400, 300}}, 90.0f,
         4.0f / 3.0f,
         {-1.0, 2.995, -799.0 / 400 + 299.0 * 799 / (599.0 * 400), 799.0 / 400 + 299.0 * 799 / (599.0 * 400)}},
        {"aspect against the window's", {0, 0, 800, 400}, {{0, 0}, {800, 400}}, {{0, 0}, {800, 400}}, 90.0f,
         1.0f, {-t + sx, t + sx, -t * a + sy, t * a + sy}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the other GL tests, the layout here equals the visible rectangle, which matches
        // the window size, so one unit is one pixel.
        OpenGLViewportC viewport = makeViewport(c.window, c.visible, c.visible);
        scrambleMatrices();
        viewport.setPerspective(c.rect, c.fieldOfView, c.aspect, 1.0f, 100.0f);
        const auto& e = c.expected;
        expectMatrix(matrix(GL_PROJECTION_MATRIX), frustumMatrix(e[0], e[1], e[2], e[3], 1.0, 100.0), 1e-5);
        expectMatrix(matrix(GL_MODELVIEW_MATRIX), IDENTITY, 0.0);
    }
}

TEST_F(ViewportGLTest, ScissorConfinesDrawingToTheRectangleInsideTheLayout)
{
    struct CaseS {
        const char* name;
        WindowS window;
        BBox2C visible, rect;
        // Rounding trace: x 10.4–20.4 becomes 10–20 and y 10.55–20.5 becomes 11–21, so width and
        // height are both 10. In the letterbox cases the box starts past the 100-pixel bar and
        // spans 640 × 0.9375 = 600 pixels.
        std::array<GLint, 4> expected;
    } cases[] = {
        {"sub-rectangle", {0, 0, 640, 480}, LAYOUT_640, {{100, 50}, {300, 250}}, {100, 50, 200, 200}},
        {"layout between side bars", {0, 0, 800, 450}, LETTERBOX_800x450, LAYOUT_640, {100, 0, 600, 450}},
        {"the bars are never drawn on", {0, 0, 800, 450}, LETTERBOX_800x450, LETTERBOX_800x450,
         {100, 0, 600, 450}},
        {"clamped to the layout", {0, 0, 640, 480}, LAYOUT_640, {{-50, -50}, {100, 900}}, {0, 0, 100, 480}},
        {"window position added", {10, 20, 640, 480}, LAYOUT_640, {{100, 50}, {300, 250}}, {110, 70, 200, 200}},
        {"rounded half up", {0, 0, 640, 480}, LAYOUT_640, {{10.4f, 10.55f}, {20.4f, 20.5f}}, {10, 11, 10, 10}},
        {"zero scales give an empty box", {0, 0, 1, 1}, LAYOUT_640, LAYOUT_640, {0, 0, 0, 0}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        OpenGLViewportC viewport = makeViewport(c.window, c.visible, LAYOUT_640);
        // Disabling the test and planting an unrelated box means both expectations fail unless
        // setOrtho itself enables scissoring and writes the box.
        glDisable(GL_SCISSOR_TEST);
        glScissor(1, 2, 3, 4);
        viewport.setOrtho(c.rect, 0, 1, 1, 0, -1, 1);
        EXPECT_EQ(scissorBox(), c.expected);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_F(ViewportGLTest, PerspectiveScissorsLikeOrtho)
{
    OpenGLViewportC viewport = makeViewport({0, 0, 800, 450}, LETTERBOX_800x450, LAYOUT_640);
    glDisable(GL_SCISSOR_TEST);
    viewport.setPerspective({{320, 240}, {640, 480}}, 60.0f, 1.0f, 1.0f, 10.0f);
    // Trace: x = (320 + 106.67) × 0.9375 = 400, width 320 × 0.9375 = 300, y 240 × 0.9375 = 225,
    // height 225.
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{400, 225, 300, 225}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // setPerspective is also expected to leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
