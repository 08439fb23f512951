/*
 * Implements a colour-valued parameter that keeps a stored ColorC and, when animated, reads its
 * value from the colour controller set up through the ParameterC base. Writes go through setValue,
 * which clamps to 0..1 only when the ranged flag is set, records a controller key when the
 * animated flag is set, and then reports the change. Reads return the stored value, or the
 * controller's result clamped to 0..1. The stored value is saved as one chunk of four floats and
 * loaded back only from a chunk with the same id and version.
 */
#include <new>

#include "composition/color_parameter.h"
#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_COLOR_VALUE = 0x6000;
constexpr uint32_t COLOR_CHUNK_VERSION = 1;

ColorC clampToUnit(ColorC color)
{
    // Each channel is clamped on its own with no rescaling; for example (1.2, -0.1, 0.5, 1.0)
    // becomes (1.0, 0.0, 0.5, 1.0).
    auto unit = [](float channel) { return channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel); };
    return {unit(color.r), unit(color.g), unit(color.b), unit(color.a)};
}

} // namespace

ColorParameterC* ColorParameterC::createParam(GizmoBaseC* parent, const char* name, ColorC value, int32_t id,
                                              int32_t style, bool animatable)
{
    auto* param = new (std::nothrow) ColorParameterC(parent, name, value, id, style, animatable, nullptr);
    // A parameter built without its controller is released again, so callers get either a
    // parameter with a controller or null.
    if (param && !param->getController()) {
        param->release();
        return nullptr;
    }
    return param;
}

ColorParameterC::ColorParameterC(GizmoBaseC* parent, const char* name, ColorC value, int32_t id, int32_t style,
                                 bool animatable, EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, animatable, CONTROLLER_COLOR, restoreSource),
      value_(value)
{
}

ColorParameterC* ColorParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false);
}

ColorParameterC* ColorParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) ColorParameterC(nullptr, "", {}, 0, 0, false, source);
}

void ColorParameterC::copy(EditableObjectC* source)
{
    auto* param = sameClassSource<ColorParameterC>(this, source);
    if (!param)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
}

void ColorParameterC::restore(EditableObjectC* source)
{
    auto* param = sameClassSource<ColorParameterC>(this, source);
    if (!param)
        return;
    // Same steps as copy but through the base restore; the colour value itself is a plain copy in
    // both.
    ParameterC::restore(param);
    value_ = param->value_;
}

bool ColorParameterC::getRange(float* minimum, float* maximum) const
{
    // Either pointer may be null; each non-null array is filled for four channels, so it needs
    // room for four floats.
    for (int i = 0; i < 4; ++i) {
        if (minimum)
            minimum[i] = 0.0f;
        if (maximum)
            maximum[i] = 1.0f;
    }
    return true;
}

int ColorParameterC::setValueFloats(int32_t time, const float* components)
{
    // Reads four floats from components in r, g, b, a order.
    return setValue(time, ColorC{components[0], components[1], components[2], components[3]});
}

void ColorParameterC::getValueFloats(int32_t time, float* components) const
{
    const ColorC value = getValue(time);
    components[0] = value.r;
    components[1] = value.g;
    components[2] = value.b;
    components[3] = value.a;
}

int ColorParameterC::setValue(int32_t time, ColorC value)
{
    // The range is fixed; it only applies when a document set the bit.
    value_ = (getFlags() & PARAM_FLAG_RANGED) ? clampToUnit(value) : value;
    if (getFlags() & PARAM_FLAG_ANIMATED) {
        const float components[4] = {value_.r, value_.g, value_.b, value_.a};
        // The key receives the value after any clamping, so the stored value and the new key
        // agree.
        storeKey(time, components);
    }
    return notifyChanged(time);
}

void ColorParameterC::getValue(int32_t time, ColorC& value) const
{
    if (!isAnimated()) {
        value = value_;
        return;
    }
    // Spline overshoot between keys must not leave the displayable range.
    getController()->evalColor(time, value);
    value = clampToUnit(value);
}

int ColorParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_COLOR_VALUE, COLOR_CHUNK_VERSION);
    for (float channel : {value_.r, value_.g, value_.b, value_.a})
        writer.writeF32(channel);
    writer.endChunk();
    return writer.status();
}

int ColorParameterC::loadValueChunk(ChunkReaderC& reader)
{
    // A chunk with another id or version is ignored and reported as success, leaving the value as
    // it was.
    if (reader.chunkId() != CHUNK_COLOR_VALUE || reader.chunkVersion() != COLOR_CHUNK_VERSION)
        return CHUNK_OK;
    float c[4] = {};
    for (float& channel : c) {
        // Values are read into locals, so a short read returns the reader's code before value_ is
        // touched.
        if (int rc = reader.readF32(channel); rc != CHUNK_OK)
            return rc;
    }
    value_ = {c[0], c[1], c[2], c[3]};
    return CHUNK_OK;
}
