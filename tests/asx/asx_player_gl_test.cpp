#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "asx/scene/billboard.h"
#include "asx/scene/stream.h"
#include "asx_player_frame.h"
#include "importers/image/png_image.h"

namespace {

using AsxPlayerGL = AsxPlayerFrameTest;

// The front side of the cube (z = 20) is 80 units from the camera; the field
// of view of 0.8 radians spans the 128 pixels of the box there, so the
// side's half width of 20 units covers 20 / (80 tan 0.4) * 64 pixels.
const double FRONT_HALF_PIXELS = 20.0 / (80.0 * std::tan(0.4)) * 64.0;

TEST_F(AsxPlayerGL, CubeSilhouetteSitsInTheMiddleOfTheBox)
{
    fillCubeScene(*scene_);
    showScene();
    setMode(ASX_MODE_MATERIAL);
    draw();
    const auto [left, right] = litSpanInRow(CY);
    const auto [bottom, top] = litSpanInColumn(CX);
    EXPECT_NEAR(right - left + 1, 2 * FRONT_HALF_PIXELS, 2.0);
    EXPECT_NEAR((left + right) / 2.0, CX, 1.0);
    EXPECT_NEAR(top - bottom + 1, 2 * FRONT_HALF_PIXELS, 2.0);
    EXPECT_NEAR((bottom + top) / 2.0, CY, 1.0);
    // Lit from the camera: the side facing it is bright and grey-white.
    const std::vector<int> centre = pixel(CX, CY);
    EXPECT_GT(centre[0], 150);
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_EQ(centre[1], centre[2]);
}

// Unlit, each mode's colour shows as it is: the material's white, the
// colour vertices' red (front side), or their mix.
TEST_F(AsxPlayerGL, EachFilledModeColoursTheFrontSide)
{
    struct CaseS {
        int32_t mode;
        int r, g, b;
    };
    const CaseS cases[] = {
        {ASX_MODE_MATERIAL, 255, 255, 255},
        {ASX_MODE_FLAT, 255, 255, 255},
        {ASX_MODE_MATERIAL_VERTEX_COLOR, 255, 128, 128},
        {ASX_MODE_VERTEX_COLOR, 255, 0, 0},
        {ASX_MODE_VERTEX_ARRAYS, 255, 0, 0},
    };
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        draw();
        EXPECT_RGB(pixel(CX + 10, CY + 20), c.r, c.g, c.b);
        EXPECT_RGB(pixel(CX + 50, CY), 0, 0, 0);
    }
}

// The wireframe modes draw lines only; the cartoon mode fills under its
// lines, in the node's wire colour (yellow).
TEST_F(AsxPlayerGL, WireframeDrawsLinesWhereFillCovers)
{
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_MATERIAL);
    draw();
    const int filled = litPixels();
    for (int32_t mode : {ASX_MODE_WIREFRAME_COLORED, ASX_MODE_WIREFRAME_WIRECOLOR, ASX_MODE_WIREFRAME_FILL}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        draw();
        EXPECT_GT(litPixels(), 100);
        EXPECT_LT(litPixels() * 5, filled);
    }
    // Colored: the node's own wire colour; wirecolor: the effect's (white).
    setMode(ASX_MODE_WIREFRAME_COLORED);
    draw();
    const auto [left, right] = litSpanInRow(CY);
    EXPECT_RGB(pixel(left, CY), 255, 255, 0);
    setMode(ASX_MODE_WIREFRAME_WIRECOLOR);
    draw();
    EXPECT_RGB(pixel(left, CY), 255, 255, 255);

    setMode(ASX_MODE_CARTOON);
    draw();
    EXPECT_GE(litPixels(), filled);
    EXPECT_RGB(pixel(left, CY), 255, 255, 0);
}

