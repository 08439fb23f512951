/*
 * Checks, against a real headless OpenGL context, how a render gizmo turns its parameters into GL
 * state. Each test sets parameters through the support helpers, puts GL into a known earlier
 * state, then calls evalState followed by applyState or clearBuffers, and reads the result back
 * with glGet queries or glReadPixels. Across the tests, -1 on a switch or choice parameter leaves
 * the earlier GL state as it was, and other values enable, disable or pick a constant. Gizmo
 * parameters persist across loop iterations inside a test, so loops reset the GL state they check
 * on each pass.
 */
#include <array>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "effects/render_gizmo.h"
#include "gizmo_test_support.h"
#include "platform/headless_gl_context.h"
#include "plugin/root_object.h"

namespace {

// Width and height of the headless framebuffer; readCentre samples the pixel at SIZE / 2, that is
// (4, 4).
constexpr int SIZE = 8;

bool isOn(GLenum capability)
{
    // glIsEnabled returns a GLboolean, so the comparison turns it into a plain bool for
    // EXPECT_TRUE and EXPECT_FALSE.
    return glIsEnabled(capability) == GL_TRUE;
}

GLint integer(GLenum name)
{
    // Starts at 0 so the helper returns a defined value even if the query writes nothing.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLfloat number(GLenum name)
{
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

std::array<GLint, 4> integers4(GLenum name)
{
    // Zero-filled four-slot buffer for states GL reports as four values, such as the colour write
    // mask or the ambient light colour.
    std::array<GLint, 4> values{};
    glGetIntegerv(name, values.data());
    return values;
}

std::array<GLfloat, 4> numbers4(GLenum name)
{
    std::array<GLfloat, 4> values{};
    glGetFloatv(name, values.data());
    return values;
}

void setCapability(GLenum capability, bool on)
{
    // Puts a capability into a chosen earlier state, so a test can tell "left alone" apart from
    // "set by the gizmo".
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Each test gets a fresh context, so OpenGL starts from its defaults.
class RenderGizmoGL : public testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test here, so no later step runs without a context or a gizmo.
        ASSERT_TRUE(gl_.valid());
        gizmo_ = adopt(RenderGizmoC::createGizmo(nullptr, 0));
        ASSERT_TRUE(gizmo_);
    }

    void apply()
    {
        // evalState(0) computes the state from the parameters at time 0, and applyState then sends
        // it to GL; the error check catches any invalid enum a mapping produces.
        gizmo_->evalState(0);
        gizmo_->applyState();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Declared before gizmo_, so the context is built first and destroyed last, outliving the
    // gizmo.
    HeadlessGLContextC gl_{SIZE, SIZE};
    Owned<RenderGizmoC> gizmo_;
};

TEST_F(RenderGizmoGL, NewGizmoSetsItsDefaultsAndLeavesTheRestAlone)
{
    // The opposite of what a new gizmo sets...
    glDisable(GL_LIGHTING);
    // Red ambient, so reading back 0.2 grey afterwards proves the gizmo wrote it.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, std::array<GLfloat, 4>{1, 0, 0, 1}.data());
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_STENCIL_TEST);
    // Reference 3 and mask 0x0F differ from the expected 0 and all-ones, so the stencil function
    // call is visible.
    glStencilFunc(GL_NEVER, 3, 0x0F);
    glEnable(GL_COLOR_LOGIC_OP);
    glEnable(GL_CULL_FACE);
    glDisable(GL_NORMALIZE);
    glPolygonOffset(0, 0);
    glLineWidth(2);
    glPointSize(3);
    glLineStipple(2, 0xAAAA);
    // ...and non-defaults of what it leaves alone.
    const GLenum untouched[] = {GL_ALPHA_TEST,          GL_SCISSOR_TEST,        GL_POLYGON_SMOOTH,
                                GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT,
                                GL_LINE_SMOOTH,         GL_POINT_SMOOTH,        GL_LINE_STIPPLE};
    for (GLenum capability : untouched)
        glEnable(capability);
    glAlphaFunc(GL_GREATER, 0.5f);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glCullFace(GL_FRONT_AND_BACK);

    apply();

    EXPECT_TRUE(isOn(GL_LIGHTING));
    // The ambient colour matches the Ambient Color default of 0.2, 0.2, 0.2, 1.
    EXPECT_EQ(numbers4(GL_LIGHT_MODEL_AMBIENT), (std::array<GLfloat, 4>{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_FALSE(isOn(GL_BLEND));
    // Blending is off by default, yet the blend function is still set: Src and Dst Blend Factor
    // both default to 5, which picks GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA in their label lists.
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integers4(GL_COLOR_WRITEMASK), (std::array<GLint, 4>{1, 1, 1, 1}));
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_TRUE(isOn(GL_DEPTH_TEST));
    // Depth Function defaults to 3, and GL_NEVER + 3 is GL_LEQUAL; Stencil Function defaults to 7,
    // which gives GL_ALWAYS.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_FALSE(isOn(GL_STENCIL_TEST));
    EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_ALWAYS);
    EXPECT_EQ(integer(GL_STENCIL_REF), 0);
    // Stencil Mask defaults to -1; only the low 8 bits are compared, and they must all be set.
    EXPECT_EQ(static_cast<GLuint>(integer(GL_STENCIL_VALUE_MASK)) & 0xFFu, 0xFFu);
    EXPECT_FALSE(isOn(GL_COLOR_LOGIC_OP));
    EXPECT_FALSE(isOn(GL_CULL_FACE));
    EXPECT_TRUE(isOn(GL_NORMALIZE));
    // Polygon offset, line width, point size and stipple come straight from their parameter
    // defaults of 1, 1, 1, 1, factor 1 and pattern 0.
    EXPECT_EQ(number(GL_POLYGON_OFFSET_FACTOR), 1.0f);
    EXPECT_EQ(number(GL_POLYGON_OFFSET_UNITS), 1.0f);
    EXPECT_EQ(number(GL_LINE_WIDTH), 1.0f);
    EXPECT_EQ(number(GL_POINT_SIZE), 1.0f);
    EXPECT_EQ(integer(GL_LINE_STIPPLE_REPEAT), 1);
    EXPECT_EQ(integer(GL_LINE_STIPPLE_PATTERN), 0);

    // Every parameter for these capabilities defaults to -1, so each stays enabled as set above.
    for (GLenum capability : untouched)
        EXPECT_TRUE(isOn(capability)) << std::hex << capability;
    EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    // Alpha Coef defaults to 0, yet the reference stays 0.5: with Alpha Function at -1 the alpha
    // function call is skipped, coefficient included.
    EXPECT_EQ(number(GL_ALPHA_TEST_REF), 0.5f);
    // The three stencil operations and Culling default to -1, so the earlier GL values survive.
    EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_INCR);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_DECR);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INVERT);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);
}

