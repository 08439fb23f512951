#include "effects/blur_gizmo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "base/numeric.h"
#include "base/random_generator.h"

namespace {

constexpr uint32_t CHUNK_GIZMO_PARAM = 0x2000;
constexpr uint32_t BLUR_CHUNK_VERSION = 2;

// A draw scaled to 0..1: the single-precision value nearest to 1/32767.
constexpr float RANDOM_UNIT = 3.0518509e-05f;

constexpr const char* ENABLED_TEXTS[] = {"False", "True"};
constexpr const char* SWITCH_TEXTS[] = {"Disabled", "Enabled"};
constexpr const char* STEP_TEXTS[] = {"RANDOM", "LINEAR", "QUADRATIC", "KUBIC", "EXPONENTIAL"};
constexpr LabelListS ENABLED{0, ENABLED_TEXTS};
constexpr LabelListS SWITCH{0, SWITCH_TEXTS};
constexpr LabelListS STEP_TYPES{0, STEP_TEXTS};

constexpr ParamSpecS listParam(const char* label, const LabelListS& labels)
{
    return {label, PARAM_INT, 2, 0.0f, 0.0f, static_cast<float>(labels.texts.size() - 1), 1.0f, &labels, {}};
}
constexpr ParamSpecS numberParam(const char* label, int32_t value)
{
    return {label, PARAM_INT, 1, static_cast<float>(value), 0.0f, 0.0f, 1.0f, nullptr, {}};
}
constexpr ParamSpecS valueParam(const char* label, int32_t style, float value, float increment)
{
    return {label, PARAM_FLOAT, style, value, 0.0f, 0.0f, increment, nullptr, {}};
}
constexpr ParamSpecS ALPHA_STEP = {"  Alpha Step", PARAM_FLOAT, 1, 0.1f, 0.0f, 1.0f, 0.01f, nullptr, {}};
constexpr ParamSpecS FRAMES = numberParam("  Frames", 2);
constexpr ParamSpecS STEP_TYPE = listParam("  Step Type", STEP_TYPES);
constexpr ParamSpecS ALPHA_STEP_TYPE = listParam("  AlphaStep Type", STEP_TYPES);

// A block's parameters: its switch, the copy count, the two it steps
// between (the time block has one, the step), then how the copies step
// and fade.
constexpr std::array<ParamSpecS, 7> rangeBlock(const char* name, const ParamSpecS& start, const ParamSpecS& end)
{
    return {listParam(name, SWITCH), FRAMES, start, end, STEP_TYPE, ALPHA_STEP, ALPHA_STEP_TYPE};
}

constexpr std::array<ParamSpecS, 7> RANGE_BLOCKS[] = {
    rangeBlock("Rotation", valueParam("  Start Angle", 65, -30.0f, 5.0f), valueParam("  End Angle", 65, 30.0f, 5.0f)),
    rangeBlock("Move X", valueParam("  Start Range", 1, -50.0f, 5.0f), valueParam("  End Range", 1, 50.0f, 5.0f)),
    rangeBlock("Move Y", valueParam("  Start Range", 1, -50.0f, 5.0f), valueParam("  End Range", 1, 50.0f, 5.0f)),
    rangeBlock("Scale X", valueParam("  Start Scale", 33, 1.0f, 0.01f), valueParam("  End Scale", 33, 1.2f, 0.01f)),
    // Scale Y steps by 5 where Scale X steps by 0.01; editing tools show it
    // that way and documents store it.
    rangeBlock("Scale Y", valueParam("  Start Scale", 33, 1.0f, 5.0f), valueParam("  End Scale", 33, 1.2f, 5.0f)),
};

// Indexed by parameter id: "Enabled", the time block, the range blocks.
constexpr std::array<ParamSpecS, BLUR_PARAM_COUNT> SPECS = [] {
    std::array<ParamSpecS, BLUR_PARAM_COUNT> specs{{
        listParam("Enabled", ENABLED),
        listParam("Time", SWITCH),
        FRAMES,
        numberParam("  Step", 160),
        STEP_TYPE,
        ALPHA_STEP,
        ALPHA_STEP_TYPE,
    }};
    size_t id = 7;
    for (const auto& block : RANGE_BLOCKS) {
        for (const ParamSpecS& spec : block)
            specs[id++] = spec;
    }
    return specs;
}();

// The switch of each block; the time block has one parameter fewer.
constexpr int32_t BLOCK_IDS[BlurGizmoC::BLOCK_COUNT] = {1, 7, 14, 21, 28, 35};

// Each parameter in chunk 0x2000 + id.
constexpr std::array<uint32_t, BLUR_PARAM_COUNT> CHUNK_IDS = [] {
    std::array<uint32_t, BLUR_PARAM_COUNT> ids{};
    for (size_t id = 0; id < ids.size(); ++id)
        ids[id] = CHUNK_GIZMO_PARAM + static_cast<uint32_t>(id);
    return ids;
}();

constexpr TableGizmoDescS DESC = {"Blur", SPECS, {}, CHUNK_IDS, {}, BLUR_CHUNK_VERSION};

using Extended = long double;

// u of a RANDOM rule: the next draw scaled to 0..1.
Extended drawUnit()
{
    return static_cast<Extended>(processRandom().next()) * RANDOM_UNIT;
}

Extended power(int32_t base, int exponent)
{
    Extended result = 1.0L;
    for (int n = 0; n < exponent; ++n)
        result *= base;
    return result;
}

// A block's value at frame i of n. Every rule starts at the start value, so
// an unknown rule stays there.
float stepValue(const BlurBlockS& block, int32_t i)
{
    const Extended s0 = block.start;
    const Extended range = static_cast<Extended>(block.end) - s0;
    const int32_t n = block.frames;
    switch (block.stepType) {
    case BLUR_STEP_RANDOM:
        return static_cast<float>(s0 + drawUnit() * range);
    case BLUR_STEP_LINEAR:
        return static_cast<float>(s0 + range / n * i);
    case BLUR_STEP_QUADRATIC:
        return static_cast<float>(s0 + range / power(n, 2) * power(i, 2));
    case BLUR_STEP_KUBIC:
        return static_cast<float>(s0 + range / power(n, 3) * power(i, 3));
    case BLUR_STEP_EXPONENTIAL:
        // range / 2^n * 2^i without the overflow of 2^n for large n.
        return static_cast<float>(s0 + std::ldexp(range, i - n));
    default:
        return block.start;
    }
}

// The alpha after a block's alpha rule at frame i.
float stepAlpha(const BlurBlockS& block, int32_t i, float alpha)
{
    const Extended step = block.alphaStep;
    Extended decrease;
    switch (block.alphaStepType) {
    case BLUR_STEP_RANDOM:
        decrease = step * drawUnit();
        break;
    case BLUR_STEP_LINEAR:
        decrease = step * i;
        break;
    case BLUR_STEP_QUADRATIC:
        decrease = step * power(i, 2);
        break;
    case BLUR_STEP_KUBIC:
        decrease = step * power(i, 3);
        break;
    case BLUR_STEP_EXPONENTIAL:
        // step * 2^i, exact, and 0 rather than NaN for a zero step.
        decrease = std::ldexp(step, i);
        break;
    default:
        return alpha;
    }
    return static_cast<float>(alpha - decrease);
}

// The copy's time after the time block's rule at frame i. Far-off copies
// of huge steps stop at the ends of the tick range instead of wrapping round
// (every int64 within the range converts to double exactly).
int32_t stepTime(const BlurBlockS& block, int32_t i, int32_t time)
{
    const int64_t step = block.timeStep;
    switch (block.stepType) {
    case BLUR_STEP_RANDOM:
        // Up to one step earlier, whatever the index.
        return saturatingTruncate(
            static_cast<double>(time + (processRandom().next() * step) / -RandomGeneratorC::RANDOM_MAX));
    case BLUR_STEP_LINEAR:
        return saturatingTruncate(static_cast<double>(time - step * i));
    case BLUR_STEP_QUADRATIC:
        return saturatingTruncate(static_cast<double>(time - step * i * i));
    case BLUR_STEP_KUBIC:
        return saturatingTruncate(static_cast<double>(time - step * i * i * i));
    case BLUR_STEP_EXPONENTIAL:
        return saturatingTruncate(static_cast<double>(time) - std::ldexp(static_cast<double>(step), i));
    default:
        return time;
    }
}

// Clamped to ±(BLUR_MAX_COPIES + 1): beyond that every copy index divides to
// 0, so the exact product does not matter and cannot overflow.
int32_t saturatedProduct(int32_t a, int32_t b)
{
    const int64_t product = static_cast<int64_t>(a) * b;
    constexpr int64_t limit = BLUR_MAX_COPIES + 1;
    return static_cast<int32_t>(product > limit ? limit : product < -limit ? -limit : product);
}

} // namespace

