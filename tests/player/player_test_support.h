#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/effect_layer.h"
#include "composition/file_list.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "platform/window_messages.h"
#include "player/music_playback.h"
#include "plugin/class_desc.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "support/test_effect.h"

// What the player did, in order, as short lines: the loop device's calls,
// the logging effect's calls and releases, the scripted clock's start and stop.
inline std::vector<std::string>& playerEvents()
{
    static std::vector<std::string> events;
    return events;
}

inline void playerEvent(std::string line) { playerEvents().push_back(std::move(line)); }

// A descriptor for a test class, made by its default constructor.
template <class T>
class TestClassDescC : public PluginClass::DescribedClassC {
public:
    TestClassDescC(ClassIdC id, uint32_t superClass, int type, const char* name)
        : DescribedClassC({
              .create = []() -> RootObjectC* { return new (std::nothrow) T(); },
              .classType = type,
              .classId = id,
              .superClassId = SuperClassIdC(superClass),
              .name = name,
              .description = name,
          })
    {
    }
};

// A graphics device without drawing: a message-only window for the loop to
// peek, and a line in playerEvents() for every call the player makes.
class LoopDeviceC : public DeviceDriverC {
public:
    // Set by a test before the document is loaded.
    static bool& initSucceeds()
    {
        static bool succeeds = true;
        return succeeds;
    }
    static LoopDeviceC*& last()
    {
        static LoopDeviceC* device = nullptr;
        return device;
    }
    // Messages the window procedure received.
    static std::vector<uint32_t>& dispatched()
    {
        static std::vector<uint32_t> messages;
        return messages;
    }

    LoopDeviceC()
    {
        last() = this;
        window_.setWindowProc(
            [](WindowC*, uint32_t message, WParamT, LParamT, void*) -> LResultT {
                dispatched().push_back(message);
                return 0;
            },
            nullptr);
    }
    ~LoopDeviceC() override
    {
        playerEvent("device released");
        if (last() == this)
            last() = nullptr;
    }

    LoopDeviceC* create() override { return new LoopDeviceC(); }
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE); }
    ClassIdC getClassId() const override { return CLASS_OPENGL_DEVICEDRIVER; }
    const char* getName() const override { return "OpenGL Device Driver"; }

    bool init(WindowHandleT parent, int childId, int mode, int width, int height, int bitsPerPixel,
              DeviceFeedbackC* feedback) override
    {
        playerEvent("init parent=" + std::to_string(parent != nullptr) + " id=" + std::to_string(childId) +
                    " mode=" + std::to_string(mode) + " " + std::to_string(width) + "x" + std::to_string(height) +
                    " bpp=" + std::to_string(bitsPerPixel) + " feedback=" + std::to_string(feedback != nullptr));
        return initSucceeds();
    }
    void destroyWindow() override {}
    void flush() override { playerEvent("flush"); }
    void activate() override { playerEvent("activate"); }
    WindowHandleT getWindow() const override { return const_cast<WindowC*>(&window_); }
    bool configure() override { return false; }
    bool setFullScreen(int, int, int) override { return false; }
    bool setWindowed() override { return false; }
    void clear(uint32_t flags, const ColorC& c, float depth, int stencil) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "clear %u (%g %g %g %g) %g %d", flags, c.r, c.g, c.b, c.a, depth, stencil);
        playerEvent(line);
    }
    void beginFrame() override { playerEvent("begin"); }
    void endFrame() override { playerEvent("end"); }
    void saveState() override { playerEvent("save"); }
    void restoreState() override { playerEvent("restore"); }
    void setSize(int, int, int width, int height) override
    {
        playerEvent("setSize " + std::to_string(width) + "x" + std::to_string(height));
    }

private:
    WindowC window_;
};

