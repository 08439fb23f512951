#include "effects/border_gizmo.h"

#include <array>
#include <new>

namespace {

constexpr uint32_t BORDER_CHUNK_VERSION = 2;

constexpr const char* ENABLED_TEXTS[] = {"Disabled", "Enabled"};
constexpr LabelListS ENABLED{0, ENABLED_TEXTS};

constexpr float SHIFT_INCREMENT = 1.0f;

// Indexed by parameter id.
constexpr std::array<ParamSpecS, BORDER_PARAM_COUNT> SPECS = {{
    {"Border", PARAM_INT, 2, 0.0f, 0.0f, 1.0f, 1.0f, &ENABLED, {}},
    {"Color", PARAM_COLOR, 16, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, {0.0f, 0.0f, 0.0f, 1.0f}},
    {"Size", PARAM_INT, 1, 2.0f, 0.0f, 10000.0f, 1.0f, nullptr, {}},
    {"UL Shift", PARAM_VECTOR2, 1, 0.0f, 0.0f, 0.0f, SHIFT_INCREMENT, nullptr, {}},
    {"UR Shift", PARAM_VECTOR2, 1, 0.0f, 0.0f, 0.0f, SHIFT_INCREMENT, nullptr, {}},
    {"BR Shift", PARAM_VECTOR2, 1, 0.0f, 0.0f, 0.0f, SHIFT_INCREMENT, nullptr, {}},
    {"BL Shift", PARAM_VECTOR2, 1, 0.0f, 0.0f, 0.0f, SHIFT_INCREMENT, nullptr, {}},
}};

// Chunk of each parameter, indexed by id.
constexpr uint32_t CHUNK_IDS[BORDER_PARAM_COUNT] = {0x5000, 0x3000, 0x7000, 0x8000, 0x8001, 0x8003, 0x8002};

// Parameter ids in the order they are saved: by chunk id within the shifts,
// so "BL Shift" (0x8002) comes before "BR Shift" (0x8003).
constexpr int32_t SAVE_ORDER[BORDER_PARAM_COUNT] = {
    BORDER_ENABLED, BORDER_COLOR, BORDER_SIZE, BORDER_UL_SHIFT, BORDER_UR_SHIFT, BORDER_BL_SHIFT, BORDER_BR_SHIFT};

// The shift parameter of each corner (QuadCornerE order).
constexpr int32_t CORNER_SHIFT_IDS[CORNER_COUNT] = {BORDER_BL_SHIFT, BORDER_BR_SHIFT, BORDER_UR_SHIFT,
                                                    BORDER_UL_SHIFT};

// Which way each corner moves out (QuadCornerE order).
constexpr Vector2C CORNER_DIRECTIONS[CORNER_COUNT] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

constexpr TableGizmoDescS DESC = {"Border", SPECS, {}, CHUNK_IDS, SAVE_ORDER, BORDER_CHUNK_VERSION};

} // namespace

BorderGizmoC::BorderGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, DESC)
{
}

uint32_t BorderGizmoC::paramChunkId(int32_t id)
{
    if (id < 0 || id >= BORDER_PARAM_COUNT)
        return 0;
    return CHUNK_IDS[id];
}

void BorderGizmoC::evalState(int32_t time)
{
    enabled_ = intAt(BORDER_ENABLED, time) != 0;
    if (!enabled_)
        return;
    color_ = colorAt(BORDER_COLOR, time);
    size_ = intAt(BORDER_SIZE, time);
    for (int corner = 0; corner < CORNER_COUNT; ++corner)
        shifts_[corner] = vector2At(CORNER_SHIFT_IDS[corner], time);
}

Vector2C BorderGizmoC::outerCorner(int corner, Vector2C point) const
{
    const auto size = static_cast<float>(size_);
    const Vector2C direction = CORNER_DIRECTIONS[corner];
    return {point.x + shifts_[corner].x + size * direction.x, point.y + shifts_[corner].y + size * direction.y};
}