BlurGizmoC::BlurGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, DESC)
{
}

int32_t BlurGizmoC::paramId(BlockE block, BlurFieldE field)
{
    if (block < 0 || block >= BLOCK_COUNT || field < BLUR_SWITCH || field > BLUR_ALPHA_STEP_TYPE)
        return -1;
    const int32_t base = BLOCK_IDS[block];
    if (block != TIME_BLOCK || field <= BLUR_TIME_STEP)
        return base + field;
    return field == BLUR_END ? -1 : base + field - 1;
}

void BlurGizmoC::evalState(int32_t time)
{
    const auto value = [&](int32_t id) { return intAt(id, time); };
    const auto number = [&](int32_t id) { return floatAt(id, time); };

    enabled_ = static_cast<uint8_t>(value(BLUR_ENABLED) & 0xFF);
    for (int b = 0; b < BLOCK_COUNT; ++b) {
        const auto id = [b](BlurFieldE field) { return paramId(static_cast<BlockE>(b), field); };
        BlurBlockS& block = blocks_[b];
        block.enabled = static_cast<uint8_t>(value(id(BLUR_SWITCH)) & 0xFF);
        block.frames = block.enabled ? static_cast<int16_t>(value(id(BLUR_FRAMES))) : int16_t{1};
        if (b == TIME_BLOCK) {
            block.timeStep = static_cast<int16_t>(value(id(BLUR_TIME_STEP)));
        } else {
            block.start = number(id(BLUR_START));
            block.end = number(id(BLUR_END));
        }
        block.stepType = value(id(BLUR_STEP_TYPE));
        block.alphaStep = number(id(BLUR_ALPHA_STEP));
        block.alphaStepType = value(id(BLUR_ALPHA_STEP_TYPE));
    }
}

