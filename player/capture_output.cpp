#include "player/capture_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "player/png_writer.h"

namespace {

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
    FramesOutputC(std::string directory, int width, int height, CaptureQualityE quality)
        : directory_(std::move(directory)), width_(width), height_(height),
          // Frames are many and big: the fast encoding keeps the encoder
          // from dominating the capture.
          encoding_(quality == CaptureQualityE::Best ? PngEncodingE::Default : PngEncodingE::Fastest)
    {
    }

    // Each frame is a file of its own: any number at once.
    bool writeFrame(std::int64_t index, const std::uint8_t* pixels, std::string& error) override
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index));
        const std::string path = directory_ + name;
        if (!writePngRGBA(path, width_, height_, pixels, error, encoding_, PngAlphaE::DropWhenOpaque)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }
    int concurrentWriters() const override { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

    bool finish(std::string&) override { return true; }

private:
    std::string directory_;
    int width_;
    int height_;
    PngEncodingE encoding_;
};

// Raw RGBA frames go down a pipe into ffmpeg. The soundtrack is handed to it
// as a temporary file, since its standard input carries the picture.
class VideoOutputC : public CaptureOutputC {
public:
    explicit VideoOutputC(const CaptureOutputDescS& desc)
        : frameBytes_(static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) * 4)
    {
    }

    bool start(const std::string& ffmpeg, const CaptureOutputDescS& desc, std::string& error)
    {
        std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgba",
                                         "-s", std::to_string(desc.width) + "x" + std::to_string(desc.height),
                                         "-r", std::to_string(desc.fps), "-i", "pipe:0"};
        if (desc.musicData && desc.musicSize > 0) {
            std::string reason;
            if (!music_.create("zentavox-music-", ".mp3", desc.musicData, desc.musicSize, reason)) {
                error = "temporary soundtrack file: " + reason;
                return false;
            }
            char from[32];
            std::snprintf(from, sizeof from, "%.3f", desc.fromSeconds);
            args.insert(args.end(), {"-ss", from, "-i", music_.path(), "-map", "0:v", "-map", "1:a", "-c:a", "aac"});
        }
        // The video's own length, whatever the music's: a demo may outlast
        // its soundtrack, and a longer soundtrack must not stretch the video.
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.3f", desc.durationSeconds);
        // Fast: x264's superfast preset leaves the drawing most of the two
        // cores; at CRF 20 it keeps the picture quality of veryfast at CRF 18
        // (SSIM against the PNG frames) for files about a third larger, at
        // 60 % of the encoder's time. Best: the slow preset at CRF 18, a
        // better picture than fast in a smaller file, for several times the
        // encoder's time.
        const bool best = desc.quality == CaptureQualityE::Best;
        // The file ends with the last frame it was given: a capture stopped
        // early is labelled with the length it has, and a soundtrack shorter
        // than the video is padded with silence instead.
        if (desc.musicData && desc.musicSize > 0)
            args.insert(args.end(), {"-af", "apad", "-shortest"});
        args.insert(args.end(), {"-c:v", "libx264", "-preset", best ? "slow" : "superfast", "-pix_fmt", "yuv420p",
                                 "-crf", best ? "18" : "20", "-t", duration, desc.path});
        return ffmpeg_.start(args, error);
    }

    bool writeFrame(std::int64_t, const std::uint8_t* pixels, std::string& error) override
    {
        bool stoppedReading = false;
        if (ffmpeg_.write(pixels, frameBytes_, error, stoppedReading))
            return true;
        if (stoppedReading)
            error = "ffmpeg stopped reading frames";
        return false;
    }

    bool finish(std::string& error) override
    {
        int exitCode = 0;
        if (ffmpeg_.finish(exitCode))
            return true;
        error = exitCode >= 0 ? "ffmpeg failed with exit code " + std::to_string(exitCode) : "ffmpeg was killed";
        return false;
    }

private:
    std::size_t frameBytes_;
    TemporaryFileC music_;
    PipedProcessC ffmpeg_; // goes first, so ffmpeg is done before its soundtrack is removed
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
        return std::make_unique<FramesOutputC>(desc.path, desc.width, desc.height, desc.quality);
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