TEST_F(RenderGizmoGL, SwitchesEnableDisableOrLeaveTheirCapability)
{
    struct Case {
        int id;
        GLenum capability;
    };
    const Case cases[] = {
        {RENDER_LIGHTING, GL_LIGHTING},
        {RENDER_BLENDING, GL_BLEND},
        {RENDER_DEPTH_TEST, GL_DEPTH_TEST},
        {RENDER_STENCIL_TEST, GL_STENCIL_TEST},
        {RENDER_ALPHA_TEST, GL_ALPHA_TEST},
        {RENDER_LOGIC_OP, GL_COLOR_LOGIC_OP},
        {RENDER_SCISSOR_TEST, GL_SCISSOR_TEST},
        {RENDER_POLYGON_SMOOTH, GL_POLYGON_SMOOTH},
        {RENDER_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_FILL},
        {RENDER_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_LINE},
        {RENDER_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_POINT},
        {RENDER_LINE_SMOOTH, GL_LINE_SMOOTH},
        {RENDER_LINE_STIPPLE, GL_LINE_STIPPLE},
        {RENDER_POINT_SMOOTH, GL_POINT_SMOOTH},
        {RENDER_CULL_FACE, GL_CULL_FACE},
        {RENDER_NORMALIZE, GL_NORMALIZE},
    };
    for (const Case& c : cases) {
        // Both earlier states are tried, so -1 is shown to keep either one, and 0 and 1 to
        // override either one.
        for (bool before : {false, true}) {
            for (int32_t value : {-1, 0, 1}) {
                SCOPED_TRACE(testing::Message() << "parameter " << c.id << " = " << value << ", before "
                                                << before);
                setInt(*gizmo_, c.id, value);
                setCapability(c.capability, before);
                apply();
                // Example: value -1 with before true expects on; value 0 expects off and value 1
                // expects on, whatever the earlier state.
                EXPECT_EQ(isOn(c.capability), value == -1 ? before : value == 1);
            }
        }
        // Leaves this switch at -1 so it no longer drives GL while later cases run.
        setInt(*gizmo_, c.id, -1);
    }
}

