#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

// Writes everything, retrying after signals; the errno of a failed write,
// or 0.
int writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return errno;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

PipedProcessC::PipedProcessC()
{
    // A dead program must turn writes into errors, not end this one.
    previousSigpipe_ = signal(SIGPIPE, SIG_IGN);
}

PipedProcessC::~PipedProcessC()
{
    int ignored = 0;
    finish(ignored);
    signal(SIGPIPE, previousSigpipe_);
}

bool PipedProcessC::start(const std::vector<std::string>& args, std::string& error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // A process group of its own: Ctrl-C in the terminal reaches only this
    // program, which then ends its input; the program is not cut off while
    // it still has frames to take and a file to finish.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int result = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (result != 0) {
        close(fds[1]);
        // Appended piece by piece: GCC 12 warns falsely about a chain of +.
        error = "cannot start ";
        error.append(args[0]).append(": ").append(std::strerror(result));
        return false;
    }
    child_ = child;
    pipe_ = fds[1];
    return true;
}

bool PipedProcessC::write(const void* bytes, std::size_t size, std::string& error, bool& stoppedReading)
{
    const int failure = writeAll(pipe_, bytes, size);
    stoppedReading = failure == EPIPE;
    if (failure != 0)
        error = std::strerror(failure);
    return failure == 0;
}

bool PipedProcessC::finish(int& exitCode)
{
    if (pipe_ >= 0) {
        close(pipe_);
        pipe_ = -1;
    }
    exitCode = 0;
    if (child_ <= 0)
        return true;
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode == 0;
}

TemporaryFileC::~TemporaryFileC()
{
    if (!path_.empty())
        unlink(path_.c_str());
}

bool TemporaryFileC::create(const std::string& prefix, const std::string& suffix, const void* data,
                            std::size_t size, std::string& error)
{
    std::error_code failure;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    std::string name = prefix;
    name.append("XXXXXX").append(suffix);
    std::string path = (directory / name).string();
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    path_ = path;
    const int written = writeAll(fd, data, size);
    close(fd);
    if (written != 0) {
        error = std::strerror(written);
        return false;
    }
    return true;
}

std::string findInPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view rest(path ? path : "/usr/local/bin:/usr/bin:/bin");
    while (true) {
        const std::size_t colon = rest.find(':');
        // An empty entry is the working directory. Built by appending: GCC 12
        // reports a false -Wrestrict when a short literal is assigned here.
        const std::string_view directory = colon == 0 || rest.empty() ? std::string_view(".") : rest.substr(0, colon);
        std::string candidate;
        candidate.reserve(directory.size() + 1 + program.size());
        candidate.append(directory).append(1, '/').append(program);
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}
