/*
 * Provides an effect class for tests and a scoped log that records the calls made into it. Each
 * TestEffectC builds two gizmos of parameters in its constructor and reaches them by fixed
 * position through typed accessors. Its copy and restore walk both gizmos in step with another
 * TestEffectC. Every eval, render, device event and parameter change goes to
 * TestEffectLog::record, which appends to the most recently built log still alive and drops the
 * call when there is none. Logs nest: destroying one makes the one before it current again, so
 * they must end in reverse order of creation, as scoped locals do.
 */
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/effect.h"
#include "composition/gizmo.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "plugin/class_desc.h"

// An effect for tests: two generic gizmos built like a real effect's, the
// built-in chunk convention, and a log of the calls the walks make.

inline constexpr ClassIdC CLASS_TEST_EFFECT{0x7E57EFFE, 0x0C0FFEE0};

// Which walk step a TestEffectCall records; the note on each value says what TestEffectCall::value
// holds for it.
enum TestEffectCallE {
    TEST_CALL_EVAL,         // value: the effect time
    TEST_CALL_RENDER,       // value: 0
    TEST_CALL_DEVICE_EVENT, // value: the code; ticksPerSecond from the time context
    TEST_CALL_PARAM_CHANGED // value: the parameter id
};

// One recorded call; effect names the instance called, so a test can check the order of calls
// across several effects, and ticksPerSecond stays 0 except for device events.
struct TestEffectCall {
    const EffectC* effect;
    TestEffectCallE call;
    int32_t value;
    double ticksPerSecond;
};

// Collects the calls of every test effect while it is alive. Room is
// reserved up front so that recording does not allocate inside a walk.
class TestEffectLog {
public:
    // Keeps the log that was current before this one so the destructor can hand it back, which is
    // why construction and destruction must nest.
    TestEffectLog() : previous_(current())
    {
        // Only the first 256 calls are covered; a longer walk still grows the vector.
        calls_.reserve(256);
        current() = this;
    }
    // Makes the previous log current again rather than clearing the pointer, so an enclosing log
    // resumes recording.
    ~TestEffectLog() { current() = previous_; }
    // Copying is disabled because the static current pointer holds this object's own address.
    TestEffectLog(const TestEffectLog&) = delete;
    TestEffectLog& operator=(const TestEffectLog&) = delete;

    const std::vector<TestEffectCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // Appends only to the current log; with no log alive the call is dropped, so effects also work
    // in tests that never create one.
    static void record(const EffectC* effect, TestEffectCallE call, int32_t value, double ticksPerSecond = 0.0)
    {
        if (TestEffectLog* log = current())
            log->calls_.push_back({effect, call, value, ticksPerSecond});
    }

private:
    // A function-local static holds the current log and starts null; it is returned by reference
    // so the constructor and destructor can reassign it.
    static TestEffectLog*& current()
    {
        static TestEffectLog* log = nullptr;
        return log;
    }

    std::vector<TestEffectCall> calls_;
    TestEffectLog* previous_;
};


// Gizmo 0 "Transform": "Position" (vector2, id 0), "Rotation" (float, id 1),
// "Mode" (int with labels, id 2). Gizmo 1 "Source": "Image" (file of an
// image, id 0), "Color" (id 1), "Text" (id 2).
class TestEffectC : public EffectC {
public:
    // Gizmo positions, also passed as each gizmo's id to createGizmo; GIZMO_COUNT sizes gizmos_
    // and bounds every loop over them.
    enum { GIZMO_TRANSFORM, GIZMO_SOURCE, GIZMO_COUNT };

    explicit TestEffectC(EditableObjectC* restoreSource = nullptr) : EffectC(restoreSource)
    {
        // adopt takes ownership of each created gizmo, and parameters are added in id order 0, 1,
        // 2, the positions the accessors below fetch by.
        gizmos_[GIZMO_TRANSFORM] = adopt(GizmoC::createGizmo(this, "Transform", GIZMO_TRANSFORM));
        GizmoC* transform = gizmos_[GIZMO_TRANSFORM].get();
        transform->addParam(Vector2ParameterC::createParam(transform, "Position", {0.0f, 0.0f}, 0, 129, true,
                                                           {0.0f, 0.0f}, {0.0f, 0.0f}, 0.1f));
        transform->addParam(FloatParameterC::createParam(transform, "Rotation", 0.0f, 1, 65, true, 0.0f, 0.0f, 1.0f));
        // Mode is created apart so its labels -1, 0 and 1 can be attached before it is added; the
        // labels are set only when creation succeeded.
        IntParameterC* mode = IntParameterC::createParam(transform, "Mode", 1, 2, 2, true, -1, 1, 1);
        if (mode) {
            mode->addLabel(-1, "N/A");
            mode->addLabel(0, "Disabled");
            mode->addLabel(1, "Enabled");
        }
        transform->addParam(mode);

        gizmos_[GIZMO_SOURCE] = adopt(GizmoC::createGizmo(this, "Source", GIZMO_SOURCE));
        GizmoC* source = gizmos_[GIZMO_SOURCE].get();
        source->addParam(
            FileParameterC::createParam(source, "Image", SuperClassIdC(SUPERCLASS_IMAGE), CLASS_NULL, 0, 8));
        source->addParam(ColorParameterC::createParam(source, "Color", {1.0f, 1.0f, 1.0f, 1.0f}, 1, 16, true));
        source->addParam(TextParameterC::createParam(source, "Text", "", 2, 1));
    }

    TestEffectC* create() override { return new (std::nothrow) TestEffectC(); }
    TestEffectC* createLinked(EditableObjectC* source) override { return new (std::nothrow) TestEffectC(source); }