// The test effect, with its walk calls and its release in playerEvents().
class LoggingEffectC : public TestEffectC {
public:
    LoggingEffectC* create() override { return new (std::nothrow) LoggingEffectC(); }
    void release() override
    {
        playerEvent("effect released");
        TestEffectC::release();
    }
    void onDeviceEvent(int code, DeviceContextC* devices, TimeContextC* timeContext) override
    {
        playerEvent("device event " + std::to_string(code));
        TestEffectC::onDeviceEvent(code, devices, timeContext);
    }
    void evalState(int32_t time, TimeContextC* timeContext) override
    {
        playerEvent("eval " + std::to_string(time));
        TestEffectC::evalState(time, timeContext);
    }
    void render(DeviceContextC* devices) override
    {
        playerEvent("render");
        TestEffectC::render(devices);
    }
};

inline TestClassDescC<LoopDeviceC>& loopDeviceClassDesc()
{
    static TestClassDescC<LoopDeviceC> desc(CLASS_OPENGL_DEVICEDRIVER, SUPERCLASS_GRAPHICSDEVICE, CLASS_TYPE_DEVICE,
                                            "OpenGL Device Driver");
    return desc;
}

inline TestClassDescC<LoggingEffectC>& loggingEffectClassDesc()
{
    static TestClassDescC<LoggingEffectC> desc(CLASS_TEST_EFFECT, SUPERCLASS_EFFECT, CLASS_TYPE_EFFECT,
                                               "Test Effect");
    return desc;
}

// Hands out a scripted series of times (the last one repeats) and can act on
// a given read, the way a viewer presses a key in the middle of the demo.
class ScriptedClockC : public PlayerClockC {
public:
    explicit ScriptedClockC(std::vector<int32_t> times) : times_(std::move(times)) {}

    void start(int32_t fromMs) override
    {
        playerEvent("clock start");
        startedAt = fromMs;
    }
    int32_t currentTime() override
    {
        const size_t read = reads_++;
        if (onRead)
            onRead(read);
        return times_.empty() ? 0 : times_[read < times_.size() ? read : times_.size() - 1];
    }
    void stop() override { playerEvent("clock stop"); }
    void seek(int32_t ms) override { seeks.push_back(ms); }
    void setPaused(bool paused) override { pauses.push_back(paused); }

    size_t reads() const { return reads_; }
    int32_t startedAt = -1;
    std::vector<int32_t> seeks;
    std::vector<bool> pauses;
    std::function<void(size_t read)> onRead;

private:
    std::vector<int32_t> times_;
    size_t reads_ = 0;
};

inline void setSpanForTest(TimeSpanC& segment, int32_t from, int32_t to)
{
    segment.addPoint(from);
    segment.addPoint(to);
}

// A composition for the player's tests, saved as a document the player loads.
struct TestDocumentS {
    int32_t width = 640;
    int32_t height = 480;
    int32_t length = 20480;
    int32_t beatsPerMinute = 120;
    int32_t subdivisionsPerBeat = 4;
    bool withDevice = true;
    // One entry per layer (index 0 first), each the effects of that layer
    // (index 0 first), made by `make` and active over a wide range.
    std::vector<std::vector<std::function<EffectC*()>>> layers;
    // When set, changes the composition (its spans, say) before it is saved.
    std::function<void(CompositionC&)> arrange;

    std::vector<uint8_t> bytes() const
    {
        DocumentC document;
        document.composition = adopt(new CompositionC());
        document.files = adopt(new FileListC());
        CompositionC& composition = *document.composition;
        composition.setSize(width, height);
        composition.setLength(length);
        composition.setTempo(beatsPerMinute, subdivisionsPerBeat);
        for (const auto& effects : layers) {
            auto* layer = new EffectLayerC();
            setSpanForTest(*layer->getTimeSegment(), -1000000, 1000000);
            for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
                EffectC* effect = (*it)();
                setSpanForTest(*effect->getTimeSegment(), -1000000, 1000000);
                layer->addEffect(effect);
            }
            composition.addLayer(layer);
        }
        if (arrange)
            arrange(composition);
        DeviceContextC devices;
        if (withDevice)
            devices.addDevice(new LoopDeviceC());
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        saveDocument(writer, document, &devices);
        writer.close();
        return writer.data();
    }
};
