// Shows one property dialog on the desktop and prints what it wrote back,
// for the end-to-end script to drive: "color" (a colour button and its
// chooser) or "reload" (the scene importer's reload question).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "editor/property_dialog.h"
#include "platform/dialog_template.h"
#include "platform/sdl_windows.h"
#include "platform/template_dialog.h"

int main(int argc, char** argv)
{
    installSdlWindows();
    setTemplateDialogBackend(sdlDialogBoxIndirect);
    const char* which = argc > 1 ? argv[1] : "";
    if (std::strcmp(which, "color") == 0) {
        std::uint32_t color = 0x00808080;
        const int result = propertyDialog("Colour probe", 160, 0, "x4(2<><b><b>)", 0, 30, &color, "OK",
                                          WS_TABSTOP, IDOK, "Cancel", WS_TABSTOP, IDCANCEL);
        std::printf("result %d colour %06X\n", result, color);
        return 0;
    }
    if (std::strcmp(which, "reload") == 0) {
        int dontAsk = 0;
        const int result = propertyDialog(
            "Custom attributes setup", 250, 0, "ssv4(2<><b><b>)h", "You are about to reload scene.", 0,
            "Do you want to reload also custom attributes tracks from ASX file ?", 0, 6, "Yes", WS_TABSTOP, 1, "No",
            WS_TABSTOP, 2, "Do not ask next time", WS_TABSTOP | WS_GROUP, &dontAsk);
        std::printf("result %d dont-ask %d\n", result, dontAsk);
        return 0;
    }
    std::fprintf(stderr, "usage: property_dialog_probe color|reload\n");
    return 2;
}
