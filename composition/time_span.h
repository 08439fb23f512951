#pragma once

#include <cstdint>
#include <vector>

#include "composition/anim_key.h"
#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;

// When a layer or an effect is active: edit points, relative to an offset,
// whose consecutive pairs [p0, p1), [p2, p3)... are the active spans.
class TimeSpanC : public EditableObjectC {
public:
    explicit TimeSpanC(EditableObjectC* restoreSource = nullptr) : EditableObjectC(restoreSource) {}
    ~TimeSpanC() override;

    TimeSpanC* create() override;
    TimeSpanC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);
    virtual int32_t getOffset() const { return offset_; }
    virtual void setOffset(int32_t ticks) { offset_ = ticks; }
    virtual int getPointCount() const { return static_cast<int>(points_.size()); }
    virtual AnimKeyC* getPoint(int index) const;
    virtual void removePoint(int index);
    // Point times include the offset.
    virtual int32_t getPointTime(int index) const;
    virtual void setPointTime(int index, int32_t time);
    virtual AnimKeyC* findPointAtTime(int32_t time) const;
    virtual AnimKeyC* addPoint(int32_t time);
    virtual void sortPoints();
    // Never allocates; runs twice per effect per frame.
    virtual bool isActive(int32_t time) const;

private:
    int32_t offset_ = 0;
    std::vector<Owned<AnimKeyC>> points_;
};
