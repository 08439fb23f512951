/*
 * A float parameter that takes all its ranged behaviour from RangedParameterT; the extern template
 * stops other files instantiating it.
 */
#pragma once

#include "composition/ranged_parameter.h"

class FloatParameterC final : public RangedParameterT<FloatParameterC, float> {
public:
    FloatParameterC* create() override;
    FloatParameterC* createLinked(EditableObjectC* source) override;

protected:
    using RangedParameterT::RangedParameterT;

private:
    friend RangedParameterT;
};

extern template class RangedParameterT<FloatParameterC, float>;
