/*
 * Holds an animation curve of up to four float channels as keys sorted by time. load and addKey
 * re-sort the keys and then rebuild the tangents with updateTangents. updateTangents fills the in
 * and out tangents of keys next to smooth keys using TCB, start, end and two-key rules. evaluate
 * maps a time into the key range according to the before and after modes, then holds, interpolates
 * linearly or uses a Hermite curve between the two surrounding keys. copy duplicates keys, while
 * restore shares them with its source, and an undo record, when present, receives keys that are
 * added or removed.
 */
#include "composition/anim_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "base/numeric.h"
#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"

namespace {

// One fields chunk, then one chunk per key in list order; load reads them back by these
// identifiers.
constexpr uint32_t CHUNK_CONTROLLER_FIELDS = 0x1000;
constexpr uint32_t CHUNK_CONTROLLER_KEY = 0x2000;
constexpr uint32_t CONTROLLER_CHUNK_VERSION = 1;

bool repeats(int32_t mode)
{
    return mode == RANGE_REPEAT || mode == RANGE_REPEAT_SMOOTH;
}

bool isSmooth(const AnimKeyC& key)
{
    return (key.getFlags() & KEY_SMOOTH) != 0;
}

// out must hold at least channels floats.
void copyValues(float* out, const AnimKeyC& key, int channels)
{
    std::copy_n(key.values(), channels, out);
}

// Differences of key times are taken in 64 bits: a document may hold any
// int32 times, and the result is the same as in 32 bits wherever that does
// not overflow.
float timeSpan(int64_t from, int64_t to)
{
    return static_cast<float>(to - from);
}

} // namespace

AnimControllerC* AnimControllerC::createController(int32_t type)
{
    // Returns null when allocation fails instead of throwing.
    return new (std::nothrow) AnimControllerC(type);
}

AnimControllerC::AnimControllerC(int32_t type, EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource)
{
    // setType also sets the channel count from the type.
    setType(type);
}

AnimControllerC::~AnimControllerC()
{
    dropKeys();
}

void AnimControllerC::dropKeys()
{
    // A restore copy shares its keys with its source.
    if (isRestoreCopy())
        abandonAll(keys_);
    else
        keys_.clear();
}

AnimControllerC* AnimControllerC::create()
{
    return createController(type_);
}

AnimControllerC* AnimControllerC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) AnimControllerC(type_, source);
}

void AnimControllerC::copyFields(const AnimControllerC& source)
{
    beforeMode_ = source.beforeMode_;
    afterMode_ = source.afterMode_;
    channels_ = source.channels_;
    type_ = source.type_;
}

void AnimControllerC::copy(EditableObjectC* source)
{
    auto* controller = sameClassSource<AnimControllerC>(this, source);
    // Does nothing when the source does not resolve to a controller of this class.
    if (!controller)
        return;
    copyFields(*controller);
    // Each key is duplicated, so the copy owns keys separate from the source. A key whose
    // duplicate fails is skipped.
    dropKeys();
    keys_.reserve(controller->keys_.size());
    for (const auto& key : controller->keys_) {
        if (auto* twin = static_cast<AnimKeyC*>(key->duplicate()))
            keys_.push_back(adopt(twin));
    }
}

void AnimControllerC::restore(EditableObjectC* source)
{
    auto* controller = sameClassSource<AnimControllerC>(this, source);
    if (!controller)
        return;
    copyFields(*controller);
    // A live controller that takes back an earlier key list releases the keys
    // it held that the list does not contain; the shared ones stay alive.
    if (!isRestoreCopy()) {
        for (auto& key : keys_) {
            const bool shared = std::any_of(controller->keys_.begin(), controller->keys_.end(),
                                            [&](const Owned<AnimKeyC>& other) { return other.get() == key.get(); });
            if (shared)
                (void)key.release();
        }
    }
    dropKeys();
    keys_.reserve(controller->keys_.size());
    for (const auto& key : controller->keys_)
        keys_.push_back(Owned<AnimKeyC>(key.get()));
}

