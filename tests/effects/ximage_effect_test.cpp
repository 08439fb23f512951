/*
 * Draws the XImage effect in whole frames and checks the resulting pixels, copy corners, bounding
 * box, projection matrix and hit tests. The fixture creates the effect with lighting off. Each
 * test sets gizmo parameters, then either draws with drawFrame and reads pixels, or calls
 * evalState alone to inspect geometry. Parameters persist from one loop case to the next, so each
 * case either sets everything it depends on or resets what it changed. Pixel y counts up from the
 * bottom of the frame, so lower corners have small y and a picture's top row lands at large y.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "composition/file_handle.h"
#include "effect_frame_support.h"
#include "effects/blur_gizmo.h"
#include "effects/border_gizmo.h"
#include "effects/render_gizmo.h"
#include "effects/ximage_effect.h"
#include "importers/image/png_decoding_state.h"
#include "importers/image/png_image.h"
#include "importers/image/texture_builder.h"

namespace {

using Z = XImageEffectC;

// Expected RGB triples, compared as whole vectors with what pixel() returns.
const std::vector<int> WHITE{255, 255, 255};
const std::vector<int> GREEN{0, 255, 0};

// A Z-Uvizi drawn without lighting (a new "Render" gizmo lights, which
// would hide the fill colour), so its quads show their colours.
class XImageFrame : public EffectFrameTest {
protected:
    void SetUp() override
    {
        EffectFrameTest::SetUp();
        // The result of createEffect is held in effect_. If it is empty, the ASSERT ends SetUp
        // early and gtest then skips the test body.
        effect_ = adopt(Z::createEffect());
        ASSERT_TRUE(effect_);
        setInt(*effect_, Z::GIZMO_RENDER, RENDER_LIGHTING, 0);
    }

    // Writes one float into the blur parameter picked by block and field through
    // BlurGizmoC::paramId. Counts and step types go through this float path too. A missing
    // parameter fails the ASSERT, which returns only from this helper, so the calling test carries
    // on.
    void setBlur(BlurGizmoC::BlockE block, BlurFieldE field, float value)
    {
        GizmoBaseC* blur = effect_->getGizmo(Z::GIZMO_BLUR);
        ParameterC* param = blur->getParam(BlurGizmoC::paramId(block, field));
        ASSERT_NE(param, nullptr);
        param->setValueFloats(0, &value);
    }

    // A Png importer holding `rgb` (top row first), shown by the effect.
    void usePicture(int width, int height, const std::vector<uint8_t>& rgb)
    {
        // Reset before the import so it starts from the default PNG decoding state.
        resetPngDecodingState();
        picture_ = adopt(new PngImageC());
        picture_->setTransparencyMode(TRANSPARENCY_SOLID);
        ASSERT_TRUE(picture_->import(writePng("ximage_picture.png", width, height, rgb).c_str(), nullptr));
        // handle_ only points at the importer that picture_ owns, and the effect is given
        // handle_'s address. All three must therefore stay alive while the effect draws the
        // picture.
        handle_.setImporter(picture_.get());
        effect_->setDefaultFile(&handle_);
    }

    Owned<Z> effect_;
    Owned<PngImageC> picture_;
    FileHandleC handle_;
};

TEST_F(XImageFrame, PlacesThePlainQuadByPositionPivotRotationAndScale)
{
    // The plain quad is 50×50 about the origin; the pivot is added before
    // rotating, the scale comes after the rotation.
    struct CaseS {
        const char* name;
        Vector2C position, pivot;
        float rotation;
        Vector2C scale;
        std::vector<PointS> inside, outside;
    } cases[] = {
        {"position", {100, 60}, {0, 0}, 0, {1, 1}, {{76, 36}, {124, 84}}, {{73, 60}, {127, 60}, {100, 33}, {100, 87}}},
        {"scale", {128, 64}, {0, 0}, 0, {2, 0.5f}, {{80, 64}, {176, 64}, {128, 53}, {128, 75}},
         {{76, 64}, {180, 64}, {128, 50}, {128, 78}}},
        {"pivot then rotation", {128, 64}, {10, 0}, 90, {1, 1}, {{104, 50}, {152, 98}},
         {{128, 47}, {128, 101}, {101, 74}, {155, 74}}},
        {"rotation is counter-clockwise about the position", {128, 64}, {0, 0}, 45, {1, 1},
         {{161, 64}, {128, 97}, {128, 64}}, {{152, 88}, {104, 40}, {165, 64}}},
        {"scale after rotation", {128, 64}, {10, 0}, 90, {2, 1}, {{80, 74}, {176, 74}, {128, 52}, {128, 96}},
         {{76, 74}, {180, 74}, {128, 47}, {128, 101}}},
    };
    // Each case sets all four transform parameters, so nothing from the previous case carries
    // over. For example, scale {2, 0.5} makes the 50×50 quad 100×25 about (128, 64), spanning x
    // 78..178 and y 51.5..76.5, so 76 and 180 fall outside.
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        // With pivot {10, 0} and rotation 90, the pivot becomes (0, 10) after rotating. The quad
        // then centres on (128, 74) and covers 103..153 × 49..99. A later x scale of 2 widens that
        // to 78..178.
        setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, c.position);
        setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_PIVOT, c.pivot);
        setFloat(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_ROTATION, c.rotation);
        setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_SCALE, c.scale);
        // At 45 degrees the quad is a diamond reaching about 35.4 from its centre along each axis.
        // So (161, 64) is inside, while (165, 64) and the diagonal (152, 88) are outside.
        drawFrame(*effect_);
        for (PointS p : c.inside)
            EXPECT_EQ(pixel(p.x, p.y), WHITE) << "at " << p.x << "," << p.y;
        for (PointS p : c.outside)
            EXPECT_EQ(pixel(p.x, p.y), BLACK) << "at " << p.x << "," << p.y;
    }
}

TEST_F(XImageFrame, FillColourTintsTheQuad)
{
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});
    setColor(*effect_, Z::GIZMO_ATTRIBUTES, XIMAGE_FILL_COLOR, {1.0f, 0.5f, 0.25f, 1.0f});
    drawFrame(*effect_);
    // 1.0, 0.5 and 0.25 scale to 255, 127.5 and 63.75, which round to 255, 128 and 64.
    EXPECT_RGB(pixel(128, 64), 255, 128, 64);
}

TEST_F(XImageFrame, BorderFramesThePictureAndEachShiftPullsItsOwnCorner)
{
    // Quad 103..153 × 39..89; a border of 2 reaches 101..155 × 37..91.
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});
    setInt(*effect_, Z::GIZMO_BORDER, BORDER_ENABLED, 1);
    setColor(*effect_, Z::GIZMO_BORDER, BORDER_COLOR, {0.0f, 1.0f, 0.0f, 1.0f});

    drawFrame(*effect_);
    // x 102 lies between the quad edge at 103 and the border edge at 101. x 104 is inside the
    // quad, and x 100 is past the border.
    for (PointS p : std::vector<PointS>{{102, 64}, {154, 64}, {128, 38}, {128, 90}})
        EXPECT_EQ(pixel(p.x, p.y), GREEN) << "frame at " << p.x << "," << p.y;
    EXPECT_EQ(pixel(104, 64), WHITE);
    EXPECT_EQ(pixel(100, 64), BLACK);

    // Just outside each corner of the unshifted border, diagonally.
    const PointS beyond[CORNER_COUNT] = {{98, 34}, {158, 34}, {158, 94}, {98, 94}};
    // Each shift moves one border corner 6 units diagonally outward, for example the lower left
    // from (101, 37) to (95, 31). That brings the matching point in beyond under the border while
    // the other three stay black.
    struct CaseS {
        BorderParamIdE shift;
        int corner;
        Vector2C outwards;
    } cases[] = {
        {BORDER_BL_SHIFT, CORNER_LOWER_LEFT, {-6, -6}},
        {BORDER_BR_SHIFT, CORNER_LOWER_RIGHT, {6, -6}},
        {BORDER_UR_SHIFT, CORNER_UPPER_RIGHT, {6, 6}},
        {BORDER_UL_SHIFT, CORNER_UPPER_LEFT, {-6, 6}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(effect_->getGizmo(Z::GIZMO_BORDER)->getParam(c.shift)->getName());
        setVector2(*effect_, Z::GIZMO_BORDER, c.shift, c.outwards);
        drawFrame(*effect_);
        for (int corner = 0; corner < CORNER_COUNT; ++corner)
            EXPECT_EQ(pixel(beyond[corner].x, beyond[corner].y), corner == c.corner ? GREEN : BLACK)
                << "corner " << corner;
        // Zeroing the shift again keeps each case to exactly one moved corner.
        setVector2(*effect_, Z::GIZMO_BORDER, c.shift, {0, 0});
    }
}

TEST_F(XImageFrame, BlurCopiesFadeByTheirAlphaAndVanishAtZero)
{
    // Move X in three LINEAR frames from -80 to 100: offsets -80, -20, 40,
    // copy 0 first. White on black under blending shows each alpha.
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});
    setInt(*effect_, Z::GIZMO_RENDER, RENDER_BLENDING, 1);
    setInt(*effect_, Z::GIZMO_BLUR, BLUR_ENABLED, 1);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_SWITCH, 1);
    // The span of 180 over 3 frames gives a step of 60. The offsets then put the copy centres at
    // 128 - 80 = 48, 108 and 168, the values in centres.
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_FRAMES, 3);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_START, -80);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_END, 100);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_STEP_TYPE, BLUR_STEP_LINEAR);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_ALPHA_STEP_TYPE, BLUR_STEP_LINEAR);

    struct CaseS {
        float alphaStep;
        size_t copies;
        int grey[3]; // at the centres of copies 0, 1, 2
    } cases[] = {
        {0.25f, 3, {255, 191, 128}},
        {0.5f, 2, {255, 128, 0}},
    };
    const int centres[3] = {48, 108, 168};
    // With an alpha step of 0.25 the copies get alphas 1, 0.75 and 0.5, which give grey 255, 191
    // and 128. With 0.5 the third alpha reaches 0, that copy is dropped, and x 168 stays black.
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.alphaStep);
        setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_ALPHA_STEP, c.alphaStep);
        drawFrame(*effect_);
        for (int i = 0; i < 3; ++i)
            EXPECT_RGB(pixel(centres[i], 64), c.grey[i], c.grey[i], c.grey[i]);
        // Copies sit 60 apart but are only 50 wide: copy 0 spans 23..73 and copy 1 spans 83..133,
        // so x 78 falls in the gap.
        EXPECT_EQ(pixel(78, 64), BLACK);
        ASSERT_EQ(effect_->getCopies().size(), c.copies);
        // Stored from the last copy down, so copy 0 is drawn last, on top.
        EXPECT_FLOAT_EQ(effect_->getCopies().front().corners[CORNER_LOWER_LEFT].x,
                        c.copies == 3 ? 143.0f : 83.0f);
        // Copy 0, centred at 48, has its lower left at 48 - 25 = 23. The front copy's lower left
        // is 143 (centre 168) with three copies, or 83 (centre 108) with two.
        EXPECT_FLOAT_EQ(effect_->getCopies().back().corners[CORNER_LOWER_LEFT].x, 23.0f);
    }
}

TEST_F(XImageFrame, ShowsThePictureTopRowAtTheTopUnmirrored)
{
    // 4×4: the upper two rows red on the left and green on the right, the
    // lower two blue.
    std::vector<uint8_t> rgb;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const bool top = row < 2, left = column < 2;
            // Appended row by row, top row first, three bytes per pixel.
            rgb.insert(rgb.end(), {static_cast<uint8_t>(top && left ? 255 : 0),
                                   static_cast<uint8_t>(top && !left ? 255 : 0),
                                   static_cast<uint8_t>(top ? 0 : 255)});
        }
    }
    usePicture(4, 4, rgb);
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_SCALE, {16, 16}); // 64×64 from (96, 32)
    drawFrame(*effect_);
    // Pixel y counts up from the bottom, so y 84 samples the picture's upper half and y 44 its
    // lower half. x 108 is in the left half and x 148 in the right.
    EXPECT_RGB(pixel(108, 84), 255, 0, 0);
    EXPECT_RGB(pixel(148, 84), 0, 255, 0);
    EXPECT_RGB(pixel(108, 44), 0, 0, 255);
    EXPECT_RGB(pixel(148, 44), 0, 0, 255);
}

TEST_F(XImageFrame, QuadHasThePicturesOwnSizeNotTheTexturesAndFramesTheBox)
{
    usePicture(6, 2, std::vector<uint8_t>(6 * 2 * 3, 200)); // a texture of 8×2
    setInt(*effect_, Z::GIZMO_BORDER, BORDER_ENABLED, 1);
    setVector2(*effect_, Z::GIZMO_BORDER, BORDER_UR_SHIFT, {10, 20});
    // evalState alone computes the copies and the box without drawing anything.
    effect_->evalState(0, nullptr);
    ASSERT_EQ(effect_->getCopies().size(), 1u);
    const ImageCopyC& copy = effect_->getCopies()[0];
    // Half of the 6×2 picture about the origin. A texture-sized quad would reach ±4 in x.
    const Vector2C corners[CORNER_COUNT] = {{-3, -1}, {3, -1}, {3, 1}, {-3, 1}};
    // The border adds 2 on each side, and the upper-right shift {10, 20} moves (5, 3) to (15, 23).
    const Vector2C border[CORNER_COUNT] = {{-5, -3}, {5, -3}, {15, 23}, {-5, 3}};
    for (int i = 0; i < CORNER_COUNT; ++i) {
        EXPECT_EQ(copy.corners[i], corners[i]) << i;
        EXPECT_EQ(copy.borderCorners[i], border[i]) << i;
    }
    // The box takes in the shifted border corner, not just the quad.
    EXPECT_EQ(effect_->getBBox(), (BBox2C{{-5, -3}, {15, 23}}));
}

// A box on a line scissors the clear away; a box without any point (no
// copies) cannot be scissored to, so the clear reaches the scissor box in
// force, here the whole frame.
TEST_F(XImageFrame, BoxWithoutAreaKeepsThePlainProjectionAndClearsOnlyWithoutCopies)
{
    // The "Render" gizmo clears the colour buffer red inside the box.
    setInt(*effect_, Z::GIZMO_RENDER, RENDER_CLEAR_COLOR_BUFFER, 1);
    setColor(*effect_, Z::GIZMO_RENDER, RENDER_COLOR_VALUE, {1.0f, 0.0f, 0.0f, 1.0f});
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});

    struct CaseS {
        const char* name;
        Vector2C scale;
        int32_t moveFrames;
        std::vector<int> cleared;
    } cases[] = {
        {"zero width", {0, 1}, 2, BLACK},
        {"zero height", {1, 0}, 2, BLACK},
        {"no copies", {1, 1}, 0, {255, 0, 0}},
    };
    // Start and end of 0 put every blur copy on the quad itself, so only the copy count differs
    // between cases.
    setInt(*effect_, Z::GIZMO_BLUR, BLUR_ENABLED, 1);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_SWITCH, 1);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_START, 0);
    setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_END, 0);
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_SCALE, c.scale);
        // 0 frames leaves no copies. 2 frames leaves copies of a quad whose area is zero when one
        // scale component is 0.
        setBlur(BlurGizmoC::MOVE_X_BLOCK, BLUR_FRAMES, static_cast<float>(c.moveFrames));

        // Drawn step by step instead of through drawFrame, so the projection can be read while the
        // frame is still open.
        beginFrame();
        effect_->evalState(0, nullptr);
        effect_->render(&devices_);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        pixels_ = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
        endFrame();

        // Layout units over the whole window, as for any box with area.
        const GLfloat plain[16] = {2.0f / WIDTH, 0, 0, 0, 0, 2.0f / HEIGHT, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], plain[i], 1e-6) << "element " << i;
        // These are the centre and two opposite corners of the frame, so a full-frame clear shows
        // at all three.
        for (PointS p : std::vector<PointS>{{128, 64}, {0, 0}, {255, 127}})
            EXPECT_EQ(pixel(p.x, p.y), c.cleared) << "at " << p.x << "," << p.y;
    }
}

TEST_F(XImageFrame, HitTestUsesTheQuadNotItsBox)
{
    EXPECT_FALSE(effect_->hitTest({0, 0})) << "nothing evaluated yet";
    setVector2(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {128, 64});
    setFloat(*effect_, Z::GIZMO_TRANSFORM, XIMAGE_ROTATION, 45);
    effect_->evalState(0, nullptr);
    struct CaseS {
        Vector2C point;
        bool hit;
    } cases[] = {
        {{128, 64}, true},  {{161, 64}, true},  {{128, 31}, true},
        {{152, 88}, false}, {{104, 40}, false}, {{164, 64}, false},
    };
    // The 45-degree diamond reaches about 35.4 along each axis, so (164, 64) misses. (152, 88) and
    // (104, 40) lie inside the axis-aligned box around the diamond but outside the quad itself.
    for (const CaseS& c : cases)
        EXPECT_EQ(effect_->hitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
}

} // namespace
