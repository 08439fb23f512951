/*
 * Turns SDL's queued events into the program's Windows-style native events and posts them.
 * pumpSdlEvents drains the SDL queue. A quit request becomes WM_CLOSE for every open window, and
 * text input is split into one posted event per Latin-1 character. Key, mouse and window events go
 * through translate, which returns false for anything with no counterpart, and that event is
 * dropped. Mouse button state is kept in g_buttons because SDL button events do not carry it, and
 * each motion event overwrites it with SDL's own state; windows come from findSdlWindow, so events
 * for unregistered windows carry a null window.
 */
#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/native_event.h"
#include "platform/sdl/sdl_video.h"

namespace {

// Maps an SDL key code to a Windows virtual-key code. Letters become upper-case 'A'..'Z' and
// digits '0'..'9', as Windows numbers them; the F1–F12 range check relies on both sets running
// contiguously. For example, SDLK_c is two past SDLK_a and gives 'A' + 2 = 'C'. Any key not listed
// returns 0, which translate treats as no event.
std::uint32_t virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    // Both Enter keys give VK_RETURN, and the left and right modifier keys fold into the generic
    // shift, control and menu codes.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

// Builds the MK_ flags of a mouse message. Button bits come from the given SDL mask, while Shift
// and Ctrl come from SDL's keyboard modifier state read at translation time. For example, the left
// button held with Ctrl down gives MK_LBUTTON | MK_CONTROL.
WParamT mouseFlags(Uint32 sdlButtons)
{
    WParamT flags = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (modifiers & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// Button events carry no button state, so it is followed here; it is the
// state after the event, as Windows reports it.
Uint32 g_buttons = 0;

// Only the left, right and middle buttons make events; any other button returns false and leaves
// g_buttons untouched.
bool translateButton(const SDL_MouseButtonEvent& button, NativeEventS& event)
{
    switch (button.button) {
    case SDL_BUTTON_LEFT: event.button = MouseButtonE::Left; break;
    case SDL_BUTTON_RIGHT: event.button = MouseButtonE::Right; break;
    case SDL_BUTTON_MIDDLE: event.button = MouseButtonE::Middle; break;
    default: return false;
    }
    // g_buttons is updated before the flags are built, so a left ButtonDown already carries
    // MK_LBUTTON and the matching ButtonUp no longer does.
    if (button.state == SDL_PRESSED)
        g_buttons |= SDL_BUTTON(button.button);
    else
        g_buttons &= ~SDL_BUTTON(button.button);
    event.kind = button.state == SDL_PRESSED ? NativeEventKindE::ButtonDown : NativeEventKindE::ButtonUp;
    event.window = findSdlWindow(button.windowID);
    event.x = button.x;
    event.y = button.y;
    event.buttons = mouseFlags(g_buttons);
    return true;
}

// Only close, size-changed and exposed become events. For a size change SDL puts the new width in
// data1 and the new height in data2.
bool translateWindowEvent(const SDL_WindowEvent& window, NativeEventS& event)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        event.kind = NativeEventKindE::Close;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event.kind = NativeEventKindE::Resize;
        event.width = window.data1;
        event.height = window.data2;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        event.kind = NativeEventKindE::Expose;
        break;
    default:
        return false;
    }
    event.window = findSdlWindow(window.windowID);
    return true;
}

// Typed text, one WM_CHAR a character. Characters outside Latin-1 have no
// 8-bit form and are dropped; the space comes from translateMessage with the
// other keys that type the same character whatever the modifiers.
void postText(const SDL_TextInputEvent& text)
{
    NativeEventS event;
    event.kind = NativeEventKindE::Text;
    event.window = findSdlWindow(text.windowID);
    // Decodes the UTF-8 text by hand, one character at a time, until the terminating zero.
    const auto* c = reinterpret_cast<const unsigned char*>(text.text);
    while (*c) {
        unsigned code = *c;
        int length = 1;
        // A two-byte lead (0xC0–0xDF) followed by a continuation byte gives a code up to 0x7FF.
        // For example, "é" is C3 A9: (0x03 << 6) | 0x29 = 0xE9.
        if (code >= 0xC0 && code < 0xE0 && (c[1] & 0xC0) == 0x80) {
            code = ((code & 0x1F) << 6) | (c[1] & 0x3F);
            length = 2;
        } else if (code >= 0x80) {
            while (c[length] && (c[length] & 0xC0) == 0x80)
                ++length;
            code = 0x100; // longer sequences are outside Latin-1
        }
        c += length;
        // Control characters and DEL are never posted as text, and neither is any code of 0x100 or
        // more.
        if (code < 0x100 && code >= 0x20 && code != ' ' && code != 0x7F) {
            event.character = static_cast<unsigned char>(code);
            postNativeEvent(event);
        }
    }
}

// Fills event from one SDL event. It returns false for unmapped keys (virtualKey gives 0), for
// buttons other than the three handled, for other window events and for every other event type.
bool translate(const SDL_Event& sdl, NativeEventS& event)
{
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.kind = sdl.type == SDL_KEYDOWN ? NativeEventKindE::KeyDown : NativeEventKindE::KeyUp;
        event.window = findSdlWindow(sdl.key.windowID);
        event.virtualKey = virtualKey(sdl.key.keysym.sym);
        // SDL marks auto-repeated key presses with a non-zero repeat, which is passed on as a
        // flag.
        event.repeat = sdl.key.repeat != 0;
        return event.virtualKey != 0;
    case SDL_MOUSEMOTION:
        event.kind = NativeEventKindE::MouseMove;
        event.window = findSdlWindow(sdl.motion.windowID);
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        // A motion event carries SDL's full button mask, so tracked state that drifted (a release
        // seen by another window, say) is put right here.
        g_buttons = sdl.motion.state;
        event.buttons = mouseFlags(g_buttons);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return translateButton(sdl.button, event);
    case SDL_WINDOWEVENT:
        return translateWindowEvent(sdl.window, event);
    default:
        return false;
    }
}

} // namespace

void pumpSdlEvents(void*)
{
    SDL_Event sdl;
    // Drains every pending event on each call; the parameter is not used.
    while (SDL_PollEvent(&sdl)) {
        // A signal (Ctrl+C in the terminal) asks every window to close, so
        // playback ends the normal way and the display mode comes back; with
        // no window to ask, the process ends as the signal would have ended it.
        if (sdl.type == SDL_QUIT) {
            if (!postCloseToAllSdlWindows())
                std::exit(130);
            continue;
        }
        // Text input bypasses translate because one SDL text event can post several events.
        if (sdl.type == SDL_TEXTINPUT) {
            postText(sdl.text);
            continue;
        }
        NativeEventS event;
        if (translate(sdl, event))
            postNativeEvent(event);
    }
}