int AnimControllerC::save(ChunkWriterC& writer) const
{
    // The individual results are ignored. The writer's status is sticky, so the first failure is
    // returned at the end.
    writer.beginChunk(CHUNK_CONTROLLER_FIELDS, CONTROLLER_CHUNK_VERSION);
    // One byte per field, in the order that load reads them: channels, type, before mode, after
    // mode.
    writer.writeU8(static_cast<uint8_t>(channels_));
    writer.writeU8(static_cast<uint8_t>(type_));
    writer.writeU8(static_cast<uint8_t>(beforeMode_));
    writer.writeU8(static_cast<uint8_t>(afterMode_));
    writer.endChunk();
    for (const auto& key : keys_) {
        writer.beginChunk(CHUNK_CONTROLLER_KEY, CONTROLLER_CHUNK_VERSION);
        key->save(writer);
        writer.endChunk();
    }
    return writer.status();
}

int AnimControllerC::load(ChunkReaderC& reader)
{
    const int rc = loadVersionedChunks(reader, CONTROLLER_CHUNK_VERSION, [&](uint32_t id) {
        if (id == CHUNK_CONTROLLER_FIELDS) {
            uint8_t fields[4] = {};
            for (uint8_t& field : fields)
                reader.readU8(field);
            if (reader.status() == CHUNK_OK) {
                // The fields are taken as stored (the type does not derive the
                // channel count here), but a key holds at most four channels.
                channels_ = std::min<int32_t>(fields[0], MAX_KEY_CHANNELS);
                type_ = fields[1];
                beforeMode_ = fields[2];
                afterMode_ = fields[3];
            }
        } else if (id == CHUNK_CONTROLLER_KEY) {
            // The key gets the channel count in effect when its chunk is read, so the fields chunk
            // must come before the keys.
            AnimKeyC* key = AnimKeyC::createKey(channels_);
            if (!key)
                return static_cast<int>(CHUNK_READ_ERROR);
            keys_.push_back(adopt(key));
            // A key's own read error is sticky: the next chunk operation
            // reports it.
            key->load(reader);
        }
        return static_cast<int>(CHUNK_OK);
    });
    // On any other code the keys are left unsorted and their tangents are not updated.
    if (rc != CHUNK_END)
        return rc;
    // Saved keys need not be in time order, so they are sorted before tangents are computed from
    // their neighbours.
    sortKeys();
    updateTangents();
    return CHUNK_OK;
}

AnimKeyC* AnimControllerC::getKey(int index) const
{
    if (index < 0 || index >= getKeyCount())
        return nullptr;
    return keys_[static_cast<size_t>(index)].get();
}

void AnimControllerC::removeKey(int index)
{
    if (index < 0 || index >= getKeyCount())
        return;
    const auto position = keys_.begin() + index;
    // Taken out of its Owned before the erase, so the erase does not destroy it. The undo record
    // then takes it; otherwise it is released, unless this is a restore copy that shares keys with
    // its source.
    AnimKeyC* key = position->release();
    keys_.erase(position);
    if (UndoRecordC* record = getUndo())
        record->storeRemoved(key);
    else if (!isRestoreCopy())
        key->release();
}

AnimKeyC* AnimControllerC::getKeyAtTime(int32_t time) const
{
    // Linear scan; with equal times the first key in list order wins.
    for (const auto& key : keys_) {
        if (key->getTime() == time)
            return key.get();
    }
    return nullptr;
}

AnimKeyC* AnimControllerC::addKey(int32_t time)
{
    AnimKeyC* key = AnimKeyC::createKey(channels_);
    if (!key)
        return nullptr;
    // The new key starts at the curve's current value at that time, so adding it keeps the value
    // there.
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    key->setValues(values);
    key->setTime(time);
    // Integer controllers get hold keys, which step; every other type gets smooth keys.
    key->setFlags(type_ == CONTROLLER_INT ? KEY_HOLD : KEY_SMOOTH);
    keys_.push_back(adopt(key));
    sortKeys();
    updateTangents();
    if (UndoRecordC* record = getUndo())
        record->storeAdded(key);
    return key;
}

