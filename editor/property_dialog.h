#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "editor/bound_item.h"
#include "editor/dialog_arg.h"
#include "editor/dialog_layout.h"
#include "platform/template_dialog.h"

// Property dialogs: settings dialogs built at run time from a layout string
// (editor/dialog_layout.h) and the caller's variables. The dialog shows the
// variables, clamps numbers into their ranges when their edit loses the
// focus, and when a button with an id below 200 is pressed writes every
// variable back and closes with that id.
//
//     int build = 0, r = 0, g = 0, b = 0;
//     propertyDialog("Settings", 200, 0, "r[3(<i><i><i>)]4(2<><b><b>)",
//                    "build mipmaps", WS_TABSTOP, &build, "Stencil",
//                    "R", 0, 0, 30, &r, "%d", 0, 255, ...,
//                    "OK", WS_TABSTOP, 1, "Cancel", WS_TABSTOP, 2);

// What the builder decided about the message it just handled; a callback may
// change it.
struct PropertyDialogStateS {
    bool end = false;
    int result = 0;
    const std::vector<BoundItemS>* items = nullptr;
};

// Sees every message after the builder has handled it.
using PropertyDialogCallbackT = void (*)(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam,
                                         LParamT lParam, PropertyDialogStateS& state);

// Runs the dialog; returns the id of the button that closed it, or -1 when
// the layout is invalid (nothing is shown) or the dialog could not be shown
// (after the message "Failed to create dialog '<title>'").
int propertyDialogArgs(const char* title, int width, int minimumHeight, PropertyDialogCallbackT callback,
                       const char* layout, std::span<const DialogArgC> args);

template <class... ArgsT>
int propertyDialogEx(const char* title, int width, int minimumHeight, PropertyDialogCallbackT callback,
                     const char* layout, ArgsT... args)
{
    const DialogArgC list[] = {DialogArgC(args)..., DialogArgC(nullptr)};
    return propertyDialogArgs(title, width, minimumHeight, callback, layout,
                              std::span<const DialogArgC>(list, sizeof...(ArgsT)));
}

template <class... ArgsT>
int propertyDialog(const char* title, int width, int minimumHeight, const char* layout, ArgsT... args)
{
    return propertyDialogEx(title, width, minimumHeight, nullptr, layout, args...);
}

// The dialog procedure's rules, for a runner that shows the template of
// `layout` (tests drive it with a dialog of their own).
struct PropertyDialogRunS {
    const DialogLayoutS* layout = nullptr;
    PropertyDialogCallbackT callback = nullptr;
    ColorRefT customColors[16];
};
bool propertyDialogProc(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam, void* run);
