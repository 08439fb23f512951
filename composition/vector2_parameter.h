/*
 * A final two-component vector parameter. The friend lets the base template reach its protected
 * constructors, and the extern template keeps other files from instantiating the base.
 */
#pragma once

#include "composition/ranged_parameter.h"

class Vector2ParameterC final : public RangedParameterT<Vector2ParameterC, Vector2C> {
public:
    Vector2ParameterC* create() override;
    Vector2ParameterC* createLinked(EditableObjectC* source) override;

protected:
    using RangedParameterT::RangedParameterT;

private:
    friend RangedParameterT;
};

extern template class RangedParameterT<Vector2ParameterC, Vector2C>;
