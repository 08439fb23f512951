/*
 * Checks that cameras and lights take position, target and roll from keyed tracks when evaluated,
 * and lights also take their settings from a light gizmo. Without a track or gizmo, they keep what
 * was set directly.
 */
#include <gtest/gtest.h>

#include "asx/scene/camera.h"
#include "asx/scene/light.h"
#include "composition/parameter_kinds.h"

namespace {

// Builds a linear track with two keys, the second at time 100. Tests then set the key values, and
// evaluating at 50 lands halfway.
template <class Track>
Track* linearTrack()
{
    auto* track = new Track;
    track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    track->appendKey();
    track->appendKey()->setTime(100);
    return track;
}

TEST(AsxCamera, TracksGivePositionTargetAndRoll)
{
    AsxCameraC camera;
    camera.setPosition({1, 1, 1});
    camera.setRoll(0.5f);
    camera.evaluate(50, 0);
    EXPECT_EQ(camera.getPosition(), (Vector3C{1, 1, 1}));
    // The target stays at (0, 0, 1) instead of following the set position.
    EXPECT_EQ(camera.getTarget(), (Vector3C{0, 0, 1}));

    auto* position = linearTrack<AsxPoint3TrackC>();
    position->getKey(1)->setValue({10, 0, 0});
    auto* target = linearTrack<AsxPoint3TrackC>();
    target->getKey(0)->setValue({0, 4, 0});
    target->getKey(1)->setValue({0, 4, 0});
    auto* roll = linearTrack<AsxFloatTrackC>();
    roll->getKey(1)->setValue(2.0f);
    camera.setPositionTrack(position);
    camera.setTargetTrack(target);
    camera.setRollTrack(roll);
    camera.evaluate(50, 0);
    // Halfway: position 0 to 10 gives 5, and roll 0 to 2 gives 1. The target's two keys are equal,
    // so it stays at (0, 4, 0).
    EXPECT_EQ(camera.getPosition(), (Vector3C{5, 0, 0}));
    EXPECT_EQ(camera.getTarget(), (Vector3C{0, 4, 0}));
    EXPECT_EQ(camera.getRoll(), 1.0f);
}

TEST(AsxLight, SettingsComeFromTheGizmoAtTheCompositionTime)
{
    AsxLightC light;
    EXPECT_EQ(light.getTypeCode(), 0x3000u);
    EXPECT_TRUE(light.isEnabled());
    AsxLightGizmoC* gizmo = AsxLightGizmoC::createLightGizmo();
    light.setLightGizmo(gizmo);
    // Gizmo parameter 1 is read back as the diffuse colour, 3 as the intensity and 6 as the
    // quadratic attenuation.
    static_cast<ColorParameterC*>(gizmo->getParam(1))->setValue(0, {0.5f, 0.25f, 0.0f, 1.0f});
    static_cast<FloatParameterC*>(gizmo->getParam(3))->setValue(0, 2.0f);
    static_cast<FloatParameterC*>(gizmo->getParam(6))->setValue(0, 0.125f);

    auto* position = linearTrack<AsxPoint3TrackC>();
    position->getKey(1)->setValue({0, 100, 0});
    light.setPositionTrack(position);
    light.evaluate(25, 0);
    EXPECT_EQ(light.getSettings().diffuse, (ColorC{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(light.getSettings().intensity, 2.0f);
    EXPECT_EQ(light.getSettings().quadraticAttenuation, 0.125f);
    // At 25, a quarter of the way to the key at 100, y is 25.
    EXPECT_EQ(light.getPosition(), (Vector3C{0, 25, 0}));
}

TEST(AsxLight, DisabledLightKeepsItsLastColours)
{
    AsxLightC light;
    AsxLightGizmoC* gizmo = AsxLightGizmoC::createLightGizmo();
    light.setLightGizmo(gizmo);
    auto* diffuse = static_cast<ColorParameterC*>(gizmo->getParam(1));
    diffuse->setValue(0, {0.2f, 0.2f, 0.2f, 1.0f});
    light.evaluate(0, 0);

    // Parameter 0 set to 0 disables the light. The new diffuse is not taken until the light is
    // enabled again.
    static_cast<IntParameterC*>(gizmo->getParam(0))->setValue(0, 0);
    diffuse->setValue(0, {0.9f, 0.9f, 0.9f, 1.0f});
    light.evaluate(0, 0);
    EXPECT_FALSE(light.isEnabled());
    EXPECT_EQ(light.getSettings().diffuse, (ColorC{0.2f, 0.2f, 0.2f, 1.0f}));

    static_cast<IntParameterC*>(gizmo->getParam(0))->setValue(0, 1);
    light.evaluate(0, 0);
    EXPECT_EQ(light.getSettings().diffuse, (ColorC{0.9f, 0.9f, 0.9f, 1.0f}));
}

TEST(AsxLight, WithoutGizmoTheLightKeepsItsSettings)
{
    AsxLightC light;
    light.setPosition({3, 2, 1});
    light.evaluate(10, 10);
    EXPECT_TRUE(light.isEnabled());
    EXPECT_EQ(light.getSettings().specular, (ColorC{1, 1, 1, 1}));
    EXPECT_EQ(light.getSettings().constantAttenuation, 1.0f);
    EXPECT_EQ(light.getPosition(), (Vector3C{3, 2, 1}));
}

} // namespace
