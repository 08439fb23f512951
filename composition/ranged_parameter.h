/*
 * Implements the four numeric parameter kinds with one template. RangedValueTraitsT gives each
 * value type its component access, kind, controller and value chunk id, and RangedParameterT
 * builds every operation as a loop over those components. A value set through setValue, or through
 * setValueFloats after conversion from floats, is clamped when the ranged flag is on and stored in
 * value_; when the parameter is animated it is also keyed on the controller. getValue answers
 * value_, or the controller's curve clamped the same way. setRange keeps the ranged flag in step
 * with the bounds, and one fixed-layout chunk saves and loads the value.
 */
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "base/numeric.h"
#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/anim_controller.h"
#include "composition/parameter.h"
#include "plugin/value_types.h"

// What tells the ranged parameter kinds apart: the value type, its
// components, its chunk and its controller. Ints and floats are the
// one-component cases of the vectors.
template <class V>
struct RangedValueTraitsT;

// Ints have no evaluate member: getValue reads an animated int through evalFloat and truncates it,
// so only the floating kinds need one.
template <>
struct RangedValueTraitsT<int32_t> {
    using Scalar = int32_t;
    static constexpr int COMPONENTS = 1;
    static constexpr ParameterKindE KIND = PARAM_INT;
    static constexpr int CONTROLLER = CONTROLLER_INT;
    static constexpr uint32_t VALUE_CHUNK = 0x2000;
    // The index is ignored, so every component index reaches the single value.
    static Scalar& at(int32_t& value, int) { return value; }
    static Scalar at(const int32_t& value, int) { return value; }
};

template <>
struct RangedValueTraitsT<float> {
    using Scalar = float;
    static constexpr int COMPONENTS = 1;
    static constexpr ParameterKindE KIND = PARAM_FLOAT;
    static constexpr int CONTROLLER = CONTROLLER_FLOAT;
    static constexpr uint32_t VALUE_CHUNK = 0x3000;
    static Scalar& at(float& value, int) { return value; }
    static Scalar at(const float& value, int) { return value; }
    static void evaluate(const AnimControllerC& controller, int32_t time, float& value)
    {
        controller.evalFloat(time, value);
    }
};

template <>
struct RangedValueTraitsT<Vector2C> {
    using Scalar = float;
    static constexpr int COMPONENTS = 2;
    static constexpr ParameterKindE KIND = PARAM_VECTOR2;
    static constexpr int CONTROLLER = CONTROLLER_VECTOR2;
    static constexpr uint32_t VALUE_CHUNK = 0x4000;
    // Index 0 selects x and any other index selects y; the template only loops 0 to COMPONENTS -
    // 1.
    static Scalar& at(Vector2C& value, int i) { return i == 0 ? value.x : value.y; }
    static Scalar at(const Vector2C& value, int i) { return i == 0 ? value.x : value.y; }
    static void evaluate(const AnimControllerC& controller, int32_t time, Vector2C& value)
    {
        controller.evalVector2(time, value);
    }
};

template <>
struct RangedValueTraitsT<Vector3C> {
    using Scalar = float;
    static constexpr int COMPONENTS = 3;
    static constexpr ParameterKindE KIND = PARAM_VECTOR3;
    static constexpr int CONTROLLER = CONTROLLER_VECTOR3;
    static constexpr uint32_t VALUE_CHUNK = 0x5000;
    // 0 selects x, 1 selects y, and any other index selects z.
    static Scalar& at(Vector3C& value, int i) { return i == 0 ? value.x : i == 1 ? value.y : value.z; }
    static Scalar at(const Vector3C& value, int i) { return i == 0 ? value.x : i == 1 ? value.y : value.z; }
    static void evaluate(const AnimControllerC& controller, int32_t time, Vector3C& value)
    {
        controller.evalVector3(time, value);
    }
};

// The parameter kinds whose value is a number or a vector of numbers with a
// range and an increment (IntParameterC, FloatParameterC, Vector2ParameterC,
// Vector3ParameterC). A range is on when minimum and maximum differ; then
// every component is clamped to its own bounds when set, when animated and
// at creation, but a loaded value is taken as stored. The value chunk holds
// the value's components, the increment, the minimum's and the maximum's.
template <class Derived, class V>
class RangedParameterT : public ParameterC {
    using Traits = RangedValueTraitsT<V>;
    using Scalar = typename Traits::Scalar;
    // The component count drives every loop below and the chunk layout.
    static constexpr int N = Traits::COMPONENTS;

public:
    static constexpr ParameterKindE KIND = Traits::KIND;

