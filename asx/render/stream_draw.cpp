#include "asx/render/stream_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "asx/render/mesh_draw.h"
#include "asx/render/scene_texture.h"
#include "asx/scene/sprite_corners.h"
#include "asx/scene/stream.h"
#include "base/random_generator.h"
#include "importers/image/image_importer.h"

namespace {

// Where each thread starts, in hundredths of the stream's radius.
constexpr float THREAD_BASES[AsxStreamC::MAX_THREADS][2] = {
    {-4, -3}, {18, 0},   {-22, -6}, {-2, -18}, {1, 8},    {-11, 17},  {10, 29}, {24, -18},
    {-31, 8}, {-15, -23}, {-9, 34}, {30, -6},  {-29, -21}, {27, 20}, {-24, 18}, {2, -31}};

constexpr float RANDOM_SCALE = 32767.0f;

} // namespace

bool asxFlarePosition(const AsxStreamC& stream, int thread, int flare, int32_t time, const AsxFlareDrawsS& draws,
                      float (&position)[3])
{
    // A flare's height wraps at ten times the length; a length below 0.1
    // leaves no height to rise through (the remainder by 0 is undefined).
    const double wrap = std::trunc(static_cast<double>(stream.getLength()) * 10.0);
    if (!(wrap != 0.0) || !std::isfinite(wrap))
        return false;
    const float r = stream.getRadius() * 0.01f;
    const float length = stream.getLength();
    const float x0 = static_cast<float>(draws.x) * r * 10.0f / RANDOM_SCALE;
    const float y0 = static_cast<float>(draws.y) * length / RANDOM_SCALE;
    const float z0 = static_cast<float>(draws.z) * r * 10.0f / RANDOM_SCALE;
    // The time by the speed as the 32-bit product it always was, wrapping
    // round instead of overflowing.
    const auto rise = static_cast<int32_t>(static_cast<uint32_t>(time) * static_cast<uint32_t>(stream.getSpeed()));
    const double t = static_cast<double>(time) * 0.01;
    // Whole steps, then their remainder by the wrap; both as doubles, which
    // give the integers' results wherever those fit and stay defined where
    // they would not.
    const double steps = std::trunc((static_cast<double>(rise) * 0.001 + y0) * 16.0);
    const double n = std::fmod(steps, wrap);
    const float* base = THREAD_BASES[thread];
    position[0] = static_cast<float>(std::sin(t + y0) + x0 - 5.0 + base[0] * r);
    position[1] = static_cast<float>(n * 0.0625);
    position[2] = static_cast<float>(z0 + std::cos(flare * 3.14 + t) - 5.0 + base[1] * r);
    return std::isfinite(steps);
}

void asxDrawStream(const AsxStreamC& stream, DeviceDriverC* device, int32_t compositionTime)
{
    glPushAttrib(0xFFFFF);
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    Vector3C right, up;
    asxViewAxes(modelView, right, up);
    const AsxSpriteCornersS quad =
        asxSpriteCorners(right, up, stream.getAngle(), stream.getHalfWidth(), stream.getHalfHeight());

    if (ImageImporterC* picture = asxPictureOf(stream.getTexture())) {
        glEnable(GL_TEXTURE_2D);
        picture->bindTexture(device, ASX_TEXTURE_FLAGS);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const ColorC colour = stream.isColorOn() ? stream.getColor() : ColorC{1.0f, 1.0f, 1.0f, 1.0f};
    glColor4f(colour.r, colour.g, colour.b, colour.a);

    RandomGeneratorC& random = processRandom();
    random.seed(stream.getSeed());
    const int threads = std::min(stream.getThreads(), static_cast<int32_t>(AsxStreamC::MAX_THREADS));
    glBegin(GL_QUADS);
    for (int k = 0; k < threads; ++k) {
        for (int j = 0; j < stream.getFlares(); ++j) {
            AsxFlareDrawsS draws;
            draws.x = random.next();
            draws.y = random.next();
            draws.z = random.next();
            float p[3];
            if (!asxFlarePosition(stream, k, j, compositionTime, draws, p))
                continue;
            for (int c = 0; c < 4; ++c) {
                glTexCoord2fv(ASX_SPRITE_TEXTURE_COORDS[c]);
                const Vector3C& offset = quad.offsets[c];
                glVertex3f(p[0] + offset.x, p[1] + offset.y, p[2] + offset.z);
            }
        }
    }
    glEnd();
    glPopAttrib();
}
