#pragma once

#include <string>
#include <vector>

#include "composition/parameter.h"
#include "composition/value_types.h"
#include "plugin/class_id.h"

class FileHandleC;
class TimeContextC;

class IntParameterC : public ParameterC {
public:
    static IntParameterC* createParam(GizmoBaseC* parent, const char* name, int32_t value, int32_t id, int32_t style,
                                      bool animatable, int32_t minimum, int32_t maximum, int32_t increment);

    IntParameterC* create() override;
    IntParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_INT;
    int getKind() const override { return KIND; }
    void setIncrement(float increment) override;
    float getIncrement() const override;
    bool getRange(float* minimum, float* maximum) const override;
    int setValueFloats(int32_t time, const float* components) override;
    void getValueFloats(int32_t time, float* components) const override;

    virtual void setRange(int32_t minimum, int32_t maximum);
    virtual int32_t getMinimum() const { return minimum_; }
    virtual int32_t getMaximum() const { return maximum_; }
    virtual void clearLabels() { labels_.clear(); }
    virtual void addLabel(int32_t value, const std::string& text);
    virtual void addLabel(int32_t value, const char* text);
    virtual int getLabelCount() const { return static_cast<int>(labels_.size()); }
    virtual const char* getLabelText(int index) const;
    virtual int32_t getLabelValue(int index) const;
    virtual void removeLabel(int32_t value);
    virtual int setValue(int32_t time, int32_t value);
    virtual void getValue(int32_t time, int32_t& value) const;

    int32_t getValue(int32_t time) const
    {
        int32_t value;
        getValue(time, value);
        return value;
    }
    // The last value set or loaded, whatever the controller says.
    int32_t storedValue() const { return value_; }

protected:
    IntParameterC(GizmoBaseC* parent, const char* name, int32_t value, int32_t id, int32_t style, bool animatable,
                  int32_t minimum, int32_t maximum, int32_t increment, EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    struct Label {
        int32_t value;
        std::string text;
    };
    int32_t value_;
    int32_t increment_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    std::vector<Label> labels_; // ascending by value, values unique
};

class FloatParameterC : public ParameterC {
public:
    static FloatParameterC* createParam(GizmoBaseC* parent, const char* name, float value, int32_t id, int32_t style,
                                        bool animatable, float minimum, float maximum, float increment);

    FloatParameterC* create() override;
    FloatParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_FLOAT;
    int getKind() const override { return KIND; }
    void setIncrement(float increment) override { increment_ = increment; }
    float getIncrement() const override { return increment_; }
    bool getRange(float* minimum, float* maximum) const override;
    int setValueFloats(int32_t time, const float* components) override;
    void getValueFloats(int32_t time, float* components) const override;

    virtual void setRange(float minimum, float maximum);
    virtual float getMinimum() const { return minimum_; }
    virtual float getMaximum() const { return maximum_; }
    virtual int setValue(int32_t time, float value);
    virtual void getValue(int32_t time, float& value) const;

    float getValue(int32_t time) const
    {
        float value;
        getValue(time, value);
        return value;
    }
    float storedValue() const { return value_; }

protected:
    FloatParameterC(GizmoBaseC* parent, const char* name, float value, int32_t id, int32_t style, bool animatable,
                    float minimum, float maximum, float increment, EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    float value_;
    float minimum_ = 0.0f;
    float maximum_ = 0.0f;
    float increment_;
};

class Vector2ParameterC : public ParameterC {
public:
    static Vector2ParameterC* createParam(GizmoBaseC* parent, const char* name, Vector2C value, int32_t id,
                                          int32_t style, bool animatable, Vector2C minimum, Vector2C maximum,
                                          float increment);

    Vector2ParameterC* create() override;
    Vector2ParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_VECTOR2;
    int getKind() const override { return KIND; }
    void setIncrement(float increment) override { increment_ = increment; }
    float getIncrement() const override { return increment_; }
    bool getRange(float* minimum, float* maximum) const override;
    int setValueFloats(int32_t time, const float* components) override;
    void getValueFloats(int32_t time, float* components) const override;

    virtual void setRange(Vector2C minimum, Vector2C maximum);
    virtual Vector2C getMinimum() const { return minimum_; }
    virtual Vector2C getMaximum() const { return maximum_; }
    virtual int setValue(int32_t time, Vector2C value);
    virtual void getValue(int32_t time, Vector2C& value) const;

    Vector2C getValue(int32_t time) const
    {
        Vector2C value;
        getValue(time, value);
        return value;
    }
    Vector2C storedValue() const { return value_; }

protected:
    Vector2ParameterC(GizmoBaseC* parent, const char* name, Vector2C value, int32_t id, int32_t style,
                      bool animatable, Vector2C minimum, Vector2C maximum, float increment,
                      EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    Vector2C value_;
    Vector2C minimum_;
    Vector2C maximum_;
    float increment_;
};

class Vector3ParameterC : public ParameterC {
public:
    static Vector3ParameterC* createParam(GizmoBaseC* parent, const char* name, Vector3C value, int32_t id,
                                          int32_t style, bool animatable, Vector3C minimum, Vector3C maximum,
                                          float increment);

