#pragma once

#include <cstdint>

class CompositionC;
class DeviceContextC;
class FileListC;
class TimeContextC;

// Sends a device event to every effect of every layer (list order), then to
// every imported file, with a temporary time context built from the
// composition's tempo.
void notifyDeviceWalk(CompositionC& composition, FileListC* files, int code, DeviceContextC* devices);

// Evaluates and draws the composition at tick t: layers from the last index
// to 0, effects of each active layer from the last index to 0, each active
// effect evaluated at its local time and drawn at once. Allocates nothing.
void renderWalk(const CompositionC& composition, int32_t t, TimeContextC* timeContext, DeviceContextC* devices);