TEST_F(RenderGizmoGL, FlatModelSelectsTheShadeModel)
{
    for (GLenum before : {GL_FLAT, GL_SMOOTH}) {
        for (int32_t value : {-1, 0, 1}) {
            setInt(*gizmo_, RENDER_FLAT_MODEL, value);
            glShadeModel(before);
            apply();
            // Flat Model 1 selects GL_FLAT, 0 selects GL_SMOOTH and -1 keeps what glShadeModel
            // set.
            const GLenum expected = value == -1 ? before : value == 1 ? GL_FLAT : GL_SMOOTH;
            EXPECT_EQ(integer(GL_SHADE_MODEL), static_cast<GLint>(expected)) << value;
        }
    }
}

TEST_F(RenderGizmoGL, CullingIsCrossedAgainstItsLabels)
{
    const std::pair<int32_t, GLenum> cases[] = {
        {-1, GL_FRONT_AND_BACK}, // untouched
        {0, GL_BACK},            // labelled "GL_FRONT"
        {1, GL_FRONT},           // labelled "GL_BACK"
    };
    for (auto [value, expected] : cases) {
        // GL_FRONT_AND_BACK is neither mapped value, so the -1 case is told apart from a write.
        glCullFace(GL_FRONT_AND_BACK);
        setInt(*gizmo_, RENDER_CULLING, value);
        apply();
        // Value 0, labelled "GL_FRONT", is expected to give GL_BACK, and 1 is expected to give
        // GL_FRONT.
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), static_cast<GLint>(expected)) << value;
    }
}

TEST_F(RenderGizmoGL, CompareFunctionsMapToTheirConstants)
{
    // Coefficient, reference and mask are set once and go to GL only together with a set compare
    // function.
    setFloat(*gizmo_, RENDER_ALPHA_COEF, 0.75f);
    setInt(*gizmo_, RENDER_STENCIL_REF, 3);
    setInt(*gizmo_, RENDER_STENCIL_MASK, 0x0F);
    for (int32_t value = -1; value <= 7; ++value) {
        SCOPED_TRACE(value);
        // GL is reset each pass to GL_NOTEQUAL with reference 0.25 or 1 and mask 0xF0, all
        // different from the gizmo's values, so a skipped call shows.
        glDepthFunc(GL_NOTEQUAL);
        glAlphaFunc(GL_NOTEQUAL, 0.25f);
        glStencilFunc(GL_NOTEQUAL, 1, 0xF0);
        setInt(*gizmo_, RENDER_DEPTH_FUNCTION, value);
        setInt(*gizmo_, RENDER_ALPHA_FUNCTION, value);
        setInt(*gizmo_, RENDER_STENCIL_FUNCTION, value);
        apply();

        const bool set = value != -1;
        // The eight compare constants are consecutive from GL_NEVER, so value 3 gives GL_NEVER + 3
        // = GL_LEQUAL and 7 gives GL_ALWAYS.
        const GLint expected = set ? GL_NEVER + value : GL_NOTEQUAL;
        EXPECT_EQ(integer(GL_DEPTH_FUNC), expected);
        EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), expected);
        // The reference and mask follow the function: with -1 they keep 0.25, 1 and 0xF0.
        EXPECT_EQ(number(GL_ALPHA_TEST_REF), set ? 0.75f : 0.25f);
        EXPECT_EQ(integer(GL_STENCIL_FUNC), expected);
        EXPECT_EQ(integer(GL_STENCIL_REF), set ? 3 : 1);
        EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK), set ? 0x0F : 0xF0);
    }
}

