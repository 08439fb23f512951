#pragma once

#include <cstdint>

class AsxStreamC;
class DeviceDriverC;

// Draws a stream's flares at a composition time (ticks): each thread rises
// from its own base around the node, each flare a view-facing quad, placed
// by the program's generator seeded with the stream's seed, so a frame at
// one time looks the same whenever it is drawn. Leaves the OpenGL state as
// it found it.
void asxDrawStream(const AsxStreamC& stream, DeviceDriverC* device, int32_t compositionTime);

// Where flare `flare` of thread `thread` is at composition time `time`,
// given its three draws from the generator. Streams whose length leaves no
// room to rise (below 0.1) have no place: false.
struct AsxFlareDrawsS {
    int32_t x;
    int32_t y;
    int32_t z;
};
bool asxFlarePosition(const AsxStreamC& stream, int thread, int flare, int32_t time, const AsxFlareDrawsS& draws,
                      float (&position)[3]);