    // A new parameter; null when memory runs out.
    static Derived* createParam(GizmoBaseC* parent, const char* name, V value, int32_t id, int32_t style,
                                bool animatable, V minimum, V maximum, Scalar increment)
    {
        // nothrow new gives null instead of throwing. A parameter that is built but has no
        // controller is released, and null is returned, the same answer as a failed allocation.
        auto* param = new (std::nothrow)
            Derived(parent, name, value, id, style, animatable, minimum, maximum, increment, nullptr);
        if (param && !param->getController()) {
            param->release();
            return nullptr;
        }
        return param;
    }

    // Does nothing when sameClassSource answers null. Otherwise the base fields are taken first,
    // then the value, range and increment, all without clamping.
    void copy(EditableObjectC* source) override
    {
        auto* param = sameClassSource<Derived>(this, source);
        if (!param)
            return;
        ParameterC::copy(param);
        takeFields(*param);
    }

    // Moves the same fields as copy, but through the base's restore path.
    void restore(EditableObjectC* source) override
    {
        auto* param = sameClassSource<Derived>(this, source);
        if (!param)
            return;
        ParameterC::restore(param);
        takeFields(*param);
    }

    int getKind() const override { return KIND; }
    // For ints the float goes through saturatingTruncate, so an increment of 2.9 becomes 2.
    void setIncrement(float increment) override { increment_ = toScalar(increment); }
    float getIncrement() const override { return static_cast<float>(increment_); }

    // Writes N floats to each non-null array, so callers need arrays of at least the component
    // count. The bounds are written even when the range is off; the return value says whether it
    // is on.
    bool getRange(float* minimum, float* maximum) const override
    {
        for (int i = 0; i < N; ++i) {
            if (minimum)
                minimum[i] = static_cast<float>(Traits::at(minimum_, i));
            if (maximum)
                maximum[i] = static_cast<float>(Traits::at(maximum_, i));
        }
        return (getFlags() & PARAM_FLAG_RANGED) != 0;
    }

    // Builds V from the first N floats, converting for ints through toScalar. It then calls
    // setValue, so clamping, keying and notification work as for a typed set.
    int setValueFloats(int32_t time, const float* components) override
    {
        // Zero-initialised, so no component is left undefined before the loop fills it.
        V value{};
        for (int i = 0; i < N; ++i)
            Traits::at(value, i) = toScalar(components[i]);
        return setValue(time, value);
    }

    void getValueFloats(int32_t time, float* components) const override
    {
        V value{};
        getValue(time, value);
        for (int i = 0; i < N; ++i)
            components[i] = static_cast<float>(Traits::at(value, i));
    }

    // The range is on exactly when minimum != maximum. For example, int bounds 0 and 0 clear the
    // flag and turn off clamping. The current value is not re-clamped here.
    virtual void setRange(V minimum, V maximum)
    {
        minimum_ = minimum;
        maximum_ = maximum;
        if (minimum != maximum)
            addFlags(PARAM_FLAG_RANGED);
        else
            removeFlags(PARAM_FLAG_RANGED);
    }
    virtual V getMinimum() const { return minimum_; }
    virtual V getMaximum() const { return maximum_; }

    // Clamps first, so value_ and any key both hold the clamped value. An animated parameter
    // stores its components as floats in a key at this time. Returns whatever notifyChanged
    // answers.
    virtual int setValue(int32_t time, V value)
    {
        clampIfRanged(value);
        value_ = value;
        if (getFlags() & PARAM_FLAG_ANIMATED) {
            float components[N];
            for (int i = 0; i < N; ++i)
                components[i] = static_cast<float>(Traits::at(value_, i));
            storeKey(time, components);
        }
        return notifyChanged(time);
    }

    virtual void getValue(int32_t time, V& value) const
    {
        // An unanimated parameter answers value_ as it is. An animated one evaluates the
        // controller and is clamped afterwards, because the curve is not limited to the range.
        if (!isAnimated()) {
            value = value_;
            return;
        }
        if constexpr (std::is_integral_v<V>) {
            // Ints animate on a float channel and truncate.
            float channel = 0.0f;
            getController()->evalFloat(time, channel);
            // A channel value of 3.8 reads as 3.
            value = saturatingTruncate(channel);
        } else {
            Traits::evaluate(*getController(), time, value);
        }
        clampIfRanged(value);
    }