TEST_F(RenderGizmoGL, BlendFactorsMapByNameAndNeedBothSet)
{
    // Indexed like the SRC label list, so sources[4] is GL_SRC_ALPHA_SATURATE; destinations
    // follows the DST list, which lacks that and the destination-colour factors.
    const GLenum sources[] = {GL_ZERO,         GL_ONE,       GL_DST_COLOR,          GL_ONE_MINUS_DST_COLOR,
                              GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                              GL_ONE_MINUS_DST_ALPHA};
    const GLenum destinations[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    for (int32_t value = 0; value < 9; ++value) {
        setInt(*gizmo_, RENDER_SRC_BLEND_FACTOR, value);
        // Destination is held at 1 (GL_ONE) so only the source varies.
        setInt(*gizmo_, RENDER_DST_BLEND_FACTOR, 1);
        apply();
        EXPECT_EQ(integer(GL_BLEND_SRC), static_cast<GLint>(sources[value])) << value;
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    }
    for (int32_t value = 0; value < 8; ++value) {
        setInt(*gizmo_, RENDER_SRC_BLEND_FACTOR, 1);
        setInt(*gizmo_, RENDER_DST_BLEND_FACTOR, value);
        apply();
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
        EXPECT_EQ(integer(GL_BLEND_DST), static_cast<GLint>(destinations[value])) << value;
    }
    // glBlendFunc takes both factors at once, so if either is -1 neither is written; with source
    // -1 and destination 0, GL keeps GL_DST_COLOR and GL_SRC_COLOR instead of taking GL_ZERO.
    for (auto [source, destination] : {std::pair{-1, 0}, std::pair{0, -1}}) {
        glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
        setInt(*gizmo_, RENDER_SRC_BLEND_FACTOR, source);
        setInt(*gizmo_, RENDER_DST_BLEND_FACTOR, destination);
        apply();
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_COLOR);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_SRC_COLOR);
    }
}

TEST_F(RenderGizmoGL, StencilOperationsNeedAllThreeSet)
{
    struct Case {
        int32_t fail, depthFail, pass;
        std::array<GLint, 3> expected;
    };
    const std::array<GLint, 3> before = {GL_INCR, GL_DECR, GL_INVERT};
    // Indices follow STENCIL_OP: 0 GL_ZERO, 1 GL_KEEP, 2 GL_REPLACE, 3 GL_INCR, 4 GL_DECR, 5
    // GL_INVERT; a -1 in any slot keeps all three earlier operations.
    const Case cases[] = {
        {0, 1, 2, {GL_ZERO, GL_KEEP, GL_REPLACE}},
        {3, 4, 5, {GL_INCR, GL_DECR, GL_INVERT}},
        {5, 2, 0, {GL_INVERT, GL_REPLACE, GL_ZERO}},
        {2, 2, -1, before},
        {-1, 2, 2, before},
        {2, -1, 2, before},
    };
    for (const Case& c : cases) {
        glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
        setInt(*gizmo_, RENDER_STENCIL_SFAIL, c.fail);
        setInt(*gizmo_, RENDER_STENCIL_DPFAIL, c.depthFail);
        setInt(*gizmo_, RENDER_STENCIL_DPPASS, c.pass);
        apply();
        const std::array<GLint, 3> actual = {integer(GL_STENCIL_FAIL), integer(GL_STENCIL_PASS_DEPTH_FAIL),
                                             integer(GL_STENCIL_PASS_DEPTH_PASS)};
        EXPECT_EQ(actual, c.expected) << c.fail << " " << c.depthFail << " " << c.pass;
    }
}

