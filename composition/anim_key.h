#pragma once

#include <cstdint>

#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;

inline constexpr int MAX_KEY_CHANNELS = 4;

enum AnimKeyFlagsE : uint32_t {
    KEY_SELECTED = 0x1, // transient mark of editing tools, never saved
    KEY_LINEAR = 0x2,
    KEY_SMOOTH = 0x4,
    KEY_HOLD = 0x8,
};

// One key of an animation controller: a value per channel, the in and out
// tangents, and the shape of the curve around it. Time segments use keys
// with 0 channels as plain time points.
class AnimKeyC : public EditableObjectC {
public:
    // Keys hold at most MAX_KEY_CHANNELS channels; other counts are clamped.
    static AnimKeyC* createKey(int channels);

    explicit AnimKeyC(int channels, EditableObjectC* restoreSource = nullptr);

    AnimKeyC* create() override;
    AnimKeyC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // The key record (written inside a chunk its owner opens). Loading a
    // record of another version leaves the key as it is and reports success;
    // a stored channel count other than the key's fills what fits and skips
    // the rest. A truncated record leaves the key unchanged and returns the
    // reader's status.
    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual int32_t getTime() const { return time_; }
    virtual void setTime(int32_t time) { time_ = time; }
    virtual void setFlags(uint32_t bits) { flags_ = bits; }
    virtual void addFlags(uint32_t bits) { flags_ |= bits; }
    virtual void removeFlags(uint32_t bits) { flags_ &= ~bits; }
    virtual void toggleFlags(uint32_t bits) { flags_ ^= bits; }
    virtual uint32_t getFlags() const { return flags_; }
    virtual float getEaseIn() const { return easeIn_; }
    virtual float getEaseOut() const { return easeOut_; }
    virtual float getTension() const { return tension_; }
    virtual float getContinuity() const { return continuity_; }
    virtual float getBias() const { return bias_; }
    virtual void setEaseIn(float value) { easeIn_ = value; }
    virtual void setEaseOut(float value) { easeOut_ = value; }
    virtual void setTension(float value) { tension_ = value; }
    virtual void setContinuity(float value) { continuity_ = value; }
    virtual void setBias(float value) { bias_ = value; }
    virtual void getValues(float* out) const;
    virtual void setValues(const float* in);
    virtual void getInTangent(float* out) const;
    virtual void setInTangent(const float* in);
    virtual void getOutTangent(float* out) const;
    virtual void setOutTangent(const float* in);

    int getChannelCount() const { return channels_; }
    // Direct access for the evaluation hot path.
    const float* values() const { return data_; }
    const float* inTangent() const { return data_ + MAX_KEY_CHANNELS; }
    const float* outTangent() const { return data_ + 2 * MAX_KEY_CHANNELS; }
    float* values() { return data_; }
    float* inTangent() { return data_ + MAX_KEY_CHANNELS; }
    float* outTangent() { return data_ + 2 * MAX_KEY_CHANNELS; }

private:
    // Values, in-tangents and out-tangents, each with room for the largest
    // channel count, so a key never allocates.
    float data_[3 * MAX_KEY_CHANNELS] = {};
    int32_t channels_;
    float easeIn_ = 0.0f;
    float easeOut_ = 0.0f;
    float tension_ = 0.0f;
    float continuity_ = 0.0f;
    float bias_ = 0.0f;
    uint32_t flags_ = KEY_LINEAR;
    int32_t time_ = 0;
};
