/*
 * Creates lights, swaps their gizmo and evaluates them: gizmo settings at composition time,
 * position at scene time.
 */
#include "asx/scene/light.h"

#include <new>

AsxLightC::~AsxLightC() = default;

AsxLightC* AsxLightC::create()
{
    return new (std::nothrow) AsxLightC;
}

void AsxLightC::setLightGizmo(AsxLightGizmoC* gizmo)
{
    // Skipping the same pointer keeps reset from deleting the gizmo it is asked to keep.
    if (gizmo != gizmo_.get())
        gizmo_.reset(gizmo);
}

void AsxLightC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    if (gizmo_) {
        gizmo_->evalState(compositionTime);
        settings_ = gizmo_->getSettings();
    }
    if (positionTrack_)
        position_ = positionTrack_->evaluate(sceneTime);
}
