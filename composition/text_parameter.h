/*
 * Declares the text parameter. Its numeric interface gives neutral answers: no range, increment 1,
 * and float reads and writes that change nothing. The text itself goes through setValue, getValue
 * or text().
 */
#pragma once

#include <cstddef>
#include <string>

#include "composition/parameter.h"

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
    // Answers 0 and leaves the value unchanged.
    int setValueFloats(int32_t, const float*) override { return 0; }
    void getValueFloats(int32_t, float*) const override {}

    virtual int setValue(int32_t time, const char* text);
    // Copies at most `size` characters like strncpy (no terminator when the
    // text is that long) when `buffer` is non-null; returns the text itself.
    virtual const char* getValue(int32_t time, char* buffer, size_t size) const;

    // The stored string itself; pointers that getValue returned from it may be invalidated when
    // the value is set, copied, restored or loaded.
    const std::string& text() const { return value_; }

protected:
    TextParameterC(GizmoBaseC* parent, const char* name, const char* text, int32_t id, int32_t style,
                   EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    std::string value_;
};
