/*
 * Instantiates the ranged parameter template once for Vector2C. It creates instances with a null
 * first argument, an empty name and value-initialized remaining arguments.
 */
#include "composition/vector2_parameter.h"

template class RangedParameterT<Vector2ParameterC, Vector2C>;

Vector2ParameterC* Vector2ParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false, {}, {}, {});
}

Vector2ParameterC* Vector2ParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) Vector2ParameterC(nullptr, "", {}, 0, 0, false, {}, {}, {}, source);
}
