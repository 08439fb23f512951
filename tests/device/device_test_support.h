#pragma once

#include <gtest/gtest.h>

#include <string>

#include "device/opengl_device.h"
#include "platform/debug_output.h"
#include "platform/gl_window.h"
#include "platform/window_messages.h"

// Devices open headless windows (EGL pbuffers of the requested size), so
// init, the window procedure and the frame calls run on a real context.
class HeadlessDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBackend_ = glBackend();
        setGLBackend(GLBackendE::Headless);
        setDebugOutputHook(
            [](const char* text, void* user) { static_cast<std::string*>(user)->append(text); }, &debugText_);
    }

    void TearDown() override
    {
        setDebugOutputHook(nullptr, nullptr);
        setGLBackend(previousBackend_);
        drainMessages();
    }

    // Dispatches everything queued (the player's loop, minus the frames);
    // returns whether WM_PLAYER_STOP was among the messages.
    static bool pumpUntilEmpty()
    {
        bool stop = false;
        WindowMessageS message;
        while (peekMessage(nullptr, message, PM_REMOVE)) {
            translateMessage(message);
            dispatchMessage(message);
            stop = stop || message.message == WM_PLAYER_STOP;
        }
        return stop;
    }

    static void drainMessages()
    {
        WindowMessageS message;
        while (peekMessage(nullptr, message, PM_REMOVE)) {
        }
    }

    // A device in mode 2 with a window of the given client size; the size
    // message init leaves behind is dropped.
    static Owned<OpenGLDeviceC> openWindowed(int width, int height)
    {
        Owned<OpenGLDeviceC> device(new OpenGLDeviceC());
        if (!device->init(nullptr, 123, DEVICE_MODE_WINDOWED, width, height, 0, nullptr))
            ADD_FAILURE() << "init " << width << "x" << height << " failed";
        drainMessages();
        return device;
    }

    // What the player does right after init: the layout and an initial
    // visible rectangle, both the composition's picture.
    static void setLayout(OpenGLDeviceC& device, float width, float height)
    {
        const BBox2C picture{{0.0f, 0.0f}, {width, height}};
        device.viewport().setVisibleRect(picture);
        device.viewport().setLayoutRect(picture);
    }

    std::string debugText_;

private:
    GLBackendE previousBackend_ = GLBackendE::SDL;
};
