#pragma once

#include <vector>

#include "plugin/class_id.h"
#include "plugin/root_object.h"

class DeviceDriverC;

// The player's list of device drivers; owns them and releases them in list
// order. Effects receive it with every render call and find their device in it.
class DeviceContextC {
public:
    DeviceContextC();
    virtual ~DeviceContextC();
    DeviceContextC(const DeviceContextC&) = delete;
    DeviceContextC& operator=(const DeviceContextC&) = delete;

    virtual DeviceDriverC* findBySuperClass(const SuperClassIdC& id) const;
    virtual DeviceDriverC* findByClass(const ClassIdC& id) const;
    virtual void addDevice(DeviceDriverC* device);
    // Releases and removes the first device of that class.
    virtual void removeByClass(const ClassIdC& id);
    virtual int getDeviceCount() const { return static_cast<int>(devices_.size()); }
    virtual DeviceDriverC* getDevice(int index) const;

private:
    std::vector<Owned<DeviceDriverC>> devices_;
};
