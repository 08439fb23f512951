/*
 * Tests two gizmo types. For the light gizmo, it checks the fixed parameter layout and that a save
 * and load through chunks brings the edited values back. For the attribute gizmo, it checks that
 * loading rebuilds the stored parameters exactly, that asxCreateAttributeParam gives each kind its
 * default, that copy writes values into the parameters the target already has, and that
 * makeRestoreCopy shares parameter objects with its source. Every gizmo is created by a factory
 * and owned through adopt and Owned. Stored bytes come from saveObject and are read back with
 * loadObject or loadFromChunk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asx/scene/attribute_gizmo.h"
#include "asx/scene/light_gizmo.h"
#include "asx_test_support.h"
#include "composition/parameter_kinds.h"

namespace {

TEST(AsxLightGizmo, ParametersByIndex)
{
    // A new gizmo from the factory has the name "Light", no parent effect and id 0, before
    // anything is set on it.
    Owned<AsxLightGizmoC> gizmo = adopt(AsxLightGizmoC::createLightGizmo());
    EXPECT_STREQ(gizmo->getName(), "Light");
    EXPECT_EQ(gizmo->getParentEffect(), nullptr);
    EXPECT_EQ(gizmo->getId(), 0);
    // There is one row per parameter index. value is the first float the parameter reports at time
    // 0.
    struct ExpectS {
        const char* label;
        int kind;
        int32_t id;
        int32_t style;
        float value;
    };
    // The last two rows both carry id 5, so an id cannot tell those two parameters apart.
    const ExpectS expected[LIGHT_PARAM_COUNT] = {
        {"Enabled", PARAM_INT, 0, 2, 1.0f},
        {"Diffuse", PARAM_COLOR, 1, 16, 1.0f},
        {"Specular", PARAM_COLOR, 2, 16, 1.0f},
        {"Intensity", PARAM_FLOAT, 3, 1, 1.0f},
        {"Constant Attenuation", PARAM_FLOAT, 4, 1, 1.0f},
        {"Linear Attenuation", PARAM_FLOAT, 5, 1, 0.0f},
        {"Quadratic Attenuation", PARAM_FLOAT, 5, 1, 0.0f},
    };
    // This is an ASSERT rather than an EXPECT, so the loop never indexes beyond the parameters
    // that exist.
    ASSERT_EQ(gizmo->getParamCount(), LIGHT_PARAM_COUNT);
    for (int i = 0; i < LIGHT_PARAM_COUNT; ++i) {
        SCOPED_TRACE(expected[i].label);
        const ParameterC* param = gizmo->getParam(i);
        EXPECT_STREQ(param->getName(), expected[i].label);
        EXPECT_EQ(param->getKind(), expected[i].kind);
        EXPECT_EQ(param->getId(), expected[i].id);
        EXPECT_EQ(param->getStyle(), expected[i].style);
        // Every light parameter must be animatable, whatever its kind.
        EXPECT_TRUE(param->getFlags() & PARAM_FLAG_ANIMATABLE);
        // Only value[0] is compared, so colours are checked on their first channel only.
        float value[4] = {};
        param->getValueFloats(0, value);
        EXPECT_EQ(value[0], expected[i].value);
        // Every float parameter shares the range -10000 to 10000 and the step 0.01.
        if (expected[i].kind == PARAM_FLOAT) {
            float minimum = 0, maximum = 0;
            param->getRange(&minimum, &maximum);
            EXPECT_EQ(minimum, -10000.0f);
            EXPECT_EQ(maximum, 10000.0f);
            EXPECT_EQ(param->getIncrement(), 0.01f);
        }
    }
    // Enabled is an int parameter with exactly two labels, "False" at 0 and "True" at 1.
    const auto* enabled = static_cast<const IntParameterC*>(gizmo->getParam(LIGHT_PARAM_ENABLED));
    ASSERT_EQ(enabled->getLabelCount(), 2);
    EXPECT_STREQ(enabled->getLabelText(0), "False");
    EXPECT_STREQ(enabled->getLabelText(1), "True");
}

// Each parameter in its own chunk beside the base chunk; the two that share
// an id keep separate chunks, so both come back.
TEST(AsxLightGizmo, StoredByChunkOfEachParameter)
{
    Owned<AsxLightGizmoC> gizmo = adopt(AsxLightGizmoC::createLightGizmo());
    gizmo->setName("Light: Omni");
    // Non-default values are set on three parameters so the load can be told apart from a fresh
    // gizmo.
    static_cast<FloatParameterC*>(gizmo->getParam(LIGHT_PARAM_LINEAR_ATTENUATION))->setValue(0, 0.5f);
    static_cast<FloatParameterC*>(gizmo->getParam(LIGHT_PARAM_QUADRATIC_ATTENUATION))->setValue(0, 0.25f);
    static_cast<ColorParameterC*>(gizmo->getParam(LIGHT_PARAM_SPECULAR))->setValue(0, {0.5f, 0, 0, 1});
    const std::vector<uint8_t> bytes = saveObject(*gizmo);

    std::vector<uint32_t> ids;
    // The callback walks only the top-level chunks. For each one it records the id, checks version
    // 1 and closes the chunk without reading inside it.
    MemoryChunkReaderC reader(nullptr);
    loadFromChunk(reader, bytes, [&](ChunkReaderC& r) {
        while (r.openChunk() == CHUNK_OK) {
            ids.push_back(r.chunkId());
            EXPECT_EQ(r.chunkVersion(), 1u);
            r.closeChunk();
        }
        return CHUNK_OK;
    });
    // The order is fixed: a base chunk first, then seven more. That gives eight ids for seven
    // parameters, including the two that share id 5.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x1000, 0x3000, 0x2001, 0x2002, 0x4000, 0x5000, 0x6000, 0x7000}));

    // The target is a fresh factory gizmo. isLoadFailure accepts any code that is not a failure,
    // where the attribute test demands exactly CHUNK_OK.
    Owned<AsxLightGizmoC> loaded = adopt(AsxLightGizmoC::createLightGizmo());
    EXPECT_FALSE(isLoadFailure(loadObject(bytes, *loaded)));
    EXPECT_STREQ(loaded->getName(), "Light: Omni");
    // evalState(0) runs before getSettings is read, so the settings are checked as evaluated at
    // time 0.
    loaded->evalState(0);
    EXPECT_EQ(loaded->getSettings().linearAttenuation, 0.5f);
    EXPECT_EQ(loaded->getSettings().quadraticAttenuation, 0.25f);
    EXPECT_EQ(loaded->getSettings().specular, (ColorC{0.5f, 0, 0, 1}));
}

// An attribute gizmo with one parameter of each kind, their ids and styles
// as a node gives them.
Owned<AsxAttributeGizmoC> attributesOfEveryKind()
{
    // Parameters are added in the order int, float, vector2, vector3, colour, text and file, so
    // getParam(i) follows that order. Later tests cast index 0 to int, 1 to float, 3 by name and 5
    // to text.
    Owned<AsxAttributeGizmoC> gizmo = adopt(AsxAttributeGizmoC::createGizmo("node"));
    GizmoBaseC* g = gizmo.get();
    IntParameterC* count = IntParameterC::createParam(g, "count", 5, 0, 2, true, 0, 10, 1);
    // This label at value 5 is checked after loading as the int parameter's label 0.
    count->addLabel(5, "five");
    gizmo->addParam(count);
    gizmo->addParam(FloatParameterC::createParam(g, "size_x", 2.5f, 1, 1, true, 0, 0, 0.01f));
    gizmo->addParam(Vector2ParameterC::createParam(g, "offset", {1, 2}, 2, 1, true, {}, {}, 0.1f));
    gizmo->addParam(Vector3ParameterC::createParam(g, "spin", {1, 2, 3}, 3, 1, true, {}, {}, 0.1f));
    gizmo->addParam(ColorParameterC::createParam(g, "color_", {0.5f, 0.5f, 0.25f, 1}, 4, 16, true));
    gizmo->addParam(TextParameterC::createParam(g, "title", "words", 5, 0));
    gizmo->addParam(FileParameterC::createParam(g, "texture", SuperClassIdC(), CLASS_NULL, 6, 8));
    return gizmo;
}

TEST(AsxAttributeGizmo, LoadingMakesTheStoredParameters)
{
    Owned<AsxAttributeGizmoC> gizmo = attributesOfEveryKind();
    // Marking the float as animated and setting it at time 100 stores a keyed value, which is why
    // the values are compared at time 100.
    auto* size = static_cast<FloatParameterC*>(gizmo->getParam(1));
    size->addFlags(PARAM_FLAG_ANIMATED);
    size->setValue(100, 7.0f);
    const std::vector<uint8_t> bytes = saveObject(*gizmo);

    // The target starts with a different name and no parameters. Loading must replace the name
    // with "node" and create all seven parameters.
    Owned<AsxAttributeGizmoC> loaded = adopt(AsxAttributeGizmoC::createGizmo("other"));
    ASSERT_EQ(loadObject(bytes, *loaded), CHUNK_OK);
    EXPECT_STREQ(loaded->getName(), "node");
    ASSERT_EQ(loaded->getParamCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const ParameterC* from = gizmo->getParam(i);
        const ParameterC* param = loaded->getParam(i);
        SCOPED_TRACE(from->getName());
        EXPECT_STREQ(param->getName(), from->getName());
        EXPECT_EQ(param->getKind(), from->getKind());
        EXPECT_EQ(param->getId(), from->getId());
        EXPECT_EQ(param->getStyle(), from->getStyle());
        // Each recreated parameter must report the loaded gizmo as its parent, not the gizmo that
        // was saved.
        EXPECT_EQ(param->getParent(), loaded.get());
        // Four floats are zero-filled, so kinds that write fewer components still compare equal.
        float a[4] = {}, b[4] = {};
        from->getValueFloats(100, a);
        param->getValueFloats(100, b);
        EXPECT_EQ(std::vector<float>(a, a + 4), std::vector<float>(b, b + 4));
    }
    EXPECT_EQ(static_cast<const TextParameterC*>(loaded->getParam(5))->text(), "words");
    EXPECT_STREQ(static_cast<const IntParameterC*>(loaded->getParam(0))->getLabelText(0), "five");
    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(saveObject(*loaded), bytes);
}

TEST(AsxAttributeGizmo, NewParametersHaveTheirKindsDefaults)
{
    // Kinds 0 to 8 are tried. Any kind outside [PARAM_INT, PARAM_FILE] must give nullptr, and each
    // kind inside it must carry the id 3 and style 4 that were passed in.
    for (int kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        Owned<ParameterC> param = adopt(asxCreateAttributeParam(nullptr, kind, "name", 3, 4));
        if (kind < PARAM_INT || kind > PARAM_FILE) {
            EXPECT_EQ(param, nullptr);
            continue;
        }
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getKind(), kind);
        EXPECT_EQ(param->getId(), 3);
        EXPECT_EQ(param->getStyle(), 4);
        // The 9s show which components getValueFloats overwrites. A colour's alpha must become 1,
        // and kinds up to PARAM_VECTOR3 must start at 0.
        float value[4] = {9, 9, 9, 9};
        param->getValueFloats(0, value);
        if (kind == PARAM_COLOR) {
            EXPECT_EQ(value[3], 1.0f);
        } else if (kind <= PARAM_VECTOR3) {
            EXPECT_EQ(value[0], 0.0f);
        }
    }
    // For the text kind, the name passed in becomes its initial text.
    Owned<ParameterC> text = adopt(asxCreateAttributeParam(nullptr, PARAM_TEXT, "caption", 0, 0));
    EXPECT_EQ(static_cast<TextParameterC&>(*text).text(), "caption");
}

TEST(AsxAttributeGizmo, CopyTakesValuesIndexByIndexRestoreShares)
{
    Owned<AsxAttributeGizmoC> source = attributesOfEveryKind();
    Owned<AsxAttributeGizmoC> target = attributesOfEveryKind();
    // Only the source's float changes, so any value seen on the target afterwards came from copy.
    static_cast<FloatParameterC*>(source->getParam(1))->setValue(0, 42.0f);
    // copy must keep the target's own parameter object at index 1, take the source's value into it
    // and leave the parent as the target.
    ParameterC* kept = target->getParam(1);
    target->copy(source.get());
    EXPECT_EQ(target->getParam(1), kept);
    EXPECT_EQ(static_cast<FloatParameterC*>(kept)->getValue(0), 42.0f);
    EXPECT_EQ(kept->getParent(), target.get());

    // The restore copy holds the same parameter pointers as the source. Destroying it must leave
    // the source's shared parameter intact and readable.
    Owned<AsxAttributeGizmoC> copy = adopt(static_cast<AsxAttributeGizmoC*>(source->makeRestoreCopy()));
    ASSERT_EQ(copy->getParamCount(), 7);
    EXPECT_EQ(copy->getParam(3), source->getParam(3));
    copy.reset();
    EXPECT_STREQ(source->getParam(3)->getName(), "spin");
}

} // namespace
