/*
 * Keeps one process-wide queue of posted messages in the order they were posted. peekMessage runs
 * the installed pump first, then returns the earliest message for the given window (or for any
 * window when it is null), removing it only with PM_REMOVE. translateMessage posts a WM_CHAR
 * behind the key-down of a few keys. dispatchMessage and sendMessage call the window's procedure
 * directly, falling back to defWindowProc, which returns 0. Destroying a window drops its queued
 * messages.
 */
#include "platform/window_messages.h"

#include <algorithm>
#include <deque>

namespace {

// Never destroyed: windows living in static storage may still leave it
// during exit.
std::deque<WindowMessageS>& g_queue = *new std::deque<WindowMessageS>;
MessagePumpT g_pump = nullptr;
void* g_pumpUser = nullptr;

bool matches(const WindowMessageS& queued, const WindowC* window)
{
    return window == nullptr || queued.window == window;
}

std::uint32_t typedCharacter(std::uint32_t virtualKey)
{
    switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
        return virtualKey; // the Win32 key codes of these keys equal their characters
    default:
        return 0;
    }
}

} // namespace

WindowC::~WindowC()
{
    // Removing these messages stops a later peek from handing out a pointer to a window that no
    // longer exists.
    std::erase_if(g_queue, [this](const WindowMessageS& queued) { return queued.window == this; });
}

bool postMessage(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam)
{
    // Posting never fails, and the queue has no limit.
    g_queue.push_back({window, message, wParam, lParam});
    return true;
}

bool peekMessage(WindowC* window, WindowMessageS& message, PeekRemoveE remove)
{
    // Running the pump before searching lets messages it posts be found by this same call.
    if (g_pump)
        g_pump(g_pumpUser);
    auto found = std::find_if(g_queue.begin(), g_queue.end(),
                              [window](const WindowMessageS& queued) { return matches(queued, window); });
    if (found == g_queue.end())
        return false;
    message = *found;
    if (remove == PM_REMOVE)
        g_queue.erase(found);
    return true;
}

bool translateMessage(const WindowMessageS& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    std::uint32_t character = typedCharacter(static_cast<std::uint32_t>(message.wParam));
    if (character == 0)
        return false;
    return postMessage(message.window, WM_CHAR, character, message.lParam);
}

LResultT dispatchMessage(const WindowMessageS& message)
{
    // Messages posted with no window are not delivered anywhere and yield 0.
    if (!message.window)
        return 0;
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

LResultT sendMessage(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam)
{
    if (!window)
        return 0;
    if (WindowProcT procedure = window->windowProc())
        return procedure(window, message, wParam, lParam, window->windowProcUser());
    return defWindowProc(window, message, wParam, lParam);
}

LResultT defWindowProc(WindowC*, std::uint32_t, WParamT, LParamT) { return 0; }

void setMessagePump(MessagePumpT pump, void* user)
{
    g_pump = pump;
    g_pumpUser = user;
}

int queuedMessageCount() { return static_cast<int>(g_queue.size()); }
