/*
 * An integer ranged parameter with value labels. The label list is its only state beyond
 * RangedParameterT, so copy, restore, saveValue and loadValueChunk each extend the template's
 * versions with it.
 */
#pragma once

#include <string>
#include <vector>

#include "composition/ranged_parameter.h"

class IntParameterC final : public RangedParameterT<IntParameterC, int32_t> {
public:
    IntParameterC* create() override;
    IntParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // Labels name values for list-style editing, ascending by value.
    virtual void clearLabels() { labels_.clear(); }
    virtual void addLabel(int32_t value, const std::string& text);
    // A null text gives an empty label.
    virtual void addLabel(int32_t value, const char* text);
    virtual int getLabelCount() const { return static_cast<int>(labels_.size()); }
    // An index out of range gives an empty string.
    virtual const char* getLabelText(int index) const;
    // An index out of range gives 0, which can't be told apart from a label whose value is 0.
    virtual int32_t getLabelValue(int index) const;
    virtual void removeLabel(int32_t value);

protected:
    using RangedParameterT::RangedParameterT;
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    friend RangedParameterT;

    struct Label {
        int32_t value;
        std::string text;
    };
    std::vector<Label> labels_; // ascending by value, values unique
};

extern template class RangedParameterT<IntParameterC, int32_t>;
