/*
 * Checks the "ZED Azerer" effect without drawing anything: its class description and place among
 * the built-in classes, the parameters and stored chunks of its five own gizmos, how it collects
 * the scene's gizmos after its own and lets go of them, how composition time becomes scene ticks,
 * and the box, aspect, camera, fog and border state that evalState computes. The AsxPlayerEval
 * fixture puts a cube scene into a file list and builds an effect that shows nothing yet. show()
 * points "Scene" at the cube scene and adds its gizmos at once. A loaded effect, or replaced scene
 * content, is only collected again by evalState.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asx/effect/asx_player.h"
#include "asx/effect/asx_player_class.h"
#include "asx/importer/asx_scene.h"
#include "asx/importer/scene_class.h"
#include "asx/scene/scene_time_context.h"
#include "composition/file_list.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "cube_scene.h"
#include "effects/effect_frame_support.h"
#include "player/builtin_classes.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"

namespace {

using G = AsxPlayerC;

// An effect showing a scene of the document's file list, evaluated without
// drawing.
class AsxPlayerEval : public testing::Test {
protected:
    // Members are initialised before this body runs, so files_ already exists here. The scene is
    // filled before it is added, and from then on the file list owns it. effect_ is declared after
    // files_, so it is destroyed before the file list and its scene.
    AsxPlayerEval()
    {
        scene_ = new AsxSceneC;
        fillCubeScene(*scene_);
        file_ = files_->addFile(scene_);
    }

    // Setting the file is enough for the effect to take in the scene's gizmos: the stored-form
    // test sees six of them right after this, without an evaluation.
    void show() { paramOf<FileParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE)->setFile(file_); }

    Owned<FileListC> files_ = adopt(new FileListC());
    AsxSceneC* scene_; // owned by the file list
    FileHandleC* file_;
    Owned<AsxPlayerC> effect_ = adopt(AsxPlayerC::createEffect());
    // The first argument is the tempo in beats per minute, as the device-notification test reads
    // back from a context built the same way.
    TimeContextC time_{120, 4, 2};
};

TEST(AsxPlayerClass, DescribesTheEffectAndComesBeforeZUvizi)
{
    const PluginClass::ClassDescC& desc = *asxPlayerClassDesc();
    EXPECT_STREQ(desc.name(), "ZED Azerer");
    EXPECT_EQ(desc.classId(), (ClassIdC{0x0B492400, 0x52474F00}));
    EXPECT_EQ(desc.superClassId(), SuperClassIdC(SUPERCLASS_EFFECT));
    EXPECT_STREQ(desc.helpFileName(), "res://enginehelp.html");
    ClassRegistryC registry;
    // The returned count must be 7, and classAt(i) must match the list below, so the effect comes
    // fifth, just before Z-Uvizi.
    ASSERT_EQ(registerBuiltInClasses(registry), 7);
    const char* order[] = {"OpenGL Device Driver", "ASX 3D Scene", "JPG Image", "PNG Image",
                           "ZED Azerer",           "Z-Uvizi",      "Pixel Copy"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(registry.classAt(i)->name(), order[i]);
    Owned<RootObjectC> effect = adopt(registry.createByClass(CLASS_ZED_AZERER));
    EXPECT_NE(dynamic_cast<AsxPlayerC*>(effect.get()), nullptr);
    Owned<RootObjectC> scene = adopt(registry.createByClass(CLASS_ASX_IMPORTER));
    EXPECT_NE(dynamic_cast<AsxSceneC*>(scene.get()), nullptr);
    EXPECT_STREQ(asxSceneClassDesc()->description(), "Importer for ASX 3D scenes");
}

TEST(AsxPlayerGizmos, ParametersOfTheOwnGizmos)
{
    Owned<AsxPlayerC> effect = adopt(AsxPlayerC::createEffect());
    struct ExpectS {
        int gizmo;
        int32_t id;
        const char* label;
        int kind;
        int32_t style;
        bool animatable;
    };
    // Style and animatable flag for each parameter. In this table, FPS and Scene are the only ones
    // that cannot be animated.
    const ExpectS expected[] = {
        {G::GIZMO_TRANSFORM, 0, "Position", PARAM_VECTOR2, 129, true},
        {G::GIZMO_TRANSFORM, 1, "Scale", PARAM_VECTOR2, 33, true},
        {G::GIZMO_ATTRIBUTES, 0, "Size", PARAM_VECTOR2, 1, true},
        {G::GIZMO_ATTRIBUTES, 1, "FPS", PARAM_INT, 1, false},
        {G::GIZMO_ATTRIBUTES, 2, "Camera", PARAM_INT, 2, true},
        {G::GIZMO_ATTRIBUTES, 3, "Mode", PARAM_INT, 2, true},
        {G::GIZMO_ATTRIBUTES, 4, "Wireframe Color", PARAM_COLOR, 16, true},
        {G::GIZMO_ATTRIBUTES, 5, "Scene", PARAM_FILE, 8, false},
        {G::GIZMO_FOG, 0, "Mode", PARAM_INT, 2, true},
        {G::GIZMO_FOG, 1, "Color", PARAM_COLOR, 16, true},
        {G::GIZMO_FOG, 2, "Density", PARAM_FLOAT, 1, true},
        {G::GIZMO_FOG, 3, "Start", PARAM_FLOAT, 1, true},
        {G::GIZMO_FOG, 4, "End", PARAM_FLOAT, 1, true},
    };
    const char* names[] = {"Transform", "Attributes", "Render", "Fog", "Border"};
    ASSERT_EQ(effect->getGizmoCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(effect->getGizmo(i)->getName(), names[i]);
    // Without a scene the effect has only its five own gizmos, so index 5 is already out of range.
    EXPECT_EQ(effect->getGizmo(5), nullptr);
    for (const ExpectS& e : expected) {
        SCOPED_TRACE(e.label);
        const ParameterC* param = effect->getGizmo(e.gizmo)->getParam(e.id);
        ASSERT_NE(param, nullptr);
        EXPECT_STREQ(param->getName(), e.label);
        EXPECT_EQ(param->getId(), e.id);
        EXPECT_EQ(param->getKind(), e.kind);
        EXPECT_EQ(param->getStyle(), e.style);
        EXPECT_EQ((param->getFlags() & PARAM_FLAG_ANIMATABLE) != 0, e.animatable);
    }
    float size[4] = {};
    effect->getGizmo(G::GIZMO_ATTRIBUTES)->getParam(ASX_ATTR_SIZE)->getValueFloats(0, size);
    EXPECT_EQ(size[0], 320.0f);
    EXPECT_EQ(size[1], 200.0f);
    const auto* mode = static_cast<const IntParameterC*>(effect->getGizmo(G::GIZMO_ATTRIBUTES)->getParam(ASX_ATTR_MODE));
    // Nine labels and a maximum of 8 mean the modes run from 0 to 8, one for each label.
    ASSERT_EQ(mode->getLabelCount(), 9);
    EXPECT_STREQ(mode->getLabelText(2), "Wireframe (fill+wirecolor)");
    EXPECT_STREQ(mode->getLabelText(8), "Vertex Arrays");
    EXPECT_EQ(mode->getMaximum(), 8);
    const auto* scene = static_cast<const FileParameterC*>(effect->getGizmo(G::GIZMO_ATTRIBUTES)->getParam(ASX_ATTR_SCENE));
    EXPECT_EQ(scene->getClassFilter(), CLASS_ASX_IMPORTER);
    EXPECT_EQ(scene->getSuperClassFilter(), SuperClassIdC(SUPERCLASS_IMPORT));
    // Position and Scale of the Transform gizmo serve as the effect's default parameters; there is
    // none for rotation.
    EXPECT_STREQ(effect->getDefaultParam(DEFAULT_PARAM_POSITION)->getName(), "Position");
    EXPECT_STREQ(effect->getDefaultParam(DEFAULT_PARAM_SCALE)->getName(), "Scale");
    EXPECT_EQ(effect->getDefaultParam(DEFAULT_PARAM_ROTATION), nullptr);
}

// Each own gizmo stores parameter k in chunk 0x2000 + 0x1000 k; the effect
// stores its five gizmos and none of the scene's.
TEST_F(AsxPlayerEval, StoredFormHoldsTheFiveGizmos)
{
    show();
    // Six gizmos: the five own ones plus the gizmo of the cube scene's light, which the saved
    // bytes must leave out.
    ASSERT_EQ(effect_->getGizmoCount(), 6);
    setInt(*effect_, G::GIZMO_FOG, ASX_FOG_MODE, 2);
    setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, {64, 48});
    const std::vector<uint8_t> bytes = saveEffect(*effect_);
    using Chunks = std::vector<std::pair<uint32_t, uint32_t>>;
    // The effect's chunk 0x3000 holds a chunk 0x1000 first, then one chunk per own gizmo from
    // 0x2000 to 0x6000: Transform, Attributes, Render, Fog, Border.
    EXPECT_EQ(chunksAt(bytes, {0x3000}), (Chunks{{0x1000, 1}, {0x2000, 1}, {0x3000, 1}, {0x4000, 1}, {0x5000, 1}, {0x6000, 1}}));
    // Fog (0x5000) follows the same rule for its parameters: Mode to End sit at 0x2000 to 0x6000,
    // after the chunk 0x1000. Attributes (0x3000) has six parameters, so its chunks reach 0x7000.
    EXPECT_EQ(chunksAt(bytes, {0x3000, 0x5000}), (Chunks{{0x1000, 1}, {0x2000, 1}, {0x3000, 1}, {0x4000, 1}, {0x5000, 1}, {0x6000, 1}}));
    EXPECT_EQ(chunksAt(bytes, {0x3000, 0x3000}),
              (Chunks{{0x1000, 1}, {0x2000, 1}, {0x3000, 1}, {0x4000, 1}, {0x5000, 1}, {0x6000, 1}, {0x7000, 1}}));

    Owned<AsxPlayerC> loaded = adopt(AsxPlayerC::createEffect());
    EXPECT_EQ(loadEffect(*loaded, bytes), CHUNK_OK);
    EXPECT_EQ(paramOf<IntParameterC>(*loaded, G::GIZMO_FOG, ASX_FOG_MODE)->getValue(0), 2);
    EXPECT_EQ(paramOf<Vector2ParameterC>(*loaded, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE)->getValue(0), (Vector2C{64, 48}));
}

TEST_F(AsxPlayerEval, CollectsTheScenesGizmosAfterItsOwn)
{
    auto* extra = new AsxLightC;
    extra->setLightGizmo(AsxLightGizmoC::createLightGizmo());
    scene_->addLight(extra);
    auto* dark = new AsxLightC; // no gizmo: nothing to collect
    scene_->addLight(dark);
    AsxNodeC* cube = scene_->getNode(0);
    auto* child = makeCube(1.0f, "Child");
    child->addAttribute(FloatParameterC::createParam(nullptr, "size_x", 1.0f, 0, 1, true, 0, 0, 0.01f));
    cube->addChild(child);
    cube->addAttribute(FloatParameterC::createParam(nullptr, "angle", 1.0f, 0, 1, true, 0, 0, 0.01f));
    show();

    // The lights come first, in scene order, then the node attribute gizmos, a parent's before its
    // child's. The light without a gizmo adds nothing, so there are 5 + 4 gizmos.
    const GizmoBaseC* expected[] = {scene_->getLight(0)->getLightGizmo(), extra->getLightGizmo(),
                                    cube->getAttributeGizmo(), child->getAttributeGizmo()};
    ASSERT_EQ(effect_->getGizmoCount(), 9);
    for (int i = 0; i < 4; ++i) {
        GizmoBaseC* gizmo = effect_->getGizmo(5 + i);
        EXPECT_EQ(gizmo, expected[i]);
        // Each collected gizmo is renumbered to its index in the effect and names the effect as
        // its parent.
        EXPECT_EQ(gizmo->getId(), 5 + i);
        EXPECT_EQ(gizmo->getParentEffect(), effect_.get());
    }
    EXPECT_EQ(effect_->getGizmo(9), nullptr);

    // "Camera" offers the scene's cameras by name.
    const auto* camera = paramOf<IntParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_CAMERA);
    // One camera gives one label, yet the maximum is 1, the camera count. Index 1 picks no camera,
    // which the box test shows as a null camera with index -1.
    ASSERT_EQ(camera->getLabelCount(), 1);
    EXPECT_STREQ(camera->getLabelText(0), "Front");
    EXPECT_EQ(camera->getMaximum(), 1);

    // No scene, no gizmos of its own.
    paramOf<FileParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE)->setFile(nullptr);
    // Clearing Scene drops the scene's gizmos at once, leaving the five own ones.
    EXPECT_EQ(effect_->getGizmoCount(), 5);
}

// The scene's gizmos outlive the effect: once it is gone they have no
// parent to tell of changes (adding an attribute tells it).
TEST_F(AsxPlayerEval, GizmosLetGoOfAnEffectThatIsGone)
{
    show();
    AsxNodeC* cube = scene_->getNode(0);
    cube->addAttribute(FloatParameterC::createParam(nullptr, "angle", 1.0f, 0, 1, true, 0, 0, 0.01f));
    effect_->evalState(0, &time_);
    ASSERT_EQ(cube->getAttributeGizmo()->getParentEffect(), effect_.get());
    effect_.reset();
    // Destroying the effect clears the parent of the gizmos it collected, both the node's and the
    // light's here.
    EXPECT_EQ(cube->getAttributeGizmo()->getParentEffect(), nullptr);
    EXPECT_EQ(scene_->getLight(0)->getLightGizmo()->getParentEffect(), nullptr);
    // With no parent left, the second attribute has no effect to tell; it only raises the count to
    // 2.
    cube->addAttribute(FloatParameterC::createParam(nullptr, "size_x", 1.0f, 0, 1, true, 0, 0, 0.01f));
    EXPECT_EQ(cube->getAttributeCount(), 2);
}

// A loaded effect, or a scene whose contents were replaced behind its
// handle, collects again at the next evaluation.
TEST_F(AsxPlayerEval, CollectsAgainWhenTheSceneChanges)
{
    show();
    const std::vector<uint8_t> bytes = saveEffect(*effect_);
    Owned<AsxPlayerC> loaded = adopt(AsxPlayerC::createEffect());
    ASSERT_EQ(loadEffect(*loaded, bytes), CHUNK_OK);
    // A loaded effect starts with only its own gizmos. The stored Scene reference does not bring
    // the scene's gizmos back.
    EXPECT_EQ(loaded->getGizmoCount(), 5);
    // The loaded file reference points nowhere until patching; give it the
    // file as patching would.
    paramOf<FileParameterC>(*loaded, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE)->setFile(file_);
    loaded->evalState(0, &time_);
    EXPECT_EQ(loaded->getGizmoCount(), 6);

    AsxSceneContentS content;
    content.lights.push_back(adopt(new AsxLightC));
    content.lights.back()->setLightGizmo(AsxLightGizmoC::createLightGizmo());
    content.lights.push_back(adopt(new AsxLightC));
    content.lights.back()->setLightGizmo(AsxLightGizmoC::createLightGizmo());
    // setContent swaps the scene's lights behind the same file handle. The next evaluation picks
    // up both new light gizmos, giving 5 + 2.
    scene_->setContent(std::move(content));
    loaded->evalState(0, &time_);
    ASSERT_EQ(loaded->getGizmoCount(), 7);
    EXPECT_EQ(loaded->getGizmo(6), scene_->getLight(1)->getLightGizmo());
}

// FPS 10, 160 ticks per frame, first frame 0: one second of composition
// time (2048 ticks) is frame 10, scene tick 1600, whatever the scene's own
// frame speed. The first frame counts on top.
TEST_F(AsxPlayerEval, SceneTicksComeFromTheFrameRate)
{
    struct CaseS {
        int32_t frameSpeed, ticksPerFrame, firstFrame, fps, time, tick;
    };
    // Ticks are (time / 2048 × fps + first frame) × ticks per frame. For example, 1024 at 25 fps
    // is 12.5 frames, so 2000 ticks. 100 at 10 fps is about 0.49 frames, so 78 ticks. -2048 with
    // 100 ticks per frame gives -1000. FPS 0 gives 0. A frame speed of 10 or 30 changes nothing.
    const CaseS cases[] = {
        {30, 160, 0, 10, 2048, 1600}, {10, 160, 0, 10, 2048, 1600}, {30, 160, 5, 10, 2048, 2400},
        {30, 160, 0, 25, 1024, 2000}, {30, 160, 0, 10, 100, 78},    {30, 160, 0, 0, 2048, 0},
        {30, 100, 0, 10, -2048, -1000},
    };
    show();
    for (const CaseS& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps at " << c.time);
        scene_->setTiming({c.frameSpeed, c.ticksPerFrame, c.firstFrame, 100});
        setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_FPS, c.fps);
        effect_->evalState(c.time, &time_);
        EXPECT_EQ(effect_->getState().sceneTime, c.tick);
    }
    // Without a scene the tick is 0.
    paramOf<FileParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE)->setFile(nullptr);
    // With Scene cleared, the tick falls back to 0 even at one second.
    effect_->evalState(2048, &time_);
    EXPECT_EQ(effect_->getState().sceneTime, 0);
}

// "Scene" runs at frame speed / FPS of the composition's time.
TEST_F(AsxPlayerEval, FpsSetsTheScenesTimeScale)
{
    show();
    const auto* param = paramOf<FileParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE);
    EXPECT_EQ(param->getTimeScale(), 1.0f); // 10 frames a second, and so is the scene
    setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_FPS, 20);
    EXPECT_EQ(param->getTimeScale(), 0.5f);
    // The time scale is the scene's frame speed over FPS, so 10 / 20 gives 0.5. FPS 0 gives 1
    // rather than a division by zero.
    setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_FPS, 0);
    EXPECT_EQ(param->getTimeScale(), 1.0f);
}

TEST_F(AsxPlayerEval, BoxCameraAspectAndFog)
{
    show();
    setVector2(*effect_, G::GIZMO_TRANSFORM, ASX_TRANSFORM_POSITION, {100, 50});
    setVector2(*effect_, G::GIZMO_TRANSFORM, ASX_TRANSFORM_SCALE, {2, -1});
    // Size 40 by 20 scaled by (2, -1) is 80 by -20; centred at (100, 50), that gives x from 60 to
    // 140 and y from 40 to 60.
    setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, {40, 20});
    effect_->evalState(0, &time_);
    // Scaled first, then moved; the box is ordered per coordinate.
    EXPECT_EQ(effect_->getBBox(), (BBox2C{{60, 40}, {140, 60}}));
    // Aspect 2 is Size's 40 / 20, not the scaled box's 80 / 20.
    EXPECT_EQ(effect_->getState().aspect, 2.0f);
    EXPECT_EQ(effect_->getState().camera, scene_->getCamera(0));
    EXPECT_TRUE(effect_->hitTest({100, 50}));
    // y 61 lies just above the box's top at 60.
    EXPECT_FALSE(effect_->hitTest({100, 61}));

    setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, {40, 0});
    setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_CAMERA, 1);
    // Size without height gives aspect 1. Camera 1 equals the scene's camera count, so no camera
    // is chosen and the index becomes -1.
    effect_->evalState(0, &time_);
    EXPECT_EQ(effect_->getState().aspect, 1.0f);
    EXPECT_EQ(effect_->getState().camera, nullptr);
    EXPECT_EQ(effect_->getState().cameraIndex, -1);

    // Fog setting 0 maps to state mode 0; settings 1 to 3 map to three distinct nonzero codes.
    const int32_t fogModes[][2] = {{0, 0}, {1, 0x2601}, {2, 0x0800}, {3, 0x0801}};
    for (const auto& [value, mode] : fogModes) {
        auto* fog = paramOf<IntParameterC>(*effect_, G::GIZMO_FOG, ASX_FOG_MODE);
        fog->setValue(0, value);
        effect_->evalState(0, &time_);
        EXPECT_EQ(effect_->getState().fog.mode, mode);
    }
}

// The border's corners: the box's corners, each moved by its shift and the
// size outwards, then by the effect's transform.
TEST_F(AsxPlayerEval, BorderCornersFollowShiftsAndSize)
{
    // No scene is shown: the border comes from the box and the transform alone.
    setVector2(*effect_, G::GIZMO_TRANSFORM, ASX_TRANSFORM_POSITION, {100, 50});
    setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, {40, 20});
    setInt(*effect_, G::GIZMO_BORDER, BORDER_ENABLED, 1);
    setInt(*effect_, G::GIZMO_BORDER, BORDER_SIZE, 3);
    setVector2(*effect_, G::GIZMO_BORDER, BORDER_BL_SHIFT, {-5, -5});
    effect_->evalState(0, &time_);
    const Vector2C* c = effect_->getState().borderCorners;
    // Lower left: x = 100 − 20 (half width) − 3 (border size) − 5 (shift) = 72, and y = 50 − 10 −
    // 3 − 5 = 32. The other three corners have no shift.
    EXPECT_EQ(c[CORNER_LOWER_LEFT], (Vector2C{100 - 20 - 3 - 5, 50 - 10 - 3 - 5}));
    EXPECT_EQ(c[CORNER_LOWER_RIGHT], (Vector2C{100 + 20 + 3, 50 - 10 - 3}));
    EXPECT_EQ(c[CORNER_UPPER_RIGHT], (Vector2C{100 + 20 + 3, 50 + 10 + 3}));
    EXPECT_EQ(c[CORNER_UPPER_LEFT], (Vector2C{100 - 20 - 3, 50 + 10 + 3}));
}

TEST_F(AsxPlayerEval, DeviceNotificationHandsTheTempoToTheParser)
{
    // The parser's time context is process-wide state, so it is reset before and after the test to
    // keep other tests unaffected.
    asxResetSceneTimeContext();
    TimeContextC fast(240, 4, 2);
    // This device event hands the given time context to the scene parser, which then reports its
    // tempo of 240.
    effect_->onDeviceEvent(1, nullptr, &fast);
    EXPECT_TRUE(asxHasSceneTimeContext());
    EXPECT_EQ(asxSceneTimeContext().getBeatsPerMinute(), 240);
    asxResetSceneTimeContext();
}

} // namespace