void AnimControllerC::sortKeys()
{
    // Keys with equal times may end up in any order.
    std::sort(keys_.begin(), keys_.end(), [](const Owned<AnimKeyC>& a, const Owned<AnimKeyC>& b) {
        return a->getTime() < b->getTime();
    });
}

void AnimControllerC::tcbRule(int previous, int index, int next)
{
    const AnimKeyC& p = *keys_[static_cast<size_t>(previous)];
    AnimKeyC& k = *keys_[static_cast<size_t>(index)];
    const AnimKeyC& n = *keys_[static_cast<size_t>(next)];

    // Only the wrapped calls at the two ends of a smoothly repeating curve
    // meet neighbours out of order; they are moved by one period.
    const int64_t period = int64_t{keys_.back()->getTime()} - keys_.front()->getTime();
    int64_t tp = p.getTime();
    const int64_t tk = k.getTime();
    int64_t tn = n.getTime();
    if (tn <= tp)
        tn = tn + period;
    if (tp >= tk)
        tp = tp - period;

    const float h = timeSpan(tp, tn) * 0.5f;
    const float a = timeSpan(tp, tk) / h;
    const float b = timeSpan(tk, tn) / h;
    const float tension = k.getTension();
    const float continuity = k.getContinuity();
    const float bias = k.getBias();
    const float m = std::fabs(continuity);
    // With continuity 0 these reduce to a and b.
    const float aa = m + a - m * a;
    const float bb = m + b - m * b;
    // With tension and continuity 0 both are 0.5. With bias 0 and even spacing, values 0, 2 and 6
    // give d0 = 2 and d1 = 4, and both tangents are 3.
    const float m1 = (1.0f - tension) * (1.0f - continuity) * 0.5f;
    const float m2 = (1.0f - tension) * (1.0f + continuity) * 0.5f;

    float in[MAX_KEY_CHANNELS];
    float out[MAX_KEY_CHANNELS];
    for (int j = 0; j < channels_; ++j) {
        const float d0 = k.values()[j] - p.values()[j];
        const float d1 = n.values()[j] - k.values()[j];
        in[j] = aa * (m1 * (1.0f + bias) * d0 + m2 * (1.0f - bias) * d1);
        out[j] = bb * (m2 * (1.0f + bias) * d0 + m1 * (1.0f - bias) * d1);
    }
    std::copy_n(in, channels_, k.inTangent());
    std::copy_n(out, channels_, k.outTangent());
}

void AnimControllerC::startRule(int first, int second)
{
    AnimKeyC& ki = *keys_[static_cast<size_t>(first)];
    const AnimKeyC& kj = *keys_[static_cast<size_t>(second)];
    // Sets the out tangent of the first key from the next key's in tangent. Example with tension
    // 0: a difference of 4 and an in tangent of 2 give 0.5 * (12 - 2) = 5.
    const float scale = (1.0f - ki.getTension()) * 0.5f;
    for (int c = 0; c < channels_; ++c)
        ki.outTangent()[c] = scale * (3.0f * (kj.values()[c] - ki.values()[c]) - kj.inTangent()[c]);
}

void AnimControllerC::endRule(int first, int second)
{
    const AnimKeyC& ki = *keys_[static_cast<size_t>(first)];
    AnimKeyC& kj = *keys_[static_cast<size_t>(second)];
    const float scale = (1.0f - kj.getTension()) * 0.5f;
    for (int c = 0; c < channels_; ++c)
        kj.inTangent()[c] = scale * (3.0f * (kj.values()[c] - ki.values()[c]) - ki.outTangent()[c]);
}

