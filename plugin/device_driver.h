#pragma once

#include <cstdint>

#include "plugin/class_id.h"
#include "plugin/root_object.h"
#include "plugin/value_types.h"

class ChunkReaderC;
class ChunkWriterC;
class DeviceFeedbackC;

// A window of the platform's message queue (platform/window_messages.h):
// what the player peeks messages for and what a device posts to.
class WindowC;
using WindowHandleT = WindowC*;

// What a device and the interfaces it hands out have in common.
class DeviceInterfaceC : public RootObjectC {
public:
    virtual SuperClassIdC getSuperClassId() const = 0;
    virtual ClassIdC getClassId() const = 0;
    virtual const char* getName() const = 0;
    // True for device drivers, false for their interfaces.
    virtual bool isDevice() const = 0;
    virtual uint32_t getUserWord() const { return userWord_; }
    virtual void setUserWord(uint32_t word) { userWord_ = word; }
    // The interface of the given super class, or null.
    virtual DeviceInterfaceC* queryInterface(const SuperClassIdC& id) { return nullptr; }
    virtual int save(ChunkWriterC& writer) const { return 0; }
    virtual int load(ChunkReaderC& reader) { return 0; }

private:
    uint32_t userWord_ = 0;
};

// Flags of DeviceDriverC::clear.
enum ClearFlagsE : uint32_t {
    CLEAR_COLOR = 0x1,
    CLEAR_DEPTH = 0x2,
    CLEAR_STENCIL = 0x4,
    // Set by the player with the other three; no device acts on it.
    CLEAR_EXTRA = 0x8,
};

// Modes of DeviceDriverC::init.
enum DeviceModeE : int {
    DEVICE_MODE_CHILD = 1,
    DEVICE_MODE_WINDOWED = 2,
    DEVICE_MODE_FULLSCREEN = 3,
    DEVICE_MODE_CHILD_ALT = 4,
};

// A graphics device driver: owns the output window, its rendering context and
// the display mode, and frames each rendered picture.
class DeviceDriverC : public DeviceInterfaceC {
public:
    bool isDevice() const override { return true; }

    virtual bool init(WindowHandleT parent, int childId, int mode, int width, int height, int bitsPerPixel,
                      DeviceFeedbackC* feedback) = 0;
    virtual void destroyWindow() = 0;
    virtual void flush() = 0;
    virtual void activate() = 0;
    virtual WindowHandleT getWindow() const = 0;
    virtual bool configure() = 0;
    virtual bool setFullScreen(int width, int height, int bitsPerPixel) = 0;
    virtual bool setWindowed() = 0;
    virtual void clear(uint32_t flags, const ColorC& color, float depth, int stencil) = 0;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual void setSize(int x, int y, int width, int height) = 0;
};
