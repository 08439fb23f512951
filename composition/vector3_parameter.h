/*
 * A final three-component vector parameter. The friend lets the base template reach its protected
 * constructors, and the extern template keeps other files from instantiating the base.
 */
#pragma once

#include "composition/ranged_parameter.h"

class Vector3ParameterC final : public RangedParameterT<Vector3ParameterC, Vector3C> {
public:
    Vector3ParameterC* create() override;
    Vector3ParameterC* createLinked(EditableObjectC* source) override;

protected:
    using RangedParameterT::RangedParameterT;

private:
    friend RangedParameterT;
};

extern template class RangedParameterT<Vector3ParameterC, Vector3C>;