void AnimControllerC::twoKeyRule(int first, int second)
{
    AnimKeyC& ki = *keys_[static_cast<size_t>(first)];
    AnimKeyC& kj = *keys_[static_cast<size_t>(second)];
    // With exactly two smooth keys, each tangent is the value difference scaled by 1 minus that
    // key's own tension.
    for (int c = 0; c < channels_; ++c) {
        const float d = kj.values()[c] - ki.values()[c];
        ki.outTangent()[c] = (1.0f - ki.getTension()) * d;
        kj.inTangent()[c] = (1.0f - kj.getTension()) * d;
    }
}

// The steps run in this order on purpose: later steps read tangents that
// earlier ones wrote, and stored curves depend on it.
void AnimControllerC::updateTangents()
{
    const int count = getKeyCount();
    if (count < 2)
        return;
    const auto smooth = [this](int i) { return isSmooth(*keys_[static_cast<size_t>(i)]); };

    if (count == 2 && smooth(0) && smooth(1)) {
        twoKeyRule(0, 1);
        return;
    }
    // Interior smooth keys first, since the start and end rules below read their tangents.
    for (int i = 1; i <= count - 2; ++i) {
        if (smooth(i))
            tcbRule(i - 1, i, i + 1);
    }
    // A non-smooth key before a smooth one gets its out tangent from that key's TCB in tangent.
    for (int i = 0; i <= count - 2; ++i) {
        if (!smooth(i) && smooth(i + 1))
            startRule(i, i + 1);
    }
    // The first key wraps to the second-to-last key only in smooth repeat mode; otherwise it takes
    // the start rule from key 1.
    if (smooth(0)) {
        if (beforeMode_ == RANGE_REPEAT_SMOOTH)
            tcbRule(count - 2, 0, 1);
        else
            startRule(0, 1);
    }
    // A non-smooth key after a smooth one gets its in tangent from that key's out tangent.
    for (int i = 1; i <= count - 1; ++i) {
        if (!smooth(i) && smooth(i - 1))
            endRule(i - 1, i);
    }
    if (smooth(count - 1)) {
        // In smooth repeat mode the last key wraps with key 1 as its next neighbour; tcbRule then
        // shifts that neighbour's time by one period.
        if (afterMode_ == RANGE_REPEAT_SMOOTH)
            tcbRule(count - 2, count - 1, 1);
        else
            endRule(count - 2, count - 1);
    }
}

void AnimControllerC::evalColor(int32_t time, ColorC& out) const
{
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    // Channels beyond the controller's count stay 0, because evaluate writes only channels_
    // values.
    out = {values[0], values[1], values[2], values[3]};
}

void AnimControllerC::evalVector3(int32_t time, Vector3C& out) const
{
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    out = {values[0], values[1], values[2]};
}

void AnimControllerC::evalVector2(int32_t time, Vector2C& out) const
{
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    out = {values[0], values[1]};
}

void AnimControllerC::evalFloat(int32_t time, float& out) const
{
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    out = values[0];
}

void AnimControllerC::evalInt(int32_t time, int& out) const
{
    float values[MAX_KEY_CHANNELS] = {};
    evaluate(values, time);
    // Truncates toward zero. A value outside the int range (or NaN) gives
    // the smallest int, as the processor's own conversion does, instead of
    // undefined behaviour.
    const float value = values[0];
    constexpr float limit = 2147483648.0f;
    if (value > -limit && value < limit)
        out = static_cast<int>(value);
    else
        out = std::numeric_limits<int>::min();
}

