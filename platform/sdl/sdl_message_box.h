#pragma once

#include "platform/message_box.h"

// Shows each box as a real message box with an error icon and an OK button
// (the program waits until it is closed). Falls back to "caption: text" on
// standard error when the box cannot be shown. Install it only when
// platformHasDisplay() says a window system is there.
class SdlMessageBoxSinkC : public MessageBoxSinkC {
public:
    void show(const char* caption, const char* text) override;
};
