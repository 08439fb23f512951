#include <algorithm>
#include <new>

#include "composition/parameter_kinds.h"
#include "document/chunk_reader.h"
#include "document/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_INT_VALUE = 0x2000;
constexpr uint32_t CHUNK_INT_LABEL = 0x2001;
constexpr uint32_t INT_CHUNK_VERSION = 1;

} // namespace

IntParameterC* IntParameterC::createParam(GizmoBaseC* parent, const char* name, int32_t value, int32_t id,
                                          int32_t style, bool animatable, int32_t minimum, int32_t maximum,
                                          int32_t increment)
{
    auto* param = new (std::nothrow)
        IntParameterC(parent, name, value, id, style, animatable, minimum, maximum, increment, nullptr);
    if (param && !param->getController()) {
        param->release();
        return nullptr;
    }
    return param;
}

IntParameterC::IntParameterC(GizmoBaseC* parent, const char* name, int32_t value, int32_t id, int32_t style,
                             bool animatable, int32_t minimum, int32_t maximum, int32_t increment,
                             EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, animatable, CONTROLLER_INT, restoreSource),
      value_(value),
      increment_(increment)
{
    setRange(minimum, maximum);
    if (getFlags() & PARAM_FLAG_RANGED)
        value_ = clampToRange(value_, minimum_, maximum_);
}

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
    auto* param = dynamic_cast<IntParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
    increment_ = param->increment_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    labels_ = param->labels_;
}

void IntParameterC::restore(EditableObjectC* source)
{
    auto* param = dynamic_cast<IntParameterC*>(source);
    if (!param || param == this)
        return;
    ParameterC::restore(param);
    value_ = param->value_;
    increment_ = param->increment_;
    minimum_ = param->minimum_;
    maximum_ = param->maximum_;
    labels_ = param->labels_;
}

void IntParameterC::setIncrement(float increment)
{
    increment_ = truncateToInt(increment);
}

float IntParameterC::getIncrement() const
{
    return static_cast<float>(increment_);
}

bool IntParameterC::getRange(float* minimum, float* maximum) const
{
    if (minimum)
        minimum[0] = static_cast<float>(minimum_);
    if (maximum)
        maximum[0] = static_cast<float>(maximum_);
    return (getFlags() & PARAM_FLAG_RANGED) != 0;
}

int IntParameterC::setValueFloats(int32_t time, const float* components)
{
    return setValue(time, truncateToInt(components[0]));
}

void IntParameterC::getValueFloats(int32_t time, float* components) const
{
    components[0] = static_cast<float>(getValue(time));
}

void IntParameterC::setRange(int32_t minimum, int32_t maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    if (minimum != maximum)
        addFlags(PARAM_FLAG_RANGED);
    else
        removeFlags(PARAM_FLAG_RANGED);
}

void IntParameterC::addLabel(int32_t value, const std::string& text)
{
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
    std::erase_if(labels_, [value](const Label& label) { return label.value == value; });
}

int IntParameterC::setValue(int32_t time, int32_t value)
{
    if (getFlags() & PARAM_FLAG_RANGED)
        value = clampToRange(value, minimum_, maximum_);
    value_ = value;
    if (getFlags() & PARAM_FLAG_ANIMATED) {
        const float component = static_cast<float>(value_);
        storeKey(time, &component);
    }
    return notifyChanged(time);
}

void IntParameterC::getValue(int32_t time, int32_t& value) const
{
    if (!isAnimated()) {
        value = value_;
        return;
    }
    float channel = 0.0f;
    getController()->evalFloat(time, channel);
    value = truncateToInt(channel);
    if (getFlags() & PARAM_FLAG_RANGED)
        value = clampToRange(value, minimum_, maximum_);
}

int IntParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_INT_VALUE, INT_CHUNK_VERSION);
    writer.writeI32(value_);
    writer.writeI32(increment_);
    writer.writeI32(minimum_);
    writer.writeI32(maximum_);
    writer.endChunk();
    for (const Label& label : labels_) {
        writer.beginChunk(CHUNK_INT_LABEL, INT_CHUNK_VERSION);
        writer.writeString(label.text, MAX_LABEL_LENGTH);
        writer.writeI32(label.value);
        writer.endChunk();
    }
    return writer.status();
}

int IntParameterC::loadValueChunk(ChunkReaderC& reader)
{
    if (reader.chunkVersion() != INT_CHUNK_VERSION)
        return CHUNK_OK;
    if (reader.chunkId() == CHUNK_INT_VALUE) {
        int32_t fields[4] = {};
        for (int32_t& field : fields) {
            if (int rc = reader.readI32(field); rc != CHUNK_OK)
                return rc;
        }
        // Taken as stored, without clamping.
        value_ = fields[0];
        increment_ = fields[1];
        minimum_ = fields[2];
        maximum_ = fields[3];
    } else if (reader.chunkId() == CHUNK_INT_LABEL) {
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
        addLabel(value, text);
    }
    return CHUNK_OK;
}
