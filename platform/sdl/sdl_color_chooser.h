#pragma once

#include "platform/dialog_template.h"
#include "platform/template_dialog.h"

// Internal to zx_platform_sdl.

// Runs a dialog from a parsed template in an SDL window; a modal child keeps
// its owner from taking input while it is open.
int runSdlTemplateDialog(const DialogTemplateS& templ, TemplateDialogProcT procedure, void* user, bool modalChild);

// The colour chooser: basic colours, the sixteen custom ones (which "Add to
// custom colors" fills in turn), the chosen colour and its red, green and
// blue as numbers. True with `color` changed when OK closes it.
bool runColorChooser(ColorRefT& color, ColorRefT custom[16]);
