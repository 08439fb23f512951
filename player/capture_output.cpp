#include "player/capture_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "player/png_writer.h"

extern char** environ;

namespace {

// Frames are many and big; a fast zlib level keeps the encoder from
// dominating the capture.
constexpr int kFramePngCompression = 1;

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class FramesOutputC : public CaptureOutputC {
public:
    FramesOutputC(std::string directory, int width, int height)
        : directory_(std::move(directory)), width_(width), height_(height)
    {
    }

    bool writeFrame(const std::uint8_t* pixels, std::string& error) override
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index_));
        const std::string path = directory_ + name;
        if (!writePngRGBA(path, width_, height_, pixels, error, kFramePngCompression)) {
            error = path + ": " + error;
            return false;
        }
        ++index_;
        return true;
    }

    bool finish(std::string&) override { return true; }

private:
    std::string directory_;
    int width_;
    int height_;
    long long index_ = 0;
};

// Raw RGBA frames go down a pipe into ffmpeg. The soundtrack is handed to it
// as a temporary file, since its standard input carries the picture.
class VideoOutputC : public CaptureOutputC {
public:
    explicit VideoOutputC(const CaptureOutputDescS& desc)
        : frameBytes_(static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) * 4)
    {
        // A dead ffmpeg must turn writes into errors, not end the program.
        previousSigpipe_ = signal(SIGPIPE, SIG_IGN);
    }

    ~VideoOutputC() override
    {
        std::string ignored;
        stop(ignored);
        if (!musicPath_.empty())
            unlink(musicPath_.c_str());
        signal(SIGPIPE, previousSigpipe_);
    }

    bool start(const std::string& ffmpeg, const CaptureOutputDescS& desc, std::string& error)
    {
        std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgba",
                                         "-s", std::to_string(desc.width) + "x" + std::to_string(desc.height),
                                         "-r", std::to_string(desc.fps), "-i", "pipe:0"};
        if (desc.musicData && desc.musicSize > 0) {
            if (!writeMusic(desc.musicData, desc.musicSize, error))
                return false;
            char from[32];
            std::snprintf(from, sizeof from, "%.3f", desc.fromSeconds);
            args.insert(args.end(), {"-ss", from, "-i", musicPath_, "-map", "0:v", "-map", "1:a", "-c:a", "aac"});
        }
        // The video's own length, whatever the music's: a demo may outlast
        // its soundtrack, and a longer soundtrack must not stretch the video.
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.3f", desc.durationSeconds);
        args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18", "-t", duration, desc.path});
        return spawn(args, error);
    }

    bool writeFrame(const std::uint8_t* pixels, std::string& error) override
    {
        std::size_t done = 0;
        while (done < frameBytes_) {
            const ssize_t written = write(pipe_, pixels + done, frameBytes_ - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                error = errno == EPIPE ? "ffmpeg stopped reading frames" : std::strerror(errno);
                return false;
            }
            done += static_cast<std::size_t>(written);
        }
        return true;
    }

    bool finish(std::string& error) override { return stop(error); }

private:
    bool writeMusic(const void* data, std::size_t size, std::string& error)
    {
        std::error_code failure;
        const std::filesystem::path directory = std::filesystem::temp_directory_path(failure);
        if (failure) {
            error = "temporary soundtrack file: " + failure.message();
            return false;
        }
        std::string path = (directory / "zentavox-music-XXXXXX.mp3").string();
        const int fd = mkstemps(path.data(), 4);
        if (fd < 0) {
            error = "temporary soundtrack file: " + std::string(std::strerror(errno));
            return false;
        }
        musicPath_ = path;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t written = write(fd, bytes + done, size - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                error = "temporary soundtrack file: " + std::string(std::strerror(errno));
                close(fd);
                return false;
            }
            done += static_cast<std::size_t>(written);
        }
        close(fd);
        return true;
    }

    bool spawn(const std::vector<std::string>& args, std::string& error)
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
        const int result = posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        if (result != 0) {
            close(fds[1]);
            child_ = -1;
            error = "cannot start " + args[0] + ": " + std::strerror(result);
            return false;
        }
        pipe_ = fds[1];
        return true;
    }

    bool stop(std::string& error)
    {
        if (pipe_ >= 0) {
            close(pipe_);
            pipe_ = -1;
        }
        if (child_ <= 0)
            return true;
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return true;
        error = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                                  : "ffmpeg was killed";
        return false;
    }

    std::size_t frameBytes_;
    int pipe_ = -1;
    pid_t child_ = -1;
    std::string musicPath_;
    sighandler_t previousSigpipe_ = SIG_DFL;
};

} // namespace

CaptureKindE captureKind(const std::string& path)
{
    if (endsWith(path, "/"))
        return CaptureKindE::Frames;
    const std::string lower = lowerCase(path);
    if (endsWith(lower, ".mp4") || endsWith(lower, ".mkv"))
        return CaptureKindE::Video;
    return CaptureKindE::Unknown;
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

std::unique_ptr<CaptureOutputC> openCaptureOutput(const CaptureOutputDescS& desc, std::string& error)
{
    switch (captureKind(desc.path)) {
    case CaptureKindE::Frames: {
        std::error_code failure;
        std::filesystem::create_directories(desc.path, failure);
        if (failure) {
            error = desc.path + ": " + failure.message();
            return nullptr;
        }
        return std::make_unique<FramesOutputC>(desc.path, desc.width, desc.height);
    }
    case CaptureKindE::Video: {
        const std::string ffmpeg = findInPath("ffmpeg");
        if (ffmpeg.empty()) {
            error = "writing " + desc.path +
                    " needs ffmpeg, which is not in PATH; install it, or capture PNG frames into a directory "
                    "(an output ending in '/')";
            return nullptr;
        }
        auto video = std::make_unique<VideoOutputC>(desc);
        if (!video->start(ffmpeg, desc, error))
            return nullptr;
        return video;
    }
    case CaptureKindE::Unknown:
        break;
    }
    error = desc.path + ": the output must be a directory ending in '/' (PNG frames) or a .mp4 or .mkv file";
    return nullptr;
}
