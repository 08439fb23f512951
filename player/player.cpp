#include "player/player.h"

#include <cstdint>

#include "composition/composition.h"
#include "composition/render_walk.h"
#include "composition/time_context.h"
#include "device/opengl_viewport.h"
#include "document/document_text.h"
#include "document/file_list.h"
#include "platform/gl_window.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "plugin/device_events.h"

namespace {

// The child-window id the device gets; only an editor host would use it.
constexpr int DEVICE_CHILD_ID = 123;
// Colour, depth and stencil, plus the bit devices ignore, as every frame
// has always asked.
constexpr uint32_t FRAME_CLEAR_FLAGS = CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL | CLEAR_EXTRA;
const ColorC FRAME_CLEAR_COLOR{0.0f, 0.0f, 0.0f, 0.0f};

const SuperClassIdC GRAPHICS_DEVICE(SUPERCLASS_GRAPHICSDEVICE);

// 256 ticks a subdivision, 60 seconds a minute; the constant is the double
// that 256/60 rounds to, so every tick comes out as it always has.
double ticksPerSecond(int32_t beatsPerMinute, int32_t subdivisionsPerBeat)
{
    return static_cast<double>(static_cast<int64_t>(beatsPerMinute) * subdivisionsPerBeat) * 4.266666666666667;
}

// Truncation toward zero; beyond the 32-bit range the nearest end, so an
// absurd clock ends playback instead of wrapping into the past.
int32_t ticksAt(int32_t milliseconds, double ticksPerSec)
{
    const double ticks = static_cast<double>(milliseconds) * ticksPerSec * 0.001;
    if (ticks >= 2147483648.0)
        return INT32_MAX;
    if (ticks <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(ticks);
}

// The layout is the composition's picture; it starts out fully visible, and
// the device letterboxes it from the next size of its window on.
void setViewportLayout(DeviceDriverC& device, int width, int height)
{
    OpenGLViewportC* viewport = openGLViewportOf(&device);
    if (!viewport)
        return;
    const BBox2C layout{{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
    viewport->setVisibleRect(layout);
    viewport->setLayoutRect(layout);
}

} // namespace

PlayerC::PlayerC() = default;

PlayerC::~PlayerC()
{
    releaseAll();
    // A run that ended early (the device failed) leaves the sound layer open.
    closeMusic();
}

void PlayerC::registerClass(PluginClass::ClassDescC* desc) { registry_.registerClass(desc); }

bool PlayerC::init(bool fullScreen)
{
    fullScreen_ = fullScreen;
    deviceContext_ = std::make_unique<DeviceContextC>();
    return true;
}

void PlayerC::setMusicData(const void* data, size_t size)
{
    musicData_ = data;
    musicSize_ = size;
}

void showLoadMessages(const DocumentC& document)
{
    // The texts quote class and file names from the document, which are
    // Windows-1252; message boxes show UTF-8.
    for (const LoadMessageS& message : document.messages)
        showMessageBox(documentTextToUtf8(message.caption).c_str(), documentTextToUtf8(message.text).c_str());
}

int PlayerC::loadDocument(const void* data, size_t size)
{
    // Documents add their device drivers to the context; init makes it, but
    // a load before init must not lose them.
    if (!deviceContext_)
        deviceContext_ = std::make_unique<DeviceContextC>();
    const int result = ::loadDocument(data, size, registry_, *deviceContext_, document_);
    showLoadMessages(document_);
    return result;
}

void PlayerC::setClock(PlayerClockC* clock) { clock_ = clock; }

int32_t PlayerC::ticksForTime(int32_t milliseconds, int32_t beatsPerMinute, int32_t subdivisionsPerBeat)
{
    return ticksAt(milliseconds, ticksPerSecond(beatsPerMinute, subdivisionsPerBeat));
}

bool PlayerC::initDevices(int width, int height, bool fullScreen)
{
    const CompositionC& composition = *document_.composition;
    const int mode = fullScreen ? DEVICE_MODE_FULLSCREEN : DEVICE_MODE_WINDOWED;
    for (int i = 0; i < deviceContext_->getDeviceCount(); ++i) {
        DeviceDriverC* device = deviceContext_->getDevice(i);
        if (!device || device->getSuperClassId() != GRAPHICS_DEVICE)
            continue;
        const int bitsPerPixel = displayModeSource().desktopBitsPerPixel();
        if (!device->init(nullptr, DEVICE_CHILD_ID, mode, width, height, bitsPerPixel, &feedback_)) {
            showMessageBox("Error", mode == DEVICE_MODE_FULLSCREEN
                                        ? "Could not initialise graphics device (init fullscreen)."
                                        : "Could not initialise graphics device (init windowed).");
            return false;
        }
        setViewportLayout(*device, composition.getWidth(), composition.getHeight());
        // The window was sized before the layout existed; a window of another
        // shape shows the layout centred, with bars.
        if (width != composition.getWidth() || height != composition.getHeight())
            device->setSize(0, 0, width, height);
    }
    return true;
}

DeviceDriverC* PlayerC::openDevices(int width, int height, bool fullScreen)
{
    CompositionC* composition = document_.composition.get();
    if (!composition || !document_.files || !deviceContext_)
        return nullptr;
    timeContext_ = std::make_unique<TimeContextC>(composition->getBeatsPerMinute(),
                                                  composition->getSubdivisionsPerBeat(), composition->getTimeParamA());
    feedback_.setComposition(composition);
    feedback_.setFileList(document_.files.get());
    feedback_.setDeviceContext(deviceContext_.get());
    if (!initDevices(width, height, fullScreen))
        return nullptr;
    feedback_.notifyDevice(DEVICE_EVENT_INIT);
    return deviceContext_->findBySuperClass(GRAPHICS_DEVICE);
}

void PlayerC::drawFrame(DeviceDriverC& device, int32_t tick)
{
    device.activate();
    device.beginFrame();
    device.clear(FRAME_CLEAR_FLAGS, FRAME_CLEAR_COLOR, 1.0f, 0);
    device.saveState();
    renderWalk(*document_.composition, tick, timeContext_.get(), deviceContext_.get());
    device.restoreState();
    device.endFrame();
    device.flush();
}

int PlayerC::run()
{
    const CompositionC* composition = document_.composition.get();
    if (!composition || !document_.files)
        return -1;
    // Without sound the demo still plays, on the counter clock.
    openMusic(musicData_, musicSize_, document_.musicFileName);
    DeviceDriverC* device = openDevices(composition->getWidth(), composition->getHeight(), fullScreen_);
    if (!device)
        return -1;

    PlayerClockC& clock = clock_ ? *clock_ : demoClock_;
    clock.start();
    const int32_t length = composition->getLength();
    const double ticksPerSec = ticksPerSecond(composition->getBeatsPerMinute(), composition->getSubdivisionsPerBeat());
    WindowC* window = device->getWindow();

    // Each pass handles one message of the device window or draws one frame:
    // input is never starved and the loop never waits. The tick comes afresh
    // from the clock every frame, so picture and music cannot drift apart.
    for (;;) {
        WindowMessageS message;
        if (peekMessage(window, message, PM_REMOVE)) {
            translateMessage(message);
            dispatchMessage(message);
            if (message.message == WM_PLAYER_STOP)
                break;
            continue;
        }
        const int32_t tick = ticksAt(clock.currentTime(), ticksPerSec);
        if (tick > length)
            break;
        drawFrame(*device, tick);
    }

    clock.stop();
    tearDown();
    return 0;
}

void PlayerC::releaseAll()
{
    document_.composition.reset();
    document_.files.reset();
    deviceContext_.reset();
    timeContext_.reset();
    feedback_.setComposition(nullptr);
    feedback_.setFileList(nullptr);
    feedback_.setDeviceContext(nullptr);
}

void PlayerC::tearDown()
{
    stopMusic();
    releaseAll();
    closeMusic();
}
