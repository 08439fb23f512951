#include <CLI/CLI.hpp>
#include <cstdio>

#include "document/document_text.h"
#include "platform/message_box.h"
#include "tools/corvalux/commands.h"
#include "tools/corvalux/plugin_option.h"

namespace {

// Message boxes of a load quote class and file names from the document,
// which are Windows-1252 text; a terminal wants UTF-8.
class Utf8StderrMessageBoxSinkC : public MessageBoxSinkC {
public:
    void show(const char* caption, const char* text) override
    {
        std::fprintf(stderr, "%s: %s\n", documentTextToUtf8(caption).c_str(), documentTextToUtf8(text).c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    static Utf8StderrMessageBoxSinkC messageBoxes;
    setMessageBoxSink(&messageBoxes);
    CLI::App app{"corvalux: inspect and build Corvalux documents"};
    app.require_subcommand(1);
    addPluginsOption(app);
    int exitCode = 0;
    addBuildCommand(app, exitCode);
    addChunksCommand(app, exitCode);
    addDumpCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
