#include <new>

#include "composition/parameter_kinds.h"
#include "document/chunk_reader.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_FLOAT_VALUE = 0x3000;
constexpr uint32_t FLOAT_CHUNK_VERSION = 1;

} // namespace

FloatParameterC* FloatParameterC::createParam(GizmoBaseC* parent, const char* name, float value, int32_t id,
                                              int32_t style, bool animatable, float minimum, float maximum,
                                              float increment)
{
    auto* param = new (std::nothrow)
        FloatParameterC(parent, name, value, id, style, animatable, minimum, maximum, increment, nullptr);
    if (param && !param->getController()) {
        param->release();
        return nullptr;
    }
    return param;
}

FloatParameterC::FloatParameterC(GizmoBaseC* parent, const char* name, float value, int32_t id, int32_t style,
                                 bool animatable, float minimum, float maximum, float increment,
                                 EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, animatable, CONTROLLER_FLOAT, restoreSource),
      value_(value),
      increment_(increment)
{
    setRange(minimum, maximum);
    if (getFlags() & PARAM_FLAG_RANGED)
        value_ = clampToRange(value_, minimum_, maximum_);
}

FloatParameterC* FloatParameterC::create()
{
    return createParam(nullptr, "", 0.0f, 0, 0, false, 0.0f, 0.0f, 0.0f);
}

FloatParameterC* FloatParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) FloatParameterC(nullptr, "", 0.0f, 0, 0, false, 0.0f, 0.0f, 0.0f, source);
}

void FloatParameterC::copy(EditableObjectC* source)
{
    auto* param = dynamic_cast<FloatParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

void FloatParameterC::restore(EditableObjectC* source)
{
    auto* param = dynamic_cast<FloatParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::restore(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

bool FloatParameterC::getRange(float* minimum, float* maximum) const
{
    if (minimum)
        minimum[0] = minimum_;
    if (maximum)
        maximum[0] = maximum_;
    return (getFlags() & PARAM_FLAG_RANGED) != 0;
}

int FloatParameterC::setValueFloats(int32_t time, const float* components)
{
    return setValue(time, components[0]);
}

void FloatParameterC::getValueFloats(int32_t time, float* components) const
{
    getValue(time, components[0]);
}

void FloatParameterC::setRange(float minimum, float maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    if (minimum != maximum)
        addFlags(PARAM_FLAG_RANGED);
    else
        removeFlags(PARAM_FLAG_RANGED);
}

int FloatParameterC::setValue(int32_t time, float value)
{
    if (getFlags() & PARAM_FLAG_RANGED)
        value = clampToRange(value, minimum_, maximum_);
    value_ = value;
    if (getFlags() & PARAM_FLAG_ANIMATED)
        storeKey(time, &value_);
    return notifyChanged(time);
}

void FloatParameterC::getValue(int32_t time, float& value) const
{
    if (!isAnimated()) {
        value = value_;
        return;
    }
    getController()->evalFloat(time, value);
    if (getFlags() & PARAM_FLAG_RANGED)
        value = clampToRange(value, minimum_, maximum_);
}

int FloatParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_FLOAT_VALUE, FLOAT_CHUNK_VERSION);
    writer.writeF32(value_);
    writer.writeF32(increment_);
    writer.writeF32(minimum_);
    writer.writeF32(maximum_);
    writer.endChunk();
    return writer.status();
}

int FloatParameterC::loadValueChunk(ChunkReaderC& reader)
{
    if (reader.chunkId() != CHUNK_FLOAT_VALUE || reader.chunkVersion() != FLOAT_CHUNK_VERSION)
        return CHUNK_OK;
    float fields[4] = {};
    for (float& field : fields) {
        if (int rc = reader.readF32(field); rc != CHUNK_OK)
            return rc;
    }
    // Taken as stored, without clamping.
    value_ = fields[0];
    increment_ = fields[1];
    minimum_ = fields[2];
    maximum_ = fields[3];
    return CHUNK_OK;
}
