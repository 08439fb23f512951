#include <new>

#include "composition/parameter_kinds.h"
#include "document/chunk_reader.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_VECTOR2_VALUE = 0x4000;
constexpr uint32_t VECTOR2_CHUNK_VERSION = 1;

} // namespace

Vector2ParameterC* Vector2ParameterC::createParam(GizmoBaseC* parent, const char* name, Vector2C value, int32_t id,
                                                  int32_t style, bool animatable, Vector2C minimum,
                                                  Vector2C maximum, float increment)
{
    auto* param = new (std::nothrow)
        Vector2ParameterC(parent, name, value, id, style, animatable, minimum, maximum, increment, nullptr);
    if (param && !param->getController()) {
        param->release();
        return nullptr;
    }
    return param;
}

Vector2ParameterC::Vector2ParameterC(GizmoBaseC* parent, const char* name, Vector2C value, int32_t id,
                                     int32_t style, bool animatable, Vector2C minimum, Vector2C maximum,
                                     float increment, EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, animatable, CONTROLLER_VECTOR2, restoreSource),
      value_(value),
      increment_(increment)
{
    setRange(minimum, maximum);
    if (getFlags() & PARAM_FLAG_RANGED) {
        value_.x = clampToRange(value_.x, minimum_.x, maximum_.x);
        value_.y = clampToRange(value_.y, minimum_.y, maximum_.y);
    }
}

Vector2ParameterC* Vector2ParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false, {}, {}, 0.0f);
}

Vector2ParameterC* Vector2ParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) Vector2ParameterC(nullptr, "", {}, 0, 0, false, {}, {}, 0.0f, source);
}

void Vector2ParameterC::copy(EditableObjectC* source)
{
    auto* param = dynamic_cast<Vector2ParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

void Vector2ParameterC::restore(EditableObjectC* source)
{
    auto* param = dynamic_cast<Vector2ParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::restore(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

bool Vector2ParameterC::getRange(float* minimum, float* maximum) const
{
    if (minimum) {
        minimum[0] = minimum_.x;
        minimum[1] = minimum_.y;
    }
    if (maximum) {
        maximum[0] = maximum_.x;
        maximum[1] = maximum_.y;
    }
    return (getFlags() & PARAM_FLAG_RANGED) != 0;
}

int Vector2ParameterC::setValueFloats(int32_t time, const float* components)
{
    return setValue(time, Vector2C{components[0], components[1]});
}

void Vector2ParameterC::getValueFloats(int32_t time, float* components) const
{
    const Vector2C value = getValue(time);
    components[0] = value.x;
    components[1] = value.y;
}

void Vector2ParameterC::setRange(Vector2C minimum, Vector2C maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    if (minimum != maximum)
        addFlags(PARAM_FLAG_RANGED);
    else
        removeFlags(PARAM_FLAG_RANGED);
}

int Vector2ParameterC::setValue(int32_t time, Vector2C value)
{
    if (getFlags() & PARAM_FLAG_RANGED) {
        value.x = clampToRange(value.x, minimum_.x, maximum_.x);
        value.y = clampToRange(value.y, minimum_.y, maximum_.y);
    }
    value_ = value;
    if (getFlags() & PARAM_FLAG_ANIMATED) {
        const float components[2] = {value_.x, value_.y};
        storeKey(time, components);
    }
    return notifyChanged(time);
}

void Vector2ParameterC::getValue(int32_t time, Vector2C& value) const
{
    if (!isAnimated()) {
        value = value_;
        return;
    }
    getController()->evalVector2(time, value);
    if (getFlags() & PARAM_FLAG_RANGED) {
        value.x = clampToRange(value.x, minimum_.x, maximum_.x);
        value.y = clampToRange(value.y, minimum_.y, maximum_.y);
    }
}

int Vector2ParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_VECTOR2_VALUE, VECTOR2_CHUNK_VERSION);
    for (float field : {value_.x, value_.y, increment_, minimum_.x, minimum_.y, maximum_.x, maximum_.y})
        writer.writeF32(field);
    writer.endChunk();
    return writer.status();
}

int Vector2ParameterC::loadValueChunk(ChunkReaderC& reader)
{
    if (reader.chunkId() != CHUNK_VECTOR2_VALUE || reader.chunkVersion() != VECTOR2_CHUNK_VERSION)
        return CHUNK_OK;
    float f[7] = {};
    for (float& field : f) {
        if (int rc = reader.readF32(field); rc != CHUNK_OK)
            return rc;
    }
    // Taken as stored, without clamping.
    value_ = {f[0], f[1]};
    increment_ = f[2];
    minimum_ = {f[3], f[4]};
    maximum_ = {f[5], f[6]};
    return CHUNK_OK;
}
