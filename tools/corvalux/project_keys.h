#pragma once

#include "tools/corvalux/project_params.h"

class ParameterC;

// Applies the animation part of a parameter's entry: "keys" replaces the
// controller's keys (and marks the parameter animated when there are any),
// "beforeMode" and "afterMode" set what the curve does outside them.
//
// A key is {"time", "value", "flags", "easeIn", "easeOut", "tension",
// "continuity", "bias"} or the short [time, value] / [time, value, flags];
// times are the effect's local ticks, flags a number or "linear", "smooth",
// "hold". Keys without flags get the controller's own (hold for ints,
// smooth otherwise).
void applyAnimation(ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                    const ProjectContextS& context);
