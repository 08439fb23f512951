/*
 * Finds custom attributes by name once and later reads them into a caller's field at a given time.
 * Each read fetches the parameter by its stored index and checks the kind before it touches the
 * field.
 */
#include "asx/scene/sprite_attributes.h"

#include "asx/scene/node.h"
#include "composition/int_parameter.h"

namespace {

// True for the kinds whose value the generic float getter gives.
bool isNumeric(int kind)
{
    // Counts every kind from PARAM_INT through PARAM_COLOR, both included, as numeric.
    return kind >= PARAM_INT && kind <= PARAM_COLOR;
}

} // namespace

void AsxAttributeRefS::find(const AsxNodeC& node, const char* name)
{
    index = node.findAttribute(name);
}

void AsxAttributeRefS::readFirst(const AsxNodeC& node, int32_t time, float& field) const
{
    const ParameterC* param = node.getAttribute(index);
    if (!param || !isNumeric(param->getKind()))
        return;
    // The slots are seeded with the current field, so a getter that writes fewer components leaves
    // the rest as they were. Four slots give room for a full colour.
    float value[4] = {field, 0.0f, 0.0f, 0.0f};
    param->getValueFloats(time, value);
    field = value[0];
}

void AsxAttributeRefS::readSwitch(const AsxNodeC& node, int32_t time, bool& field) const
{
    float value = field ? 1.0f : 0.0f;
    readFirst(node, time, value);
    field = value != 0.0f;
}

void AsxAttributeRefS::readColor(const AsxNodeC& node, int32_t time, ColorC& field) const
{
    const ParameterC* param = node.getAttribute(index);
    if (!param || !isNumeric(param->getKind()))
        return;
    float value[4] = {field.r, field.g, field.b, field.a};
    param->getValueFloats(time, value);
    // All four slots are copied back, so components the attribute lacks keep the colour's own
    // values.
    field = {value[0], value[1], value[2], value[3]};
}

bool AsxAttributeRefS::readInt(const AsxNodeC& node, int32_t time, int32_t& field) const
{
    const ParameterC* param = node.getAttribute(index);
    if (!param || param->getKind() != PARAM_INT)
        return false;
    field = static_cast<const IntParameterC*>(param)->getValue(time);
    return true;
}
