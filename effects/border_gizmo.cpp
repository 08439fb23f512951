#include "effects/border_gizmo.h"

#include <array>
#include <new>

#include "composition/child_list.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_GIZMO_BASE = 0x1000;
constexpr uint32_t BORDER_CHUNK_VERSION = 2;

constexpr const char* ENABLED_TEXTS[] = {"Disabled", "Enabled"};
constexpr LabelListS ENABLED{0, ENABLED_TEXTS};

constexpr float SHIFT_INCREMENT = 1.0f;

// Indexed by parameter id; the shifts are vector2 parameters, which the
// table helpers do not make, so only their labels are listed here.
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

ParameterC* createBorderParam(GizmoBaseC* gizmo, int32_t id)
{
    const ParamSpecS& spec = SPECS[static_cast<size_t>(id)];
    if (spec.kind != PARAM_VECTOR2)
        return createSpecParam(gizmo, id, spec);
    constexpr bool animatable = true;
    return Vector2ParameterC::createParam(gizmo, spec.label, {0.0f, 0.0f}, id, spec.style, animatable,
                                          {0.0f, 0.0f}, {0.0f, 0.0f}, spec.increment);
}

Vector2C vector2ParamAt(const ParamListT& params, int32_t id, int32_t time)
{
    if (auto* param = static_cast<const Vector2ParameterC*>(params[static_cast<size_t>(id)].get()))
        return param->getValue(time);
    return {};
}

} // namespace

BorderGizmoC* BorderGizmoC::createGizmo(EffectC* parent, int32_t id)
{
    return new (std::nothrow) BorderGizmoC(parent, id);
}

BorderGizmoC::BorderGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : GizmoBaseC(parent, "Border", id, restoreSource), params_(BORDER_PARAM_COUNT)
{
    // A restore copy shares its source's parameters (restore fills them in).
    if (restoreSource)
        return;
    for (int32_t paramId = 0; paramId < BORDER_PARAM_COUNT; ++paramId)
        params_[static_cast<size_t>(paramId)] = adopt(createBorderParam(this, paramId));
}

BorderGizmoC::~BorderGizmoC()
{
    dropChildren(params_, isRestoreCopy());
}

BorderGizmoC* BorderGizmoC::create()
{
    return createGizmo(getParentEffect(), getId());
}

BorderGizmoC* BorderGizmoC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) BorderGizmoC(getParentEffect(), getId(), source);
}

void BorderGizmoC::copy(EditableObjectC* source)
{
    auto* gizmo = dynamic_cast<BorderGizmoC*>(source);
    if (!gizmo || gizmo == this)
        return;
    GizmoBaseC::copy(source);
    copyParams(params_, gizmo->params_, this);
}

void BorderGizmoC::restore(EditableObjectC* source)
{
    auto* gizmo = dynamic_cast<BorderGizmoC*>(source);
    if (!gizmo || gizmo == this)
        return;
    GizmoBaseC::restore(source);
    shareChildren(params_, gizmo->params_, isRestoreCopy());
}

ParameterC* BorderGizmoC::getParam(int index) const
{
    if (index < 0 || index >= BORDER_PARAM_COUNT)
        return nullptr;
    return params_[static_cast<size_t>(index)].get();
}

uint32_t BorderGizmoC::paramChunkId(int32_t id)
{
    if (id < 0 || id >= BORDER_PARAM_COUNT)
        return 0;
    return CHUNK_IDS[id];
}

int BorderGizmoC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_GIZMO_BASE, BORDER_CHUNK_VERSION);
    saveBase(writer);
    writer.endChunk();
    return saveTableParams(writer, params_, CHUNK_IDS, SAVE_ORDER, BORDER_CHUNK_VERSION);
}

int BorderGizmoC::load(ChunkReaderC& reader)
{
    return loadVersionedChunks(reader, BORDER_CHUNK_VERSION, [&](uint32_t chunkId) {
        if (chunkId == CHUNK_GIZMO_BASE)
            return loadBase(reader);
        return loadTableParam(reader, params_, CHUNK_IDS, chunkId);
    });
}

void BorderGizmoC::evalState(int32_t time)
{
    enabled_ = intParamAt(params_, SPECS.data(), BORDER_ENABLED, time) != 0;
    if (!enabled_)
        return;
    color_ = colorParamAt(params_, SPECS.data(), BORDER_COLOR, time);
    size_ = intParamAt(params_, SPECS.data(), BORDER_SIZE, time);
    for (int corner = 0; corner < CORNER_COUNT; ++corner)
        shifts_[corner] = vector2ParamAt(params_, CORNER_SHIFT_IDS[corner], time);
}

Vector2C BorderGizmoC::outerCorner(int corner, Vector2C point) const
{
    const auto size = static_cast<float>(size_);
    const Vector2C direction = CORNER_DIRECTIONS[corner];
    return {point.x + shifts_[corner].x + size * direction.x, point.y + shifts_[corner].y + size * direction.y};
}
