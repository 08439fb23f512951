#include "asx/scene/light.h"

#include <new>

#include "composition/parameter.h"

namespace {

// The parameter's value as floats (an int reads as one float); false when
// the gizmo lacks it.
bool readParam(const GizmoBaseC& gizmo, int index, int32_t time, float (&out)[4])
{
    const ParameterC* param = gizmo.getParam(index);
    if (!param)
        return false;
    param->getValueFloats(time, out);
    return true;
}

} // namespace

AsxLightC::~AsxLightC() = default;

AsxLightC* AsxLightC::create()
{
    return new (std::nothrow) AsxLightC;
}

void AsxLightC::setLightGizmo(GizmoBaseC* gizmo)
{
    if (gizmo != gizmo_.get())
        gizmo_.reset(gizmo);
}

void AsxLightC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    if (gizmo_) {
        float value[4] = {};
        if (readParam(*gizmo_, LIGHT_PARAM_ENABLED, compositionTime, value))
            settings_.enabled = value[0] != 0.0f ? 1 : 0;
        if (settings_.enabled != 0) {
            if (readParam(*gizmo_, LIGHT_PARAM_DIFFUSE, compositionTime, value))
                settings_.diffuse = {value[0], value[1], value[2], value[3]};
            if (readParam(*gizmo_, LIGHT_PARAM_SPECULAR, compositionTime, value))
                settings_.specular = {value[0], value[1], value[2], value[3]};
            float* numbers[] = {&settings_.intensity, &settings_.constantAttenuation, &settings_.linearAttenuation,
                                &settings_.quadraticAttenuation};
            for (int i = 0; i < 4; ++i)
                if (readParam(*gizmo_, LIGHT_PARAM_INTENSITY + i, compositionTime, value))
                    *numbers[i] = value[0];
        }
    }
    if (positionTrack_)
        position_ = positionTrack_->evaluate(sceneTime);
}