    // Relies on the virtual getValue assigning value on every path.
    V getValue(int32_t time) const
    {
        V value;
        getValue(time, value);
        return value;
    }
    // The last value set or loaded, whatever the controller says.
    V storedValue() const { return value_; }

protected:
    // setRange is virtual, but inside this constructor it runs this class's version, not a Derived
    // override. It sets the flag before the initial value is clamped; for example, int value 15
    // with range 0..10 is stored as 10.
    RangedParameterT(GizmoBaseC* parent, const char* name, V value, int32_t id, int32_t style, bool animatable,
                     V minimum, V maximum, Scalar increment, EditableObjectC* restoreSource)
        : ParameterC(parent, name, id, style, animatable, Traits::CONTROLLER, restoreSource),
          value_(value),
          increment_(increment)
    {
        setRange(minimum, maximum);
        clampIfRanged(value_);
    }

    // Layout for N components is N value scalars, the increment, N minimums and N maximums. A
    // Vector3 chunk holds 10 floats: 0-2 value, 3 increment, 4-6 minimum, 7-9 maximum. Ints are
    // written as 32-bit ints.
    int saveValue(ChunkWriterC& writer) const override
    {
        writer.beginChunk(Traits::VALUE_CHUNK, VALUE_CHUNK_VERSION);
        for (int i = 0; i < N; ++i)
            writeScalar(writer, Traits::at(value_, i));
        writeScalar(writer, increment_);
        for (int i = 0; i < N; ++i)
            writeScalar(writer, Traits::at(minimum_, i));
        for (int i = 0; i < N; ++i)
            writeScalar(writer, Traits::at(maximum_, i));
        writer.endChunk();
        return writer.status();
    }

    // A chunk of another id or version is ignored with CHUNK_OK, and reading continues elsewhere.
    int loadValueChunk(ChunkReaderC& reader) override
    {
        if (reader.chunkId() != Traits::VALUE_CHUNK || reader.chunkVersion() != VALUE_CHUNK_VERSION)
            return CHUNK_OK;
        // All 3N+1 scalars are read before any field changes, so a read error returns its code and
        // leaves the parameter untouched.
        Scalar fields[3 * N + 1] = {};
        for (Scalar& field : fields) {
            if (int rc = readScalar(reader, field); rc != CHUNK_OK)
                return rc;
        }
        // Taken as stored, without clamping.
        for (int i = 0; i < N; ++i) {
            Traits::at(value_, i) = fields[i];
            Traits::at(minimum_, i) = fields[N + 1 + i];
            // For N = 2 the fields are value 0-1, increment 2, minimum 3-4 and maximum 5-6. The
            // ranged flag is not recomputed from these bounds.
            Traits::at(maximum_, i) = fields[2 * N + 1 + i];
        }
        increment_ = fields[N];
        return CHUNK_OK;
    }

    static constexpr uint32_t VALUE_CHUNK_VERSION = 1;

private:
    static Scalar toScalar(float value)
    {
        if constexpr (std::is_integral_v<Scalar>)
            return saturatingTruncate(value);
        else
            return value;
    }

    // The scalar type picks the on-disk width for the whole chunk, 32-bit int or 32-bit float.
    static void writeScalar(ChunkWriterC& writer, Scalar value)
    {
        if constexpr (std::is_integral_v<Scalar>)
            writer.writeI32(value);
        else
            writer.writeF32(value);
    }

    static int readScalar(ChunkReaderC& reader, Scalar& value)
    {
        if constexpr (std::is_integral_v<Scalar>)
            return reader.readI32(value);
        else
            return reader.readF32(value);
    }

    // Does nothing when the flag is off. Otherwise each component is clamped to its own bounds, so
    // Vector2 (5, -3) with bounds (0, 0)..(4, 4) becomes (4, 0).
    void clampIfRanged(V& value) const
    {
        if (!(getFlags() & PARAM_FLAG_RANGED))
            return;
        for (int i = 0; i < N; ++i)
            Traits::at(value, i) = clampToRange(Traits::at(value, i), Traits::at(minimum_, i), Traits::at(maximum_, i));
    }

    // Copies the value and bounds without clamping and without touching flags.
    void takeFields(const RangedParameterT& other)
    {
        value_ = other.value_;
        minimum_ = other.minimum_;
        maximum_ = other.maximum_;
        increment_ = other.increment_;
    }

    // The last value set, created or loaded; loaded values bypass clamping.
    V value_;
    V minimum_{};
    V maximum_{};
    // Scalar-typed, so an int parameter always holds a whole-number increment.
    Scalar increment_;
};
