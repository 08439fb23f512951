/*
 * Creates meshes and drives their animation: tracks set the base transform at a scene tick, and a
 * morph track rebuilds the vertices as a weighted sum of the morph targets. chainLink reads the
 * position track without changing the mesh. setArray resets the vertex array, which a subclass
 * then fills.
 */
#include "asx/scene/mesh.h"

#include <new>

AsxMeshC::~AsxMeshC() = default;

AsxMeshC* AsxMeshC::create()
{
    return new (std::nothrow) AsxMeshC;
}

void AsxMeshC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    if (positionTrack_)
        basePosition_ = positionTrack_->evaluate(sceneTime);
    if (scaleTrack_)
        baseScale_ = scaleTrack_->evaluate(sceneTime);
    if (scaleAxisTrack_)
        baseScaleAxis_ = scaleAxisTrack_->evaluate(sceneTime);
    if (rotationTrack_)
        baseRotation_ = rotationTrack_->evaluate(sceneTime);
    if (morphTrack_) {
        applyMorph(sceneTime);
        morphed_ = true;
    }
}

void AsxMeshC::applyMorph(int32_t time)
{
    // Without targets there is nothing to blend; the vertices stay.
    const int targets = static_cast<int>(morphTargets_.size());
    if (targets == 0)
        return;
    if (morphWeights_.size() < morphTargets_.size())
        morphWeights_.resize(morphTargets_.size());
    morphTrack_->evaluate(time, morphWeights_.data(), targets);
    // A target shorter than the vertex list adds nothing to the vertices it
    // lacks.
    const size_t count = vertices_.size();
    for (size_t k = 0; k < count; ++k) {
        // Each vertex is replaced, not offset. With weights 0.25 and 0.75 and target positions (4,
        // 0, 0) and (0, 8, 0), vertex k becomes (1, 6, 0).
        Vector3C sum;
        for (size_t j = 0; j < morphTargets_.size(); ++j) {
            const std::vector<Vector3C>& target = morphTargets_[j];
            if (k < target.size()) {
                const float w = morphWeights_[j];
                sum = {sum.x + w * target[k].x, sum.y + w * target[k].y, sum.z + w * target[k].z};
            }
        }
        vertices_[k] = sum;
    }
}

const std::vector<Vector3C>* AsxMeshC::getMorphTarget(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= morphTargets_.size())
        return nullptr;
    return &morphTargets_[static_cast<size_t>(index)];
}

Vector3C AsxMeshC::chainLink(int32_t time) const
{
    return positionTrack_ ? positionTrack_->evaluate(time) : basePosition_;
}

void AsxMeshC::setArray(uint32_t format, uint32_t primitive, int corners, size_t floats)
{
    arrayFormat_ = format;
    arrayPrimitive_ = primitive;
    arrayCorners_ = corners;
    // Every float starts at 0 until the subclass fills it.
    array_.assign(floats, 0.0f);
}
