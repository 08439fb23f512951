#pragma once

#include <string>
#include <vector>

// What the viewer must see: a box with one of the captions "Load Error",
// "Error", "Error!" or "FMOD Error", an error icon and an OK button. The
// program shows every box through the current sink; the default sink prints
// "caption: text" to standard error, the player installs one that opens a
// real box when a display exists, and tests and tools install a capturing one.
class MessageBoxSinkC {
public:
    virtual ~MessageBoxSinkC() = default;
    virtual void show(const char* caption, const char* text) = 0;
};

void showMessageBox(const char* caption, const char* text);

// Installs a process-wide sink that opens real boxes when a window system is
// there (platformHasDisplay()), and returns whether it did; otherwise boxes
// keep going to standard error.
bool useDesktopMessageBoxes();

// Installs a sink and returns the previous one; null restores the default.
MessageBoxSinkC* setMessageBoxSink(MessageBoxSinkC* sink);

// Keeps every box shown while it is installed (restores the previous sink
// when it goes out of scope).
class CapturingMessageBoxSinkC : public MessageBoxSinkC {
public:
    struct Box {
        std::string caption;
        std::string text;
    };

    CapturingMessageBoxSinkC();
    ~CapturingMessageBoxSinkC() override;
    CapturingMessageBoxSinkC(const CapturingMessageBoxSinkC&) = delete;
    CapturingMessageBoxSinkC& operator=(const CapturingMessageBoxSinkC&) = delete;

    void show(const char* caption, const char* text) override;
    const std::vector<Box>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
    MessageBoxSinkC* previous_;
};
