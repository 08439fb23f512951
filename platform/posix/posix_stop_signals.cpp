#include "platform/stop_signals.h"

#include <signal.h>

namespace {

volatile sig_atomic_t g_requested = 0;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void onStopSignal(int number)
{
    if (g_requested != 0) {
        // Asked twice: the job did not stop in time; end as the signal would.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    g_requested = number;
}

} // namespace

StopSignalsC::StopSignalsC()
{
    g_requested = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls in progress (a pipe write, a wait) carry on; the job
    // looks at the flag between frames.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
}

StopSignalsC::~StopSignalsC()
{
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
}

bool StopSignalsC::requested() const { return g_requested != 0; }

int StopSignalsC::signalNumber() const { return g_requested; }

const char* StopSignalsC::signalName() const
{
    switch (g_requested) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "";
    }
}
