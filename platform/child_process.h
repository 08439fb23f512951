#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Other programs run for this one (ffmpeg for video capture) and the files
// handed to them.

// A program whose standard input is a pipe this process writes. While one
// runs, writing to a program that stopped reading fails instead of ending
// this process. It runs in a process group of its own, so a Ctrl-C in the
// terminal is this process's to handle (it ends the pipe when it stops).
class PipedProcessC {
public:
    PipedProcessC();
    // Closes the pipe and waits for the program, if it still runs.
    ~PipedProcessC();
    PipedProcessC(const PipedProcessC&) = delete;
    PipedProcessC& operator=(const PipedProcessC&) = delete;

    // Starts the program at the path args[0] with `args`; false with the
    // reason in `error`.
    bool start(const std::vector<std::string>& args, std::string& error);
    // Writes every byte down the pipe; false with the reason in `error`, and
    // `stoppedReading` set when the program no longer reads.
    bool write(const void* bytes, std::size_t size, std::string& error, bool& stoppedReading);
    // Closes the pipe and waits for the program: true when none ran or it
    // exited with code 0; otherwise `exitCode` is its code, -1 when killed.
    bool finish(int& exitCode);

private:
    int pipe_ = -1;
    int child_ = -1;
    void (*previousSigpipe_)(int);
};

// A temporary file holding given bytes, removed when this object goes.
class TemporaryFileC {
public:
    TemporaryFileC() = default;
    ~TemporaryFileC();
    TemporaryFileC(const TemporaryFileC&) = delete;
    TemporaryFileC& operator=(const TemporaryFileC&) = delete;

    // A new file in the temporary directory named `prefix`, random letters
    // and `suffix`; false with the reason in `error`.
    bool create(const std::string& prefix, const std::string& suffix, const void* data, std::size_t size,
                std::string& error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The path of an executable found in PATH (or `program` itself when it holds
// a slash and is executable), or empty.
std::string findInPath(const std::string& program);
