/*
 * Routes every message box through one process-wide sink pointer, which starts at a sink that
 * prints to standard error. setMessageBoxSink swaps the pointer and falls back to that default on
 * null.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace {

class StderrMessageBoxSinkC : public MessageBoxSinkC {
public:
    void show(const char* caption, const char* text) override
    {
        std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    }
};

StderrMessageBoxSinkC g_stderrSink;
MessageBoxSinkC* g_sink = &g_stderrSink;

} // namespace

void showMessageBox(const char* caption, const char* text)
{
    // Nulls become empty text here, so a sink never receives a null caption or text.
    g_sink->show(caption ? caption : "", text ? text : "");
}

MessageBoxSinkC* setMessageBoxSink(MessageBoxSinkC* sink)
{
    MessageBoxSinkC* previous = g_sink;
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}

// Installs itself on construction and reinstalls the saved sink on destruction, so nested captures
// must end in reverse order.
CapturingMessageBoxSinkC::CapturingMessageBoxSinkC() : previous_(setMessageBoxSink(this)) {}

CapturingMessageBoxSinkC::~CapturingMessageBoxSinkC() { setMessageBoxSink(previous_); }

void CapturingMessageBoxSinkC::show(const char* caption, const char* text)
{
    boxes_.push_back({caption, text});
}