TEST_F(RenderGizmoGL, LogicOpModeMapsInOrder)
{
    for (int32_t value = -1; value <= 15; ++value) {
        glLogicOp(GL_XOR);
        setInt(*gizmo_, RENDER_LOGIC_OP_MODE, value);
        apply();
        // Values 0 to 15 map to GL_CLEAR + value, so 6 gives GL_XOR and -1 keeps the GL_XOR set
        // before.
        EXPECT_EQ(integer(GL_LOGIC_OP_MODE), value == -1 ? GL_XOR : GL_CLEAR + value) << value;
    }
    // Checks that the sixteen logic ops run consecutively, so the addition reaches GL_SET at 15.
    EXPECT_EQ(GL_CLEAR + 15, GL_SET);
}

TEST_F(RenderGizmoGL, MasksTakeZeroAsTrueAndOneNAChannelKeepsAllFour)
{
    struct Case {
        std::array<int32_t, 4> values;
        std::array<GLint, 4> expected;
    };
    // Matches the glColorMask call below, so the -1 cases are expected to keep exactly this.
    const std::array<GLint, 4> before = {0, 1, 0, 1};
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 1, 1, 1}},
        {{1, 1, 1, 1}, {0, 0, 0, 0}},
        {{1, 0, 1, 0}, {0, 1, 0, 1}},
        {{0, 1, 1, 0}, {1, 0, 0, 1}},
        {{-1, 1, 1, 1}, before},
        {{0, 0, 0, -1}, before},
    };
    for (const Case& c : cases) {
        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
        for (int channel = 0; channel < 4; ++channel)
            setInt(*gizmo_, RENDER_RED_COLOR_MASK + channel, c.values[channel]);
        apply();
        // Masks are inverted: 0 writes the channel (GL_TRUE) and 1 blocks it, so {0, 1, 1, 0}
        // gives {1, 0, 0, 1}; one -1 channel keeps all four.
        EXPECT_EQ(integers4(GL_COLOR_WRITEMASK), c.expected)
            << c.values[0] << c.values[1] << c.values[2] << c.values[3];
    }
    for (auto [value, expected] : {std::pair{0, GL_TRUE}, std::pair{1, GL_FALSE}}) {
        for (GLboolean previous : {GL_FALSE, GL_TRUE}) {
            glDepthMask(previous);
            setInt(*gizmo_, RENDER_DEPTH_MASK, value);
            apply();
            EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), expected);
            // GL is reset to the earlier value before the -1 pass, so the check shows that -1 does
            // not write the depth mask.
            glDepthMask(previous);
            setInt(*gizmo_, RENDER_DEPTH_MASK, -1);
            apply();
            EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), previous);
        }
    }
}

TEST_F(RenderGizmoGL, UnconditionalValuesFollowTheirParameters)
{
    setColor(*gizmo_, RENDER_AMBIENT_COLOR, {0.5f, 0.25f, 0.0f, 0.75f});
    setFloat(*gizmo_, RENDER_POLYGON_OFFSET_FACTOR, -2.0f);
    setFloat(*gizmo_, RENDER_POLYGON_OFFSET_UNITS, 4.0f);
    setFloat(*gizmo_, RENDER_LINE_WIDTH, 3.0f);
    setFloat(*gizmo_, RENDER_POINT_SIZE, 5.0f);
    setInt(*gizmo_, RENDER_LS_FACTOR, 7);
    setInt(*gizmo_, RENDER_LS_PATTERN, 0xF0F0);
    // Lighting at -1 leaves it off in the fresh context, which shows the ambient colour is written
    // even when the gizmo does not enable lighting.
    setInt(*gizmo_, RENDER_LIGHTING, -1);
    apply();
    EXPECT_EQ(numbers4(GL_LIGHT_MODEL_AMBIENT), (std::array<GLfloat, 4>{0.5f, 0.25f, 0.0f, 0.75f}));
    EXPECT_FALSE(isOn(GL_LIGHTING));
    EXPECT_EQ(number(GL_POLYGON_OFFSET_FACTOR), -2.0f);
    EXPECT_EQ(number(GL_POLYGON_OFFSET_UNITS), 4.0f);
    EXPECT_EQ(number(GL_LINE_WIDTH), 3.0f);
    EXPECT_EQ(number(GL_POINT_SIZE), 5.0f);
    EXPECT_EQ(integer(GL_LINE_STIPPLE_REPEAT), 7);
    EXPECT_EQ(integer(GL_LINE_STIPPLE_PATTERN), 0xF0F0);
}

