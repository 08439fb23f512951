/*
 * Forwards device events to notifyDeviceWalk and drops them until all three pointers are set.
 */
#include "player/device_feedback.h"

#include "composition/render_walk.h"

void DeviceFeedbackC::notifyDevice(int code)
{
    if (composition_ && files_ && devices_)
        notifyDeviceWalk(*composition_, files_, code, devices_);
}
