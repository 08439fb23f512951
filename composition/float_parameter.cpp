/*
 * Instantiates the ranged float template once here and builds blank parameters: empty name, zero
 * id, default range.
 */
#include "composition/float_parameter.h"

template class RangedParameterT<FloatParameterC, float>;

FloatParameterC* FloatParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false, {}, {}, {});
}

FloatParameterC* FloatParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) FloatParameterC(nullptr, "", {}, 0, 0, false, {}, {}, {}, source);
}
