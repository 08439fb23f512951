#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class EffectLayerC;

// The timeline of the demo: picture size, tempo, length, markers and layers
// (index 0 on top).
class CompositionC : public EditableObjectC {
public:
    struct Marker {
        int32_t time;
        std::string name;
    };

    // Defined out of line: Owned<EffectLayerC> needs the complete type wherever
    // a constructor may destroy members.
    explicit CompositionC(EditableObjectC* restoreSource = nullptr);
    ~CompositionC() override;

    CompositionC* create() override;
    CompositionC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    virtual int save(ChunkWriterC& writer) const;
    virtual int load(ChunkReaderC& reader);

    int getLayerCount() const { return static_cast<int>(layers_.size()); }
    // Null for an index out of range.
    EffectLayerC* getLayer(int index) const;
    // Appends; the composition owns the layer. Null is ignored.
    void addLayer(EffectLayerC* layer);
    int32_t getBeatsPerMinute() const { return beatsPerMinute_; }
    int32_t getTimeParamA() const { return timeParamA_; }
    int32_t getTimeParamB() const { return timeParamB_; }
    int32_t getSubdivisionsPerBeat() const { return subdivisionsPerBeat_; }
    int32_t getLength() const { return length_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    const char* getName() const { return name_.c_str(); }
    // Replaces a marker with the same time.
    void addMarker(int32_t time, const char* name);
    void sortMarkers();
    const std::vector<Marker>& getMarkers() const { return markers_; }

    // Setters for tools that build documents.
    void setName(const char* name) { name_ = name ? name : ""; }
    void setSize(int32_t width, int32_t height) { width_ = width; height_ = height; }
    void setLength(int32_t ticks) { length_ = ticks; }
    void setTempo(int32_t beatsPerMinute, int32_t subdivisionsPerBeat)
    {
        beatsPerMinute_ = beatsPerMinute;
        subdivisionsPerBeat_ = subdivisionsPerBeat;
    }
    void setTimeParams(int32_t a, int32_t b) { timeParamA_ = a; timeParamB_ = b; }

private:
    void copyFields(const CompositionC& source);
    int loadHeader(ChunkReaderC& reader);

    std::vector<Marker> markers_;
    std::string name_;
    std::vector<Owned<EffectLayerC>> layers_;
    int32_t beatsPerMinute_ = 120;
    int32_t timeParamA_ = 2;
    int32_t timeParamB_ = 4;
    int32_t subdivisionsPerBeat_ = 4;
    int32_t length_ = 20480;
    int32_t width_ = 640;
    int32_t height_ = 480;
};
