/*
 * Tests what a parameter returns and stores. The getter gives the stored value unless the animated
 * bit is set and the controller has keys. Ranges apply when minimum and maximum differ in at least
 * one component and clamp both stored and animated values, while the colour kind clamps only
 * controller output, to 0..1. The integer kind truncates controller output toward zero before
 * clamping. Setters key the clamped value at the given time, keep one key per time and answer with
 * the parent gizmo's return value. Rate, increment, range readout and the text getter's copy are
 * covered last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "composition/parameter_kinds.h"
#include "composition/parameter_test_support.h"

namespace {

// The kinds that hold numbers, made with one value and one range for every
// component (the colour kind has a fixed range and ignores them).
struct NumericKind {
    const char* name;
    int kind;
    int components;
    int32_t controllerType;
    // Set for the integer kind, whose getter turns a key value of 0.5 into 0.
    bool truncates;
    std::function<ParameterC*(float value, float minimum, float maximum, bool animatable)> make;
};

const std::vector<NumericKind>& numericKinds()
{
    static const std::vector<NumericKind> kinds = {
        {"int", PARAM_INT, 1, CONTROLLER_INT, true,
         [](float v, float lo, float hi, bool a) -> ParameterC* {
             // The int kind receives value and bounds as floats and casts them, so callers pass
             // whole numbers.
             return IntParameterC::createParam(nullptr, "Int", static_cast<int32_t>(v), 3, 1, a,
                                               static_cast<int32_t>(lo), static_cast<int32_t>(hi), 1);
         }},
        {"float", PARAM_FLOAT, 1, CONTROLLER_FLOAT, false,
         [](float v, float lo, float hi, bool a) -> ParameterC* {
             return FloatParameterC::createParam(nullptr, "Float", v, 3, 1, a, lo, hi, 0.5f);
         }},
        {"vector2", PARAM_VECTOR2, 2, CONTROLLER_VECTOR2, false,
         [](float v, float lo, float hi, bool a) -> ParameterC* {
             return Vector2ParameterC::createParam(nullptr, "Vector2", {v, v}, 3, 1, a, {lo, lo}, {hi, hi}, 0.1f);
         }},
        {"vector3", PARAM_VECTOR3, 3, CONTROLLER_VECTOR3, false,
         [](float v, float lo, float hi, bool a) -> ParameterC* {
             return Vector3ParameterC::createParam(nullptr, "Vector3", {v, v, v}, 3, 1, a, {lo, lo, lo},
                                                   {hi, hi, hi}, 0.1f);
         }},
        {"color", PARAM_COLOR, 4, CONTROLLER_COLOR, false,
         [](float v, float, float, bool a) -> ParameterC* {
             // Colour takes no bounds, so lo and hi are dropped.
             return ColorParameterC::createParam(nullptr, "Color", {v, v, v, v}, 3, 16, a);
         }},
    };
    return kinds;
}

std::vector<float> filled(int components, float value)
{
    return std::vector<float>(static_cast<size_t>(components), value);
}

// Puts one key with `value` in every channel at `time`.
void addKey(ParameterC& param, int32_t time, float value)
{
    // Keys go straight to the controller, so no parent is notified and the range is not applied
    // when the key is written; it applies when the value is read, as the clamping checks show.
    AnimKeyC* key = param.getController()->addKey(time);
    const float values[MAX_KEY_CHANNELS] = {value, value, value, value};
    key->setValues(values);
    param.getController()->updateTangents();
}

TEST(ParameterConstruction, FlagsRateControllerAndKind)
{
    for (const NumericKind& kind : numericKinds()) {
        SCOPED_TRACE(kind.name);
        for (bool animatable : {false, true}) {
            Owned<ParameterC> param = adopt(kind.make(0.0f, 0.0f, 0.0f, animatable));
            ASSERT_NE(param, nullptr);
            // A fresh parameter has flags 0x280 when animatable and 0x80 otherwise, rate 60, and
            // an empty controller of the matching type.
            EXPECT_EQ(param->getFlags(), animatable ? 0x280u : 0x80u);
            EXPECT_EQ(param->getRate(), 60);
            EXPECT_EQ(param->getKind(), kind.kind);
            ASSERT_NE(param->getController(), nullptr);
            EXPECT_EQ(param->getController()->getType(), kind.controllerType);
            EXPECT_EQ(param->getController()->getKeyCount(), 0);
        }
    }
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "Text", "abc", 1, 0));
    Owned<FileParameterC> file = adopt(FileParameterC::createParam(nullptr, "File", {}, {}, 2, 8));
    for (ParameterC* param : {static_cast<ParameterC*>(text.get()), static_cast<ParameterC*>(file.get())}) {
        EXPECT_EQ(param->getFlags(), 0x80u);
        // Text and file parameters have no controller and only the non-animatable flags.
        EXPECT_EQ(param->getController(), nullptr);
    }
    EXPECT_EQ(text->getKind(), PARAM_TEXT);
    EXPECT_EQ(file->getKind(), PARAM_FILE);
}

TEST(ParameterValue, StoredValueUnlessAnimatedWithKeys)
{
    for (const NumericKind& kind : numericKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ParameterC> param = adopt(kind.make(1.0f, 0.0f, 0.0f, true));
        const std::vector<float> stored = filled(kind.components, 1.0f);

        param->addFlags(PARAM_FLAG_ANIMATED);
        // An animated parameter with no keys still reports its stored value.
        EXPECT_EQ(valueAt(*param, 10, kind.components), stored) << "animated without keys";

        addKey(*param, 0, 0.5f);
        // With one key at 0.5, the float kinds read 0.5 at time 10 and the int kind reads 0,
        // because it truncates.
        EXPECT_EQ(valueAt(*param, 10, kind.components), filled(kind.components, kind.truncates ? 0.0f : 0.5f))
            << "animated with a key";

        param->removeFlags(PARAM_FLAG_ANIMATED);
        // Keys are ignored while the animated bit is off.
        EXPECT_EQ(valueAt(*param, 10, kind.components), stored) << "keys without the animated bit";
    }
}

TEST(ParameterValue, EqualBoundsMeanNoRange)
{
    // Minimum and maximum are both 0, so there is no range and -1 is kept.
    Owned<IntParameterC> stencil = adopt(IntParameterC::createParam(nullptr, "Stencil Mask", -1, 22, 1, true, 0, 0, 1));
    EXPECT_EQ(stencil->getValue(0), -1);
    EXPECT_EQ(stencil->getFlags() & PARAM_FLAG_RANGED, 0u);

    Owned<IntParameterC> depth = adopt(IntParameterC::createParam(nullptr, "Depth Test", 5, 15, 2, true, -1, 1, 1));
    // A default of 5 with the range -1..1 becomes 1 at creation.
    EXPECT_EQ(depth->getValue(0), 1) << "the default is clamped once";
    EXPECT_NE(depth->getFlags() & PARAM_FLAG_RANGED, 0u);

    // Vectors are ranged as soon as one component's bounds differ, and each
    // component is clamped to its own bounds.
    Owned<Vector2ParameterC> partly =
        adopt(Vector2ParameterC::createParam(nullptr, "Offset", {5, 5}, 0, 1, true, {0, 0}, {0, 10}, 0.1f));
    EXPECT_NE(partly->getFlags() & PARAM_FLAG_RANGED, 0u);
    // The first component's bounds are 0..0, yet 5 is clamped to 0 because the vector as a whole
    // is ranged; the second stays 5 within 0..10.
    EXPECT_EQ(partly->getValue(0), (Vector2C{0, 5}));
    Owned<Vector3ParameterC> flat =
        adopt(Vector3ParameterC::createParam(nullptr, "Point", {5, 5, 5}, 0, 1, true, {2, 2, 2}, {2, 2, 2}, 0.1f));
    EXPECT_EQ(flat->getFlags() & PARAM_FLAG_RANGED, 0u);
    // Every component has equal bounds, so nothing is clamped.
    EXPECT_EQ(flat->getValue(0), (Vector3C{5, 5, 5}));

    // setRange does not clamp what is already stored.
    stencil->setRange(0, 3);
    EXPECT_NE(stencil->getFlags() & PARAM_FLAG_RANGED, 0u);
    EXPECT_EQ(stencil->getValue(0), -1);
    // Equal bounds clear the ranged flag again.
    stencil->setRange(4, 4);
    EXPECT_EQ(stencil->getFlags() & PARAM_FLAG_RANGED, 0u);
}

TEST(ParameterValue, RangedKindsClampStoredAndAnimatedValues)
{
    for (const NumericKind& kind : numericKinds()) {
        // Colour is skipped: its range is fixed at 0..1 and does not clamp stored values.
        if (kind.kind == PARAM_COLOR)
            continue;
        SCOPED_TRACE(kind.name);
        Owned<ParameterC> ranged = adopt(kind.make(1.0f, 0.0f, 10.0f, true));
        const std::vector<float> high = filled(kind.components, 15.0f);
        const std::vector<float> low = filled(kind.components, -15.0f);
        // Before the animated bit is set, 15 reads back as 10 and -15 as 0.
        ranged->setValueFloats(0, high.data());
        EXPECT_EQ(valueAt(*ranged, 0, kind.components), filled(kind.components, 10.0f));
        ranged->setValueFloats(0, low.data());
        EXPECT_EQ(valueAt(*ranged, 0, kind.components), filled(kind.components, 0.0f));

        ranged->addFlags(PARAM_FLAG_ANIMATED);
        // The key holds 20 because it is written on the controller directly; the getter clamps it
        // to 10.
        addKey(*ranged, 0, 20.0f);
        EXPECT_EQ(valueAt(*ranged, 0, kind.components), filled(kind.components, 10.0f)) << "key above the range";

        // With no range, 15 is kept as set.
        Owned<ParameterC> free = adopt(kind.make(1.0f, 0.0f, 0.0f, true));
        free->setValueFloats(0, high.data());
        EXPECT_EQ(valueAt(*free, 0, kind.components), high);
    }
}

TEST(ParameterValue, IntTruncatesTheControllerTowardZeroThenClamps)
{
    struct Case {
        float key;
        int32_t minimum, maximum;
        int32_t expected;
    };
    // Controller output is truncated toward zero first and then clamped when the range is not
    // empty: -1.7 gives -1 without a range but 0 within 0..5, and 3.9 gives 3. Values beyond the
    // int32 range become INT32_MIN and INT32_MAX.
    const Case cases[] = {
        {-1.7f, 0, 0, -1}, {-0.5f, 0, 0, 0}, {2.9f, 0, 0, 2},  {-1.7f, 0, 5, 0},
        {7.9f, 0, 5, 5},   {3.9f, 0, 5, 3},  {-1e20f, 0, 0, INT32_MIN}, {1e20f, 0, 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Owned<IntParameterC> param =
            adopt(IntParameterC::createParam(nullptr, "Int", 0, 0, 1, true, c.minimum, c.maximum, 1));
        param->addFlags(PARAM_FLAG_ANIMATED);
        addKey(*param, 0, c.key);
        EXPECT_EQ(param->getValue(100), c.expected);
        float asFloat = 0.0f;
        param->getValueFloats(100, &asFloat);
        // getValueFloats returns the truncated, clamped integer as a float, not the raw key value.
        EXPECT_EQ(asFloat, static_cast<float>(c.expected));
    }
}

TEST(ParameterValue, ColorClampsOnlyAnimatedValues)
{
    Owned<ColorParameterC> color =
        adopt(ColorParameterC::createParam(nullptr, "Fill Color", {1.2f, -0.5f, 0.5f, 1.0f}, 0, 16, true));
    // Created outside 0..1 and kept as given: stored colour values are not clamped.
    EXPECT_EQ(color->getValue(0), (ColorC{1.2f, -0.5f, 0.5f, 1.0f}));
    color->setValue(0, {2.0f, 0.25f, -1.0f, 1.0f});
    EXPECT_EQ(color->getValue(0), (ColorC{2.0f, 0.25f, -1.0f, 1.0f})) << "not ranged: kept as set";

    color->addFlags(PARAM_FLAG_ANIMATED);
    AnimKeyC* key = color->getController()->addKey(0);
    const float values[4] = {1.2f, -0.3f, 0.5f, 1.0f};
    key->setValues(values);
    // With the animated bit and a key, 1.2 becomes 1 and -0.3 becomes 0, while 0.5 and 1 pass
    // through.
    EXPECT_EQ(color->getValue(50), (ColorC{1.0f, 0.0f, 0.5f, 1.0f}));
}

TEST(ParameterValue, SettingAnAnimatedValueKeepsOneKeyPerTime)
{
    for (const NumericKind& kind : numericKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ParameterC> param = adopt(kind.make(0.0f, 0.0f, 0.0f, true));
        AnimControllerC* controller = param->getController();

        const std::vector<float> one = filled(kind.components, 1.0f);
        param->setValueFloats(50, one.data());
        EXPECT_EQ(controller->getKeyCount(), 0) << "not animated: no key";

        param->addFlags(PARAM_FLAG_ANIMATED);
        // Now that the parameter is animated, setting a value at time 50 adds a key.
        param->setValueFloats(50, one.data());
        ASSERT_EQ(controller->getKeyCount(), 1);
        AnimKeyC* key = controller->getKeyAtTime(50);
        ASSERT_NE(key, nullptr);

        const std::vector<float> three = filled(kind.components, 3.0f);
        // A second set at the same time rewrites the existing key object instead of adding
        // another.
        param->setValueFloats(50, three.data());
        ASSERT_EQ(controller->getKeyCount(), 1);
        EXPECT_EQ(controller->getKeyAtTime(50), key);
        // The buffer holds MAX_KEY_CHANNELS floats so that any channel count fits, and is then cut
        // to the kind's components.
        std::vector<float> keyValues(MAX_KEY_CHANNELS, 0.0f);
        key->getValues(keyValues.data());
        keyValues.resize(static_cast<size_t>(kind.components));
        EXPECT_EQ(keyValues, three);

        // A new time adds a second key.
        param->setValueFloats(80, one.data());
        EXPECT_EQ(controller->getKeyCount(), 2);

        // The stored value always holds the last value set.
        param->removeFlags(PARAM_FLAG_ANIMATED);
        EXPECT_EQ(valueAt(*param, 0, kind.components), one);
    }
}

TEST(ParameterValue, RangedAnimatedSetterKeysTheClampedValue)
{
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "Alpha", 0.5f, 1, 1, true, 0, 1, 0.01f));
    param->addFlags(PARAM_FLAG_ANIMATED);
    // 4 lies above the range 0..1, so the key written at time 10 holds 1.
    param->setValue(10, 4.0f);
    float keyed = 0.0f;
    param->getController()->getKeyAtTime(10)->getValues(&keyed);
    EXPECT_EQ(keyed, 1.0f);
}

TEST(ParameterValue, SettersAnswerWithTheParentsAnswer)
{
    RecordingGizmoC gizmo;
    Owned<IntParameterC> integer = adopt(IntParameterC::createParam(&gizmo, "I", 0, 4, 1, true, 0, 0, 1));
    Owned<FloatParameterC> real = adopt(FloatParameterC::createParam(&gizmo, "F", 0, 5, 1, true, 0, 0, 1));
    Owned<Vector2ParameterC> v2 = adopt(Vector2ParameterC::createParam(&gizmo, "V2", {}, 6, 1, true, {}, {}, 1));
    Owned<Vector3ParameterC> v3 = adopt(Vector3ParameterC::createParam(&gizmo, "V3", {}, 7, 1, true, {}, {}, 1));
    Owned<ColorParameterC> color = adopt(ColorParameterC::createParam(&gizmo, "C", {}, 8, 16, true));
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(&gizmo, "T", "", 9, 0));

    // Each setter notifies the parent with its own id and the given time, and returns 7, the
    // gizmo's answer.
    EXPECT_EQ(integer->setValue(11, 1), 7);
    EXPECT_EQ(real->setValue(12, 1.0f), 7);
    EXPECT_EQ(v2->setValue(13, {1, 1}), 7);
    EXPECT_EQ(v3->setValue(14, {1, 1, 1}), 7);
    EXPECT_EQ(color->setValue(15, {1, 1, 1, 1}), 7);
    EXPECT_EQ(text->setValue(16, "changed"), 7);
    const float components[4] = {2, 2, 2, 2};
    EXPECT_EQ(real->setValueFloats(17, components), 7);
    EXPECT_EQ(text->setValueFloats(18, components), 0) << "text ignores the generic setter";

    // The float parameter's generic setter notifies under its id 5, and the text parameter's
    // generic call adds no entry.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{4, 11}, {5, 12}, {6, 13}, {7, 14},
                                                               {8, 15}, {9, 16}, {5, 17}};
    EXPECT_EQ(gizmo.changes, expected);

    Owned<FloatParameterC> orphan = adopt(FloatParameterC::createParam(nullptr, "F", 0, 5, 1, true, 0, 0, 1));
    // Without a parent, the setter returns 0.
    EXPECT_EQ(orphan->setValue(0, 1.0f), 0);
}

TEST(ParameterProperties, RateIsAtLeastOne)
{
    Owned<FloatParameterC> param = adopt(FloatParameterC::createParam(nullptr, "F", 0, 0, 1, true, 0, 0, 1));
    // Rates below 1 become 1, and the others are kept.
    for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {30, 30}}) {
        param->setRate(given);
        EXPECT_EQ(param->getRate(), kept) << given;
    }
}

TEST(ParameterProperties, IncrementPerKind)
{
    Owned<IntParameterC> integer = adopt(IntParameterC::createParam(nullptr, "I", 0, 0, 1, true, 0, 0, 4));
    EXPECT_EQ(integer->getIncrement(), 4.0f);
    // The int increment is truncated toward zero: 2.9 becomes 2, -2.9 becomes -2 and 0.5 becomes
    // 0; negative increments are kept.
    for (auto [given, kept] : {std::pair{2.9f, 2.0f}, {-2.9f, -2.0f}, {0.5f, 0.0f}}) {
        integer->setIncrement(given);
        EXPECT_EQ(integer->getIncrement(), kept) << given;
    }
    Owned<Vector3ParameterC> v3 = adopt(Vector3ParameterC::createParam(nullptr, "V", {}, 0, 1, true, {}, {}, 0.1f));
    v3->setIncrement(0.25f);
    EXPECT_EQ(v3->getIncrement(), 0.25f);

    Owned<ColorParameterC> color = adopt(ColorParameterC::createParam(nullptr, "C", {}, 0, 16, true));
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "T", "", 0, 0));
    Owned<FileParameterC> file = adopt(FileParameterC::createParam(nullptr, "F", {}, {}, 0, 8));
    for (ParameterC* fixed : std::initializer_list<ParameterC*>{color.get(), text.get(), file.get()})
        fixed->setIncrement(9.0f);
    // Colour, text and file ignore setIncrement and keep their fixed increments.
    EXPECT_EQ(color->getIncrement(), 0.00390625f);
    EXPECT_EQ(text->getIncrement(), 1.0f);
    EXPECT_EQ(file->getIncrement(), 1.0f);
}

TEST(ParameterProperties, RangeAsFloats)
{
    float minimum[4] = {-9, -9, -9, -9};
    float maximum[4] = {-9, -9, -9, -9};
    Owned<Vector2ParameterC> v2 =
        adopt(Vector2ParameterC::createParam(nullptr, "V", {}, 0, 1, true, {-1, -2}, {3, 4}, 0.1f));
    // getRange returns whether the parameter is ranged and writes one float per component, leaving
    // the rest of the arrays untouched.
    EXPECT_TRUE(v2->getRange(minimum, maximum));
    EXPECT_EQ(minimum[0], -1.0f);
    EXPECT_EQ(minimum[1], -2.0f);
    EXPECT_EQ(maximum[1], 4.0f);
    EXPECT_EQ(minimum[2], -9.0f) << "one float per component only";

    Owned<IntParameterC> integer = adopt(IntParameterC::createParam(nullptr, "I", 0, 0, 1, true, 2, 2, 1));
    // Bounds of 2..2 are not a range, so the result is false, yet minimum[0] is still written with
    // 2.
    EXPECT_FALSE(integer->getRange(minimum, maximum));
    EXPECT_EQ(minimum[0], 2.0f);

    Owned<ColorParameterC> color = adopt(ColorParameterC::createParam(nullptr, "C", {}, 0, 16, true));
    // Colour is always ranged 0..1.
    EXPECT_TRUE(color->getRange(minimum, maximum));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(minimum[i], 0.0f);
        EXPECT_EQ(maximum[i], 1.0f);
    }

    float untouched[4] = {-9, -9, -9, -9};
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "T", "", 0, 0));
    // Text has no range and writes nothing.
    EXPECT_FALSE(text->getRange(untouched, untouched));
    EXPECT_EQ(untouched[0], -9.0f);
}

TEST(TextParameter, GetterCopiesLikeStrncpy)
{
    Owned<TextParameterC> text = adopt(TextParameterC::createParam(nullptr, "Text", "Hello", 0, 0));

    char shortBuffer[8];
    std::memset(shortBuffer, '#', sizeof shortBuffer);
    // With size 4 the buffer gets "Hell" with no terminator and the fifth byte stays '#'; the
    // return value is the whole text.
    EXPECT_STREQ(text->getValue(0, shortBuffer, 4), "Hello");
    EXPECT_EQ(std::string(shortBuffer, 5), "Hell#") << "no terminator when the text is as long as the size";

    char longBuffer[8];
    std::memset(longBuffer, '#', sizeof longBuffer);
    text->getValue(0, longBuffer, sizeof longBuffer);
    EXPECT_EQ(std::string(longBuffer, 8), std::string("Hello\0\0\0", 8)) << "the rest is zero-filled";

    // With a null buffer the text is still returned.
    EXPECT_STREQ(text->getValue(0, nullptr, 100), "Hello");
    // Setting a null text leaves an empty text.
    text->setValue(0, nullptr);
    EXPECT_STREQ(text->getValue(0, nullptr, 0), "");
}

} // namespace
