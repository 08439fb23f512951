#pragma once

#include <cstdint>
#include <vector>

#include "asx/math/quat.h"
#include "plugin/root_object.h"
#include "plugin/value_types.h"

class ChunkReaderC;
class ChunkWriterC;

// What every key of a scene track has: a time in scene ticks and the shape
// numbers of its curve (ease in and out, tension, continuity, bias). A key's
// record is written inside a chunk its track opens; the record's first byte
// is its own version.
class AsxKeyC : public RootObjectC {
public:
    virtual int32_t getTime() const { return time_; }
    virtual void setTime(int32_t time) { time_ = time; }
    // Loading a record of another version leaves the key as it is and
    // reports success; a truncated record leaves it unchanged and returns
    // the reader's status.
    virtual int save(ChunkWriterC& writer) const = 0;
    virtual int load(ChunkReaderC& reader) = 0;

    float getEaseIn() const { return easeIn_; }
    float getEaseOut() const { return easeOut_; }
    float getTension() const { return tension_; }
    float getContinuity() const { return continuity_; }
    float getBias() const { return bias_; }
    void setEaseIn(float value) { easeIn_ = value; }
    void setEaseOut(float value) { easeOut_ = value; }
    void setTension(float value) { tension_ = value; }
    void setContinuity(float value) { continuity_ = value; }
    void setBias(float value) { bias_ = value; }

protected:
    AsxKeyC() = default;
    // The five shape numbers in their stored order.
    void writeShape(ChunkWriterC& writer) const;
    void readShape(ChunkReaderC& reader, float (&shape)[5]) const;
    void takeShape(const float (&shape)[5]);

    int32_t time_ = 0;
    float easeIn_ = 0.0f;
    float easeOut_ = 0.0f;
    float tension_ = 0.0f;
    float continuity_ = 0.0f;
    float bias_ = 0.0f;
};

// A key of a float or point3 track: its value and the two tangents that
// tangent preparation computes (tangents are never stored).
template <class V>
class AsxTcbKeyT final : public AsxKeyC {
public:
    AsxTcbKeyT* create() override;

    const V& getValue() const { return value_; }
    void setValue(const V& value) { value_ = value; }
    const V& getInTangent() const { return inTangent_; }
    void setInTangent(const V& value) { inTangent_ = value; }
    const V& getOutTangent() const { return outTangent_; }
    void setOutTangent(const V& value) { outTangent_ = value; }

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;

private:
    V value_{};
    V inTangent_{};
    V outTangent_{};
};

using AsxFloatKeyC = AsxTcbKeyT<float>;
using AsxPoint3KeyC = AsxTcbKeyT<Vector3C>;

extern template class AsxTcbKeyT<float>;
extern template class AsxTcbKeyT<Vector3C>;

// A rotation key: axis and angle as read, relative to the previous key; the
// absolute rotation and the tangents are computed by the track. Full turns
// are split off the angle so that a key can spin more than once.
class AsxRotKeyC final : public AsxKeyC {
public:
    AsxRotKeyC* create() override;

    const QuatC& getRotation() const { return rotation_; }
    void setRotation(const QuatC& value) { rotation_ = value; }
    const QuatC& getInTangent() const { return inTangent_; }
    void setInTangent(const QuatC& value) { inTangent_ = value; }
    const QuatC& getOutTangent() const { return outTangent_; }
    void setOutTangent(const QuatC& value) { outTangent_ = value; }
    const Vector3C& getAxis() const { return axis_; }
    void setAxis(const Vector3C& value) { axis_ = value; }
    float getAngle() const { return angle_; }
    void setAngle(float value) { angle_ = value; }
    int32_t getTurns() const { return turns_; }
    void setTurns(int32_t value) { turns_ = value; }

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;

private:
    QuatC rotation_;
    QuatC inTangent_;
    QuatC outTangent_;
    Vector3C axis_;
    float angle_ = 0.0f;
    int32_t turns_ = 0;
};

// A morph key: one weight per morph target and seven numbers of its curve
// (m1 acts as tension, m4 and m5 shape the incoming tangent, m6 and m7 the
// outgoing one; m2 and m3 are kept but unused).
class AsxMorphKeyC final : public AsxKeyC {
public:
    static constexpr int VALUE_COUNT = 7;

    AsxMorphKeyC* create() override;

    // Index 0 is m1.
    float getValue(int index) const;
    void setValue(int index, float value);
    int getWeightCount() const { return static_cast<int>(weights_.size()); }
    // 0 for an index outside the list.
    float getWeight(int index) const;
    void setWeight(int index, float value);
    void appendWeight(float value) { weights_.push_back(value); }

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;

private:
    float values_[VALUE_COUNT] = {};
    std::vector<float> weights_;
};
