#pragma once

// Device events sent to effects and imported data.
enum DeviceEventE : int {
    DEVICE_EVENT_INIT = 1,    // the device has just been initialised
    DEVICE_EVENT_RELEASE = 2, // release device resources (textures)
};
