#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Dialogs described by an in-memory extended dialog template, the layout
// Windows reads with DialogBoxIndirectParam: a header, then one DWORD-aligned
// item record per control, texts as UTF-16 (little-endian). Positions and
// sizes are dialog units. The editor's property dialogs write such templates
// and the platform's dialog runner reads them back.

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Dialog styles.
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_CENTER = 0x0800;

// Button styles (the low four bits are the kind).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t BS_CHECKBOX = 0x2;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr std::uint32_t BS_RADIOBUTTON = 0x4;
constexpr std::uint32_t BS_GROUPBOX = 0x7;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr std::uint32_t BS_OWNERDRAW = 0xB;
constexpr std::uint32_t BS_TYPEMASK = 0xF;

// Static and edit text alignment.
constexpr std::uint32_t SS_CENTER = 0x1;
constexpr std::uint32_t SS_RIGHT = 0x2;
constexpr std::uint32_t ES_CENTER = 0x1;
constexpr std::uint32_t ES_RIGHT = 0x2;

constexpr std::uint32_t CBS_DROPDOWNLIST = 0x3;

// Predefined control classes, written as an atom after 0xFFFF.
constexpr std::uint16_t CONTROL_CLASS_BUTTON = 0x0080;
constexpr std::uint16_t CONTROL_CLASS_EDIT = 0x0081;
constexpr std::uint16_t CONTROL_CLASS_STATIC = 0x0082;
constexpr std::uint16_t CONTROL_CLASS_COMBOBOX = 0x0085;
// The date and time picker is named by its class name.
inline constexpr const char* DATETIME_PICKER_CLASS = "SysDateTimePick32";

struct DialogItemTemplateS {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t id = 0;
    std::uint16_t classAtom = 0;   // 0 when the class is named
    std::string className;         // 8-bit, each UTF-16 unit above 0xFF as '?'
    std::string text;
};

struct DialogTemplateS {
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    std::string typeface;
    std::vector<DialogItemTemplateS> items;
};

// Reads an extended template (version 1, signature 0xFFFF) of `size` bytes;
// false when it is malformed or any record runs past the end. Menus and
// window classes of the dialog itself are not supported and make it fail.
bool parseDialogTemplate(const void* bytes, std::size_t size, DialogTemplateS& out);
