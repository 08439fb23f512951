/*
 * A parameter that refers to an imported file through a handle, filtered by super class and class,
 * with a time offset and a time scale. Its value has no float components: increment is always 1,
 * there is no range, setValueFloats returns 0 and ignores its input, and getValueFloats writes
 * nothing. The reference is written and read by saveValue and loadValueChunk, which ParameterC's
 * save and load call after the base chunk. The constructor is protected, so instances come from
 * createParam, create or createLinked.
 */
#pragma once

#include "composition/parameter.h"
#include "plugin/class_id.h"

class FileHandleC;
class TimeContextC;

// A reference to an imported file, filtered by super class and class. In a
// document the reference is the file's number, turned back into a handle once
// every file is loaded.
class FileParameterC : public ParameterC {
public:
    // The only public way to build a configured parameter, since the constructor is protected.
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
    // Returns 0 and changes nothing: componentsOfKind gives 0 for PARAM_FILE, so callers pass no
    // components.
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
    // 1 leaves the file's duration as it is; with a scale of 0.5 a file of 600 ticks reports 300.
    float timeScale_ = 1.0f;
};
