/*
 * An integer parameter that keeps a sorted list of value labels on top of the ranged int template.
 * Labels are saved after the template's value chunks, one chunk 0x2001 each holding the text and
 * then the value. Loading handles that chunk here and hands every other chunk to the template.
 * copy and restore extend the template's versions with the label list.
 */
#include "composition/int_parameter.h"

#include <algorithm>

namespace {

constexpr uint32_t CHUNK_INT_LABEL = 0x2001;

} // namespace

template class RangedParameterT<IntParameterC, int32_t>;

IntParameterC* IntParameterC::create()
{
    return createParam(nullptr, "", 0, 0, 0, false, 0, 0, 0);
}

IntParameterC* IntParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) IntParameterC(nullptr, "", 0, 0, 0, false, 0, 0, 0, source);
}

void IntParameterC::copy(EditableObjectC* source)
{
    RangedParameterT::copy(source);
    if (auto* param = sameClassSource<IntParameterC>(this, source))
        labels_ = param->labels_;
}

void IntParameterC::restore(EditableObjectC* source)
{
    RangedParameterT::restore(source);
    if (auto* param = sameClassSource<IntParameterC>(this, source))
        labels_ = param->labels_;
}

void IntParameterC::addLabel(int32_t value, const std::string& text)
{
    // The first label whose value is not below the new value: with labels at 1 and 4, adding 3
    // inserts between them, and adding 4 replaces the text of the existing label.
    auto position = std::lower_bound(labels_.begin(), labels_.end(), value,
                                     [](const Label& label, int32_t v) { return label.value < v; });
    if (position != labels_.end() && position->value == value)
        position->text = text;
    else
        labels_.insert(position, Label{value, text});
}

void IntParameterC::addLabel(int32_t value, const char* text)
{
    addLabel(value, std::string(text ? text : ""));
}

const char* IntParameterC::getLabelText(int index) const
{
    if (index < 0 || index >= getLabelCount())
        return "";
    return labels_[static_cast<size_t>(index)].text.c_str();
}

int32_t IntParameterC::getLabelValue(int index) const
{
    if (index < 0 || index >= getLabelCount())
        return 0;
    return labels_[static_cast<size_t>(index)].value;
}

void IntParameterC::removeLabel(int32_t value)
{
    // Removes at most one label, since values are unique.
    std::erase_if(labels_, [value](const Label& label) { return label.value == value; });
}

int IntParameterC::saveValue(ChunkWriterC& writer) const
{
    RangedParameterT::saveValue(writer);
    for (const Label& label : labels_) {
        writer.beginChunk(CHUNK_INT_LABEL, VALUE_CHUNK_VERSION);
        writer.writeString(label.text, MAX_LABEL_LENGTH);
        writer.writeI32(label.value);
        writer.endChunk();
    }
    return writer.status();
}

int IntParameterC::loadValueChunk(ChunkReaderC& reader)
{
    // A label chunk of another version goes to the template like any chunk not handled here.
    if (reader.chunkId() != CHUNK_INT_LABEL || reader.chunkVersion() != VALUE_CHUNK_VERSION)
        return RangedParameterT::loadValueChunk(reader);
    std::string text;
    int32_t value = 0;
    if (int rc = reader.readString(text); rc != CHUNK_OK)
        return rc;
    if (int rc = reader.readI32(value); rc != CHUNK_OK)
        return rc;
    // A document from another writer may hold longer labels; keep to
    // the limit every label obeys.
    if (text.size() > MAX_LABEL_LENGTH)
        text.resize(MAX_LABEL_LENGTH);
    // Through addLabel, so a repeated stored value replaces the earlier text and the list stays
    // sorted.
    addLabel(value, text);
    return CHUNK_OK;
}