    Vector3ParameterC* create() override;
    Vector3ParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_VECTOR3;
    int getKind() const override { return KIND; }
    void setIncrement(float increment) override { increment_ = increment; }
    float getIncrement() const override { return increment_; }
    bool getRange(float* minimum, float* maximum) const override;
    int setValueFloats(int32_t time, const float* components) override;
    void getValueFloats(int32_t time, float* components) const override;

    virtual void setRange(Vector3C minimum, Vector3C maximum);
    virtual Vector3C getMinimum() const { return minimum_; }
    virtual Vector3C getMaximum() const { return maximum_; }
    virtual int setValue(int32_t time, Vector3C value);
    virtual void getValue(int32_t time, Vector3C& value) const;

    Vector3C getValue(int32_t time) const
    {
        Vector3C value;
        getValue(time, value);
        return value;
    }
    Vector3C storedValue() const { return value_; }

protected:
    Vector3ParameterC(GizmoBaseC* parent, const char* name, Vector3C value, int32_t id, int32_t style,
                      bool animatable, Vector3C minimum, Vector3C maximum, float increment,
                      EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    Vector3C value_;
    Vector3C minimum_;
    Vector3C maximum_;
    float increment_;
};

// Colours are always ranged to 0..1 per channel; the stored value is kept as
// set, an animated value is clamped.
class ColorParameterC : public ParameterC {
public:
    static ColorParameterC* createParam(GizmoBaseC* parent, const char* name, ColorC value, int32_t id,
                                        int32_t style, bool animatable);

    ColorParameterC* create() override;
    ColorParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_COLOR;
    int getKind() const override { return KIND; }
    void setIncrement(float) override {}
    float getIncrement() const override { return 1.0f / 256.0f; }
    bool getRange(float* minimum, float* maximum) const override;
    int setValueFloats(int32_t time, const float* components) override;
    void getValueFloats(int32_t time, float* components) const override;

    virtual int setValue(int32_t time, ColorC value);
    virtual void getValue(int32_t time, ColorC& value) const;

    ColorC getValue(int32_t time) const
    {
        ColorC value;
        getValue(time, value);
        return value;
    }
    ColorC storedValue() const { return value_; }

protected:
    ColorParameterC(GizmoBaseC* parent, const char* name, ColorC value, int32_t id, int32_t style, bool animatable,
                    EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    ColorC value_;
};

class TextParameterC : public ParameterC {
public:
    static TextParameterC* createParam(GizmoBaseC* parent, const char* name, const char* text, int32_t id,
                                       int32_t style);

    TextParameterC* create() override;
    TextParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_TEXT;
    int getKind() const override { return KIND; }
    void setIncrement(float) override {}
    float getIncrement() const override { return 1.0f; }
    bool getRange(float*, float*) const override { return false; }
    int setValueFloats(int32_t, const float*) override { return 0; }
    void getValueFloats(int32_t, float*) const override {}

    virtual int setValue(int32_t time, const char* text);
    // Copies at most `size` characters like strncpy (no terminator when the
    // text is that long) when `buffer` is non-null; returns the text itself.
    virtual const char* getValue(int32_t time, char* buffer, size_t size) const;

    const std::string& text() const { return value_; }

protected:
    TextParameterC(GizmoBaseC* parent, const char* name, const char* text, int32_t id, int32_t style,
                   EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    std::string value_;
};

// A reference to an imported file, filtered by super class and class. In a
// document the reference is the file's number, turned back into a handle once
// every file is loaded.
class FileParameterC : public ParameterC {
public:
    static FileParameterC* createParam(GizmoBaseC* parent, const char* name, SuperClassIdC superClassFilter,
                                       ClassIdC classFilter, int32_t id, int32_t style);

    FileParameterC* create() override;
    FileParameterC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    static constexpr ParameterKindE KIND = PARAM_FILE;
    int getKind() const override { return KIND; }
    void setIncrement(float) override {}
    float getIncrement() const override { return 1.0f; }
    bool getRange(float*, float*) const override { return false; }
    int setValueFloats(int32_t, const float*) override { return 0; }
    void getValueFloats(int32_t, float*) const override {}

    virtual int setFile(FileHandleC* handle);
    virtual FileHandleC* getFile() const { return file_; }
    virtual SuperClassIdC getSuperClassFilter() const { return superClassFilter_; }
    virtual ClassIdC getClassFilter() const { return classFilter_; }
    virtual void setSuperClassFilter(SuperClassIdC id) { superClassFilter_ = id; }
    virtual void setClassFilter(ClassIdC id) { classFilter_ = id; }
    virtual void setTimeOffset(int32_t offset) { timeOffset_ = offset; }
    virtual void setTimeScale(float scale) { timeScale_ = scale; }
    virtual int32_t getTimeOffset() const { return timeOffset_; }
    virtual float getTimeScale() const { return timeScale_; }
    // The file's duration in ticks times the time scale; -1 without data.
    virtual int32_t getDuration(TimeContextC* timeContext) const;
    virtual float getStartLabel(TimeContextC* timeContext) const;
    virtual float getEndLabel(TimeContextC* timeContext) const;

protected:
    FileParameterC(GizmoBaseC* parent, const char* name, SuperClassIdC superClassFilter, ClassIdC classFilter,
                   int32_t id, int32_t style, EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    FileHandleC* file_ = nullptr;
    SuperClassIdC superClassFilter_;
    ClassIdC classFilter_;
    int32_t timeOffset_ = 0;
    float timeScale_ = 1.0f;
};
