#pragma once

#include <cstdint>

#include "asx/scene/mesh.h"
#include "asx/scene/sprite_attributes.h"

class FileHandleC;

// A mesh drawn, in the vertex-array mode, as a particle stream: vertical
// threads of small view-facing quads ("flares") around the node that rise
// with time in a pseudo-random pattern of its own. Custom attributes set
// the counts, speed, sizes, colour, spread and texture.
class AsxStreamC : public AsxMeshC {
public:
    // The most threads a stream draws: there are that many thread bases.
    static constexpr int MAX_THREADS = 16;

    // Draws the stream's seed from the program's generator.
    AsxStreamC();
    ~AsxStreamC() override;

    AsxStreamC* create() override;
    AsxSpriteKindE getSpriteKind() const override { return ASX_SPRITE_STREAM; }
    // Finds the attributes "flares", "speed", "threads", "color_on",
    // "color_", "size_x", "size_y", "angle", "length_", "radius_" and
    // "texture" by name.
    void finish() override;
    // The mesh's evaluation, then the attributes at the composition time.
    void evaluate(int32_t sceneTime, int32_t compositionTime) override;
    // A stream draws without an array.
    void buildVertexArray() override { freeVertexArray(); }
    void fillVertexArray() override {}

    uint32_t getSeed() const { return seed_; }
    void setSeed(uint32_t seed) { seed_ = seed; }
    int32_t getFlares() const { return flares_; }
    int32_t getSpeed() const { return speed_; }
    // The thread count as the attribute gives it; drawing uses at most
    // MAX_THREADS.
    int32_t getThreads() const { return threads_; }
    bool isColorOn() const { return colorOn_; }
    const ColorC& getColor() const { return color_; }
    float getHalfWidth() const { return halfWidth_; }
    float getHalfHeight() const { return halfHeight_; }
    float getAngle() const { return angle_; }
    float getLength() const { return length_; }
    float getRadius() const { return radius_; }
    FileHandleC* getTexture() const { return texture_; }

private:
    AsxAttributeRefS flaresRef_, speedRef_, threadsRef_, colorOnRef_, colorRef_, sizeXRef_, sizeYRef_, angleRef_,
        lengthRef_, radiusRef_, textureRef_;
    uint32_t seed_;
    int32_t flares_ = 100;
    int32_t speed_ = 40;
    int32_t threads_ = 8;
    bool colorOn_ = false;
    ColorC color_{1.0f, 1.0f, 1.0f, 1.0f};
    float halfWidth_ = 100.0f;
    float halfHeight_ = 100.0f;
    float angle_ = 0.0f;
    float length_ = 500.0f;
    float radius_ = 1.0f;
    FileHandleC* texture_ = nullptr;
};
