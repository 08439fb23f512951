/*
 * Holds device drivers in a list of holders that call release() on them. Lookups return the first
 * device that matches by super class or class identifier. Removal erases only the first device of
 * a class, and erasing it releases it.
 */
#include "plugin/device_context.h"

#include "plugin/device_driver.h"

DeviceContextC::DeviceContextC() = default;

DeviceContextC::~DeviceContextC()
{
    // Release in list order (a vector would destroy its elements in an
    // unspecified order).
    for (auto& device : devices_)
        device.reset();
}

DeviceDriverC* DeviceContextC::findBySuperClass(const SuperClassIdC& id) const
{
    for (const auto& device : devices_)
        if (device && device->getSuperClassId() == id)
            return device.get();
    return nullptr;
}

DeviceDriverC* DeviceContextC::findByClass(const ClassIdC& id) const
{
    for (const auto& device : devices_)
        if (device && device->getClassId() == id)
            return device.get();
    return nullptr;
}

void DeviceContextC::addDevice(DeviceDriverC* device)
{
    // adopt hands the pointer to a holder, so the context releases it later. A null pointer is
    // stored as well, and the lookups skip it.
    devices_.push_back(adopt(device));
}

void DeviceContextC::removeByClass(const ClassIdC& id)
{
    for (auto it = devices_.begin(); it != devices_.end(); ++it) {
        if (*it && (*it)->getClassId() == id) {
            // erase makes the iterator invalid, so the loop returns right away.
            devices_.erase(it);
            return;
        }
    }
}

DeviceDriverC* DeviceContextC::getDevice(int index) const
{
    if (index < 0 || index >= getDeviceCount())
        return nullptr;
    return devices_[static_cast<size_t>(index)].get();
}
