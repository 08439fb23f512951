#pragma once

class CompositionC;
class DeviceContextC;
class FileListC;

// Handed to every device driver at init so that a device can ask the
// composition and the imported files to react to device events.
class DeviceFeedbackC {
public:
    virtual ~DeviceFeedbackC() = default;
    virtual void setComposition(CompositionC* composition) { composition_ = composition; }
    virtual void setFileList(FileListC* files) { files_ = files; }
    virtual void setDeviceContext(DeviceContextC* devices) { devices_ = devices; }
    // Sends the event to every effect and imported file when all three are set.
    virtual void notifyDevice(int code);

private:
    CompositionC* composition_ = nullptr;
    FileListC* files_ = nullptr;
    DeviceContextC* devices_ = nullptr;
};