struct Buffers {
    // One pixel of each buffer: colour as RGBA bytes, depth as a float and stencil as a byte.
    std::array<GLubyte, 4> color;
    GLfloat depth;
    GLubyte stencil;
};

Buffers readCentre()
{
    Buffers b{};
    // Reads the centre pixel, (4, 4) of the 8 by 8 framebuffer, from each buffer in turn.
    glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, b.color.data());
    glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &b.depth);
    glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &b.stencil);
    return b;
}

void fillBuffers()
{
    // Red, depth 0.5 and stencil 7 all differ from the gizmo's green, 0.25 and 5, so each buffer
    // shows whether it was cleared.
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.5);
    glClearStencil(7);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

TEST_F(RenderGizmoGL, ClearBuffersClearsWhatItsSwitchesAsk)
{
    struct Case {
        int32_t color, depth, stencil;
        Buffers expected;
    };
    const Case cases[] = {
        {0, 1, 0, {{255, 0, 0, 255}, 0.25f, 7}}, // the new gizmo's choice
        {1, 0, 0, {{0, 255, 0, 255}, 0.5f, 7}},
        {0, 0, 1, {{255, 0, 0, 255}, 0.5f, 5}},
        {1, 1, 1, {{0, 255, 0, 255}, 0.25f, 5}},
        {0, 0, 0, {{255, 0, 0, 255}, 0.5f, 7}}, // glClear(0) changes nothing
    };
    setColor(*gizmo_, RENDER_COLOR_VALUE, {0, 1, 0, 1});
    setFloat(*gizmo_, RENDER_DEPTH_VALUE, 0.25f);
    setInt(*gizmo_, RENDER_STENCIL_VALUE, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color << c.depth << c.stencil);
        fillBuffers();
        setInt(*gizmo_, RENDER_CLEAR_COLOR_BUFFER, c.color);
        setInt(*gizmo_, RENDER_CLEAR_DEPTH_BUFFER, c.depth);
        setInt(*gizmo_, RENDER_CLEAR_STENCIL_BUFFER, c.stencil);
        // clearBuffers uses the freshly evaluated clear values and switches, without applyState.
        gizmo_->evalState(0);
        gizmo_->clearBuffers();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Buffers actual = readCentre();
        EXPECT_EQ(actual.color, c.expected.color);
        // Depth is compared within a tolerance because it is read back through the depth buffer's
        // format.
        EXPECT_NEAR(actual.depth, c.expected.depth, 1e-6);
        EXPECT_EQ(actual.stencil, c.expected.stencil);
    }
}

TEST_F(RenderGizmoGL, DefaultClearResetsDepthToOne)
{
    fillBuffers();
    // A new gizmo clears only depth (Clear Depth Buffer 1, Depth Value 1.0); colour and stencil
    // keep red and 7.
    gizmo_->evalState(0);
    gizmo_->clearBuffers();
    const Buffers actual = readCentre();
    EXPECT_EQ(actual.depth, 1.0f);
    EXPECT_EQ(actual.color, (std::array<GLubyte, 4>{255, 0, 0, 255}));
    EXPECT_EQ(actual.stencil, 7);
}

} // namespace
