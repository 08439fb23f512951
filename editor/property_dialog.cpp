/*
 * Runs a property dialog over the template and bound items that buildDialogLayout produces.
 * propertyDialogArgs builds the layout, then runs a modal dialog with propertyDialogProc, passing
 * a PropertyDialogRunS as user data. Each message goes first to handle and then to the caller's
 * callback, which share a fresh PropertyDialogStateS; if either sets end, the dialog closes with
 * result. On init every variable is shown. Number edits are re-read and re-formatted when they
 * lose the focus, colour buttons are painted and open a chooser, and a click on an id below
 * FIRST_CONTROL_ID reads every variable back and closes the dialog.
 */
#include "editor/property_dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/message_box.h"

namespace {

constexpr ColorRefT WHITE = 0x00FFFFFF;
constexpr ColorRefT BLACK = 0x00000000;

// The control id is the low word of wParam and the notification code is the high word.
int controlId(WParamT wParam) { return static_cast<int>(wParam & 0xFFFF); }
int notification(WParamT wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }

// Linear search that returns the first item with this id. Labels and group boxes have no item and
// give null.
const BoundItemS* findItem(const DialogLayoutS& layout, int id)
{
    for (const BoundItemS& item : layout.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

void showItem(TemplateDialogC& dialog, const BoundItemS& item)
{
    switch (item.kind) {
    case BoundKindE::List: {
        dialog.resetList(item.id);
        for (const std::string& choice : splitChoices(item.format))
            dialog.addListString(item.id, choice.c_str());
        // The variable is used as the index of the selected choice.
        dialog.setListSelection(item.id, *static_cast<int*>(item.variable));
        break;
    }
    case BoundKindE::Radio:
    case BoundKindE::Check:
        dialog.checkButton(item.id, *static_cast<int*>(item.variable) != 0);
        break;
    case BoundKindE::Double:
    case BoundKindE::Integer:
        // The variable itself is clamped before it is shown, so it is already in range when the
        // dialog opens.
        clampVariable(item);
        dialog.setItemText(item.id, formatVariable(item).c_str());
        break;
    case BoundKindE::DateTime:
        dialog.setDateTime(item.id, item.format, *static_cast<std::int64_t*>(item.variable));
        break;
    case BoundKindE::Text:
    case BoundKindE::Color:
    case BoundKindE::DrawnArea:
        break; // an edit starts with its template text; buttons draw themselves
    }
}

// Closing reads every variable back; numbers too, so that a value typed into
// an edit that never lost the focus (Enter pressed in it) is not lost.
void readBack(TemplateDialogC& dialog, const BoundItemS& item)
{
    switch (item.kind) {
    case BoundKindE::List:
        *static_cast<int*>(item.variable) = dialog.listSelection(item.id);
        break;
    case BoundKindE::Text:
        storeBufferText(item, dialog.itemText(item.id));
        break;
    case BoundKindE::Radio:
    case BoundKindE::Check:
        *static_cast<int*>(item.variable) = dialog.isButtonChecked(item.id) ? 1 : 0;
        break;
    case BoundKindE::Double:
    case BoundKindE::Integer:
        storeText(item, dialog.itemText(item.id).c_str());
        break;
    case BoundKindE::DateTime:
        *static_cast<std::int64_t*>(item.variable) = dialog.dateTime(item.id);
        break;
    case BoundKindE::Color:
    case BoundKindE::DrawnArea:
        break;
    }
}

void handle(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam, PropertyDialogRunS& run,
            PropertyDialogStateS& state)
{
    const DialogLayoutS& layout = *run.layout;
    // Each bound control gets its value before the tooltips are registered.
    if (message == WM_INITDIALOG) {
        for (const BoundItemS& item : layout.items)
            showItem(dialog, item);
        for (int id : layout.toolIds)
            dialog.addTool(id);
        return;
    }
    if (message == WM_DRAWITEM) {
        const auto* draw = reinterpret_cast<const DrawItemS*>(lParam);
        const BoundItemS* item = draw ? findItem(layout, draw->id) : nullptr;
        // Only colour buttons are painted here, filled with the variable's colour and framed in
        // black; drawn areas are left to the callback.
        if (item && item->kind == BoundKindE::Color && draw->painter) {
            draw->painter->fillRect(draw->x, draw->y, draw->width, draw->height,
                                    *static_cast<ColorRefT*>(item->variable));
            draw->painter->frameRect(draw->x, draw->y, draw->width, draw->height, BLACK);
        }
        return;
    }
    if (message == WM_NOTIFY) {
        auto* tip = reinterpret_cast<ToolTipTextS*>(lParam);
        const BoundItemS* item = tip ? findItem(layout, tip->id) : nullptr;
        if (tip)
            std::snprintf(tip->text, sizeof tip->text, "%s", item ? toolTipText(*item).c_str() : "");
        return;
    }
    if (message != WM_COMMAND)
        return;
    const int id = controlId(wParam);
    const BoundItemS* item = findItem(layout, id);
    if (item && item->kind == BoundKindE::Color) {
        if (notification(wParam) == BN_CLICKED) {
            auto& color = *static_cast<ColorRefT*>(item->variable);
            dialog.chooseColor(color, run.customColors); // a cancelled chooser keeps the colour
            dialog.invalidate();
        }
        return;
    }
    if (item && (item->kind == BoundKindE::Integer || item->kind == BoundKindE::Double)) {
        if (notification(wParam) == EN_KILLFOCUS) {
            // The text is stored as the number it begins with, then clamped and shown again as the
            // format prints it. With a range of 0 to 10, typing "25x" stores 10 and the edit then
            // shows 10.
            storeText(*item, dialog.itemText(id).c_str());
            dialog.setItemText(id, formatVariable(*item).c_str());
        }
        return;
    }
    // Only a click: a notify-style button sends focus changes too.
    if (id < FIRST_CONTROL_ID && notification(wParam) == BN_CLICKED) {
        for (const BoundItemS& bound : layout.items)
            readBack(dialog, bound);
        state.end = true;
        state.result = id;
    }
}

} // namespace

bool propertyDialogProc(TemplateDialogC& dialog, std::uint32_t message, WParamT wParam, LParamT lParam, void* user)
{
    auto& run = *static_cast<PropertyDialogRunS*>(user);
    // The state is made fresh for each message, so ending has to be asked for during the message
    // that ends the dialog.
    PropertyDialogStateS state;
    state.items = &run.layout->items;
    handle(dialog, message, wParam, lParam, run, state);
    // The callback runs after the built-in handling and may change the end and result that handle
    // set.
    if (run.callback)
        run.callback(dialog, message, wParam, lParam, state);
    if (state.end)
        dialog.endDialog(state.result);
    // Only the init message is reported as handled.
    return message == WM_INITDIALOG;
}

int propertyDialogArgs(const char* title, int width, int minimumHeight, PropertyDialogCallbackT callback,
                       const char* layout, std::span<const DialogArgC> args)
{
    auto built = std::make_unique<DialogLayoutS>();
    buildDialogLayout(title, width, minimumHeight, layout, args, *built);
    // An invalid layout returns -1 without showing anything.
    if (!built->valid)
        return -1;
    PropertyDialogRunS run;
    run.layout = built.get();
    run.callback = callback;
    // The chooser's custom colour slots start white and are kept across choosers opened during
    // this one dialog.
    for (ColorRefT& color : run.customColors)
        color = WHITE;
    const int result = dialogBoxIndirect(built->templ.data(), built->templ.size(), propertyDialogProc, &run);
    // A result of -1 means the dialog could not be created. The title is reported in a message
    // box, and -1 is still returned.
    if (result == -1) {
        char text[512];
        std::snprintf(text, sizeof text, "Failed to create dialog '%s'", title ? title : "");
        showMessageBox("Error", text);
    }
    return result;
}
