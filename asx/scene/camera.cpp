/*
 * Evaluates a camera by reading each track that is present at the scene time; a missing track
 * leaves its value as set. The composition time is not used.
 */
#include "asx/scene/camera.h"

#include <new>

AsxCameraC::~AsxCameraC() = default;

AsxCameraC* AsxCameraC::create()
{
    return new (std::nothrow) AsxCameraC;
}

void AsxCameraC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    if (positionTrack_)
        position_ = positionTrack_->evaluate(sceneTime);
    if (targetTrack_)
        target_ = targetTrack_->evaluate(sceneTime);
    if (rollTrack_)
        roll_ = rollTrack_->evaluate(sceneTime);
}

AsxCameraLinkC* AsxCameraLinkC::create()
{
    return new (std::nothrow) AsxCameraLinkC;
}
