#include "composition/anim_key.h"

#include <algorithm>
#include <new>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint8_t KEY_RECORD_VERSION = 1;

int clampChannels(int channels)
{
    return std::clamp(channels, 0, MAX_KEY_CHANNELS);
}

} // namespace

AnimKeyC* AnimKeyC::createKey(int channels)
{
    return new (std::nothrow) AnimKeyC(channels);
}

AnimKeyC::AnimKeyC(int channels, EditableObjectC* restoreSource)
    : EditableObjectC(restoreSource), channels_(clampChannels(channels))
{
}

AnimKeyC* AnimKeyC::create()
{
    return createKey(channels_);
}

AnimKeyC* AnimKeyC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) AnimKeyC(channels_, source);
}

void AnimKeyC::copy(EditableObjectC* source)
{
    auto* key = sameClassSource<AnimKeyC>(this, source);
    if (!key)
        return;
    std::copy(std::begin(key->data_), std::end(key->data_), std::begin(data_));
    channels_ = key->channels_;
    easeIn_ = key->easeIn_;
    easeOut_ = key->easeOut_;
    tension_ = key->tension_;
    continuity_ = key->continuity_;
    bias_ = key->bias_;
    flags_ = key->flags_;
    time_ = key->time_;
}

// A key has no children, so sharing and duplicating are the same.
void AnimKeyC::restore(EditableObjectC* source)
{
    copy(source);
}

int AnimKeyC::save(ChunkWriterC& writer) const
{
    writer.writeU8(KEY_RECORD_VERSION);
    writer.writeU8(static_cast<uint8_t>(channels_));
    for (int i = 0; i < channels_; ++i)
        writer.writeF32(data_[i]);
    writer.writeI32(time_);
    writer.writeU8(static_cast<uint8_t>(flags_ & ~uint32_t{KEY_SELECTED}));
    writer.writeF32(easeIn_);
    writer.writeF32(easeOut_);
    writer.writeF32(tension_);
    writer.writeF32(continuity_);
    writer.writeF32(bias_);
    return writer.status();
}

int AnimKeyC::load(ChunkReaderC& reader)
{
    uint8_t version = 0;
    if (int rc = reader.readU8(version))
        return rc;
    // Records of another layout keep the key as it is; the caller still
    // uses the key.
    if (version != KEY_RECORD_VERSION)
        return CHUNK_OK;

    // Fields are read into locals first so that a truncated record leaves
    // the key untouched.
    uint8_t stored = 0;
    reader.readU8(stored);
    // The stored count should equal ours; when it does not, take what fits
    // and step over the rest so the fields after the values still line up.
    float values[MAX_KEY_CHANNELS] = {};
    for (int i = 0; i < stored; ++i) {
        float value = 0.0f;
        reader.readF32(value);
        if (i < channels_)
            values[i] = value;
    }
    int32_t time = 0;
    uint8_t flags = 0;
    float shape[5] = {};
    reader.readI32(time);
    reader.readU8(flags);
    for (float& number : shape)
        reader.readF32(number);
    if (int rc = reader.status())
        return rc;

    std::copy_n(values, std::min<int>(stored, channels_), data_);
    time_ = time;
    flags_ = flags;
    easeIn_ = shape[0];
    easeOut_ = shape[1];
    tension_ = shape[2];
    continuity_ = shape[3];
    bias_ = shape[4];
    return CHUNK_OK;
}

void AnimKeyC::getValues(float* out) const
{
    std::copy_n(values(), channels_, out);
}

void AnimKeyC::setValues(const float* in)
{
    std::copy_n(in, channels_, values());
}

void AnimKeyC::getInTangent(float* out) const
{
    std::copy_n(inTangent(), channels_, out);
}

void AnimKeyC::setInTangent(const float* in)
{
    std::copy_n(in, channels_, inTangent());
}

void AnimKeyC::getOutTangent(float* out) const
{
    std::copy_n(outTangent(), channels_, out);
}

void AnimKeyC::setOutTangent(const float* in)
{
    std::copy_n(in, channels_, outTangent());
}
