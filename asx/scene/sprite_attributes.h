#pragma once

#include <cstdint>

#include "plugin/value_types.h"

class AsxNodeC;

// Reading the custom attributes that configure billboards and streams. An
// attribute is found once by name (its index, -1 when missing); reading it
// at a time leaves the field as it is when it is missing or of a kind the
// field does not take.
struct AsxAttributeRefS {
    int index = -1;

    void find(const AsxNodeC& node, const char* name);
    // Any numeric kind, through the generic float getter: the first
    // component (an int reads as its value).
    void readFirst(const AsxNodeC& node, int32_t time, float& field) const;
    // On when the first component is not 0.
    void readSwitch(const AsxNodeC& node, int32_t time, bool& field) const;
    // The components the attribute has, over the colour's.
    void readColor(const AsxNodeC& node, int32_t time, ColorC& field) const;
    // Int attributes only; true when the field was read.
    bool readInt(const AsxNodeC& node, int32_t time, int32_t& field) const;
};
