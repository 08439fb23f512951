/*
 * Instantiates the ranged parameter template once for Vector3C. It creates instances with a null
 * first argument, an empty name and value-initialized remaining arguments.
 */
#include "composition/vector3_parameter.h"

template class RangedParameterT<Vector3ParameterC, Vector3C>;

Vector3ParameterC* Vector3ParameterC::create()
{
    return createParam(nullptr, "", {}, 0, 0, false, {}, {}, {});
}

Vector3ParameterC* Vector3ParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) Vector3ParameterC(nullptr, "", {}, 0, 0, false, {}, {}, {}, source);
}