    // Copies only from another TestEffectC and ignores itself as a source; gizmos are copied
    // pairwise by position, so both effects must have built the same gizmos.
    void copy(EditableObjectC* source) override
    {
        auto* effect = dynamic_cast<TestEffectC*>(source);
        if (!effect || effect == this)
            return;
        EffectC::copy(source);
        for (int i = 0; i < GIZMO_COUNT; ++i)
            gizmos_[i]->copy(effect->gizmos_[i].get());
        paramChangedAnswer = effect->paramChangedAnswer;
    }

    // A restore copy holds restore copies of the source's gizmos, which share
    // the parameters; a live effect lets its own gizmos take them back.
    void restore(EditableObjectC* source) override
    {
        auto* effect = dynamic_cast<TestEffectC*>(source);
        if (!effect || effect == this)
            return;
        EffectC::restore(source);
        // In a restore copy each gizmo is replaced by a fresh restore copy of the source's gizmo,
        // releasing the one the constructor built; a live effect restores its existing gizmos in
        // place.
        for (int i = 0; i < GIZMO_COUNT; ++i) {
            if (isRestoreCopy())
                gizmos_[i] = adopt(static_cast<GizmoC*>(effect->gizmos_[i]->makeRestoreCopy()));
            else
                gizmos_[i]->restore(effect->gizmos_[i].get());
        }
        paramChangedAnswer = effect->paramChangedAnswer;
    }

    int getGizmoCount() const override { return GIZMO_COUNT; }
    GizmoBaseC* getGizmo(int index) const override
    {
        // Out-of-range indices give null instead of reading past gizmos_.
        return index >= 0 && index < GIZMO_COUNT ? gizmos_[index].get() : nullptr;
    }
    ClassIdC getClassId() const override { return CLASS_TEST_EFFECT; }
    const char* getClassName() const override { return "Test Effect"; }
    void setDefaultFile(FileHandleC* file) override
    {
        if (FileParameterC* param = image())
            param->setFile(file);
    }
    // Only position and rotation are offered as default parameters; any other kind gives null.
    ParameterC* getDefaultParam(int kind) const override
    {
        switch (kind) {
        case DEFAULT_PARAM_POSITION:
            return position();
        case DEFAULT_PARAM_ROTATION:
            return rotation();
        default:
            return nullptr;
        }
    }
    // Logs the parameter id, keeps the gizmo id for the test to read and returns whatever the test
    // put in paramChangedAnswer; the time is not used.
    int onParamChanged(int32_t gizmoId, int32_t paramId, int32_t time) override
    {
        TestEffectLog::record(this, TEST_CALL_PARAM_CHANGED, paramId);
        lastChangedGizmo = gizmoId;
        return paramChangedAnswer;
    }
    void onDeviceEvent(int code, DeviceContextC*, TimeContextC* timeContext) override
    {
        // A missing time context is logged as 0 ticks per second.
        TestEffectLog::record(this, TEST_CALL_DEVICE_EVENT, code, timeContext ? timeContext->getTicksPerSecond() : 0.0);
    }
    // The box is a unit square at the position, enough for hit tests.
    void evalState(int32_t time, TimeContextC*) override
    {
        TestEffectLog::record(this, TEST_CALL_EVAL, time);
        // Without a position parameter the box sits at the origin; a position of (3, 4) at this
        // time gives the box (3, 4) to (4, 5) and a translation by (3, 4).
        const Vector2C at = position() ? position()->getValue(time) : Vector2C{};
        bbox_ = {at, {at.x + 1.0f, at.y + 1.0f}};
        transform_ = Matrix2C::translate(at.x, at.y);
    }
    void render(DeviceContextC*) override { TestEffectLog::record(this, TEST_CALL_RENDER, 0); }

    // Unlike getGizmo this does not check the index, so it must be below GIZMO_COUNT.
    GizmoC* gizmo(int index) const { return gizmos_[index].get(); }
    // Each accessor casts the parameter at a fixed position in its gizmo and gives null when that
    // parameter is not of the expected kind.
    Vector2ParameterC* position() const { return dynamic_cast<Vector2ParameterC*>(gizmo(GIZMO_TRANSFORM)->getParam(0)); }
    FloatParameterC* rotation() const { return dynamic_cast<FloatParameterC*>(gizmo(GIZMO_TRANSFORM)->getParam(1)); }
    IntParameterC* mode() const { return dynamic_cast<IntParameterC*>(gizmo(GIZMO_TRANSFORM)->getParam(2)); }
    FileParameterC* image() const { return dynamic_cast<FileParameterC*>(gizmo(GIZMO_SOURCE)->getParam(0)); }
    ColorParameterC* color() const { return dynamic_cast<ColorParameterC*>(gizmo(GIZMO_SOURCE)->getParam(1)); }
    TextParameterC* text() const { return dynamic_cast<TextParameterC*>(gizmo(GIZMO_SOURCE)->getParam(2)); }

    // Public so a test can choose what onParamChanged returns; copy and restore carry it over.
    int paramChangedAnswer = 0;
    // Stays -1 until onParamChanged has been called.
    int32_t lastChangedGizmo = -1;

private:
    Owned<GizmoC> gizmos_[GIZMO_COUNT];
};

// Builds the class descriptor on the first call and returns that same instance on every later
// call; its create function makes a TestEffectC without a restore source.
inline PluginClass::DescribedClassC& testEffectClassDesc()
{
    static PluginClass::DescribedClassC desc({
        .create = []() -> RootObjectC* { return new (std::nothrow) TestEffectC(); },
        .classType = CLASS_TYPE_EFFECT,
        .classId = CLASS_TEST_EFFECT,
        .superClassId = SuperClassIdC(SUPERCLASS_EFFECT),
        .name = "Test Effect",
        .description = "Effect for tests",
    });
    return desc;
}
