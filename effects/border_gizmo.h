#pragma once

#include <cstdint>

#include "composition/table_gizmo.h"
#include "plugin/value_types.h"

// Parameter ids of the "Border" gizmo (also the getParam indexes). The
// shifts are not in corner order: "BR Shift" came before "BL Shift".
enum BorderParamIdE : int32_t {
    BORDER_ENABLED = 0,
    BORDER_COLOR = 1,
    BORDER_SIZE = 2,
    BORDER_UL_SHIFT = 3,
    BORDER_UR_SHIFT = 4,
    BORDER_BR_SHIFT = 5,
    BORDER_BL_SHIFT = 6,
    BORDER_PARAM_COUNT = 7,
};

// Corners of a quad as the effects store them, counter-clockwise from the
// lower left.
enum QuadCornerE : int {
    CORNER_LOWER_LEFT,
    CORNER_LOWER_RIGHT,
    CORNER_UPPER_RIGHT,
    CORNER_UPPER_LEFT,
    CORNER_COUNT,
};

// The "Border" gizmo: a solid frame behind an effect's picture, `size` units
// wide on every side, each corner pulled by its own shift.
class BorderGizmoC : public TableGizmoClassT<BorderGizmoC> {
public:
    BorderGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    // Reads "Border" at `time`; only an enabled border reads the rest, so a
    // disabled one keeps the colour, size and shifts it had.
    virtual void evalState(int32_t time);

    bool isEnabled() const { return enabled_; }
    const ColorC& getColor() const { return color_; }
    int32_t getSize() const { return size_; }
    // The cached shift of a corner (QuadCornerE).
    Vector2C getShift(int corner) const { return shifts_[corner]; }
    // A corner of a quad moved out to the border's outer corner: the
    // corner's shift plus `size` outwards in both directions.
    Vector2C outerCorner(int corner, Vector2C point) const;

    // The chunk that stores parameter `id` (0 for an unknown id).
    static uint32_t paramChunkId(int32_t id);

private:
    bool enabled_ = false;
    ColorC color_;
    int32_t size_ = 0;
    Vector2C shifts_[CORNER_COUNT];
};
