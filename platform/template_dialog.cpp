/*
 * Forwards modal template dialogs to a single process-wide backend function, which
 * setTemplateDialogBackend swaps. With none installed, dialogBoxIndirect logs a message and
 * returns -1 without reading the template.
 */
#include "platform/template_dialog.h"

#include "platform/debug_output.h"

namespace {

TemplateDialogBackendT g_backend = nullptr;

} // namespace

TemplateDialogBackendT setTemplateDialogBackend(TemplateDialogBackendT backend)
{
    TemplateDialogBackendT previous = g_backend;
    g_backend = backend;
    return previous;
}

int dialogBoxIndirect(const void* templateBytes, std::size_t size, TemplateDialogProcT procedure, void* user)
{
    if (!g_backend) {
        debugOutput("no dialog backend: dialogs cannot be shown\n");
        return -1;
    }
    return g_backend(templateBytes, size, procedure, user);
}