// Mode 2 hides the lines behind the cube with a depth-only fill, unless the
// depth test is off.
TEST_F(AsxPlayerGL, HiddenLineFillHidesTheBackEdges)
{
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_WIREFRAME_WIRECOLOR);
    draw();
    const int allLines = litPixels();
    setMode(ASX_MODE_WIREFRAME_FILL);
    draw();
    const int frontLines = litPixels();
    EXPECT_LT(frontLines, allLines);
    setInt(*effect_, G::GIZMO_RENDER, RENDER_DEPTH_TEST, 0);
    draw();
    EXPECT_EQ(litPixels(), allLines);
}

// Sides that share a smoothing group get averaged corner normals, which
// lean away from a light in front: the smooth front side is darker than
// the flat one. Sides with groups of their own look the same either way.
TEST_F(AsxPlayerGL, FlatShadingUsesFaceNormals)
{
    struct CaseS {
        bool smooth;
        bool darkerThanFlat;
    };
    for (const CaseS& c : {CaseS{false, false}, CaseS{true, true}}) {
        SCOPED_TRACE(c.smooth);
        scene_->setContent({});
        fillCubeScene(*scene_, c.smooth);
        showScene();
        setMode(ASX_MODE_FLAT);
        draw();
        const int flat = pixel(CX, CY)[0];
        EXPECT_GT(flat, 100);
        setMode(ASX_MODE_MATERIAL);
        draw();
        if (c.darkerThanFlat) {
            EXPECT_LT(pixel(CX, CY)[0], flat - 20);
        } else {
            EXPECT_EQ(pixel(CX, CY)[0], flat);
        }
    }
}

// Linear fog from 0 to 100 units: the front side, 80 units away, keeps a
// fifth of its own colour.
TEST_F(AsxPlayerGL, FogBlendsByDistance)
{
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_MATERIAL);
    setInt(*effect_, G::GIZMO_FOG, ASX_FOG_MODE, 1);
    setColor(*effect_, G::GIZMO_FOG, ASX_FOG_COLOR, {0, 0, 1, 1});
    setFloat(*effect_, G::GIZMO_FOG, ASX_FOG_START, 0.0f);
    setFloat(*effect_, G::GIZMO_FOG, ASX_FOG_END, 100.0f);
    draw();
    EXPECT_RGB(pixel(CX, CY), 51, 51, 255);
    // Fog is the effect's own: it is off again after the frame.
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

// Without a camera to look through, or through a camera that has no
// projection, only the border is drawn.
TEST_F(AsxPlayerGL, OnlyTheBorderWithoutAUsableCamera)
{
    struct CaseS {
        const char* name;
        int32_t camera;
        float fieldOfView;
        float nearDistance;
        bool sceneDrawn;
    };
    const CaseS cases[] = {
        {"camera 0", 0, 0.8f, 1.0f, true},
        {"camera index = camera count", 1, 0.8f, 1.0f, false},
        {"no field of view", 0, 0.0f, 1.0f, false},
        {"field of view not a number", 0, NAN, 1.0f, false},
        {"near plane beyond the far one", 0, 0.8f, 2000.0f, false},
    };
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_MATERIAL);
    setInt(*effect_, G::GIZMO_BORDER, BORDER_ENABLED, 1);
    setColor(*effect_, G::GIZMO_BORDER, BORDER_COLOR, {0, 1, 0, 1});
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->getCamera(0)->setFieldOfView(c.fieldOfView);
        scene_->getCamera(0)->setNear(c.nearDistance);
        setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_CAMERA, c.camera);
        draw();
        EXPECT_RGB(pixel(CX - 60, CY), 0, 255, 0);
        if (c.sceneDrawn) {
            EXPECT_RGB(pixel(CX, CY), 255, 255, 255);
        } else {
            EXPECT_RGB(pixel(CX, CY), 0, 255, 0);
        }
    }
}

