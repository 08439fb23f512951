#pragma once

#include <cstdint>

#include "composition/geometry.h"
#include "composition/table_gizmo.h"
#include "plugin/value_types.h"

// Parameter ids of the "Blur" gizmo: "Enabled", then six blocks, each its
// switch followed by its parameters (BlurGizmoC::paramId names them).
enum BlurParamIdE : int32_t {
    BLUR_ENABLED = 0,
    BLUR_PARAM_COUNT = 42,
};

// The parameters of a block. The time block has "  Step" in place of a start
// and end value.
enum BlurFieldE : int32_t {
    BLUR_SWITCH,
    BLUR_FRAMES,
    BLUR_START,
    BLUR_END,
    BLUR_STEP_TYPE,
    BLUR_ALPHA_STEP,
    BLUR_ALPHA_STEP_TYPE,
    BLUR_TIME_STEP = BLUR_START,
};

// How a block's value (or alpha) changes from one frame to the next.
enum BlurStepTypeE : int32_t {
    BLUR_STEP_RANDOM = 0,
    BLUR_STEP_LINEAR = 1,
    BLUR_STEP_QUADRATIC = 2,
    BLUR_STEP_KUBIC = 3,
    BLUR_STEP_EXPONENTIAL = 4,
};

// Copy indices and frame counts are 16-bit numbers in stored documents'
// arithmetic; more copies than this are never drawn.
inline constexpr int32_t BLUR_MAX_COPIES = 0x7FFF;

// One block of the cached state. Frames is 1 for a disabled block; the time
// block keeps its step in `timeStep` and leaves start and end unused.
struct BlurBlockS {
    uint8_t enabled = 0;
    int16_t frames = 1;
    int16_t timeStep = 0;
    float start = 0.0f;
    float end = 0.0f;
    int32_t stepType = 0;
    float alphaStep = 0.0f;
    int32_t alphaStepType = 0;
};

// The "Blur" gizmo: turns one picture into a set of copies, every
// combination of one frame of each enabled block (time, rotation, move x/y,
// scale x/y), each with its own transformation, alpha and time.
class BlurGizmoC : public TableGizmoClassT<BlurGizmoC> {
public:
    enum BlockE { TIME_BLOCK, ROTATION_BLOCK, MOVE_X_BLOCK, MOVE_Y_BLOCK, SCALE_X_BLOCK, SCALE_Y_BLOCK, BLOCK_COUNT };

    // The id of a block's parameter; -1 for the time block's BLUR_END.
    static int32_t paramId(BlockE block, BlurFieldE field);

    BlurGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource = nullptr);

    // Reads every parameter at `time` into the cached values.
    virtual void evalState(int32_t time);
    // 1 when the gizmo is off; otherwise the product of the frame counts, 0
    // when it is negative, at most BLUR_MAX_COPIES.
    virtual int getCopyCount() const;
    // The transformation, alpha and time of copy `k` (0 to getCopyCount()-1)
    // for a picture drawn with `color` at `time`; answers whether the copy
    // is drawn. RANDOM rules draw from processRandom(), so the caller seeds it
    // once per frame and asks for the copies in a fixed order.
    virtual bool getCopy(int k, Matrix2C& matrix, ColorC& color, int32_t& time) const;

    bool isEnabled() const { return enabled_ != 0; }
    const BlurBlockS& getBlock(BlockE block) const { return blocks_[block]; }

private:
    uint8_t enabled_ = 0;
    BlurBlockS blocks_[BLOCK_COUNT];
};
