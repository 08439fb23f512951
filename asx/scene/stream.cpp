/*
 * Sets up a particle-stream mesh. Construction draws a seed and tags the node kind, and finish()
 * resolves each attribute's index once. evaluate() runs the mesh evaluation and then reads the
 * attributes at the composition time into the fields the drawing getters return. A missing or
 * mismatched attribute keeps the previous value, which starts at the header's defaults.
 */
#include "asx/scene/stream.h"

#include <new>

#include "base/random_generator.h"
#include "composition/file_parameter.h"

AsxStreamC::AsxStreamC() : seed_(static_cast<uint32_t>(processRandom().next()))
{
    setKind(ASX_KIND_STREAM);
}

AsxStreamC::~AsxStreamC() = default;

AsxStreamC* AsxStreamC::create()
{
    return new (std::nothrow) AsxStreamC;
}

void AsxStreamC::finish()
{
    flaresRef_.find(*this, "flares");
    speedRef_.find(*this, "speed");
    threadsRef_.find(*this, "threads");
    colorOnRef_.find(*this, "color_on");
    colorRef_.find(*this, "color_");
    sizeXRef_.find(*this, "size_x");
    sizeYRef_.find(*this, "size_y");
    angleRef_.find(*this, "angle");
    lengthRef_.find(*this, "length_");
    radiusRef_.find(*this, "radius_");
    textureRef_.find(*this, "texture");
}

void AsxStreamC::evaluate(int32_t sceneTime, int32_t compositionTime)
{
    AsxMeshC::evaluate(sceneTime, compositionTime);
    setMorphed(true);
    flaresRef_.readInt(*this, compositionTime, flares_);
    speedRef_.readInt(*this, compositionTime, speed_);
    threadsRef_.readInt(*this, compositionTime, threads_);
    colorOnRef_.readSwitch(*this, compositionTime, colorOn_);
    colorRef_.readColor(*this, compositionTime, color_);
    // The sizes count only as whole numbers.
    int32_t size = 0;
    // A size of 3 gives a half width of 3.0. A float size attribute fails readInt, so the width
    // stays as it was.
    if (sizeXRef_.readInt(*this, compositionTime, size))
        halfWidth_ = static_cast<float>(size);
    if (sizeYRef_.readInt(*this, compositionTime, size))
        halfHeight_ = static_cast<float>(size);
    angleRef_.readFirst(*this, compositionTime, angle_);
    lengthRef_.readFirst(*this, compositionTime, length_);
    radiusRef_.readFirst(*this, compositionTime, radius_);
    // The texture has no typed reader, so its kind is checked here before the cast to a file
    // parameter.
    const ParameterC* texture = getAttribute(textureRef_.index);
    if (texture && texture->getKind() == PARAM_FILE)
        texture_ = static_cast<const FileParameterC*>(texture)->getFile();
}
