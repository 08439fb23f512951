#include <gtest/gtest.h>

#include <cmath>

#include "asx/render/stream_draw.h"
#include "asx/scene/billboard.h"
#include "asx/scene/stream.h"
#include "asx_player_frame.h"
#include "base/random_generator.h"

namespace {

// A camera looking at the origin from 100 units along `direction`, and a
// white material; no lights.
void addCameraAndMaterial(AsxSceneC& scene, const Vector3C& eye, const Vector3C& target = {})
{
    auto* camera = new AsxCameraC;
    camera->setPosition(eye);
    camera->setTarget(target);
    camera->setFieldOfView(0.8f);
    camera->setNear(1.0f);
    camera->setFar(5000.0f);
    scene.addCamera(camera);
    scene.addMaterial(new AsxMaterialC);
}

class SpritesGL : public AsxPlayerFrameTest {
protected:
    void SetUp() override
    {
        AsxPlayerFrameTest::SetUp();
        setLighting(0);
        setMode(ASX_MODE_VERTEX_ARRAYS);
    }

    // Width and height in pixels of what was drawn around the centre.
    std::pair<int, int> drawnSize() const
    {
        const auto [left, right] = litSpanInRow(CY);
        const auto [bottom, top] = litSpanInColumn(CX);
        return {right - left + 1, top - bottom + 1};
    }
};

// A billboard of half sizes 10 × 5 at the origin, seen from 100 units:
// 2 × 10 / (100 tan 0.4) × 64 pixels wide, half as high, from whichever
// side it is seen; "angle" 90 stands it on end.
TEST_F(SpritesGL, BillboardQuadsFaceTheCamera)
{
    struct CaseS {
        const char* name;
        Vector3C eye;
        float angle;
        bool upright;
    };
    const CaseS cases[] = {
        {"from the front", {0, 0, 100}, 0.0f, false},
        {"from the side", {100, 0, 0}, 0.0f, false},
        {"from above at a slant", {0, 60, 80}, 0.0f, false},
        {"turned a quarter", {0, 0, 100}, 90.0f, true},
    };
    const double wide = 2 * 10.0 / (100.0 * std::tan(0.4)) * 64.0;
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        AsxSceneContentS content;
        scene_->setContent(std::move(content));
        addCameraAndMaterial(*scene_, c.eye);
        auto* billboard = new AsxBillboardC;
        billboard->setBaseScale({1, 1, 1});
        billboard->addVertex({0, 0, 0});
        billboard->addAttribute(FloatParameterC::createParam(nullptr, "size_x", 10.0f, 0, 1, true, 0, 0, 0.01f));
        billboard->addAttribute(FloatParameterC::createParam(nullptr, "SIZE_Y", 5.0f, 0, 1, true, 0, 0, 0.01f));
        billboard->addAttribute(FloatParameterC::createParam(nullptr, "angle", c.angle, 0, 1, true, 0, 0, 0.01f));
        billboard->finish();
        billboard->buildVertexArray();
        scene_->addNode(billboard);
        showScene();
        draw();
        const auto [width, height] = drawnSize();
        EXPECT_NEAR(c.upright ? height : width, wide, 2.0);
        EXPECT_NEAR(c.upright ? width : height, wide / 2, 2.0);
        EXPECT_RGB(pixel(CX, CY), 255, 255, 255);
    }
}

// "color_on" colours the quads with "color_" instead of the material.
TEST_F(SpritesGL, BillboardColourReplacesTheMaterials)
{
    addCameraAndMaterial(*scene_, {0, 0, 100});
    auto* billboard = new AsxBillboardC;
    billboard->setBaseScale({1, 1, 1});
    billboard->addVertex({0, 0, 0});
    billboard->addAttribute(IntParameterC::createParam(nullptr, "color_on", 1, 0, 1, true, 0, 0, 1));
    billboard->addAttribute(ColorParameterC::createParam(nullptr, "color_", {1, 0.5f, 0, 1}, 0, 16, true));
    billboard->finish();
    billboard->buildVertexArray();
    scene_->addNode(billboard);
    showScene();
    draw();
    EXPECT_RGB(pixel(CX, CY), 255, 128, 0);
    // Half sizes of 100 by default: the quad covers the whole box.
    EXPECT_RGB(pixel(CX + 60, CY + 60), 255, 128, 0);
}

