/*
 * Declares the colour parameter, whose typed setValue and getValue work on ColorC and whose float
 * entry points map four components in r, g, b, a order onto them. Instances come from createParam,
 * which returns null when the parameter has no controller; the constructor is protected. The kind,
 * the 0..1 range and the increment are the same for every instance.
 */
#pragma once

#include "composition/parameter.h"
#include "plugin/value_types.h"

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
    // One step is 1/256 of the unit range, about 0.0039; setIncrement does not change it.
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
    // Returns the value held by the parameter without consulting the controller, so it can lie
    // outside 0..1.
    ColorC storedValue() const { return value_; }

protected:
    ColorParameterC(GizmoBaseC* parent, const char* name, ColorC value, int32_t id, int32_t style, bool animatable,
                    EditableObjectC* restoreSource);
    int saveValue(ChunkWriterC& writer) const override;
    int loadValueChunk(ChunkReaderC& reader) override;

private:
    ColorC value_;
};
