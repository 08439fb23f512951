#pragma once

#include <cstdint>

// The program's windows talk through a Win32-style message queue: one queue
// for the one thread, messages tagged with their window, retrieved one at a
// time with peekMessage and handed to the window's procedure with
// dispatchMessage. Native events (SDL) are pulled into the same queue when it
// is peeked, so posted messages and input keep the order they happened in.

using WParamT = std::uintptr_t;
using LParamT = std::intptr_t;
using LResultT = std::intptr_t;

// Message numbers are the Win32 ones, so window procedures keep their shape.
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SIZE = 0x0005;       // lParam: client width (low word), height (high word)
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;    // wParam: virtual key
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;       // wParam: character (27 for Escape)
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;  // wParam: MK_ flags; lParam: x (low word), y (high word)
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_APP = 0x8000;
// Private message that ends playback.
constexpr std::uint32_t WM_PLAYER_STOP = 0x806E;

// Button and modifier state in mouse messages' wParam.
constexpr WParamT MK_LBUTTON = 0x0001;
constexpr WParamT MK_RBUTTON = 0x0002;
constexpr WParamT MK_SHIFT = 0x0004;
constexpr WParamT MK_CONTROL = 0x0008;
constexpr WParamT MK_MBUTTON = 0x0010;

// Size kinds in WM_SIZE's wParam.
constexpr WParamT SIZE_RESTORED = 0;
constexpr WParamT SIZE_MINIMIZED = 1;
constexpr WParamT SIZE_MAXIMIZED = 2;

// Virtual key codes (Win32 values); letters and digits are their upper-case
// ASCII codes.
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_RETURN = 0x0D;
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;
constexpr std::uint32_t VK_PAUSE = 0x13;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;
constexpr std::uint32_t VK_NEXT = 0x22;
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_INSERT = 0x2D;
constexpr std::uint32_t VK_DELETE = 0x2E;
constexpr std::uint32_t VK_F1 = 0x70; // VK_F1 + n - 1 for Fn, up to F12

constexpr LParamT makeLParam(int low, int high)
{
    return static_cast<LParamT>(static_cast<std::uint32_t>(low & 0xFFFF) |
                                (static_cast<std::uint32_t>(high & 0xFFFF) << 16));
}
constexpr int loWord(LParamT value) { return static_cast<int>(value & 0xFFFF); }
constexpr int hiWord(LParamT value) { return static_cast<int>((value >> 16) & 0xFFFF); }
// Mouse coordinates are signed 16-bit (a drag can leave the client area).
constexpr int lParamX(LParamT value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int lParamY(LParamT value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

class WindowC;

// A window procedure receives the user pointer its owner installed with it.
using WindowProcT = LResultT (*)(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam,
                                 void* user);

// A window as the message queue sees it: a procedure and a user pointer. A
// plain WindowC is a message-only window; the GL windows derive from it.
// Destroying a window drops the messages still queued for it, so the queue
// never holds a dangling window.
class WindowC {
public:
    WindowC() = default;
    virtual ~WindowC();
    WindowC(const WindowC&) = delete;
    WindowC& operator=(const WindowC&) = delete;

    void setWindowProc(WindowProcT procedure, void* user)
    {
        procedure_ = procedure;
        user_ = user;
    }
    WindowProcT windowProc() const { return procedure_; }
    void* windowProcUser() const { return user_; }

private:
    WindowProcT procedure_ = nullptr;
    void* user_ = nullptr;
};

struct WindowMessageS {
    WindowC* window = nullptr; // null for a message posted to no window
    std::uint32_t message = 0;
    WParamT wParam = 0;
    LParamT lParam = 0;
};

enum PeekRemoveE : bool { PM_NOREMOVE = false, PM_REMOVE = true };

// Appends a message to the queue. A null window posts a message to no window,
// which only a peek for any window retrieves.
bool postMessage(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam);

// Pulls pending native events into the queue, then looks for the oldest
// message for `window` (any message when it is null). Returns false when there
// is none; with PM_REMOVE the message found leaves the queue.
bool peekMessage(WindowC* window, WindowMessageS& message, PeekRemoveE remove);

// For a key-down of a key that types a character independent of modifiers
// (Backspace 8, Tab 9, Return 13, Escape 27, Space 32) posts WM_CHAR with that
// character behind what is queued; returns whether it did.
bool translateMessage(const WindowMessageS& message);

// Calls the message's window procedure (defWindowProc when it has none);
// messages to no window are not dispatched and give 0.
LResultT dispatchMessage(const WindowMessageS& message);

// Calls the window's procedure at once, bypassing the queue.
LResultT sendMessage(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam);

// Default processing: nothing happens, the result is 0.
LResultT defWindowProc(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam);

// The native backend installs a pump that peekMessage runs first; null removes
// it. Only one pump exists at a time.
using MessagePumpT = void (*)(void* user);
void setMessagePump(MessagePumpT pump, void* user);

// Messages waiting in the queue (without pumping native events).
int queuedMessageCount();