class StreamGL : public SpritesGL {
protected:
    void SetUp() override
    {
        SpritesGL::SetUp();
        // Looking at the middle of the threads' rise from 600 units.
        addCameraAndMaterial(*scene_, {0, 150, 600}, {0, 150, 0});
        stream_ = new AsxStreamC;
        stream_->setBaseScale({1, 1, 1});
        const struct {
            const char* name;
            int32_t value;
        } ints[] = {{"threads", 4}, {"flares", 30}, {"size_x", 8}, {"size_y", 8}};
        for (const auto& attribute : ints)
            stream_->addAttribute(
                IntParameterC::createParam(nullptr, attribute.name, attribute.value, 0, 1, true, 0, 0, 1));
        stream_->addAttribute(FloatParameterC::createParam(nullptr, "radius_", 300.0f, 0, 1, true, 0, 0, 0.01f));
        stream_->finish();
        scene_->addNode(stream_);
        showScene();
    }

    std::vector<uint8_t> frameAt(int32_t time)
    {
        draw(time);
        return pixels_;
    }

    AsxStreamC* stream_ = nullptr;
};

TEST_F(StreamGL, SameTimeSamePicture)
{
    const std::vector<uint8_t> first = frameAt(1000);
    EXPECT_GT(litPixels(), 200);
    // Other users of the program's generator in between change nothing.
    for (int i = 0; i < 17; ++i)
        processRandom().next();
    frameAt(4000);
    EXPECT_EQ(frameAt(1000), first);
    EXPECT_NE(frameAt(1100), first);
}

// The flares rise with time and wrap at ten times the length, so their
// heights stay in [0, length × 10 / 16).
TEST_F(StreamGL, FlaresRiseAndWrapWithinTheirLength)
{
    const AsxFlareDrawsS draws{16000, 20000, 300};
    for (int32_t time : {0, 1000, 123456, -5000, INT32_MAX}) {
        SCOPED_TRACE(time);
        float p[3];
        ASSERT_TRUE(asxFlarePosition(*stream_, 2, 5, time, draws, p));
        EXPECT_GE(std::fabs(p[1]), 0.0f);
        EXPECT_LT(std::fabs(p[1]), 500.0f * 10 / 16);
    }
    float earlier[3], later[3];
    asxFlarePosition(*stream_, 0, 0, 0, draws, earlier);
    asxFlarePosition(*stream_, 0, 0, 100, draws, later);
    // 100 ticks at speed 40: 4 units of rise, 64 steps of 1/16.
    EXPECT_NEAR(later[1] - earlier[1], 4.0f, 0.0625f);
}

// A length below 0.1 leaves no height to wrap at: no flares, instead of a
// remainder by zero.
TEST_F(StreamGL, StreamsTooShortToRiseDrawNothing)
{
    stream_->addAttribute(FloatParameterC::createParam(nullptr, "length_", 0.05f, 0, 1, true, 0, 0, 0.01f));
    stream_->finish();
    float p[3];
    stream_->evaluate(0, 0);
    EXPECT_FALSE(asxFlarePosition(*stream_, 0, 0, 0, {1, 2, 3}, p));
    draw(1000);
    EXPECT_EQ(litPixels(), 0);
}

// More threads than there are thread bases: the stream draws sixteen.
TEST_F(StreamGL, AtMostSixteenThreads)
{
    static_cast<IntParameterC*>(stream_->getAttribute(0))->setValue(0, 16);
    const std::vector<uint8_t> sixteen = frameAt(1000);
    static_cast<IntParameterC*>(stream_->getAttribute(0))->setValue(0, 40);
    EXPECT_EQ(frameAt(1000), sixteen);
    EXPECT_EQ(stream_->getThreads(), 40);
}

} // namespace