int BlurGizmoC::getCopyCount() const
{
    if (!enabled_)
        return 1;
    int32_t count = 1;
    for (const BlurBlockS& block : blocks_)
        count = saturatedProduct(count, block.frames);
    if (count < 0)
        return 0;
    // Copy indices are 16-bit numbers: larger trails would wrap round onto
    // the wrong frames, so they lose their oldest copies instead.
    return count > BLUR_MAX_COPIES ? BLUR_MAX_COPIES : static_cast<int>(count);
}

bool BlurGizmoC::getCopy(int k, Matrix2C& matrix, ColorC& color, int32_t& time) const
{
    matrix = Matrix2C::identity();
    if (!enabled_)
        return true;
    // Outside the copies there is nothing to draw (and a zero frame count
    // would divide by zero below).
    if (k < 0 || k >= getCopyCount())
        return false;

    // Mixed radix, the scale-y index changing fastest and the time index
    // slowest.
    int32_t index[BLOCK_COUNT];
    int32_t weight[BLOCK_COUNT];
    weight[BLOCK_COUNT - 1] = 1;
    for (int b = BLOCK_COUNT - 2; b >= 0; --b)
        weight[b] = saturatedProduct(weight[b + 1], blocks_[b + 1].frames);
    int32_t rest = k;
    for (int b = 0; b < BLOCK_COUNT; ++b) {
        index[b] = rest / weight[b];
        rest -= weight[b] * index[b];
    }

    float alpha = 1.0f;
    const BlurBlockS& timeBlock = blocks_[TIME_BLOCK];
    if (timeBlock.enabled) {
        time = stepTime(timeBlock, index[TIME_BLOCK], time);
        alpha = stepAlpha(timeBlock, index[TIME_BLOCK], alpha);
    }

    float value[BLOCK_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    for (int b = ROTATION_BLOCK; b < BLOCK_COUNT; ++b) {
        const BlurBlockS& block = blocks_[b];
        if (!block.enabled)
            continue;
        value[b] = stepValue(block, index[b]);
        alpha = stepAlpha(block, index[b], alpha);
    }

    // Rotated, then moved, then scaled, all about the picture's centre.
    if (blocks_[ROTATION_BLOCK].enabled) {
        const Extended radians = value[ROTATION_BLOCK] * (1.0L / 180.0L) * std::numbers::pi_v<Extended>;
        matrix = Matrix2C::rotate(static_cast<float>(radians));
    }
    if (blocks_[MOVE_X_BLOCK].enabled || blocks_[MOVE_Y_BLOCK].enabled)
        matrix = matrix * Matrix2C::translate(value[MOVE_X_BLOCK], value[MOVE_Y_BLOCK]);
    if (blocks_[SCALE_X_BLOCK].enabled || blocks_[SCALE_Y_BLOCK].enabled)
        matrix = matrix * Matrix2C::scale(value[SCALE_X_BLOCK], value[SCALE_Y_BLOCK]);

    // The copy's alpha replaces the fill colour's.
    color.a = alpha;
    return alpha > 0.0f;
}
