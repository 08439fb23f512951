/*
 * Tests the Z-Uvizi and Pixel Copy effect classes: their plugin descriptors and where the player
 * registers them, the gizmos and default parameters each one exposes, how they save and reload
 * through the chunk format, and how duplicates, copies and restore copies own or share gizmos and
 * parameters. Each test walks a case table with one row per effect, named by SCOPED_TRACE. Effects
 * are edited through the support headers' setters, wrapped in a 0x3000 document chunk by
 * saveEffect, and then compared as saved bytes, sub-chunk lists or evaluated bounding boxes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "composition/effect.h"
#include "effect_frame_support.h"
#include "effects/blur_gizmo.h"
#include "effects/border_gizmo.h"
#include "effects/effect_classes.h"
#include "effects/pixel_copy_effect.h"
#include "effects/render_gizmo.h"
#include "effects/ximage_effect.h"
#include "gizmo_test_support.h"
#include "player/builtin_classes.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"

namespace {

using Z = XImageEffectC;
using PC = PixelCopyEffectC;
using ChunkList = std::vector<std::pair<uint32_t, uint32_t>>;

// Checks each descriptor field by field, then requires that create() yields an EffectC that
// reports the same class id and name as its descriptor.
TEST(EffectClasses, DescriptorsDescribeAndCreateTheirEffects)
{
    struct CaseS {
        PluginClass::ClassDescC* desc;
        const char* name;
        const char* description;
        ClassIdC classId;
        const char* helpFile;
        int gizmoCount;
    } cases[] = {
        {zUviziClassDesc(), "Z-Uvizi", "Z-Uvizi effect", {0x18DA039D, 0xA74B471F}, "res://img_help.html", 5},
        {pixelCopyClassDesc(), "Pixel Copy", "Pixel copy effect", {0x080B072D, 0x1BBB471F}, "res://pcp_help.html", 4},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        PluginClass::ClassDescC& desc = *c.desc;
        EXPECT_EQ(desc.classType(), 1);
        EXPECT_EQ(desc.classId(), c.classId);
        EXPECT_EQ(desc.superClassId(), SuperClassIdC(0x1000000));
        EXPECT_STREQ(desc.name(), c.name);
        EXPECT_STREQ(desc.description(), c.description);
        EXPECT_STREQ(desc.helpFileName(), c.helpFile);
        EXPECT_EQ(desc.extensionCount(), 0);
        // Asking for extension 0 when the count is 0 must give nullptr rather than reading past
        // the end.
        EXPECT_EQ(desc.extension(0), nullptr);
        ASSERT_EQ(desc.requiredDeviceCount(), 1);
        EXPECT_EQ(*desc.requiredDevice(0), (ClassIdC{0, 10000}));
        // Index 1 is one past the single required device, and it must answer CLASS_NULL.
        EXPECT_EQ(*desc.requiredDevice(1), CLASS_NULL);

        Owned<RootObjectC> object = adopt(desc.create());
        auto* effect = dynamic_cast<EffectC*>(object.get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getClassId(), c.classId);
        EXPECT_STREQ(effect->getClassName(), c.name);
        EXPECT_EQ(effect->getSuperClassId(), SuperClassIdC(SUPERCLASS_EFFECT));
        EXPECT_EQ(effect->getGizmoCount(), c.gizmoCount);
        // Asking for the gizmo at index gizmoCount is one past the end, so it must be null.
        EXPECT_EQ(effect->getGizmo(c.gizmoCount), nullptr);
    }
}

TEST(EffectClasses, PlayerRegistersThemLastZUviziFirst)
{
    ClassRegistryC registry;
    // registerBuiltInClasses answers how many classes it added. The two effects must be the last
    // two, Z-Uvizi first, so count must be at least 2 before count - 2 is used as an index.
    const int count = registerBuiltInClasses(registry);
    ASSERT_GE(count, 2);
    EXPECT_EQ(registry.classAt(count - 2), zUviziClassDesc());
    EXPECT_EQ(registry.classAt(count - 1), pixelCopyClassDesc());
    // This looks the class up by its id, not by its position in the registry.
    Owned<RootObjectC> effect = adopt(registry.createByClass(CLASS_PIXEL_COPY));
    EXPECT_NE(dynamic_cast<PixelCopyEffectC*>(effect.get()), nullptr);
}

TEST(EffectClasses, GizmosAndDefaultParametersByRole)
{
    struct CaseS {
        const char* effect;
        std::function<EffectC*()> make;
        std::vector<std::string> gizmos;
        // Labels for getDefaultParam kinds 1 (position) to 4 (pivot).
        const char* roles[4];
    } cases[] = {
        {"Z-Uvizi", [] { return Z::createEffect(); }, {"Transform", "Attributes", "Render", "Border", "Blur"},
         {"Position", "Rotation", "Scale", "Pivot"}},
        {"Pixel Copy", [] { return PC::createEffect(); }, {"Transform", "Attributes", "Render", "Border"},
         {"Position", nullptr, "Scale", "Pivot"}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.effect);
        Owned<EffectC> effect = adopt(c.make());
        for (size_t i = 0; i < c.gizmos.size(); ++i)
            EXPECT_EQ(effect->getGizmo(static_cast<int>(i))->getName(), c.gizmos[i]);
        for (int kind = 1; kind <= 4; ++kind) {
            const ParameterC* param = effect->getDefaultParam(kind);
            // When a kind has no default parameter, nullptr is passed. EXPECT_STREQ treats two
            // null pointers as equal, so Pixel Copy's missing rotation (kind 2) passes only if it
            // is really absent.
            EXPECT_STREQ(param ? param->getName() : nullptr, c.roles[kind - 1]) << "kind " << kind;
        }
        // Kind 5 is past the four known kinds and must give null.
        EXPECT_EQ(effect->getDefaultParam(5), nullptr);
    }
}

// Every gizmo away from its defaults, so that a lost chunk shows.
void editZUvizi(EffectC& effect)
{
    effect.setName("trail");
    effect.setFlags(0x25);
    setVector2(effect, Z::GIZMO_TRANSFORM, XIMAGE_POSITION, {3, 4});
    setFloat(effect, Z::GIZMO_TRANSFORM, XIMAGE_ROTATION, 30);
    setColor(effect, Z::GIZMO_ATTRIBUTES, XIMAGE_FILL_COLOR, {0.5f, 0.25f, 1.0f, 0.75f});
    setInt(effect, Z::GIZMO_RENDER, RENDER_LIGHTING, 0);
    setInt(effect, Z::GIZMO_BORDER, BORDER_ENABLED, 1);
    setVector2(effect, Z::GIZMO_BORDER, BORDER_BL_SHIFT, {1, 2});
    setInt(effect, Z::GIZMO_BLUR, BLUR_ENABLED, 1);
}

// The Pixel Copy counterpart touches each of its four gizmos. The negative pivot and bias check
// that signed values survive a round trip.
void editPixelCopy(EffectC& effect)
{
    effect.setName("echo");
    setVector2(effect, PC::GIZMO_TRANSFORM, PIXEL_COPY_PIVOT, {-5, 6});
    setInt(effect, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_TYPE, 2);
    setFloat(effect, PC::GIZMO_ATTRIBUTES, PIXEL_COPY_RED_BIAS, -3);
    setInt(effect, PC::GIZMO_RENDER, RENDER_BLENDING, 1);
    setInt(effect, PC::GIZMO_BORDER, BORDER_SIZE, 7);
}

TEST(EffectChunks, SaveLoadSaveIsByteIdenticalWithTheBuiltInLayout)
{
    // The border gizmo's sub-chunks, all at version 2, in the order they are stored, which is not
    // the order of their ids.
    const ChunkList border = {{0x1000, 2}, {0x5000, 2}, {0x3000, 2}, {0x7000, 2},
                              {0x8000, 2}, {0x8001, 2}, {0x8002, 2}, {0x8003, 2}};
    struct CaseS {
        const char* effect;
        std::function<EffectC*()> make;
        std::function<void(EffectC&)> edit;
        ChunkList chunks;
        // This is the id of the border gizmo's chunk inside the effect's 0x3000 chunk. Each row
        // lists one more effect chunk than the effect has gizmos: six for Z-Uvizi's five, five for
        // Pixel Copy's four.
        uint32_t borderChunk;
    } cases[] = {
        {"Z-Uvizi", [] { return Z::createEffect(); }, editZUvizi,
         {{0x1000, 1}, {0x2000, 1}, {0x3000, 1}, {0x4000, 1}, {0x5000, 1}, {0x6000, 1}}, 0x5000},
        {"Pixel Copy", [] { return PC::createEffect(); }, editPixelCopy,
         {{0x1000, 1}, {0x2000, 1}, {0x3000, 1}, {0x4000, 1}, {0x5000, 1}}, 0x5000},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.effect);
        Owned<EffectC> original = adopt(c.make());
        c.edit(*original);
        const std::vector<uint8_t> saved = saveEffect(*original);
        // The path {0x3000} lists the effect's own sub-chunks, and {0x3000, borderChunk} goes one
        // level deeper into the border gizmo.
        EXPECT_EQ(chunksAt(saved, {0x3000}), c.chunks);
        EXPECT_EQ(chunksAt(saved, {0x3000, c.borderChunk}), border);

        // A fresh, unedited effect is loaded, so any field that load skips would keep its default
        // and show up in the byte comparison below.
        Owned<EffectC> loaded = adopt(c.make());
        EXPECT_EQ(loadEffect(*loaded, saved), CHUNK_OK);
        EXPECT_STREQ(loaded->getName(), original->getName());
        // Saving the loaded effect must reproduce the first save byte for byte. A chunk that is
        // dropped or loaded into the wrong parameter changes the bytes.
        EXPECT_EQ(saveEffect(*loaded), saved);
    }
}

TEST(EffectChunks, DuplicatesOwnTheirGizmosAndRestoreCopiesShareThem)
{
    struct CaseS {
        const char* effect;
        std::function<EffectC*()> make;
        std::function<void(EffectC&)> edit;
    } cases[] = {
        {"Z-Uvizi", [] { return Z::createEffect(); }, editZUvizi},
        {"Pixel Copy", [] { return PC::createEffect(); }, editPixelCopy},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.effect);
        Owned<EffectC> original = adopt(c.make());
        c.edit(*original);
        const std::vector<uint8_t> saved = saveEffect(*original);

        // duplicate() must give distinct gizmo objects with the same saved bytes, while
        // makeRestoreCopy() must hand out the original's own gizmo pointers.
        Owned<EffectC> twin = adopt(static_cast<EffectC*>(original->duplicate()));
        ASSERT_TRUE(twin);
        EXPECT_EQ(saveEffect(*twin), saved);
        for (int i = 0; i < twin->getGizmoCount(); ++i)
            EXPECT_NE(twin->getGizmo(i), original->getGizmo(i)) << "gizmo " << i;
        // The twin is released before the restore copy is made, so only the original and the undo
        // copy hold the gizmos from here on.
        twin.reset();

        // Releasing a restore copy leaves the shared gizmos alive, and the
        // original takes its own gizmos back unchanged.
        Owned<EffectC> undo = adopt(static_cast<EffectC*>(original->makeRestoreCopy()));
        ASSERT_TRUE(undo);
        for (int i = 0; i < undo->getGizmoCount(); ++i)
            EXPECT_EQ(undo->getGizmo(i), original->getGizmo(i)) << "gizmo " << i;
        // After restore, the undo copy is released. The original must still save the same bytes,
        // so releasing it must not have freed or altered the shared gizmos.
        original->restore(undo.get());
        undo.reset();
        EXPECT_EQ(saveEffect(*original), saved);
    }
}

TEST(BorderGizmo, StoredShiftsReachTheirCornersAndOtherVersionsAreSkipped)
{
    // "BL Shift" is stored in 0x8002 and "BR Shift" in 0x8003, the other way
    // round from their ids.
    Owned<BorderGizmoC> source = adopt(BorderGizmoC::createGizmo(nullptr, 0));
    auto* value = dynamic_cast<Vector2ParameterC*>(source->getParam(BORDER_UL_SHIFT));
    auto* size = dynamic_cast<IntParameterC*>(source->getParam(BORDER_SIZE));
    auto* enabled = dynamic_cast<IntParameterC*>(source->getParam(BORDER_ENABLED));
    ASSERT_TRUE(value && size && enabled);
    // These values are set only on the source. Enabled is stored in a version-2 chunk, but size is
    // written only in a version-1 chunk, so the loaded gizmo must not pick up the 9.
    enabled->setValue(0, 1);
    size->setValue(0, 9);

    const auto document = writeGizmoDocument([&](ChunkWriterC& writer) {
        writeParamChunk(writer, 0x5000, 2, *enabled);
        // One parameter object is reused for both shift chunks, with its value changed between the
        // writes. 0x8002 stores (7, 8) and 0x8003 stores (-7, 8).
        value->setValue(0, {7, 8});
        writeParamChunk(writer, 0x8002, 2, *value);
        value->setValue(0, {-7, 8});
        writeParamChunk(writer, 0x8003, 2, *value);
        writeParamChunk(writer, 0x7000, 1, *size); // an unknown version
    });
    Owned<BorderGizmoC> gizmo = adopt(BorderGizmoC::createGizmo(nullptr, 0));
    // For this document the gizmo's load must report CHUNK_END.
    EXPECT_EQ(loadGizmo(*gizmo, document), CHUNK_END);
    // The getters below are read only after an evaluation at tick 0.
    gizmo->evalState(0);
    EXPECT_TRUE(gizmo->isEnabled());
    EXPECT_EQ(gizmo->getShift(CORNER_LOWER_LEFT), (Vector2C{7, 8}));
    EXPECT_EQ(gizmo->getShift(CORNER_LOWER_RIGHT), (Vector2C{-7, 8}));
    EXPECT_EQ(gizmo->getShift(CORNER_UPPER_LEFT), (Vector2C{0, 0}));
    // Size is still 2, the new gizmo's own value, because the 0x7000 chunk at version 1 was
    // skipped.
    EXPECT_EQ(gizmo->getSize(), 2);
}

} // namespace

// The box an evaluation at tick 0 leaves, which follows position and scale.
BBox2C boxAfterEval(EffectC& effect)
{
    // The box is read only after evalState, at tick 0 with a null second argument, so it reflects
    // the current parameters.
    effect.evalState(0, nullptr);
    return effect.getBBox();
}

TEST(EffectChunks, EvaluationReadsTheParametersTheEffectHoldsNow)
{
    struct CaseS {
        const char* effect;
        std::function<EffectC*()> make;
        int32_t position;
        int32_t scale;
    } cases[] = {
        {"Z-Uvizi", [] { return Z::createEffect(); }, XIMAGE_POSITION, XIMAGE_SCALE},
        {"Pixel Copy", [] { return PC::createEffect(); }, PIXEL_COPY_POSITION, PIXEL_COPY_SCALE},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.effect);
        Owned<EffectC> original = adopt(c.make());
        // Gizmo 0 is the transform gizmo in both effects, and it holds position and scale.
        setVector2(*original, 0, c.position, {40, 30});
        setVector2(*original, 0, c.scale, {2, 3});
        const BBox2C edited = boxAfterEval(*original);

        Owned<EffectC> loaded = adopt(c.make());
        ASSERT_EQ(loadEffect(*loaded, saveEffect(*original)), CHUNK_OK);
        EXPECT_EQ(boxAfterEval(*loaded), edited);

        // A duplicate evaluates its own parameters, not its source's.
        Owned<EffectC> twin = adopt(static_cast<EffectC*>(original->duplicate()));
        ASSERT_TRUE(twin);
        // The twin first evaluates to the same box. Moving only its position must change its box
        // while the original's stays as edited.
        EXPECT_EQ(boxAfterEval(*twin), edited);
        setVector2(*twin, 0, c.position, {-40, -30});
        EXPECT_NE(boxAfterEval(*twin), edited);
        EXPECT_EQ(boxAfterEval(*original), edited);

        // A copy replaces the parameters the effect reads.
        original->copy(twin.get());
        EXPECT_EQ(boxAfterEval(*original), boxAfterEval(*twin));

        // A restore copy evaluates the parameters it shares.
        Owned<EffectC> undo = adopt(static_cast<EffectC*>(twin->makeRestoreCopy()));
        ASSERT_TRUE(undo);
        EXPECT_EQ(boxAfterEval(*undo), boxAfterEval(*twin));
    }
}

TEST(EffectChunks, ParametersAreFoundByIdNotByTheirPlaceInTheGizmo)
{
    struct CaseS {
        const char* effect;
        std::function<EffectC*()> make;
        int32_t position;
        int32_t pivot;
    } cases[] = {
        {"Z-Uvizi", [] { return Z::createEffect(); }, XIMAGE_POSITION, XIMAGE_PIVOT},
        {"Pixel Copy", [] { return PC::createEffect(); }, PIXEL_COPY_POSITION, PIXEL_COPY_PIVOT},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.effect);
        Owned<EffectC> expected = adopt(c.make());
        setVector2(*expected, 0, c.pivot, {5, 6});

        // Without "Position" the pivot moves up to its place; the effect
        // must still read it as the pivot, and the position as missing.
        Owned<EffectC> effect = adopt(c.make());
        setVector2(*effect, 0, c.position, {40, 30});
        setVector2(*effect, 0, c.pivot, {5, 6});
        auto* transform = dynamic_cast<GizmoC*>(effect->getGizmo(0));
        ASSERT_NE(transform, nullptr);
        // Removing index 0 must take out the position parameter, which the next check confirms by
        // id. This moves the pivot into slot 0.
        Owned<ParameterC> removed = adopt(transform->removeParam(0));
        ASSERT_EQ(removed->getId(), c.position);
        removed.reset();
        EXPECT_EQ(effect->getDefaultParam(DEFAULT_PARAM_POSITION), nullptr);
        // The boxes match only if the pivot is still found by its id and the missing position
        // evaluates like the unedited position in the expected effect.
        EXPECT_EQ(boxAfterEval(*effect), boxAfterEval(*expected));
    }
}