// out must hold channels_ floats.
void AnimControllerC::evaluate(float* out, int32_t time) const
{
    const int channels = channels_;
    const size_t count = keys_.size();
    // No keys give zeros, and a single key gives its values at any time.
    if (count == 0) {
        std::fill_n(out, channels, 0.0f);
        return;
    }
    const AnimKeyC& first = *keys_.front();
    const AnimKeyC& last = *keys_.back();
    if (count == 1) {
        copyValues(out, first, channels);
        return;
    }

    // Outside the keys the curve either holds the end value or repeats with
    // the period of the key range. The remainder truncates, so it keeps the
    // sign of the time difference: repeated times land in (F, L] before the
    // keys and in [F, L) after them. A range of zero length cannot repeat
    // and holds instead.
    const int64_t firstTime = first.getTime();
    const int64_t lastTime = last.getTime();
    const int64_t period = lastTime - firstTime;
    int64_t t = time;
    if (t < firstTime) {
        if (!repeats(beforeMode_) || period <= 0) {
            copyValues(out, first, channels);
            return;
        }
        // Example: keys at 10 and 30 give a period of 20. Time -5 maps to 30 + (-15 % 20) = 15,
        // and time 55 maps to 10 + (45 % 20) = 15.
        t = lastTime + (t - firstTime) % period;
    } else if (t >= lastTime) {
        if (!repeats(afterMode_) || period <= 0) {
            copyValues(out, last, channels);
            return;
        }
        t = firstTime + (t - firstTime) % period;
    }
    // Example: time 30 with after-repeat maps to 10 + 0 and takes the first key's values.
    if (firstTime >= t) {
        copyValues(out, first, channels);
        return;
    }
    if (lastTime <= t) {
        copyValues(out, last, channels);
        return;
    }

    // The first key after t, searched from the second key. Since the last
    // key lies after t the search never runs off the end.
    const auto next = std::upper_bound(keys_.begin() + 1, keys_.end(), t,
                                       [](int64_t value, const Owned<AnimKeyC>& key) { return value < key->getTime(); });
    const AnimKeyC& k0 = **(next - 1);
    const AnimKeyC& k1 = **next;
    // A hold key keeps its own value until the next key.
    if (k0.getFlags() & KEY_HOLD) {
        copyValues(out, k0, channels);
        return;
    }

    // k0's time is at most t and k1's time is greater than t, so u lies in [0, 1) and the divisor
    // is never 0.
    const float u = timeSpan(k0.getTime(), t) / timeSpan(k0.getTime(), k1.getTime());
    const float s = ease<EaseOrderE::SQUARE_FIRST>(u, k0.getEaseOut(), k1.getEaseIn());
    const float* p0 = k0.values();
    const float* p1 = k1.values();
    // Linear only when k0 is linear and k1 is linear or hold; every other pair uses the Hermite
    // curve with k0's out tangent and k1's in tangent.
    if ((k0.getFlags() & KEY_LINEAR) && (k1.getFlags() & (KEY_LINEAR | KEY_HOLD))) {
        for (int j = 0; j < channels; ++j)
            out[j] = p0[j] + (p1[j] - p0[j]) * s;
        return;
    }

    const HermiteBasisS h = hermiteBasis(s);
    const float* t0 = k0.outTangent();
    const float* t1 = k1.inTangent();
    for (int j = 0; j < channels; ++j)
        out[j] = h.h0 * p0[j] + h.h1 * p1[j] + h.h2 * t0[j] + h.h3 * t1[j];
}

float AnimControllerC::getMinValue() const
{
    return foldKeyValues([](float a, float b) { return std::min(a, b); });
}

float AnimControllerC::getMaxValue() const
{
    return foldKeyValues([](float a, float b) { return std::max(a, b); });
}

int32_t AnimControllerC::getStartTime() const
{
    // An empty controller reports 0 for both start and end time.
    return keys_.empty() ? 0 : keys_.front()->getTime();
}

int32_t AnimControllerC::getEndTime() const
{
    return keys_.empty() ? 0 : keys_.back()->getTime();
}

void AnimControllerC::setType(int32_t type)
{
    // An unknown type keeps the current channel count but is still stored as the type.
    switch (type) {
    case CONTROLLER_NONE: channels_ = 0; break;
    case CONTROLLER_INT: channels_ = 1; break;
    case CONTROLLER_FLOAT: channels_ = 1; break;
    case CONTROLLER_VECTOR2: channels_ = 2; break;
    case CONTROLLER_VECTOR3: channels_ = 3; break;
    case CONTROLLER_COLOR: channels_ = 4; break;
    default: break;
    }
    type_ = type;
}
