#pragma once

#include <cstdint>
#include <vector>

#include "composition/anim_key.h"
#include "plugin/value_types.h"

// Controller types; setType derives the channel count from them.
enum ControllerTypeE : int32_t {
    CONTROLLER_NONE = 0,
    CONTROLLER_INT = 1,
    CONTROLLER_FLOAT = 2,
    CONTROLLER_VECTOR2 = 3,
    CONTROLLER_VECTOR3 = 4,
    CONTROLLER_COLOR = 5,
};

// Out-of-range modes before the first and after the last key.
enum OutOfRangeModeE : int32_t {
    RANGE_HOLD = 1,             // 0 and any other value behave alike
    RANGE_REPEAT = 2,
    RANGE_REPEAT_SMOOTH = 3,    // repeat, joining the tangents across the seam
};

// A time-sorted list of keys giving a value of 1 to 4 channels at any time,
// with hold, linear and Kochanek-Bartels interpolation and ease.
class AnimControllerC : public EditableObjectC {
public:
    static AnimControllerC* createController(int32_t type);

    explicit AnimControllerC(int32_t type = CONTROLLER_NONE, EditableObjectC* restoreSource = nullptr);
    ~AnimControllerC() override;

    AnimControllerC* create() override;
    AnimControllerC* createLinked(EditableObjectC* source) override;
    // Duplicates every key of the source.
    void copy(EditableObjectC* source) override;
    // Takes over the source's key pointers themselves. A live controller
    // releases the keys it held that the source does not share; the source
    // is expected to be a restore copy, which never releases them.
    void restore(EditableObjectC* source) override;

    // Loading appends to the keys already held; a stored channel count above
    // four is clamped. On a reader error the status is returned at once and
    // the keys are left unsorted.
    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual int getKeyCount() const { return static_cast<int>(keys_.size()); }
    virtual AnimKeyC* getKey(int index) const;
    // Takes the key out of the list; it goes to the undo record when one is
    // installed, otherwise it is released (a restore copy only forgets it).
    virtual void removeKey(int index);
    virtual AnimKeyC* getKeyAtTime(int32_t time) const;
    virtual AnimKeyC* addKey(int32_t time);
    virtual void setBeforeMode(int32_t mode) { beforeMode_ = mode; }
    virtual void setAfterMode(int32_t mode) { afterMode_ = mode; }
    virtual int32_t getBeforeMode() const { return beforeMode_; }
    virtual int32_t getAfterMode() const { return afterMode_; }
    virtual void sortKeys();
    virtual void updateTangents();
    virtual void evalColor(int32_t time, ColorC& out) const;
    virtual void evalVector3(int32_t time, Vector3C& out) const;
    virtual void evalVector2(int32_t time, Vector2C& out) const;
    virtual void evalFloat(int32_t time, float& out) const;
    virtual void evalInt(int32_t time, int& out) const;
    // Writes getChannelCount() floats; never allocates.
    virtual void evaluate(float* out, int32_t time) const;
    virtual float getMinValue() const;
    virtual float getMaxValue() const;
    virtual int32_t getStartTime() const;
    virtual int32_t getEndTime() const;
    virtual int32_t getType() const { return type_; }
    virtual void setType(int32_t type);
    virtual int32_t getChannelCount() const { return channels_; }

private:
    // The fields copy and restore both take over (not the keys).
    void copyFields(const AnimControllerC& source);
    // Lets go of the keys: released by a live controller, only forgotten by
    // a restore copy, which shares them.
    void dropKeys();
    // Tangent rules on key indices (see updateTangents).
    void tcbRule(int previous, int index, int next);
    void startRule(int first, int second);
    void endRule(int first, int second);
    void twoKeyRule(int first, int second);
    // Every channel of every key folded with `pick`, from the first key's
    // first channel; 0 without keys or channels.
    template <class Pick>
    float foldKeyValues(Pick pick) const
    {
        if (keys_.empty() || channels_ == 0)
            return 0.0f;
        float result = keys_.front()->values()[0];
        for (const auto& key : keys_) {
            for (int j = 0; j < channels_; ++j)
                result = pick(result, key->values()[j]);
        }
        return result;
    }

    std::vector<Owned<AnimKeyC>> keys_;
    int32_t beforeMode_ = RANGE_HOLD;
    int32_t afterMode_ = RANGE_HOLD;
    int32_t channels_ = 0;
    int32_t type_ = CONTROLLER_NONE;
};
