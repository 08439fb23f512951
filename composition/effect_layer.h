#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "composition/child_list.h"
#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class EffectC;
class TimeSpanC;

// An ordered stack of effects; index 0 is the front (drawn last).
class EffectLayerC : public EditableObjectC {
public:
    explicit EffectLayerC(EditableObjectC* restoreSource = nullptr);
    ~EffectLayerC() override;

    EffectLayerC* create() override;
    EffectLayerC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);

    TimeSpanC* getTimeSegment() const { return timeSegment_.get(); }
    int getEffectCount() const { return static_cast<int>(effects_.size()); }
    // Null for an index out of range.
    EffectC* getEffect(int index) const;
    // Inserts in front (index 0), takes ownership and returns count - 1;
    // null is ignored.
    int addEffect(EffectC* effect);
    const char* getName() const { return name_.c_str(); }
    void setName(const char* name) { name_ = name ? name : ""; }
    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }

private:
    std::string name_;
    std::vector<Owned<EffectC>> effects_;
    uint32_t flags_ = 0x14;
    SharedChild<TimeSpanC> timeSegment_; // owned unless this is a restore copy
};
