/*
 * Implements the composition: its header fields, markers and owned effect layers, their
 * duplication for copy and sharing for restore, and their chunk form. Saving writes one header
 * chunk, then one chunk per layer in list order, then one chunk per marker in time order. Loading
 * dispatches on chunk id through loadVersionedChunks and sorts the markers once the chunks end.
 * isRestoreCopy decides whether layers are released or only forgotten, on destruction and whenever
 * copy or restore replaces the list.
 */
#include "composition/composition.h"

#include <algorithm>
#include <new>

#include "chunk/child_chunks.h"
#include "chunk/chunk_writer.h"
#include "composition/child_list.h"
#include "composition/effect_layer.h"

namespace {

constexpr uint32_t CHUNK_COMPOSITION_HEADER = 0x1000;
constexpr uint32_t CHUNK_COMPOSITION_LAYER = 0x2000;
constexpr uint32_t CHUNK_COMPOSITION_MARKER = 0x3000;
constexpr uint32_t COMPOSITION_CHUNK_VERSION = 1;
constexpr size_t MAX_NAME_LENGTH = 255;

// Compares time only, so markers with equal times count as equivalent.
bool earlier(const CompositionC::Marker& a, const CompositionC::Marker& b)
{
    return a.time < b.time;
}

} // namespace

CompositionC::CompositionC(EditableObjectC* restoreSource) : EditableObjectC(restoreSource) {}

CompositionC::~CompositionC()
{
    // A restore copy shares its source's layers, so it must only forget them here.
    dropChildren(layers_, isRestoreCopy());
}

CompositionC* CompositionC::create()
{
    return new (std::nothrow) CompositionC();
}

CompositionC* CompositionC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) CompositionC(source);
}

void CompositionC::copyFields(const CompositionC& source)
{
    // Markers are plain values and are copied in full; layers are left to the caller because copy
    // and restore treat them differently.
    markers_ = source.markers_;
    name_ = source.name_;
    beatsPerMinute_ = source.beatsPerMinute_;
    timeParamA_ = source.timeParamA_;
    timeParamB_ = source.timeParamB_;
    subdivisionsPerBeat_ = source.subdivisionsPerBeat_;
    length_ = source.length_;
    width_ = source.width_;
    height_ = source.height_;
}

void CompositionC::copy(EditableObjectC* source)
{
    auto* composition = sameClassSource<CompositionC>(this, source);
    if (!composition)
        return;
    copyFields(*composition);
    duplicateChildren(layers_, composition->layers_, isRestoreCopy());
}

void CompositionC::restore(EditableObjectC* source)
{
    auto* composition = sameClassSource<CompositionC>(this, source);
    if (!composition)
        return;
    copyFields(*composition);
    shareChildren(layers_, composition->layers_, isRestoreCopy());
}

int CompositionC::save(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_COMPOSITION_HEADER, COMPOSITION_CHUNK_VERSION);
    writer.writeString(name_, MAX_NAME_LENGTH);
    writer.writeI32(width_);
    writer.writeI32(height_);
    writer.writeI32(length_);
    writer.writeI32(beatsPerMinute_);
    writer.writeI32(subdivisionsPerBeat_);
    // B is written before A; loadHeader reads the fields in this same order, so the two must
    // change together.
    writer.writeI32(timeParamB_);
    writer.writeI32(timeParamA_);
    writer.endChunk();

    for (const auto& layer : layers_) {
        writer.beginChunk(CHUNK_COMPOSITION_LAYER, COMPOSITION_CHUNK_VERSION);
        // The layer's return value is not checked; the method returns writer.status() at the end.
        layer->save(writer);
        writer.endChunk();
    }

    // Markers added since the last sort are written in time order all the same.
    std::vector<const Marker*> ordered;
    ordered.reserve(markers_.size());
    for (const Marker& marker : markers_)
        ordered.push_back(&marker);
    // Sorting pointers keeps save const and leaves markers_ in insertion order; the stable sort
    // keeps equal times in list order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Marker* a, const Marker* b) { return earlier(*a, *b); });
    for (const Marker* marker : ordered) {
        writer.beginChunk(CHUNK_COMPOSITION_MARKER, COMPOSITION_CHUNK_VERSION);
        writer.writeString(marker->name, MAX_NAME_LENGTH);
        writer.writeI32(marker->time);
        writer.endChunk();
    }
    return writer.status();
}

int CompositionC::load(ChunkReaderC& reader)
{
    const int result = loadVersionedChunks(reader, COMPOSITION_CHUNK_VERSION, [&](uint32_t id) {
        if (id == CHUNK_COMPOSITION_HEADER)
            return loadHeader(reader);
        if (id == CHUNK_COMPOSITION_LAYER) {
            // A layer that failed (an effect class missing) is kept with
            // the effects it loaded; its failure does not end the
            // composition. A reader error is sticky and still ends the
            // load at the next chunk operation.
            if (auto* layer = new (std::nothrow) EffectLayerC()) {
                layer->load(reader);
                addLayer(layer);
            }
        } else if (id == CHUNK_COMPOSITION_MARKER) {
            std::string name;
            int32_t time = 0;
            reader.readString(name);
            // Only the time read's status decides whether the marker is added and what is
            // returned.
            const int loaded = reader.readI32(time);
            if (loaded == CHUNK_OK)
                addMarker(time, name.c_str());
            return loaded;
        }
        return static_cast<int>(CHUNK_OK);
    });
    // CHUNK_END means every chunk was read; any other result is returned at once and the markers
    // stay unsorted.
    if (result != CHUNK_END)
        return result;
    sortMarkers();
    return CHUNK_OK;
}

int CompositionC::loadHeader(ChunkReaderC& reader)
{
    std::string name;
    int32_t fields[7] = {};
    int result = reader.readString(name);
    // After the first failed read the remaining reads are skipped, and the header is left as it
    // was.
    for (int32_t& field : fields) {
        if (result == CHUNK_OK)
            result = reader.readI32(field);
    }
    // A short header leaves every field at its previous value.
    if (result != CHUNK_OK)
        return result;
    name_ = std::move(name);
    width_ = fields[0];
    height_ = fields[1];
    length_ = fields[2];
    beatsPerMinute_ = fields[3];
    subdivisionsPerBeat_ = fields[4];
    timeParamB_ = fields[5]; // stored before A
    timeParamA_ = fields[6];
    return CHUNK_OK;
}

EffectLayerC* CompositionC::getLayer(int index) const
{
    // Checking against the count covers both negative and too-large indices.
    if (index < 0 || index >= getLayerCount())
        return nullptr;
    return layers_[static_cast<size_t>(index)].get();
}

void CompositionC::addLayer(EffectLayerC* layer)
{
    if (layer)
        layers_.push_back(adopt(layer));
}

void CompositionC::addMarker(int32_t time, const char* name)
{
    // At most one marker per time: with markers at 0 and 100, adding one at 100 removes the old
    // one and appends the new one at the end, so the list can be out of time order until
    // sortMarkers runs.
    std::erase_if(markers_, [time](const Marker& marker) { return marker.time == time; });
    markers_.push_back({time, name ? name : ""});
}

void CompositionC::sortMarkers()
{
    std::sort(markers_.begin(), markers_.end(), earlier);
}