// A camera without a projection or a box without area leaves out only the
// scene: the "Render" gizmo still clears (inside the box, so a box on a line
// clears nothing) and still sets its state for the effects after it. Without
// a camera there is nothing of either.
TEST_F(AsxPlayerGL, WithoutAProjectionTheClearAndTheRenderStateStillHappen)
{
    struct CaseS {
        const char* name;
        int32_t camera;
        float fieldOfView;
        Vector2C size;
        bool clearedInTheBox;
        bool stateSet;
    };
    const CaseS cases[] = {
        {"no field of view", 0, 0.0f, {128, 128}, true, true},
        {"box without width", 0, 0.8f, {0, 128}, false, true},
        {"box without area and no field of view", 0, 0.0f, {0, 0}, false, true},
        {"no camera", 1, 0.8f, {128, 128}, false, false},
    };
    fillCubeScene(*scene_);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_MATERIAL);
    setInt(*effect_, G::GIZMO_RENDER, RENDER_CLEAR_COLOR_BUFFER, 1);
    setColor(*effect_, G::GIZMO_RENDER, RENDER_COLOR_VALUE, {1, 0, 0, 1});
    setInt(*effect_, G::GIZMO_RENDER, RENDER_BLENDING, 1);
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->getCamera(0)->setFieldOfView(c.fieldOfView);
        setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_CAMERA, c.camera);
        setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, c.size);
        beginFrame();
        effect_->evalState(0, nullptr);
        effect_->render(&devices_);
        const bool blending = glIsEnabled(GL_BLEND);
        pixels_ = readFramebufferRGBA(0, 0, WIDTH, HEIGHT, RowOrderE::BottomUp);
        endFrame();
        EXPECT_EQ(blending, c.stateSet);
        if (c.clearedInTheBox) {
            EXPECT_RGB(pixel(CX, CY), 255, 0, 0);
        } else {
            EXPECT_RGB(pixel(CX, CY), 0, 0, 0);
        }
        EXPECT_RGB(pixel(10, CY), 0, 0, 0); // outside the box
    }
}

// More lights than OpenGL numbers: the first ones light the scene, the rest
// are left out without an OpenGL error.
TEST_F(AsxPlayerGL, LightsBeyondTheImplementationsAreLeftOut)
{
    fillCubeScene(*scene_);
    for (int i = 0; i < 12; ++i) {
        auto* light = new AsxLightC;
        light->setPosition({0, 0, 100});
        scene_->addLight(light);
    }
    showScene();
    setMode(ASX_MODE_MATERIAL);
    draw();
    EXPECT_GT(pixel(CX, CY)[0], 150);
    GLint most = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &most);
    for (GLint i = 0; i < most; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + static_cast<GLenum>(i)));
}

// A picture of four coloured quarters on the front side, whose lower left
// corner has texture coordinate (0, 0). Scenes count the second coordinate
// from the picture's top row (the parser stores 1 - v), so the side shows
// the picture upside down.
TEST_F(AsxPlayerGL, TextureCoordinatesCountFromThePicturesTopRow)
{
    const uint8_t R[3] = {255, 0, 0}, G_[3] = {0, 255, 0}, B[3] = {0, 0, 255}, W[3] = {255, 255, 255};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* c = y < 2 ? (x < 2 ? R : G_) : (x < 2 ? B : W);
            rgb.insert(rgb.end(), c, c + 3);
        }
    auto* picture = new PngImageC();
    ASSERT_TRUE(picture->import(writePng("asx_quarters.png", 4, 4, rgb).c_str(), nullptr));
    FileHandleC* pictureFile = files_->addFile(picture);
    fillCubeScene(*scene_);
    scene_->getMaterial(0)->setTexture(pictureFile);
    showScene();
    setLighting(0);
    setMode(ASX_MODE_MATERIAL);
    draw();
    const int d = static_cast<int>(FRONT_HALF_PIXELS * 0.6);
    EXPECT_RGB(pixel(CX - d, CY - d), 255, 0, 0);
    EXPECT_RGB(pixel(CX + d, CY - d), 0, 255, 0);
    EXPECT_RGB(pixel(CX - d, CY + d), 0, 0, 255);
    EXPECT_RGB(pixel(CX + d, CY + d), 255, 255, 255);
}

} // namespace
