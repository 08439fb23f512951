/*
 * Checks how postNativeEvent turns backend events into messages in the shared window queue. Key
 * events become WM_KEYDOWN or WM_KEYUP with repeat and transition flags in lParam. Mouse events
 * carry the button and modifier mask in wParam and packed coordinates in lParam. Close, resize,
 * expose and text become WM_CLOSE, WM_SIZE, WM_PAINT and WM_CHAR. The builders fill only the
 * fields each kind of event uses. Events with no window are dropped, and translating an Escape
 * key-down yields character 27.
 */
#include <gtest/gtest.h>

#include "platform/native_event.h"

namespace {

// Builds a key event, where repeat marks an auto-repeated press.
NativeEventS key(NativeEventKindE kind, std::uint32_t virtualKey, bool repeat = false)
{
    NativeEventS event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.repeat = repeat;
    return event;
}

// buttons is the held-button and modifier mask, passed through unchanged as wParam.
NativeEventS mouse(NativeEventKindE kind, MouseButtonE button, int x, int y, WParamT buttons)
{
    NativeEventS event;
    event.kind = kind;
    event.button = button;
    event.x = x;
    event.y = y;
    event.buttons = buttons;
    return event;
}

// A resize becomes WM_SIZE with SIZE_RESTORED and the new size packed into lParam.
NativeEventS resize(int width, int height)
{
    NativeEventS event;
    event.kind = NativeEventKindE::Resize;
    event.width = width;
    event.height = height;
    return event;
}

// Takes an unsigned char, so an 8-bit character such as 0xE9 reaches wParam with the same value.
NativeEventS typed(unsigned char character)
{
    NativeEventS event;
    event.kind = NativeEventKindE::Text;
    event.character = character;
    return event;
}

NativeEventS plain(NativeEventKindE kind)
{
    NativeEventS event;
    event.kind = kind;
    return event;
}

TEST(NativeEvents, EachEventBecomesItsWindowMessage)
{
    // Key lParam values: a press is 0x00000001, a repeat also sets bit 30 (0x40000001), and a
    // release sets bits 30 and 31 (0xC0000001).
    struct CaseS {
        const char* name;
        NativeEventS event;
        WindowMessageS expected; // window filled in below
    } cases[] = {
        {"key down", key(NativeEventKindE::KeyDown, VK_ESCAPE), {nullptr, WM_KEYDOWN, VK_ESCAPE, 0x00000001}},
        {"key repeat", key(NativeEventKindE::KeyDown, 'Q', true), {nullptr, WM_KEYDOWN, 'Q', 0x40000001}},
        {"key up", key(NativeEventKindE::KeyUp, VK_ESCAPE), {nullptr, WM_KEYUP, VK_ESCAPE, LParamT(0xC0000001)}},
        {"move", mouse(NativeEventKindE::MouseMove, MouseButtonE::Left, 12, -4, MK_LBUTTON | MK_SHIFT),
         {nullptr, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, makeLParam(12, -4)}},
        {"left down", mouse(NativeEventKindE::ButtonDown, MouseButtonE::Left, 1, 2, MK_LBUTTON),
         {nullptr, WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(1, 2)}},
        {"left up", mouse(NativeEventKindE::ButtonUp, MouseButtonE::Left, 1, 2, 0),
         {nullptr, WM_LBUTTONUP, 0, makeLParam(1, 2)}},
        {"right down", mouse(NativeEventKindE::ButtonDown, MouseButtonE::Right, 3, 4, MK_RBUTTON),
         {nullptr, WM_RBUTTONDOWN, MK_RBUTTON, makeLParam(3, 4)}},
        {"right up", mouse(NativeEventKindE::ButtonUp, MouseButtonE::Right, 3, 4, 0),
         {nullptr, WM_RBUTTONUP, 0, makeLParam(3, 4)}},
        {"middle down", mouse(NativeEventKindE::ButtonDown, MouseButtonE::Middle, 5, 6, MK_MBUTTON),
         {nullptr, WM_MBUTTONDOWN, MK_MBUTTON, makeLParam(5, 6)}},
        {"close", plain(NativeEventKindE::Close), {nullptr, WM_CLOSE, 0, 0}},
        {"resize", resize(853, 480), {nullptr, WM_SIZE, SIZE_RESTORED, makeLParam(853, 480)}},
        {"expose", plain(NativeEventKindE::Expose), {nullptr, WM_PAINT, 0, 0}},
        {"typed 8-bit character", typed(0xE9), {nullptr, WM_CHAR, 0xE9, 1}},
    };
    // A default-constructed WindowC is enough as a target for queued messages.
    WindowC window;
    for (CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is filled in here because it does not exist while the table is built.
        c.event.window = &window;
        postNativeEvent(c.event);
        WindowMessageS message;
        ASSERT_TRUE(peekMessage(&window, message, PM_REMOVE));
        EXPECT_EQ(message.window, &window);
        EXPECT_EQ(message.message, c.expected.message);
        EXPECT_EQ(message.wParam, c.expected.wParam);
        EXPECT_EQ(message.lParam, c.expected.lParam);
        // Each event queues exactly one message, which the peek has already removed.
        EXPECT_EQ(queuedMessageCount(), 0);
    }
}

TEST(NativeEvents, EventsOfUnknownWindowsAreDropped)
{
    // No window is set on this event, so postNativeEvent drops it instead of queueing a message.
    postNativeEvent(plain(NativeEventKindE::Close));
    EXPECT_EQ(queuedMessageCount(), 0);
}

// What the player's loop sees when Escape is pressed in the device window.
TEST(NativeEvents, EscapeArrivesAsKeyDownThenCharacter27)
{
    WindowC window;
    NativeEventS escape = key(NativeEventKindE::KeyDown, VK_ESCAPE);
    escape.window = &window;
    postNativeEvent(escape);

    WindowMessageS message;
    ASSERT_TRUE(peekMessage(&window, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // translateMessage posts WM_CHAR 27 behind the key-down, so the next peek returns it.
    translateMessage(message);
    ASSERT_TRUE(peekMessage(&window, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, 27u);
}

} // namespace
