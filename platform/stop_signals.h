#pragma once

// SIGINT and SIGTERM as a request to stop, for a long job that must end
// cleanly (a capture finishing its file). While a StopSignalsC lives, the
// first of these signals only sets a flag the job polls; a second one ends
// the process as the signal normally would, so a stuck job can still be
// interrupted. The previous handlers come back when the object goes. One at
// a time per process.
class StopSignalsC {
public:
    StopSignalsC();
    ~StopSignalsC();
    StopSignalsC(const StopSignalsC&) = delete;
    StopSignalsC& operator=(const StopSignalsC&) = delete;

    bool requested() const;
    // The signal that asked (0 while none has).
    int signalNumber() const;
    // "SIGINT", "SIGTERM", or "" while none has asked.
    const char* signalName() const;
};
