/*
 * Reads and writes the key records that a track wraps in its chunks. Every record starts with a
 * version byte; load reads the rest into locals and copies them into the key only once the
 * reader's status is good, which is how a short record leaves the key unchanged. The five shape
 * numbers go through writeShape, readShape and takeShape in one fixed order shared by all three
 * kinds of key.
 */
#include "asx/tracks/track_keys.h"

#include <algorithm>
#include <limits>
#include <new>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint8_t VALUE_KEY_VERSION = 1;
constexpr uint8_t ROT_KEY_VERSION = 2;
// Rotation records of version 1 have no turns field; they load with turns 0.
constexpr uint8_t ROT_KEY_VERSION_WITHOUT_TURNS = 1;
constexpr uint8_t MORPH_KEY_VERSION = 1;

// Overloads let the key template write a float or a Vector3C; a vector goes as x, y, z.
void writeValue(ChunkWriterC& writer, float value)
{
    writer.writeF32(value);
}

void writeValue(ChunkWriterC& writer, const Vector3C& value)
{
    writer.writeF32(value.x);
    writer.writeF32(value.y);
    writer.writeF32(value.z);
}

void readValue(ChunkReaderC& reader, float& value)
{
    reader.readF32(value);
}

void readValue(ChunkReaderC& reader, Vector3C& value)
{
    reader.readF32(value.x);
    reader.readF32(value.y);
    reader.readF32(value.z);
}

} // namespace

void AsxKeyC::writeShape(ChunkWriterC& writer) const
{
    writer.writeF32(easeIn_);
    writer.writeF32(easeOut_);
    writer.writeF32(tension_);
    writer.writeF32(continuity_);
    writer.writeF32(bias_);
}

// Fills the caller's array rather than the key, so the key is untouched until load decides to
// commit.
void AsxKeyC::readShape(ChunkReaderC& reader, float (&shape)[5]) const
{
    for (float& number : shape)
        reader.readF32(number);
}

void AsxKeyC::takeShape(const float (&shape)[5])
{
    easeIn_ = shape[0];
    easeOut_ = shape[1];
    tension_ = shape[2];
    continuity_ = shape[3];
    bias_ = shape[4];
}

template <class V>
AsxTcbKeyT<V>* AsxTcbKeyT<V>::create()
{
    // Nothrow new: allocation failure gives null instead of an exception.
    return new (std::nothrow) AsxTcbKeyT<V>;
}

template <class V>
int AsxTcbKeyT<V>::save(ChunkWriterC& writer) const
{
    writer.writeU8(VALUE_KEY_VERSION);
    writeValue(writer, value_);
    writer.writeI32(time_);
    writeShape(writer);
    return writer.status();
}

template <class V>
int AsxTcbKeyT<V>::load(ChunkReaderC& reader)
{
    uint8_t version = 0;
    if (int rc = reader.readU8(version))
        return rc;
    if (version != VALUE_KEY_VERSION)
        return CHUNK_OK;
    V value{};
    int32_t time = 0;
    float shape[5] = {};
    readValue(reader, value);
    reader.readI32(time);
    readShape(reader, shape);
    // Checked once after all reads: only the status after the last read decides whether the key
    // changes.
    if (int rc = reader.status())
        return rc;
    value_ = value;
    time_ = time;
    takeShape(shape);
    return CHUNK_OK;
}

// Explicit instantiations matching the extern declarations in the header.
template class AsxTcbKeyT<float>;
template class AsxTcbKeyT<Vector3C>;

AsxRotKeyC* AsxRotKeyC::create()
{
    return new (std::nothrow) AsxRotKeyC;
}

int AsxRotKeyC::save(ChunkWriterC& writer) const
{
    // Always written as version 2, with turns.
    writer.writeU8(ROT_KEY_VERSION);
    writeValue(writer, axis_);
    writer.writeF32(angle_);
    writer.writeI32(turns_);
    writer.writeI32(time_);
    writeShape(writer);
    return writer.status();
}

int AsxRotKeyC::load(ChunkReaderC& reader)
{
    uint8_t version = 0;
    if (int rc = reader.readU8(version))
        return rc;
    if (version != ROT_KEY_VERSION && version != ROT_KEY_VERSION_WITHOUT_TURNS)
        return CHUNK_OK;
    Vector3C axis;
    float angle = 0.0f;
    int32_t turns = 0;
    int32_t time = 0;
    float shape[5] = {};
    readValue(reader, axis);
    reader.readF32(angle);
    // Read only for version 2, so the field order matches what that version wrote.
    if (version == ROT_KEY_VERSION)
        reader.readI32(turns);
    reader.readI32(time);
    readShape(reader, shape);
    if (int rc = reader.status())
        return rc;
    axis_ = axis;
    angle_ = angle;
    turns_ = turns;
    time_ = time;
    takeShape(shape);
    return CHUNK_OK;
}

AsxMorphKeyC* AsxMorphKeyC::create()
{
    return new (std::nothrow) AsxMorphKeyC;
}

float AsxMorphKeyC::getValue(int index) const
{
    // An index outside 0 to 6 reads 0; the setter ignores it.
    return index >= 0 && index < VALUE_COUNT ? values_[index] : 0.0f;
}

void AsxMorphKeyC::setValue(int index, float value)
{
    if (index >= 0 && index < VALUE_COUNT)
        values_[index] = value;
}

float AsxMorphKeyC::getWeight(int index) const
{
    return index >= 0 && index < getWeightCount() ? weights_[static_cast<size_t>(index)] : 0.0f;
}

void AsxMorphKeyC::setWeight(int index, float value)
{
    if (index >= 0 && index < getWeightCount())
        weights_[static_cast<size_t>(index)] = value;
}

int AsxMorphKeyC::save(ChunkWriterC& writer) const
{
    writer.writeU8(MORPH_KEY_VERSION);
    writer.writeI32(time_);
    for (float value : values_)
        writer.writeF32(value);
    // The count is 16 bits wide; weights beyond it are not stored.
    const size_t count = std::min<size_t>(weights_.size(), std::numeric_limits<uint16_t>::max());
    writer.writeU16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        writer.writeF32(weights_[i]);
    return writer.status();
}

int AsxMorphKeyC::load(ChunkReaderC& reader)
{
    uint8_t version = 0;
    if (int rc = reader.readU8(version))
        return rc;
    if (version != MORPH_KEY_VERSION)
        return CHUNK_OK;
    int32_t time = 0;
    float values[VALUE_COUNT] = {};
    uint16_t count = 0;
    reader.readI32(time);
    for (float& value : values)
        reader.readF32(value);
    reader.readU16(count);
    // Covers the time, the seven values and the count, before any weight is read.
    if (int rc = reader.status())
        return rc;
    // The count comes from the document: read weight by weight, so a count
    // that lies ends at the first short read instead of a large allocation.
    std::vector<float> weights;
    for (uint16_t i = 0; i < count; ++i) {
        float weight = 0.0f;
        // A failed read returns before the commit below, so the key keeps its old time, values and
        // weights.
        if (int rc = reader.readF32(weight))
            return rc;
        weights.push_back(weight);
    }
    time_ = time;
    std::copy(std::begin(values), std::end(values), std::begin(values_));
    weights_ = std::move(weights);
    return CHUNK_OK;
}
