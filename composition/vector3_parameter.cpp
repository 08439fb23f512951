#include <new>

#include "composition/parameter_kinds.h"
#include "document/chunk_reader.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_VECTOR3_VALUE = 0x5000;
constexpr uint32_t VECTOR3_CHUNK_VERSION = 1;

} // namespace

Vector3ParameterC* Vector3ParameterC::createParam(GizmoBaseC* parent, const char* name, Vector3C value, int32_t id,
                                                  int32_t style, bool animatable, Vector3C minimum,
                                                  Vector3C maximum, float increment)
{
    auto* param = new (std::nothrow)
        Vector3ParameterC(parent, name, value, id, style, animatable, minimum, maximum, increment, nullptr);
    if (param && !param->getController()) {
        param->release();
        return nullptr;
    }
    return param;
}

Vector3ParameterC::Vector3ParameterC(GizmoBaseC* parent, const char* name, Vector3C value, int32_t id,
                                     int32_t style, bool animatable, Vector3C minimum, Vector3C maximum,
                                     float increment, EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, animatable, CONTROLLER_VECTOR3, restoreSource),
      value_(value),
      increment_(increment)
{
    setRange(minimum, maximum);
    if (getFlags() & PARAM_FLAG_RANGED) {
        value_.x = clampToRange(value_.x, minimum_.x, maximum_.x);
        value_.y = clampToRange(value_.y, minimum_.y, maximum_.y);
        value_.z = clampToRange(value_.z, minimum_.z, maximum_.z);
    }
}

Vector3ParameterC* Vector3ParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false, {}, {}, 0.0f);
}

Vector3ParameterC* Vector3ParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) Vector3ParameterC(nullptr, "", {}, 0, 0, false, {}, {}, 0.0f, source);
}

void Vector3ParameterC::copy(EditableObjectC* source)
{
    auto* param = dynamic_cast<Vector3ParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

void Vector3ParameterC::restore(EditableObjectC* source)
{
    auto* param = dynamic_cast<Vector3ParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::restore(param);
    value_ = param->value_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    increment_ = param->increment_;
}

bool Vector3ParameterC::getRange(float* minimum, float* maximum) const
{
    if (minimum) {
        minimum[0] = minimum_.x;
        minimum[1] = minimum_.y;
        minimum[2] = minimum_.z;
    }
    if (maximum) {
        maximum[0] = maximum_.x;
        maximum[1] = maximum_.y;
        maximum[2] = maximum_.z;
    }
    return (getFlags() & PARAM_FLAG_RANGED) != 0;
}

int Vector3ParameterC::setValueFloats(int32_t time, const float* components)
{
    return setValue(time, Vector3C{components[0], components[1], components[2]});
}

void Vector3ParameterC::getValueFloats(int32_t time, float* components) const
{
    const Vector3C value = getValue(time);
    components[0] = value.x;
    components[1] = value.y;
    components[2] = value.z;
}

void Vector3ParameterC::setRange(Vector3C minimum, Vector3C maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    if (minimum != maximum)
        addFlags(PARAM_FLAG_RANGED);
    else
        removeFlags(PARAM_FLAG_RANGED);
}

int Vector3ParameterC::setValue(int32_t time, Vector3C value)
{
    if (getFlags() & PARAM_FLAG_RANGED) {
        value.x = clampToRange(value.x, minimum_.x, maximum_.x);
        value.y = clampToRange(value.y, minimum_.y, maximum_.y);
        value.z = clampToRange(value.z, minimum_.z, maximum_.z);
    }
    value_ = value;
    if (getFlags() & PARAM_FLAG_ANIMATED) {
        const float components[3] = {value_.x, value_.y, value_.z};
        storeKey(time, components);
    }
    return notifyChanged(time);
}

void Vector3ParameterC::getValue(int32_t time, Vector3C& value) const
{
    if (!isAnimated()) {
        value = value_;
        return;
    }
    getController()->evalVector3(time, value);
    if (getFlags() & PARAM_FLAG_RANGED) {
        value.x = clampToRange(value.x, minimum_.x, maximum_.x);
        value.y = clampToRange(value.y, minimum_.y, maximum_.y);
        value.z = clampToRange(value.z, minimum_.z, maximum_.z);
    }
}

int Vector3ParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_VECTOR3_VALUE, VECTOR3_CHUNK_VERSION);
    for (float field : {value_.x, value_.y, value_.z, increment_, minimum_.x, minimum_.y, minimum_.z, maximum_.x,
                        maximum_.y, maximum_.z})
        writer.writeF32(field);
    writer.endChunk();
    return writer.status();
}

int Vector3ParameterC::loadValueChunk(ChunkReaderC& reader)
{
    if (reader.chunkId() != CHUNK_VECTOR3_VALUE || reader.chunkVersion() != VECTOR3_CHUNK_VERSION)
        return CHUNK_OK;
    float f[10] = {};
    for (float& field : f) {
        if (int rc = reader.readF32(field); rc != CHUNK_OK)
            return rc;
    }
    // Taken as stored, without clamping.
    value_ = {f[0], f[1], f[2]};
    increment_ = f[3];
    minimum_ = {f[4], f[5], f[6]};
    maximum_ = {f[7], f[8], f[9]};
    return CHUNK_OK;
}
